#include "logic/doc_paths.h"

#include <string_view>
#include <system_error>

#include "base/system/files.h"
#include "base/system/os_failure.h"
#include "base/text/utf8.h"
#include "doc_store/doc_store.h"

namespace sf9::logic {

namespace {

const char* const NAME_NOT_TEXT =
    "The name of that file holds letters that cannot be read here (it may come from an older computer): rename the "
    "file, then try again.";

}  // namespace

std::optional<std::string> refused_document_path(const std::string& path) {
  if (!base::is_valid_utf8(path)) return NAME_NOT_TEXT;
  if (auto refused = refused_system_path(path)) return refused;
  const std::string_view name = base::last_path_component(path);
  const bool ends_in_separator = !path.empty() && name.empty();
  // "A.psf9/." and "A.psf9/.." name a folder by their form alone; where a
  // file stands before them, the teacher is told so, not "not found" (which
  // would take that file off the recent list), and ".." never climbs past it.
  if (name == "." || name == "..") {
    std::string before = path.substr(0, path.size() - name.size());
    while (!before.empty() && base::last_path_component(before).empty()) before.pop_back();
    const auto facts = before.empty() ? std::nullopt : base::file_facts(before);
    if (facts && !facts->folder) return base::os_failure_sentence(std::make_error_code(std::errc::not_a_directory));
    return base::os_failure_sentence(std::make_error_code(std::errc::is_a_directory));
  }
  const auto facts = base::file_facts(path);
  if (ends_in_separator || (facts && facts->folder))
    return base::os_failure_sentence(std::make_error_code(std::errc::is_a_directory));
  return std::nullopt;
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
