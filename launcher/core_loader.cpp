#include <string>

#include "base/system/library.h"
#include "launcher/core_loader.h"

namespace sf9::launcher {

CoreEntry open_core(std::string& error) {
  // The launcher's own folder (symbolic links resolved), so it finds the core
  // wherever the folder was moved.
  const auto dir = base::library_dir_of(reinterpret_cast<const void*>(&open_core));
  if (dir.empty()) {
    error = "cannot tell the launcher's own folder";
    return {};
  }
  const auto file = dir / base::library_file_name("logic");
  auto library = base::Library::open(file, error);
  if (!library) return {};
  CoreEntry entry;
  entry.load = reinterpret_cast<sf9_logic_load_fn>(library->symbol("sf9_logic_load"));
  entry.run_app = reinterpret_cast<sf9_logic_run_app_fn>(library->symbol("sf9_logic_run_app"));
  if (!entry.load || !entry.run_app) {
    error = file.string() + " lacks the application core's entry points";
    return {};
  }
  library->keep();
  return entry;
}

}  // namespace sf9::launcher
