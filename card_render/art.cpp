#include "card_render/art.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "base/system/atomic_file.h"
#include "base/crypto/base64.h"
#include "base/system/library.h"
#include "base/system/native_path.h"

namespace sf9::card_render {
namespace {

// Process-wide answers by name. Entries are only ever added, and the map's
// nodes never move, so a view of a stored text stays valid for the process.
struct ArtCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::string> answers;
};

ArtCache& cache() {
  static ArtCache* instance = new ArtCache;  // never destroyed: callers may hold views until exit
  return *instance;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  try {
    return base::read_file(path);  // a folder in the file's place fails too
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

// The file of a built-in art name; empty for any other name.
std::string_view file_of(std::string_view name) {
  for (const auto& [art_name, file] : _ART_FILES)
    if (art_name == name) return file;
  return {};
}

// The answer for a known name, read from its file: the data URI, or "" when
// the file cannot be read.
std::string load(std::string_view file_name) {
  const auto bytes = read_whole_file(art_dir() / base::native_path(file_name));
  if (!bytes) return {};
  std::string uri = "data:";
  uri += art_media_type(file_name);
  uri += ";base64,";
  uri += base::base64_encode(*bytes);
  return uri;
}

}  // namespace

const std::filesystem::path& art_dir() {
  static const std::filesystem::path dir = base::library_dir_of(reinterpret_cast<const void*>(&art_dir)) / "art";
  return dir;
}

std::string_view art_media_type(std::string_view file_name) {
  const std::string ext = std::filesystem::path(file_name).extension().string();
  std::string lower = ext;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  for (const auto& [e, type] : _ART_MIME)
    if (e == lower) return type;
  return "image/png";
}

std::string_view art_view(std::string_view name) {
  // The page may ask for any name; only built-in art is remembered, so
  // unknown names cannot grow the cache without end.
  const std::string_view file_name = file_of(name);
  if (file_name.empty()) return {};
  ArtCache& c = cache();
  const std::string key(name);
  {
    std::lock_guard lock(c.mutex);
    if (const auto it = c.answers.find(key); it != c.answers.end()) return it->second;
  }
  // Read outside the lock: two first requests may both read the file; the
  // first answer stored is the one every caller sees afterwards.
  std::string answer = load(file_name);
  std::lock_guard lock(c.mutex);
  return c.answers.try_emplace(key, std::move(answer)).first->second;
}

std::size_t art_cache_size() {
  ArtCache& c = cache();
  std::lock_guard lock(c.mutex);
  return c.answers.size();
}

std::string art(std::string_view name) { return std::string(art_view(name)); }

}  // namespace sf9::card_render
