#pragma once
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// The steps of an atomic replace, in order; tests use them to inject failures.
enum class WriteStep { Open, Write, Flush, Sync, Close, Rename, SyncFolder };

struct AtomicWriteOptions {
  // Called before each step; a test throws from it to simulate a failure there.
  std::function<void(WriteStep)> before_step;
};

// Replaces `target` with `bytes` in one step: a temporary file in the same
// folder is written, flushed, synced and closed with its result checked, then
// renamed over the target, and the folder is synced so the rename survives a
// power cut. On any failure the temporary file is removed, the old target is
// left as it was, and std::system_error (or the injected error) is thrown.
// The temporary file is the writer's own (temp_name.h), made only where
// nothing is, so two writers of one file never share it, and nothing that
// stands beside the target is followed, emptied or in the way. A target that
// is a symbolic link is written through: the file it names is replaced and
// the link stays a link. The replacement keeps the permissions of the file it
// replaces (an owner-only document stays owner-only).
SF9_EXPORT void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                      const AtomicWriteOptions& options = {});

// A read refused at once, before any byte is read: the path names something
// other than a file (a pipe, a device, a socket), which could block forever or
// never end, or a file larger than the caller's bound. what() gives the reason
// in words that can follow a sentence's colon ("it is a pipe or a device, not
// a file").
class SF9_EXPORT FileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~FileRefused() override;
};

// Reads a whole file as bytes; throws std::system_error on failure (a folder
// included, so a folder is never mistaken for an empty file) and FileRefused
// for a pipe or a device, or for more than `max_bytes` bytes (also when the
// file grows past the bound while it is read). Opening never waits: a pipe
// without a writer is refused, not waited for.
SF9_EXPORT std::string read_file(const std::filesystem::path& path,
                                 std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max());

// fopen(path, "rb") for a UTF-8 path on every platform; nullptr with errno set
// on failure (EISDIR for a folder, also where the system would say less).
SF9_EXPORT std::FILE* open_for_reading(const std::string& path);

}  // namespace sf9::base
