/*
 * Loads shared libraries by absolute path, finds the folder of the module that holds an address,
 * and turns system error codes into text. Library owns one module handle: a move leaves the source
 * null, so its symbol answers null, and the destructor or a move assignment frees the handle held.
 */
#include "base/system/library.h"

#include <windows.h>

#include <utility>

namespace sf9::base {
namespace {

// FormatMessageW allocates the buffer itself; with no message the text falls back to "error
// <code>", and the trailing line break and spaces are trimmed.
std::string system_text(DWORD code) {
  wchar_t* buf = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
  std::wstring text = n ? std::wstring(buf, n) : L"error " + std::to_wstring(code);
  if (buf) LocalFree(buf);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return std::filesystem::path(text).string();
}

}  // namespace

std::filesystem::path library_dir_of(const void* address) {
  HMODULE module = nullptr;
  // Finds the module that contains the address without raising its reference count, so nothing has
  // to be freed afterwards.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(address), &module))
    return {};
  std::wstring path(MAX_PATH, L'\0');
  // A name that does not fit comes back cut short, with the buffer's full size as the answer, so
  // the buffer doubles until the name fits: 260, then 520, and so on.
  while (true) {
    const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::error_code ec;
  // Links are resolved where possible; otherwise the name as the system gave it is used.
  std::filesystem::path file = std::filesystem::canonical(path, ec);
  if (ec) file = std::filesystem::path(path);
  return file.parent_path();
}

// MinGW names shared libraries with the "lib" prefix too.
std::string library_file_name(std::string_view stem) { return "libsf9_" + std::string(stem) + ".dll"; }

std::optional<Library> Library::open(const std::filesystem::path& path, std::string& error) {
  if (!path.is_absolute()) {
    error = "refusing to load '" + path.string() + "': not an absolute path";
    return std::nullopt;
  }
  // The library's own dependencies are looked up in its folder, not in the
  // current folder.
  HMODULE handle = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (handle == nullptr) {
    // GetLastError is read at once, before any other call can overwrite it.
    error = system_text(GetLastError());
    return std::nullopt;
  }
  return Library(handle);
}

Library::Library(Library&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Library::~Library() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Library::symbol(const char* name) const {
  return handle_ != nullptr ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

}  // namespace sf9::base
