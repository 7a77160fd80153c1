#include <stdexcept>

#include "base/text/pytext.h"
#include "register_import/excel_escapes.h"
#include "register_import/size_text.h"
#include "register_import/xlsx_parts.h"
#include "register_import/xml_part.h"

namespace sf9::register_import {
namespace {

class SharedStringsHandler : public XmlHandler {
 public:
  SharedStringsHandler(const std::string& part, const XlsxLimits& limits) : part_(part), limits_(limits) {}

  void start(std::string_view name, const char**) override {
    // An element's own text is what stands before its first child.
    if (!collecting_.empty() && collecting_.back()) {
      end_run();
      collecting_.back() = false;
    }
    const int depth = static_cast<int>(collecting_.size()) + 1;
    if (depth == 2 && name == si_) {
      if (strings_.size() >= limits_.shared_strings) {
        throw std::runtime_error(part_ + " holds more than " + std::to_string(limits_.shared_strings) +
                                 " strings, far more than a register holds");
      }
      in_si_ = true;
      current_.clear();
      read_ = 0;
    }
    collecting_.push_back(in_si_ && name == t_);
  }

  void end(std::string_view) override {
    if (collecting_.back()) end_run();
    collecting_.pop_back();
    if (collecting_.size() == 1 && in_si_) {
      strings_.push_back({std::make_shared<const std::string>(base::py_strip(current_)), current_.size()});
      current_.clear();
      in_si_ = false;
    }
  }

  void text(std::string_view data) override {
    if (collecting_.empty() || !collecting_.back()) return;
    if (read_ + data.size() > limits_.text_bytes) {
      throw std::runtime_error(part_ + ": string " + std::to_string(strings_.size()) + " is longer than " +
                               size_text(limits_.text_bytes) + ", more than a cell can hold");
    }
    read_ += data.size();
    run_ += data;
  }

  std::vector<SharedString> take() { return std::move(strings_); }

 private:
  // Escapes are decoded within the one "t" they were written in.
  void end_run() {
    current_ += _decode_escapes(run_);
    run_.clear();
  }

  const std::string& part_;
  const XlsxLimits& limits_;
  const std::string si_ = main_name("si");
  const std::string t_ = main_name("t");
  std::vector<bool> collecting_;  // per open element: a "t" inside an "si" still reading its own text
  bool in_si_ = false;
  std::string run_;       // the text of the "t" being read
  std::string current_;   // the "si" so far, decoded
  std::size_t read_ = 0;  // characters of the "si" read so far, as stored
  std::vector<SharedString> strings_;
};

}  // namespace

std::vector<SharedString> _shared_strings(const ZipPackage& pkg, const std::string& part, const XlsxLimits& limits) {
  SharedStringsHandler handler(part, limits);
  parse_part(pkg, part, handler, limits);
  return handler.take();
}

}  // namespace sf9::register_import
