// The recent-documents operations of the bridge. Each read-change-write of the
// settings file holds the settings lock throughout, so two bridge threads never
// interleave their changes.
#include <optional>
#include <stdexcept>

#include "doc_lock/doc_lock.h"
#include "logic/api.h"
#include "logic/operations.h"
#include "logic/recent_files.h"

namespace sf9::logic {
namespace {

const std::string& path_argument(const Json& filepath, const char* operation) {
  if (!filepath.is_string())
    throw std::invalid_argument(std::string(operation) + "() takes a path text, not " + filepath.type_name());
  return filepath.get_ref<const std::string&>();
}

// Whether a stored entry names the document at `filepath` (one lock file).
// A stored path that cannot be resolved (no current folder) is another.
SameDocument same_document_as(const std::string& filepath) {
  std::optional<doc_lock::DocumentKey> key;
  try {
    key = doc_lock::document_key(filepath);
  } catch (const std::exception&) {
    return same_text;
  }
  return [key = *key](const std::string& stored, const std::string&) {
    try {
      return doc_lock::same_document(doc_lock::document_key(stored), key);
    } catch (const std::exception&) {
      return false;
    }
  };
}

}  // namespace

Json Api::update_recent_files(const Json& filepath) {
  const std::string& path = path_argument(filepath, "update_recent_files");
  auto settings = lock_settings();
  Json config = with_recent_file(read_config(), path, same_document_as(path));
  save_config_file(config);
  return config;
}

Json Api::remove_recent_file(const Json& filepath) {
  const std::string& path = path_argument(filepath, "remove_recent_file");
  auto settings = lock_settings();
  Json config = without_recent_file(read_config(), path, same_document_as(path));
  save_config_file(config);
  return config;
}

Json Api::list_recent() { return recent_list_json(recent_entries(read_config())); }

Json Api::forget_recent_file(const Json& filepath) {
  auto settings = lock_settings();
  Json out = Json::object();
  out["ok"] = true;
  try {
    remove_recent_file(filepath);
  } catch (const SettingsNotKept&) {
    out["ok"] = false;
  }
  out["recent"] = list_recent();
  return out;
}

namespace {

const RegisterOperation update_recent_files_op("update_recent_files", 1, 1,
                                               [](Api& api, const Args& a) { return api.update_recent_files(a[0]); });
const RegisterOperation remove_recent_file_op("remove_recent_file", 1, 1,
                                              [](Api& api, const Args& a) { return api.remove_recent_file(a[0]); });
const RegisterOperation list_recent_op("list_recent", 0, 0, [](Api& api, const Args&) { return api.list_recent(); });
const RegisterOperation forget_recent_file_op("forget_recent_file", 1, 1,
                                              [](Api& api, const Args& a) { return api.forget_recent_file(a[0]); });

}  // namespace
}  // namespace sf9::logic
