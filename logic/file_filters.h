#pragma once
// File-type filters of the native file dialogs. A filter text reads
// "Description (*.ext;*.ext2)"; the window toolkit checks each one with its
// process-wide parser entry (file_type.h) before a dialog opens. The toolkit's
// own parser refuses extensions with a hyphen, so the first dialog of a run
// widens it (`_teach_webview_hyphens`) to accept the older ".parvela-sf9".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/file_type.h"

namespace sf9::logic {

// The widened parser, as installed in the toolkit's entry. The marker lets a
// later widening see that the entry is widened already.
struct WidenedFileTypeParser {
  static constexpr bool _parvela_widened = true;
  FileTypeParser toolkit_parser;  // for the texts the widened grammar does not match
  FileType operator()(const std::string& filter_text) const;
};

// True when the toolkit's entry holds the widened parser.
bool parse_file_type_widened();

// The hyphen-aware match of one filter text, or nothing when the text does not
// follow the widened grammar.
std::optional<FileType> match_widened_file_type(std::string_view filter_text);

// Installs the hyphen-aware parser once per process; it keeps the parser it
// replaces for the texts it does not match. Later calls change nothing.
void _teach_webview_hyphens();

// The filter texts the toolkit accepts, in the given order. A rejected text is
// dropped with a warning in the log; when none is left the answer is
// "All files (*.*)" alone.
std::vector<std::string> _file_filters(const std::vector<std::string>& file_types);

// The filter lists of the document dialogs.
std::vector<std::string> save_document_filter_texts();
std::vector<std::string> open_document_filter_texts();

// The filter list of the register import's dialog: every workbook form the
// reader takes, so that none of them hides behind "All files".
std::vector<std::string> register_filter_texts();

extern const char* const ALL_FILES_FILTER;  // "All files (*.*)"

}  // namespace sf9::logic
