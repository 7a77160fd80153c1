#pragma once
// Streaming, namespace-aware parsing of one XML part of a package, while it
// inflates. Element names arrive as "<namespace URI>|<local name>" (just the
// local name outside any namespace); attributes as expat gives them, name and
// value pairs ending in a null pointer, with the same naming.
#include <string>
#include <string_view>

#include "register_import/xlsx_limits.h"
#include "register_import/zip_package.h"

namespace sf9::register_import {

// The SpreadsheetML main namespace that every element the reader looks for
// belongs to.
inline constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // May throw; the parse then stops and the failure reaches the caller.
  virtual void start(std::string_view name, const char** attrs) = 0;
  virtual void end(std::string_view name) = 0;
  // Character data of the innermost open element, in pieces.
  virtual void text(std::string_view data) = 0;
};

// Parses `part` of `pkg`, reporting to `handler`. Throws std::runtime_error
// naming the part when it is damaged, not well-formed, carries a document
// type declaration (no DTD and so no entity of our own making or from outside
// is ever expanded), or crosses one of `limits`.
void parse_part(const ZipPackage& pkg, const std::string& part, XmlHandler& handler, const XlsxLimits& limits);

// "<kMainNs>|<local>".
std::string main_name(std::string_view local);

// The value of the attribute `name` (outside any namespace), or nullptr.
const char* attribute(const char** attrs, std::string_view name);

}  // namespace sf9::register_import
