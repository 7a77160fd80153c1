#define PCRE2_CODE_UNIT_WIDTH 8
#include "logic/file_type.h"

#include <pcre2.h>

#include <mutex>
#include <stdexcept>

namespace sf9::logic {
namespace {

// Letters, digits and underscores in the Unicode sense, as the dialogs of the
// toolkit have always read them.
const char* const TOOLKIT_FILTER = R"(^([\w ]+)\((\*(?:\.(?:\w+|\*))*(?:;\*\.\w+)*)\)$)";

std::mutex& entry_mutex() {
  static std::mutex m;
  return m;
}

FileTypeParser& entry() {
  static FileTypeParser* parser = new FileTypeParser(toolkit_parse_file_type);
  return *parser;
}

pcre2_code* compile_toolkit_filter() {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(TOOLKIT_FILTER), PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
  if (!code) throw std::logic_error("the toolkit's filter pattern does not compile");
  return code;
}

std::string rstrip(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

}  // namespace

FileType toolkit_parse_file_type(const std::string& filter_text) {
  static pcre2_code* const code = compile_toolkit_filter();
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(filter_text.data()), filter_text.size(), 0, 0,
                             match, nullptr);
  if (rc < 3) {
    pcre2_match_data_free(match);
    throw std::invalid_argument(filter_text + " is not a valid file filter");
  }
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match);
  FileType type{rstrip(filter_text.substr(ov[2], ov[3] - ov[2])), filter_text.substr(ov[4], ov[5] - ov[4])};
  pcre2_match_data_free(match);
  return type;
}

FileTypeParser parse_file_type() {
  std::lock_guard lock(entry_mutex());
  return entry();
}

void set_parse_file_type(FileTypeParser parser) {
  std::lock_guard lock(entry_mutex());
  entry() = std::move(parser);
}

}  // namespace sf9::logic
