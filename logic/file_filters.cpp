#include "logic/file_filters.h"

#include <mutex>
#include <optional>
#include <stdexcept>

#include "base/system/log.h"
#include "base/text/pytext.h"
#include "config/config.h"
#include "base/text/py_regex.h"

namespace sf9::logic {

const char* const ALL_FILES_FILTER = "All files (*.*)";

namespace {

// Description of letters, digits, underscores and spaces, then "(" and the
// patterns: a first one that may be "*", "*.*" or have several extensions,
// then ";*.ext" ones, where an extension may hold a hyphen. The toolkit's own
// grammar differs only in refusing that hyphen.
constexpr const char* WIDENED_PATTERN = R"(^([\w ]+)\((\*(?:\.(?:[\w-]+|\*))*(?:;\*\.[\w-]+)*)\)$)";

// The widening reads and replaces the toolkit's entry as one step.
std::mutex& widening_mutex() {
  static std::mutex* m = new std::mutex;  // lives until the raw exit
  return *m;
}

std::string rstrip(std::string text) {
  while (!text.empty() && base::is_py_space(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace

std::optional<FileType> match_widened_file_type(std::string_view filter_text) {
  static const base::Regex re(WIDENED_PATTERN);
  const auto m = re.search(filter_text);
  if (!m) return std::nullopt;
  return FileType{rstrip(m->groups[0]), m->groups[1]};
}

FileType WidenedFileTypeParser::operator()(const std::string& filter_text) const {
  if (auto type = match_widened_file_type(filter_text)) return *type;
  return toolkit_parser(filter_text);
}

bool parse_file_type_widened() {
  const FileTypeParser entry = parse_file_type();
  const auto* widened = entry.target<WidenedFileTypeParser>();
  return widened && widened->_parvela_widened;
}

void _teach_webview_hyphens() {
  std::lock_guard lock(widening_mutex());
  FileTypeParser own = parse_file_type();
  if (!own) return;
  if (const auto* widened = own.target<WidenedFileTypeParser>(); widened && widened->_parvela_widened) return;
  set_parse_file_type(WidenedFileTypeParser{std::move(own)});
}

std::vector<std::string> _file_filters(const std::vector<std::string>& file_types) {
  _teach_webview_hyphens();
  static const base::log::Logger logger("sf9");
  const FileTypeParser check = parse_file_type();
  // Without a check the texts go to the dialog as they are.
  if (!check) return file_types;
  std::vector<std::string> kept;
  for (const std::string& text : file_types) {
    try {
      check(text);
      kept.push_back(text);
    } catch (const std::exception&) {
      logger.warning("dropped unusable file filter " + base::py_repr(text));
    }
  }
  if (kept.empty()) kept.emplace_back(ALL_FILES_FILTER);
  return kept;
}

std::vector<std::string> save_document_filter_texts() {
  return {std::string("Parvela SF9 Report Cards (*") + config::FILE_EXT + ")", ALL_FILES_FILTER};
}

std::vector<std::string> open_document_filter_texts() {
  return {std::string("Parvela SF9 Report Cards (*") + config::FILE_EXT + ";*" + config::LEGACY_FILE_EXT +
              ";*.json)",
          std::string("Parvela AI SF9 Sections (*") + config::LEGACY_FILE_EXT + ";*.json)", ALL_FILES_FILTER};
}

std::vector<std::string> register_filter_texts() {
  // LIS gives registers out as .xls, .xlsx or .xlsm and the reader takes all
  // three; the dialogs match whole extensions, so a form left out here would
  // hide its registers unless the teacher chose "All files".
  return {"DepEd School Form 1 or 2 (*.xls;*.xlsx;*.xlsm)", ALL_FILES_FILTER};
}

}  // namespace sf9::logic
