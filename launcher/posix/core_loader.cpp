/*
 * Finds the folder of the running executable through /proc/self/exe, opens libsf9_logic.so from
 * that folder and looks up the core's two entry points, reporting any failure through `error`.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "launcher/core_loader.h"

namespace sf9::launcher {
namespace {

// The folder of this executable (symbolic links resolved), so the launcher
// finds its libraries wherever the folder was moved.
std::string own_folder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  // A program at "/opt/sf9/parvela-sf9" gives "/opt/sf9"; one at "/x" has its slash at 0 and keeps
  // "/" rather than an empty folder.
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

CoreEntry open_core(std::string& error) {
  const std::string library = own_folder() + "/libsf9_logic.so";
  // RTLD_NOW resolves every symbol at open, so unresolved ones fail here and not mid-run.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = why ? why : ("cannot open " + library);
    return {};
  }
  CoreEntry entry;
  entry.load = reinterpret_cast<sf9_logic_load_fn>(::dlsym(handle, "sf9_logic_load"));
  entry.run_app = reinterpret_cast<sf9_logic_run_app_fn>(::dlsym(handle, "sf9_logic_run_app"));
  if (!entry.load || !entry.run_app) {
    error = library + " lacks the application core's entry points";
    return {};
  }
  // The handle is never closed, so the library and both functions stay loaded for the life of the
  // process.
  return entry;
}

}  // namespace sf9::launcher
