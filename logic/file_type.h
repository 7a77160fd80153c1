#pragma once
// How the toolkit's file dialogs read a filter text such as
// "Parvela SF9 Report Cards (*.psf9;*.json)". The parser is one process-wide,
// replaceable entry: the dialogs read it at every call.
#include <functional>
#include <string>

namespace sf9::logic {

struct FileType {
  std::string description;  // "Parvela SF9 Report Cards"
  std::string patterns;     // "*.psf9;*.json"
};

// Answers the filter's parts, or throws std::invalid_argument for a text it cannot use.
using FileTypeParser = std::function<FileType(const std::string& filter_text)>;

// The toolkit's own parser: a description of letters, digits, underscores and
// spaces, then "(" patterns ")" where an extension holds letters, digits and
// underscores only (no hyphen).
FileType toolkit_parse_file_type(const std::string& filter_text);

// The entry the dialogs use; toolkit_parse_file_type until replaced.
FileTypeParser parse_file_type();
void set_parse_file_type(FileTypeParser parser);

}  // namespace sf9::logic
