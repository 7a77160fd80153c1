/*
 * Finds the folder of the loaded file that holds a given address, names this project's libraries,
 * and keeps dlopen handles in a move-only Library that closes its handle when destroyed or
 * assigned over. library_dir_of asks dladdr1 for the link map. An empty l_name there marks the
 * main program, whose file comes from /proc/self/exe. The file is made canonical before its folder
 * is taken.
 */
#include "base/system/library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <utility>

namespace sf9::base {
namespace {

std::filesystem::path resolved(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path out = std::filesystem::canonical(file, ec);
  // When canonical fails, for instance because the file is gone, an absolute, lexically normalized
  // path stands in; if that fails too, the result is empty.
  if (ec) out = std::filesystem::absolute(file, ec).lexically_normal();
  return ec ? std::filesystem::path() : out;
}

// The running program's own file; the loader names the program only by the
// argv[0] it was started with, which may be a bare name found on PATH.
std::filesystem::path program_file() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // An empty path when /proc/self/exe cannot be read.
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buf, static_cast<std::size_t>(n)));
}

}  // namespace

std::filesystem::path library_dir_of(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return {};
  std::filesystem::path file;
  if (map != nullptr && (map->l_name == nullptr || map->l_name[0] == '\0'))
    file = program_file();
  else if (info.dli_fname != nullptr)
    file = info.dli_fname;
  if (file.empty()) return {};
  return resolved(file).parent_path();
}

std::string library_file_name(std::string_view stem) {
  // The stem "x" gives "libsf9_x.so".
  return "libsf9_" + std::string(stem) + ".so";
}

std::optional<Library> Library::open(const std::filesystem::path& path, std::string& error) {
  if (!path.is_absolute()) {
    error = "refusing to load '" + path.string() + "': not an absolute path";
    return std::nullopt;
  }
  ::dlerror();
  // RTLD_NOW binds every symbol at load, so a missing one fails here rather than at its first
  // call; RTLD_LOCAL keeps the library's symbols from libraries loaded later.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : "cannot load " + path.string();
    return std::nullopt;
  }
  return Library(handle);
}

Library::Library(Library&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

// A self-move changes nothing; otherwise the held handle is closed before the other's is taken and
// the other left empty.
Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Library::~Library() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

// A moved-from Library gives null for every name.
void* Library::symbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace sf9::base
