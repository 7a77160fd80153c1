#pragma once
// Libraries that ship in one folder and find each other there at run time.
// Only absolute paths are ever opened, so neither the current folder nor the
// loader's search path can put a stranger's file in a library's place.
// Per-platform code: posix/library.cpp, windows/library.cpp.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// The folder of the library (or program) whose code holds `address`: pass the
// address of one of the caller's own functions. Symbolic links are resolved.
// Empty when the system cannot tell.
SF9_EXPORT std::filesystem::path library_dir_of(const void* address);

// The file name of the project library `stem` on this platform:
// "libsf9_<stem>.so" or "libsf9_<stem>.dll".
SF9_EXPORT std::string library_file_name(std::string_view stem);

// An owning handle to a loaded library; the library is unloaded when the
// handle goes, unless it was kept.
class SF9_EXPORT Library {
 public:
  // Loads the library at `path`, which must be absolute. Answers none and the
  // loader's own text in `error` when it cannot be found or loaded.
  static std::optional<Library> open(const std::filesystem::path& path, std::string& error);

  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library();

  // The address of an exported symbol, or nullptr.
  void* symbol(const char* name) const;

  // Leaves the library loaded until the process ends; the handle is spent.
  void keep() { handle_ = nullptr; }

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace sf9::base
