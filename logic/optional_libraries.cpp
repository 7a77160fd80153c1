/*
 * Reaches three optional shared libraries, a card renderer, a grade workbook builder and a
 * register reader, through C function tables. Each table is loaded on first use from the core's
 * own folder and kept in a heap slot that is never destroyed. Every call passes text as a pointer
 * and length and receives text the library allocated, which take() hands back through that
 * library's own free. A missing library raises LibraryMissing with that library's sentence. A
 * failure status raises FaceFailure, which records whether the library refused the input.
 * _use_library_dir points all three at another folder.
 */
#include "logic/optional_libraries.h"

#include <memory>

#include "base/system/c_face.h"
#include "base/system/face_library.h"

namespace sf9::logic {

// The sentences LibraryMissing carries when the renderer, workbook or register library cannot be
// loaded.
const char* const RENDERER_MISSING = "Printing is not finished yet in this build.";
const char* const WORKBOOK_MISSING = "Excel export is not finished yet in this build.";
const char* const REGISTER_MISSING = "The register reader is missing from this build.";

LibraryMissing::~LibraryMissing() = default;
FaceFailure::~FaceFailure() = default;

namespace {

using FreeFn = void (*)(char*);
using TextFn = int (*)(const char*, std::size_t, char**, std::size_t*);
using KindTextFn = int (*)(const char*, const char*, std::size_t, char**, std::size_t*);

struct RendererFace {
  TextFn build = nullptr;
  TextFn file_name_for = nullptr;
  TextFn art = nullptr;
  FreeFn free = nullptr;
};

struct WorkbookFace {
  KindTextFn build = nullptr;
  KindTextFn export_name = nullptr;
  FreeFn free = nullptr;
};

struct RegisterFace {
  TextFn read = nullptr;
  TextFn read_noted = nullptr;
  FreeFn free = nullptr;
};

// Each face is loaded at most once per process (per library folder in
// tests) and kept for good, from the core's own folder.
template <typename Face>
class Loaded {
 public:
  using Fill = void (*)(base::FaceEntries&, Face&);
  // The renderer's symbol prefix is "sf9_card_render_", and the library must report a
  // "face_version" equal to SF9_FACE_VERSION. The address of load_renderer lies in the core's
  // library, so it locates the core's folder for all three faces.
  Loaded(const char* stem, const char* sentence, Fill fill)
      : sentence_(sentence),
        library_({stem, "sf9_" + std::string(stem) + "_", "face_version", SF9_FACE_VERSION, "application core"},
                 reinterpret_cast<const void*>(&load_renderer), fill) {}

  const Face& get() {
    std::string error;
    const Face* face = library_.get(error);
    // The loader's own error text travels with the sentence.
    if (face == nullptr) throw LibraryMissing(sentence_, error);
    return *face;
  }
  void use_dir(std::optional<std::filesystem::path> dir) { library_.use_dir(std::move(dir)); }

 private:
  const char* sentence_;
  base::FaceLibrary<Face> library_;
};

Loaded<RendererFace>& renderer() {
  static auto* slot =
      new Loaded<RendererFace>("card_render", RENDERER_MISSING, [](base::FaceEntries& r, RendererFace& f) {
        r("build", f.build);
        r("file_name_for", f.file_name_for);
        r("art", f.art);
        r("free", f.free);
      });
  return *slot;
}

Loaded<WorkbookFace>& grade_workbook() {
  static auto* slot =
      new Loaded<WorkbookFace>("grade_workbook", WORKBOOK_MISSING, [](base::FaceEntries& r, WorkbookFace& f) {
        r("build", f.build);
        r("export_name", f.export_name);
        r("free", f.free);
      });
  return *slot;
}

Loaded<RegisterFace>& register_import() {
  static auto* slot =
      new Loaded<RegisterFace>("register_import", REGISTER_MISSING, [](base::FaceEntries& r, RegisterFace& f) {
        r("read", f.read);
        r("read_noted", f.read_noted);
        r("free", f.free);
      });
  return *slot;
}

// The text a face answered, released through the library's own free; throws
// FaceFailure for a failure status.
std::string take(int status, char* out, std::size_t len, FreeFn free_fn) {
  // Ownership is taken before any throw, so the buffer is released on both success and failure. A
  // null `out` calls no free.
  const std::unique_ptr<char, FreeFn> owned(out, free_fn);
  std::string text = out != nullptr ? std::string(out, len) : std::string();
  if (status == SF9_FACE_OK) return text;
  // An empty failure text is replaced, so status 3 gives "the library answered failure 3 without a
  // text".
  if (text.empty()) text = "the library answered failure " + std::to_string(status) + " without a text";
  // The flag is true only for SF9_FACE_REFUSED, while any other non-OK status is an ordinary
  // failure.
  throw FaceFailure(text, status == SF9_FACE_REFUSED);
}

template <typename Fn, typename... A>
std::string call_face(Fn fn, FreeFn free_fn, A... args) {
  char* out = nullptr;
  std::size_t len = 0;
  // The out-pointer and length follow the caller's arguments, as in build(data, size, &out, &len).
  const int status = fn(args..., &out, &len);
  return take(status, out, len, free_fn);
}

}  // namespace

// Forces the renderer to load now so that absence surfaces as LibraryMissing; the face itself is
// discarded.
void load_renderer() { renderer().get(); }

std::string renderer_build(std::string_view payload_json) {
  const RendererFace& f = renderer().get();
  return call_face(f.build, f.free, payload_json.data(), payload_json.size());
}

std::string renderer_file_name_for(std::string_view payload_json) {
  const RendererFace& f = renderer().get();
  return call_face(f.file_name_for, f.free, payload_json.data(), payload_json.size());
}

std::string renderer_art_data_uri(std::string_view name) {
  // Art is optional: a missing library or any failure gives an empty string instead of a throw.
  try {
    const RendererFace& f = renderer().get();
    return call_face(f.art, f.free, name.data(), name.size());
  } catch (...) {
    return {};
  }
}

void load_grade_workbook() { grade_workbook().get(); }

std::string grade_workbook_build(const std::string& kind, std::string_view payload_json) {
  const WorkbookFace& f = grade_workbook().get();
  // The kind goes as NUL-terminated text; the payload goes as a pointer and length, so it needs no
  // terminator.
  return call_face(f.build, f.free, kind.c_str(), payload_json.data(), payload_json.size());
}

std::string grade_workbook_export_name(const std::string& kind, std::string_view payload_json) {
  const WorkbookFace& f = grade_workbook().get();
  return call_face(f.export_name, f.free, kind.c_str(), payload_json.data(), payload_json.size());
}

void load_register_import() { register_import().get(); }

std::string register_import_read(std::string_view path) {
  const RegisterFace& f = register_import().get();
  return call_face(f.read, f.free, path.data(), path.size());
}

std::string register_import_read_noted(std::string_view path) {
  const RegisterFace& f = register_import().get();
  return call_face(f.read_noted, f.free, path.data(), path.size());
}

void _use_library_dir(std::optional<std::filesystem::path> dir) {
  renderer().use_dir(dir);
  grade_workbook().use_dir(dir);
  // The folder is copied into the first two faces and moved only into the last.
  register_import().use_dir(std::move(dir));
}

}  // namespace sf9::logic
