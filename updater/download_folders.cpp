/*
 * Creates, tracks and purges the randomly named "update-" folders that downloads write into. A
 * process-wide set under one mutex records the folders still in use. make_download_folder adds to
 * it and release_download_folder removes from it. purge_old_downloads deletes every other
 * "update-" directory under the updates root. All three hold the lock, so a purge cannot fall
 * between a folder's creation and its marking.
 */
#include "updater/download_folders.h"

#include <openssl/rand.h>

#include <mutex>
#include <set>
#include <string>

#include "base/system/log.h"
#include "base/system/native_path.h"
#include "config/config.h"

namespace sf9::updater {
namespace fs = std::filesystem;
namespace {

struct InUse {
  std::mutex lock;
  std::set<fs::path> folders;
};

InUse& in_use() {
  static InUse* i = new InUse;  // never destroyed: daemon threads may outlive exit
  return *i;
}

std::string random_part() {
  // Eight random bytes give 16 hex digits; without random bytes no folder is made.
  unsigned char bytes[8];
  if (RAND_bytes(bytes, sizeof bytes) != 1)
    throw fs::filesystem_error("no random bytes for a download folder", std::make_error_code(std::errc::io_error));
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += HEX[b >> 4];
    out += HEX[b & 15];
  }
  return out;
}

}  // namespace

fs::path make_download_folder(const fs::path& root) {
  InUse& u = in_use();
  std::lock_guard hold(u.lock);  // a purge never sees the folder before it is marked
  // create_directory answers false when the name already exists, so up to 16 fresh names are tried
  // before giving up.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path folder = root / ("update-" + random_part());
    if (!fs::create_directory(folder)) continue;  // taken already: another name
    // Access is narrowed to the owner alone before the folder is handed out.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    u.folders.insert(folder);
    return folder;
  }
  throw fs::filesystem_error("no free name for a download folder", root, std::make_error_code(std::errc::file_exists));
}

void release_download_folder(const fs::path& folder) {
  InUse& u = in_use();
  std::lock_guard hold(u.lock);
  u.folders.erase(folder);
}

void purge_old_downloads() {
  const fs::path root = base::native_path(config::updates_dir());
  InUse& u = in_use();
  std::lock_guard hold(u.lock);
  try {
    for (const auto& entry : fs::directory_iterator(root)) {
      std::error_code ec;
      // A link is left alone: only real folders of ours are deleted.
      if (entry.symlink_status(ec).type() != fs::file_type::directory) continue;
      if (entry.path().filename().string().rfind("update-", 0) != 0) continue;
      // Folders still marked are skipped; removal errors land in ec, and what cannot be removed
      // stays.
      if (u.folders.count(entry.path())) continue;
      fs::remove_all(entry.path(), ec);
    }
  } catch (const std::exception& e) {
    // A failure to list the root is only logged at debug level, so a page load goes on.
    base::log::Logger("updater").debug(std::string("could not purge old downloads: ") + e.what());
  }
}

}  // namespace sf9::updater
