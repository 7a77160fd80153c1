// Whatever the release service sends, its readers answer: the checksum file
// gives a table of base names, a tag parses or not, and a release record of
// any shape gives an asset, none, or the failure that ends the check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/json/outside_json.h"
#include "config/config.h"
#include "updater/checksums.h"
#include "updater/release_check.h"
#include "updater/version.h"

using namespace sf9::updater;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      for (const auto& [name, digest] : parse_checksums(input, data[0] & 4)) {
        if (name.find('/') != std::string::npos || digest.empty()) std::abort();
      }
      break;
    case 1: {
      const auto version = parse_release_version(input);
      const auto current = parse_release_version(sf9::config::APP_VERSION);
      if (!current) std::abort();
      if (version) {
        if (compare_release_versions(*version, *version) != 0) std::abort();
        if (compare_release_versions(*version, *current) != -compare_release_versions(*current, *version)) std::abort();
      }
      break;
    }
    default: {
      // Read as the check reads the release service's answer.
      try {
        const Json assets = sf9::base::parse_outside_json(input);
        (void)pick_asset(assets, ASSET_PATTERNS());
        (void)find_asset(assets, "SHA256SUMS.txt");
      } catch (const std::exception&) {
        // An answer that is not JSON, or of another shape: the check ends on it.
      }
    }
  }
  return 0;
}
