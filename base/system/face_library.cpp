/*
 * Loads a face library by absolute path and accepts it only when its version entry answers the
 * caller's version and every entry asked for resolves. Each early return drops the Library handle,
 * which unloads it; keep() runs only after all the checks pass.
 */
#include "base/system/face_library.h"

namespace sf9::base {

void* FaceEntries::find(const char* name) {
  const std::string full = prefix_ + name;
  void* entry = library_.symbol(full.c_str());
  // A miss is recorded rather than ended on, so one error names every lacking entry.
  if (entry == nullptr) lacking_ += (lacking_.empty() ? "" : ", ") + full;
  return entry;
}

bool open_face(const FaceLayout& layout, const std::filesystem::path& dir, const std::function<void(FaceEntries&)>& fill,
               std::string& error) {
  const std::filesystem::path file = dir / library_file_name(layout.stem);
  std::optional<Library> library = Library::open(file, error);
  if (!library) return false;
  using VersionFn = int (*)();
  const auto version = reinterpret_cast<VersionFn>(library->symbol((layout.prefix + layout.version_entry).c_str()));
  if (version == nullptr) {
    error = file.string() + " has no face version";
    return false;
  }
  if (const int v = version(); v != layout.version) {
    error = file.string() + " offers face version " + std::to_string(v) + ", the " + layout.owner + " needs " +
            std::to_string(layout.version);
    return false;
  }
  FaceEntries entries(*library, layout.prefix);
  fill(entries);
  if (!entries.lacking().empty()) {
    error = file.string() + " lacks " + entries.lacking();
    return false;
  }
  library->keep();
  return true;
}

}  // namespace sf9::base
