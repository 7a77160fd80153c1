#pragma once
// Release versions: "1.0.6", "2!1.1.0rc1.post2.dev3+local.7". Letter case and
// the separators ".", "-" and "_" between parts do not matter.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"

namespace sf9::updater {

struct ReleaseVersion {
  std::string epoch;                // digits without leading zeros ("0" when none)
  std::vector<std::string> release; // digits without leading zeros, trailing zeros dropped
  int pre_kind = 0;                 // 0 none, 1 a, 2 b, 3 rc
  std::string pre_number;
  bool has_post = false;
  std::string post_number;
  bool has_dev = false;
  std::string dev_number;
  std::vector<std::string> local;   // lower case
};

// Nothing for text that is not a release version.
SF9_EXPORT std::optional<ReleaseVersion> parse_release_version(std::string_view text);

// Negative, zero or positive as a orders before, with or after b.
SF9_EXPORT int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b);

}  // namespace sf9::updater
