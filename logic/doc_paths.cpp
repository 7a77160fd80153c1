#include "logic/doc_paths.h"

#include <filesystem>
#include <vector>

#include "base/system/files.h"
#include "base/text/pytext.h"
#include "doc_store/doc_store.h"
#include "logic/platform_paths.h"

namespace sf9::logic {

std::string normalized_absolute(const std::string& path) {
  namespace fs = std::filesystem;
  std::string absolute = path;
  if (!fs::path(path).is_absolute()) absolute = (fs::current_path() / path).string();

  const char sep = fs::path::preferred_separator;
  const std::string root = fs::path(absolute).root_name().string() + std::string(1, sep);
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
    part.clear();
  };
  for (std::size_t i = fs::path(absolute).root_name().string().size(); i < absolute.size(); ++i) {
    const char c = absolute[i];
    if (c == '/' || c == sep)
      flush();
    else
      part += c;
  }
  flush();
  std::string out = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

bool same_document_file(const std::string& a, const std::string& b) {
  if (const auto same = base::same_file(a, b)) return *same;
  // Not both there (a new name, a file gone meanwhile): where the system
  // would look for each.
  const std::string na = platform::link_free_form(a), nb = platform::link_free_form(b);
  if (platform::file_names_ignore_case()) return base::py_lower(na) == base::py_lower(nb);
  return na == nb;
}

std::optional<std::string> refused_special_file(const std::string& path) {
  const auto facts = base::file_facts(path);
  if (!facts || !facts->special) return std::nullopt;
  // The store refuses a pipe or a device at once, on the descriptor it
  // opened, without waiting on it: asked before the lock, it gives its
  // sentence without a lock file being made beside a device.
  try {
    doc_store::read_any(path);
  } catch (const std::exception& e) {  // the sentence, or the system's refusal (no permission)
    return std::string(e.what());
  }
  return std::nullopt;  // it became a document meanwhile: the usual open judges it
}

}  // namespace sf9::logic
