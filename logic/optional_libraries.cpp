#include "logic/optional_libraries.h"

#include <memory>
#include <mutex>
#include <vector>

#include "base/c_face.h"
#include "base/library.h"

namespace sf9::logic {

const char* const RENDERER_MISSING = "Printing is not finished yet in this build.";
const char* const WORKBOOK_MISSING = "Excel export is not finished yet in this build.";
const char* const REGISTER_MISSING = "The register reader is missing from this build.";

LibraryMissing::~LibraryMissing() = default;
FaceFailure::~FaceFailure() = default;

namespace {

using FreeFn = void (*)(char*);
using VersionFn = int (*)();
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

std::mutex g_dir_mutex;
std::optional<std::filesystem::path> g_dir_override;
unsigned g_generation = 0;  // bumped by _use_library_dir: every loaded face is forgotten

std::filesystem::path library_dir() {
  {
    std::lock_guard lock(g_dir_mutex);
    if (g_dir_override) return std::filesystem::absolute(*g_dir_override);
  }
  return base::library_dir_of(reinterpret_cast<const void*>(&library_dir));
}

unsigned generation() {
  std::lock_guard lock(g_dir_mutex);
  return g_generation;
}

// Resolves the named entries of one face, collecting the names it lacks.
class Resolver {
 public:
  Resolver(const base::Library& library, std::string prefix) : library_(library), prefix_(std::move(prefix)) {}
  template <typename Fn>
  void operator()(const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(library_.symbol((prefix_ + name).c_str()));
    if (slot == nullptr) lacking_ += (lacking_.empty() ? "" : ", ") + prefix_ + name;
  }
  const std::string& lacking() const { return lacking_; }

 private:
  const base::Library& library_;
  std::string prefix_;
  std::string lacking_;
};

// One library loaded at most once per process (per library folder in tests).
// A successful load is kept for good: the handle is never closed.
template <typename Face>
class Loaded {
 public:
  using Fill = void (*)(Resolver&, Face&);
  Loaded(const char* stem, const char* sentence, Fill fill) : stem_(stem), sentence_(sentence), fill_(fill) {}

  const Face& get() {
    std::lock_guard lock(mutex_);
    const unsigned now = generation();
    if (face_ && generation_ == now) return *face_;
    const std::filesystem::path dir = library_dir();
    if (dir.empty()) throw LibraryMissing(sentence_, "cannot tell the application core's own folder");
    const std::filesystem::path file = dir / base::library_file_name(stem_);
    std::string error;
    std::optional<base::Library> library = base::Library::open(file, error);
    if (!library) throw LibraryMissing(sentence_, error);
    const std::string prefix = "sf9_" + std::string(stem_) + "_";
    const auto version = reinterpret_cast<VersionFn>(library->symbol((prefix + "face_version").c_str()));
    if (version == nullptr) throw LibraryMissing(sentence_, file.string() + " has no face version");
    if (const int v = version(); v != SF9_FACE_VERSION)
      throw LibraryMissing(sentence_, file.string() + " offers face version " + std::to_string(v) +
                                          ", this core needs " + std::to_string(SF9_FACE_VERSION));
    Face face;
    Resolver resolve(*library, prefix);
    fill_(resolve, face);
    if (!resolve.lacking().empty()) throw LibraryMissing(sentence_, file.string() + " lacks " + resolve.lacking());
    library->keep();
    face_ = face;
    generation_ = now;
    return *face_;
  }

 private:
  std::mutex mutex_;
  const char* stem_;
  const char* sentence_;
  Fill fill_;
  std::optional<Face> face_;
  unsigned generation_ = 0;
};

Loaded<RendererFace>& renderer() {
  static auto* slot = new Loaded<RendererFace>("card_render", RENDERER_MISSING, [](Resolver& r, RendererFace& f) {
    r("build", f.build);
    r("file_name_for", f.file_name_for);
    r("art", f.art);
    r("free", f.free);
  });
  return *slot;
}

Loaded<WorkbookFace>& grade_workbook() {
  static auto* slot =
      new Loaded<WorkbookFace>("grade_workbook", WORKBOOK_MISSING, [](Resolver& r, WorkbookFace& f) {
        r("build", f.build);
        r("export_name", f.export_name);
        r("free", f.free);
      });
  return *slot;
}

Loaded<RegisterFace>& register_import() {
  static auto* slot =
      new Loaded<RegisterFace>("register_import", REGISTER_MISSING, [](Resolver& r, RegisterFace& f) {
        r("read", f.read);
        r("read_noted", f.read_noted);
        r("free", f.free);
      });
  return *slot;
}

// The text a face answered, released through the library's own free; throws
// FaceFailure for a failure status.
std::string take(int status, char* out, std::size_t len, FreeFn free_fn) {
  const std::unique_ptr<char, FreeFn> owned(out, free_fn);
  std::string text = out != nullptr ? std::string(out, len) : std::string();
  if (status == SF9_FACE_OK) return text;
  if (text.empty()) text = "the library answered failure " + std::to_string(status) + " without a text";
  throw FaceFailure(text, status == SF9_FACE_REFUSED);
}

template <typename Fn, typename... A>
std::string call_face(Fn fn, FreeFn free_fn, A... args) {
  char* out = nullptr;
  std::size_t len = 0;
  const int status = fn(args..., &out, &len);
  return take(status, out, len, free_fn);
}

}  // namespace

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
  std::lock_guard lock(g_dir_mutex);
  g_dir_override = std::move(dir);
  ++g_generation;
}

}  // namespace sf9::logic
