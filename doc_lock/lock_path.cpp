#include "doc_lock/lock_path.h"

#include "base/system/files.h"
#include "doc_lock/doc_lock.h"

namespace sf9::doc_lock {
namespace {

// The folder part of a key (keys are absolute): the text before its last
// component, the root keeping its separator.
std::string_view folder_of(std::string_view key, std::string_view name) {
  std::string_view folder = key.substr(0, key.size() - name.size());
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') && folder[folder.size() - 2] != ':')
    folder.remove_suffix(1);
  return folder;
}

}  // namespace

std::string _lock_path(const DocumentKey& key) { return key.text() + ".lock"; }

bool same_document(const DocumentKey& key_a, const DocumentKey& key_b) {
  const std::string& a = key_a.text();
  const std::string& b = key_b.text();
  const std::string_view name_a = base::last_path_component(a), name_b = base::last_path_component(b);
  if (same_name(name_a, name_b)) {
    const std::string_view folder_a = folder_of(a, name_a), folder_b = folder_of(b, name_b);
    if (same_name(folder_a, folder_b)) return true;
    // One folder reached by two texts that no link explains (a bind mount, a
    // disk mounted twice): the lock files are still one file.
    if (base::same_file(std::string(folder_a), std::string(folder_b)).value_or(false)) return true;
  }
  // A disk that ignores letter case (a USB stick) makes two names one lock
  // file; a hard link's names keep two.
  return base::same_file(_lock_path(key_a), _lock_path(key_b)).value_or(false);
}

}  // namespace sf9::doc_lock
