#include "doc_lock/posix/listed_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <optional>

#include "base/text/case_map.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"

namespace sf9::doc_lock {
namespace {

// Past this many names a folder is not read to its end: a key is asked for
// on every open and save, and a hostile folder of a million names would make
// each of them wait. A folder of sections holds tens. Beyond it a name keeps
// the spelling it was given.
constexpr std::size_t MOST_NAMES_READ = 10000;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// A name with its letter case set aside. A name that is not UTF-8 (a Latin-1
// name of an old archive) folds its ASCII letters alone: its other bytes have
// no known letter case.
std::string folded(std::string_view name) {
  if (base::is_valid_utf8(name)) return base::py_lower(name);
  std::string out(name);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// The name with the case of its letters turned round, to ask whether the
// system finds it all the same. ASCII letters only where there are any:
// every disk that ignores letter case ignores theirs, and some (FAT as Linux
// mounts it with utf8) keep the case of the others.
std::string other_case(std::string_view name) {
  std::string out(name);
  bool turned = false;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    else continue;
    turned = true;
  }
  if (turned || !base::is_valid_utf8(name)) return out;
  std::u32string cps = base::decode_utf8(name);
  for (char32_t& cp : cps) {
    const char32_t lower = base::simple_lower(cp);
    cp = lower != cp ? lower : base::simple_upper(cp);
  }
  return base::encode_utf8(cps);
}

bool there(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The names of `folder`, or nothing when it cannot be read or holds more
// names than are read; `name` alone when it is listed byte for byte, as no
// other name can then be the one the system found.
std::optional<std::vector<std::string>> listing_of(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::vector<std::string>> names(std::in_place);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view listed = entry->d_name;
    if (listed == "." || listed == "..") continue;
    if (listed == name) {
      names = std::vector<std::string>{std::string(name)};
      break;
    }
    if (names->size() == MOST_NAMES_READ) {
      names.reset();
      break;
    }
    names->emplace_back(listed);
  }
  ::closedir(dir);
  return names;
}

// The name as `folder` lists it, where the system finds `name` there.
std::string spelling_in(const std::string& folder, const std::string& name) {
  const std::string probe = other_case(name);
  // Where the system does not find the name under another case, it finds it
  // only as listed: the folder need not be read.
  if (probe == name || !there(folder + probe)) return name;
  const auto listing = listing_of(folder, name);
  return listing ? listed_spelling(name, *listing) : name;
}

}  // namespace

std::string listed_spelling(std::string_view name, const std::vector<std::string>& listing) {
  const std::string key = folded(name);
  const std::string* found = nullptr;
  for (const std::string& listed : listing) {
    if (listed == name) return listed;
    if (folded(listed) != key) continue;
    if (found != nullptr) return std::string(name);
    found = &listed;
  }
  return found != nullptr ? *found : std::string(name);
}

std::string listed_path(const std::string& path) {
  std::size_t start = path.find_first_not_of('/');
  if (start == std::string::npos) return path;
  // The folder so far, with its separator: "/" or "//" at first.
  std::string out = path.substr(0, start);
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    // What is not there yet keeps its names.
    if (!there(out + name)) return out + path.substr(start);
    out += spelling_in(out, name);
    if (end < path.size()) out += '/';
    start = end + 1;
  }
  return out;
}

}  // namespace sf9::doc_lock
