#include "logic/file_filters.h"

#include <mutex>
#include <optional>
#include <stdexcept>

#include "base/log.h"
#include "base/pytext.h"
#include "base/utf8.h"
#include "config/config.h"
#include "logic/unicode_regex.h"

namespace sf9::logic {

const char* const ALL_FILES_FILTER = "All files (*.*)";

namespace {

// Description of letters, digits, underscores and spaces, then "(" and the
// patterns: a first one that may be "*", "*.*" or have several extensions,
// then ";*.ext" ones. The toolkit's own grammar differs only in allowing no
// hyphen inside an extension.
constexpr const char* WIDENED_PATTERN = R"(^([\w ]+)\((\*(?:\.(?:[\w-]+|\*))*(?:;\*\.[\w-]+)*)\)$)";
constexpr const char* TOOLKIT_PATTERN = R"(^([\w ]+)\((\*(?:\.(?:\w+|\*))*(?:;\*\.\w+)*)\)$)";

struct ParserSlot {
  std::mutex mutex;
  FileTypeParser parser;
  bool widened = false;
};

ParserSlot& slot() {
  static ParserSlot* s = new ParserSlot{{}, toolkit_parse_file_type, false};  // lives until the raw exit
  return *s;
}

std::string rstrip(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r' || text.back() == '\f' || text.back() == '\v'))
    text.pop_back();
  return text;
}

}  // namespace

FileType toolkit_parse_file_type(const std::string& filter_text) {
  static const UnicodeRegex re(TOOLKIT_PATTERN);
  const auto m = re.search(filter_text);
  if (!m) throw std::invalid_argument(base::py_repr(filter_text) + " is not a valid file filter");
  return FileType{rstrip((*m)[1]), (*m)[2]};
}

std::optional<FileType> match_widened_file_type(std::string_view filter_text) {
  static const UnicodeRegex re(WIDENED_PATTERN);
  const auto m = re.search(filter_text);
  if (!m) return std::nullopt;
  return FileType{rstrip((*m)[1]), (*m)[2]};
}

FileType parse_file_type(const std::string& filter_text) {
  FileTypeParser parser;
  {
    std::lock_guard lock(slot().mutex);
    parser = slot().parser;
  }
  return parser(filter_text);
}

void set_parse_file_type(FileTypeParser parser, bool widened) {
  std::lock_guard lock(slot().mutex);
  slot().parser = std::move(parser);
  slot().widened = widened;
}

bool parse_file_type_widened() {
  std::lock_guard lock(slot().mutex);
  return slot().widened;
}

void reset_parse_file_type() { set_parse_file_type(toolkit_parse_file_type, false); }

void _teach_webview_hyphens() {
  std::lock_guard lock(slot().mutex);
  if (slot().widened || !slot().parser) return;
  FileTypeParser own = slot().parser;
  slot().parser = [own](const std::string& filter_text) -> FileType {
    if (auto type = match_widened_file_type(filter_text)) return *type;
    return own(filter_text);
  };
  slot().widened = true;
}

std::vector<std::string> _file_filters(const std::vector<std::string>& file_types) {
  _teach_webview_hyphens();
  static const base::log::Logger logger("sf9");
  std::vector<std::string> kept;
  for (const std::string& text : file_types) {
    try {
      parse_file_type(text);
      kept.push_back(text);
    } catch (const std::exception&) {
      logger.warning("dropped unusable file filter " + base::py_repr(text));
    }
  }
  if (kept.empty()) kept.emplace_back(ALL_FILES_FILTER);
  return kept;
}

namespace {

// Glob match of code points with "*" and "?", both sides already lower-cased.
bool glob_match(std::u32string_view pattern, std::u32string_view name) {
  std::size_t p = 0, n = 0, star = std::u32string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      star_n = n;
    } else if (star != std::u32string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool file_type_matches(const FileType& type, std::string_view file_name) {
  const std::u32string name = base::decode_utf8(base::py_lower(file_name));
  std::string_view rest = type.patterns;
  while (true) {
    const std::size_t semi = rest.find(';');
    const std::string_view one = rest.substr(0, semi);
    if (one == "*" || one == "*.*") return true;
    if (!one.empty() && glob_match(base::decode_utf8(base::py_lower(one)), name)) return true;
    if (semi == std::string_view::npos) return false;
    rest.remove_prefix(semi + 1);
  }
}

std::vector<std::string> save_document_filter_texts() {
  return {std::string("Parvela SF9 Report Cards (*") + config::FILE_EXT + ")", ALL_FILES_FILTER};
}

std::vector<std::string> open_document_filter_texts() {
  return {std::string("Parvela SF9 Report Cards (*") + config::FILE_EXT + ";*" + config::LEGACY_FILE_EXT +
              ";*.json)",
          std::string("Parvela AI SF9 Sections (*") + config::LEGACY_FILE_EXT + ";*.json)", ALL_FILES_FILTER};
}

}  // namespace sf9::logic
