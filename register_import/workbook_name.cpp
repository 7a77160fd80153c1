#include "register_import/xlsx_parts.h"
#include "register_import/xml_part.h"

namespace sf9::register_import {
namespace {

class WorkbookHandler : public XmlHandler {
 public:
  void start(std::string_view name, const char** attrs) override {
    ++depth_;
    if (depth_ == 2) in_sheets_ = name == sheets_;
    if (depth_ == 3 && in_sheets_ && name == sheet_ && !found_) {
      const char* value = attribute(attrs, "name");
      found_ = std::string(value ? value : "");
    }
  }
  void end(std::string_view) override { --depth_; }
  void text(std::string_view) override {}

  std::optional<std::string> take() { return std::move(found_); }

 private:
  const std::string sheets_ = main_name("sheets");
  const std::string sheet_ = main_name("sheet");
  int depth_ = 0;
  bool in_sheets_ = false;
  std::optional<std::string> found_;
};

}  // namespace

std::optional<std::string> _first_sheet_name(const ZipPackage& pkg, const std::string& part, const XlsxLimits& limits) {
  // The whole part is parsed even after the entry is found: a part that is
  // broken further on counts as broken.
  WorkbookHandler handler;
  parse_part(pkg, part, handler, limits);
  return handler.take();
}

}  // namespace sf9::register_import
