#include "register_import/xml_part.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <unordered_set>

#include "base/text/keyed_hash.h"

#include "register_import/size_text.h"

namespace sf9::register_import {
namespace {

constexpr XML_Char kSeparator = '|';  // never part of a local name, so "uri|local" splits one way only

// One expat parser for one part. Callbacks never throw through expat (a C
// library): a failure is kept, the parser stopped, and feed() throws it.
class Parser {
 public:
  Parser(const std::string& part, XmlHandler& handler, const XlsxLimits& limits)
      : part_(part), handler_(handler), limits_(limits), parser_(XML_ParserCreateNS(nullptr, kSeparator)) {
    if (parser_ == nullptr) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, on_start, on_end);
    XML_SetCharacterDataHandler(parser_, on_text);
    // Every other piece of markup (comments, processing instructions, the XML
    // declaration, white space outside the root) reaches this handler; it only
    // records how far the parse has come, for the markup bound.
    XML_SetDefaultHandlerExpand(parser_, on_other);
    XML_SetStartNamespaceDeclHandler(parser_, on_namespace);
    XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
    XML_SetEntityDeclHandler(parser_, on_entity);
  }
  ~Parser() { XML_ParserFree(parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  void feed(std::string_view data, bool last) {
    fed_ += data.size();
    const XML_Status status = XML_Parse(parser_, data.data(), static_cast<int>(data.size()), last ? XML_TRUE : XML_FALSE);
    if (error_) std::rethrow_exception(error_);
    if (status != XML_STATUS_OK) {
      // The same wording as Python's ElementTree gives for expat's errors.
      throw std::runtime_error(part_ + ": " + XML_ErrorString(XML_GetErrorCode(parser_)) + ": line " +
                               std::to_string(XML_GetErrorLineNumber(parser_)) + ", column " +
                               std::to_string(XML_GetErrorColumnNumber(parser_)));
    }
    // Bytes fed but not yet reported belong to one unfinished piece of markup,
    // which expat keeps whole (and rescans with every new piece).
    if (fed_ - seen_ > limits_.markup_bytes) {
      throw std::runtime_error(part_ + ": a single tag is longer than " + size_text(limits_.markup_bytes) +
                               ", far more than a register holds");
    }
  }

 private:
  static Parser& self(void* data) { return *static_cast<Parser*>(data); }

  void mark() {
    const XML_Index at = XML_GetCurrentByteIndex(parser_);
    if (at < 0) return;
    seen_ = std::max(seen_, static_cast<std::uint64_t>(at) + static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser_)));
  }

  void fail(std::exception_ptr error) {
    if (!error_) error_ = std::move(error);
    XML_StopParser(parser_, XML_FALSE);
  }

  template <typename F>
  void guarded(F&& f) {
    if (error_) return;
    mark();
    try {
      f();
    } catch (...) {
      fail(std::current_exception());
    }
  }

  static void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attrs) {
    Parser& p = self(data);
    p.guarded([&] {
      if (++p.depth_ > p.limits_.depth) {
        throw std::runtime_error(p.part_ + ": elements are nested more than " + std::to_string(p.limits_.depth) +
                                 " deep, far more than a register holds");
      }
      p.count_name(name);
      for (const XML_Char** a = attrs; *a; a += 2) p.count_name(*a);
      p.handler_.start(name, attrs);
    });
  }

  static void XMLCALL on_namespace(void* data, const XML_Char* prefix, const XML_Char*) {
    Parser& p = self(data);
    p.guarded([&] { p.count_name(std::string("xmlns:") + (prefix ? prefix : "")); });
  }

  static void XMLCALL on_end(void* data, const XML_Char* name) {
    Parser& p = self(data);
    p.guarded([&] {
      --p.depth_;
      p.handler_.end(name);
    });
  }

  static void XMLCALL on_text(void* data, const XML_Char* s, int len) {
    Parser& p = self(data);
    p.guarded([&] { p.handler_.text(std::string_view(s, static_cast<std::size_t>(len))); });
  }

  static void XMLCALL on_other(void* data, const XML_Char*, int) {
    Parser& p = self(data);
    p.guarded([] {});
  }

  static void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Parser& p = self(data);
    p.guarded([&] {
      throw std::runtime_error(p.part_ + ": a document type declaration is not allowed in a workbook part");
    });
  }

  static void XMLCALL on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                const XML_Char*, const XML_Char*, const XML_Char*) {
    Parser& p = self(data);
    p.guarded([&] { throw std::runtime_error(p.part_ + ": an entity declaration is not allowed in a workbook part"); });
  }

  // Expat keeps every distinct element, attribute and prefix name it meets
  // until the parse ends, so a part made of ever new names grows without end
  // (and slows as its tables grow). A worksheet uses a few dozen.
  void count_name(std::string_view name) {
    if (names_.find(name) != names_.end()) return;
    if (names_.size() >= limits_.names) {
      throw std::runtime_error(part_ + " uses more than " + std::to_string(limits_.names) +
                               " different names of elements and attributes, far more than a register holds");
    }
    names_.emplace(name);
  }

  const std::string& part_;
  XmlHandler& handler_;
  const XlsxLimits& limits_;
  XML_Parser parser_;
  std::exception_ptr error_;
  int depth_ = 0;
  std::uint64_t fed_ = 0;
  std::uint64_t seen_ = 0;
  std::unordered_set<std::string, base::KeyedHash, std::equal_to<>> names_;
};

}  // namespace

void parse_part(const ZipPackage& pkg, const std::string& part, XmlHandler& handler, const XlsxLimits& limits) {
  Parser parser(part, handler, limits);
  pkg.stream(part, limits.part_bytes, [&](std::string_view piece) { parser.feed(piece, false); });
  parser.feed({}, true);
}

std::string main_name(std::string_view local) {
  std::string name(kMainNs);
  name += kSeparator;
  name += local;
  return name;
}

const char* attribute(const char** attrs, std::string_view name) {
  for (const char** a = attrs; a && a[0]; a += 2) {
    if (name == a[0]) return a[1];
  }
  return nullptr;
}

}  // namespace sf9::register_import
