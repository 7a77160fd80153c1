/*
 * Parses a sha256sum-style file into a map from lower-cased base name to lower-cased digest. The
 * bytes are decoded to code points and split into lines at the breaks Python's str.splitlines()
 * uses. Each line is then split into fields at Python white space. A line counts when it has at
 * least two fields and its first field is 64 code points long; its last field, cut to a base name,
 * is the key.
 */
#include "updater/checksums.h"

#include <vector>

#include "base/system/files.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"

namespace sf9::updater {
namespace {

// The line breaks of Python's str.splitlines().
bool is_line_break(char32_t c) {
  return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D || c == 0x1E || c == 0x85 ||
         c == 0x2028 || c == 0x2029;
}

std::vector<std::u32string> lines_of(const std::u32string& text) {
  std::vector<std::u32string> lines;
  std::u32string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (!is_line_break(c)) {
      line += c;
      continue;
    }
    // A CR LF pair ends one line, not two; a lone CR still ends a line.
    if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  // A trailing break adds no empty line; blank lines in the middle stay as empty entries and fail
  // the two-field test later.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::u32string> fields_of(const std::u32string& line) {
  std::vector<std::u32string> fields;
  std::u32string field;
  for (char32_t c : line) {
    if (base::is_py_space(c)) {
      if (!field.empty()) fields.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(std::move(field));
  return fields;
}

}  // namespace

std::string checksum_name(std::string_view field, bool windows_names) {
  std::string name(field);
  // Drops every leading '*', so "**x.deb" gives "x.deb" and a field of only stars becomes empty.
  name.erase(0, name.find_first_not_of('*') == std::string::npos ? name.size() : name.find_first_not_of('*'));
  return base::py_lower(
      base::last_path_component(name, windows_names ? base::PathRules::Windows : base::PathRules::Posix));
}

ChecksumTable parse_checksums(std::string_view bytes, bool windows_names) {
  ChecksumTable table;
  for (const std::u32string& line : lines_of(base::decode_utf8(bytes))) {
    const auto fields = fields_of(line);
    // Only the digest's length is tested, not its letters; the name is the last field, so "My
    // Setup.exe" is keyed as "setup.exe".
    if (fields.size() < 2 || fields.front().size() != 64) continue;
    table[checksum_name(base::encode_utf8(fields.back()), windows_names)] =
        base::py_lower(base::encode_utf8(fields.front()));
  }
  return table;
}

}  // namespace sf9::updater
