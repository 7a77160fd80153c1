#pragma once
// The release's checksum file "SHA256SUMS.txt", in the line format of the
// sha256sum tool: the digest, white space, the file name (optionally after "*").
#include <map>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::updater {

// File base name (lower case) to its expected digest (lower case).
using ChecksumTable = std::map<std::string, std::string>;

// Reads every usable line; undecodable bytes count as U+FFFD. A later line for
// the same name replaces an earlier one. `windows_names` also cuts a name at
// "\" and after a drive prefix.
SF9_EXPORT ChecksumTable parse_checksums(std::string_view bytes, bool windows_names);

// The base name of a checksum line's name field, as parse_checksums takes it.
SF9_EXPORT std::string checksum_name(std::string_view field, bool windows_names);

}  // namespace sf9::updater
