#pragma once
// The one loader of the libraries that ship beside their caller and offer a
// plain C face (c_face.h): the application core's renderer, workbook export
// and register import, and the register import's .xls reader. A face library
// is opened by absolute path from the caller's own folder on first use,
// refused unless its version entry answers the version the caller was built
// for and it offers every entry the caller asks for, then kept until the
// process ends. A failed load leaves nothing behind, so the next call tries
// again.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/export.h"
#include "base/system/library.h"

namespace sf9::base {

// Resolves the entries "<prefix><name>" of a loaded library into typed
// slots, collecting the names it lacks.
class SF9_EXPORT FaceEntries {
 public:
  FaceEntries(const Library& library, std::string prefix) : library_(library), prefix_(std::move(prefix)) {}
  template <typename Fn>
  void operator()(const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(find(name));
  }
  // The full names of the entries not found, joined by ", "; empty when none.
  const std::string& lacking() const { return lacking_; }

 private:
  void* find(const char* name);
  const Library& library_;
  std::string prefix_;
  std::string lacking_;
};

// What a face library is called and which face it must offer.
struct FaceLayout {
  std::string stem;           // "card_render": the file libsf9_card_render.so (.dll)
  std::string prefix;         // "sf9_card_render_": the start of every entry's name
  std::string version_entry;  // "face_version": int (void), the version of the face it offers
  int version = 0;            // the version the caller was built for
  std::string owner;          // "application core": the caller, as the failure texts name it
};

// Opens the library `layout` names in `dir`, checks its face version and lets
// `fill` resolve its entries. On success the library stays loaded until the
// process ends; on failure it is unloaded again and `error` says why.
SF9_EXPORT bool open_face(const FaceLayout& layout, const std::filesystem::path& dir,
                          const std::function<void(FaceEntries&)>& fill, std::string& error);

// One face library, loaded at most once per process (per folder in tests),
// from any thread.
template <typename Face>
class FaceLibrary {
 public:
  using Fill = void (*)(FaceEntries&, Face&);
  // `anchor`: the address of one of the caller's own functions; the library
  // is looked for in the folder of the caller's library or program.
  FaceLibrary(FaceLayout layout, const void* anchor, Fill fill) : layout_(std::move(layout)), anchor_(anchor), fill_(fill) {}

  // The face's entries, or nullptr with the reason in `error`.
  const Face* get(std::string& error) {
    std::lock_guard lock(mutex_);
    if (face_ != nullptr) return face_;
    // Without an anchor there is no caller's folder (Windows would answer the
    // program's own for a null address).
    const std::filesystem::path dir = dir_       ? std::filesystem::absolute(*dir_)
                                      : anchor_ ? library_dir_of(anchor_)
                                                : std::filesystem::path();
    if (dir.empty()) {
      error = "cannot tell the " + layout_.owner + "'s own folder";
      return nullptr;
    }
    Face face{};
    if (!open_face(layout_, dir, [&](FaceEntries& entries) { fill_(entries, face); }, error)) return nullptr;
    face_ = new Face(face);  // kept, as the library is: a caller may still hold it
    return face_;
  }

  // Tests: look in `dir` instead of the caller's folder (none: that folder
  // again) and forget the face loaded; its library stays in the process.
  void use_dir(std::optional<std::filesystem::path> dir) {
    std::lock_guard lock(mutex_);
    dir_ = std::move(dir);
    face_ = nullptr;
  }

 private:
  std::mutex mutex_;
  const FaceLayout layout_;
  const void* anchor_;
  Fill fill_;
  std::optional<std::filesystem::path> dir_;
  const Face* face_ = nullptr;
};

}  // namespace sf9::base
