#pragma once
// The temporary file an atomic replace writes, in the system's own calls
// (posix/ and windows/ atomic_file.cpp); base/atomic_file.cpp runs the steps.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sf9::base {

// The reason of a FileRefused for a file over `max_bytes`.
std::string too_large_text(std::uint64_t max_bytes);
// The file a write to `target` replaces: resolved_path (files.h) of it.
std::filesystem::path written_through(const std::filesystem::path& target);
// The system's id of this process, for names of its own (temp_name.h).
std::uint64_t this_process_id();

inline constexpr const char* kNotAFile = "it is a pipe or a device, not a file";

class TempFile {
 public:
  TempFile() = default;
  // Closes the file if it is still open, and removes it if this writer made
  // it and it has not replaced the target.
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Each throws std::system_error naming the file.
  // A new file of this writer's own in the folder of `replaced`, under a name
  // no one else uses (temp_name.h); it takes the permissions of `replaced`
  // when that file exists.
  void create_beside(const std::filesystem::path& replaced);
  void write(std::string_view bytes);
  void sync();
  void close();  // its result checked
  void replace(const std::filesystem::path& target);
  // Makes a rename in the folder of `file` durable; best effort (see the
  // platform's file).
  static void sync_folder_of(const std::filesystem::path& file);

 private:
  // Makes the file at path_ only when nothing is there, never through a
  // link; false when the name is taken.
  bool create_new(const std::filesystem::path& replaced);

  std::filesystem::path path_;
  // The descriptor or HANDLE; -1 while closed on both (INVALID_HANDLE_VALUE is -1).
  std::intptr_t handle_ = -1;
  bool ours_ = false;  // made by this writer and still under path_
};

}  // namespace sf9::base
