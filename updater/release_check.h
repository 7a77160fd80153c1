#pragma once
// The release check: the latest release of the release repository, whether it
// is newer than the running version, not skipped, and carries an installer
// for this platform and the checksum file. Also the link check and the asset
// lookups that the download shares.
#include <optional>
#include <string>
#include <vector>

#include "base/export.h"
#include "updater/updater.h"

namespace sf9::updater {

extern const char* const CHECKSUM_ASSET;  // "SHA256SUMS.txt"
extern const long HTTP_TIMEOUT;           // seconds

// Installer name patterns of this platform, in order of preference.
SF9_EXPORT const std::vector<std::string>& ASSET_PATTERNS();

// A failure with a sentence for the teacher.
class UpdateRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A release service answer that is not of the expected shape.
class UnexpectedAnswer : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UpdateRefused unless `url` is an https link to one of the allowed hosts.
void check_asset_url(const std::string& url);

// The first asset whose name holds a pattern, patterns in order; nothing when
// none does. `patterns` defaults to this platform's. Throws UnexpectedAnswer
// for an entry it reaches that is not a map or whose name is not text.
SF9_EXPORT std::optional<Json> pick_asset(const Json& assets, const std::vector<std::string>& patterns);
// The first asset whose name equals `name`, letter case aside.
SF9_EXPORT std::optional<Json> find_asset(const Json& assets, const std::string& name);

// An asset's name: the empty text when missing or null.
std::string asset_name(const Json& asset);
// An asset's size in bytes: 0 when missing, null or not a whole number above 0.
long long asset_size(const Json& asset);
// A text member, or the empty text when missing, null or not text.
std::string text_member(const Json& object, const char* key);

// The body of the check thread.
void check_worker();

}  // namespace sf9::updater
