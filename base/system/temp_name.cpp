/*
 * Builds temporary file names that are unique within the process, and places one beside a given
 * file.
 */
#include "base/system/temp_name.h"

#include <atomic>
#include <cstdint>

#include "base/system/files.h"
#include "base/system/temp_file.h"

namespace sf9::base {

std::string own_temp_file_name() {
  static std::atomic<std::uint64_t> count{0};
  return ".sf9-" + std::to_string(this_process_id()) + "-" + std::to_string(count.fetch_add(1)) + ".tmp";
}

std::string own_temp_path_beside(const std::string& file) {
  // Everything before the last component stays, so a bare name gives an empty prefix.
  const std::size_t folder = file.size() - last_path_component(file).size();
  return file.substr(0, folder) + own_temp_file_name();
}

}  // namespace sf9::base
