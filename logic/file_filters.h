#pragma once
// File-type filters of the native file dialogs. A filter text reads
// "Description (*.ext;*.ext2)"; the window toolkit checks each one with the
// process-wide parser `parse_file_type` before a dialog opens. The toolkit's
// own parser refuses extensions with a hyphen, so the first dialog of a run
// widens it (`_teach_webview_hyphens`) to accept the older ".parvela-sf9".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"

namespace sf9::logic {

// What a parser makes of a filter text: the description and the pattern list
// as written ("*.psf9;*.json").
struct FileType {
  std::string description;
  std::string patterns;
  bool operator==(const FileType&) const = default;
};

// A parser answers the file type or throws (std::invalid_argument) for a text
// it cannot use.
using FileTypeParser = std::function<FileType(const std::string& filter_text)>;

// The toolkit's own check: the same grammar without hyphens in extensions.
SF9_EXPORT FileType toolkit_parse_file_type(const std::string& filter_text);

// The parser the toolkit's dialogs use, whichever is installed now.
SF9_EXPORT FileType parse_file_type(const std::string& filter_text);
// Replaces the process-wide parser; `widened` marks the hyphen-aware one.
SF9_EXPORT void set_parse_file_type(FileTypeParser parser, bool widened);
// True once the hyphen-aware parser is installed.
SF9_EXPORT bool parse_file_type_widened();
// Puts the toolkit's own parser back (tests).
SF9_EXPORT void reset_parse_file_type();

// The hyphen-aware match of one filter text, or nothing when the text does not
// follow the widened grammar.
SF9_EXPORT std::optional<FileType> match_widened_file_type(std::string_view filter_text);

// Installs the hyphen-aware parser once per process; it keeps the parser it
// replaces for the texts it does not match. Later calls change nothing.
SF9_EXPORT void _teach_webview_hyphens();

// The filter texts the toolkit accepts, in the given order. A rejected text is
// dropped with a warning in the log; when none is left the answer is
// "All files (*.*)" alone.
SF9_EXPORT std::vector<std::string> _file_filters(const std::vector<std::string>& file_types);

// Whether `file_name` (no folder) passes a parsed filter. Letter case is
// ignored, and "*" and "*.*" take every name, also one without a point, as
// the Windows dialogs do.
SF9_EXPORT bool file_type_matches(const FileType& type, std::string_view file_name);

// The filter lists of the document dialogs.
SF9_EXPORT std::vector<std::string> save_document_filter_texts();
SF9_EXPORT std::vector<std::string> open_document_filter_texts();

SF9_EXPORT extern const char* const ALL_FILES_FILTER;  // "All files (*.*)"

}  // namespace sf9::logic
