#pragma once
// The "update-" folders inside the download root: made fresh for each
// download, and deleted at the next page load unless a download is still
// writing into one.
#include <filesystem>

namespace sf9::updater {

// Makes a new private "update-<random>" folder in `root` and marks it as in
// use; throws std::filesystem::filesystem_error when it cannot be made.
std::filesystem::path make_download_folder(const std::filesystem::path& root);
// The download that wrote into `folder` has ended.
void release_download_folder(const std::filesystem::path& folder);

// Deletes every "update-" folder of the download root that no download is
// writing into; what cannot be deleted stays. Throws when the download root
// cannot be made.
void purge_old_downloads();

}  // namespace sf9::updater
