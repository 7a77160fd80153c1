#include "card_render/art.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "base/base64.h"
#include "base/library.h"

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
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::string bytes;
  char buf[1 << 15];
  while (true) {
    const std::size_t got = std::fread(buf, 1, sizeof buf, f.get());
    bytes.append(buf, got);
    if (got < sizeof buf) break;
  }
  // A folder in the file's place opens but cannot be read.
  if (std::ferror(f.get())) return std::nullopt;
  return bytes;
}

// The answer for a name, read from its file: the data URI, or "" when there is none.
std::string load(std::string_view name) {
  std::string_view file_name;
  for (const auto& [art_name, file] : _ART_FILES)
    if (art_name == name) file_name = file;
  if (file_name.empty()) return {};
  const auto bytes = read_whole_file(art_dir() / std::string(file_name));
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
  ArtCache& c = cache();
  const std::string key(name);
  {
    std::lock_guard lock(c.mutex);
    if (const auto it = c.answers.find(key); it != c.answers.end()) return it->second;
  }
  // Read outside the lock: two first requests may both read the file; the
  // first answer stored is the one every caller sees afterwards.
  std::string answer = load(name);
  std::lock_guard lock(c.mutex);
  return c.answers.try_emplace(key, std::move(answer)).first->second;
}

std::string art(std::string_view name) { return std::string(art_view(name)); }

}  // namespace sf9::card_render
