#include "base/system/atomic_file.h"

#include "base/system/temp_file.h"
#include "base/system/temp_name.h"

#include <system_error>

namespace sf9::base {

// Out of line, so the type's identity lives in this library alone and a catch
// by type works in every library that links it.
FileRefused::~FileRefused() = default;

void TempFile::create_beside(const std::filesystem::path& replaced) {
  // A taken name is a leftover of an earlier process of this id or another
  // computer's writer: the next name is free.
  constexpr int TRIES = 100;
  for (int tried = 0; tried < TRIES; ++tried) {
    path_ = replaced.parent_path() / own_temp_file_name();
    if (create_new(replaced)) return;
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "cannot create a temporary file beside '" + replaced.string() + "'");
}

std::string too_large_text(std::uint64_t max_bytes) {
  if (max_bytes >= (1u << 20) && max_bytes % (1u << 20) == 0) return "it is larger than " + std::to_string(max_bytes >> 20) + " MiB";
  return "it is larger than " + std::to_string(max_bytes) + " bytes";
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const AtomicWriteOptions& options) {
  auto step = [&](WriteStep s) {
    if (options.before_step) options.before_step(s);
  };
  // The file a link names is the one replaced; replacing the link itself
  // would turn it into a plain file beside the teacher's real document.
  const std::filesystem::path file = written_through(target);
  TempFile temp;

  step(WriteStep::Open);
  temp.create_beside(file);
  step(WriteStep::Write);
  temp.write(bytes);
  step(WriteStep::Flush);  // the temporary file is unbuffered: nothing is held back in user space
  step(WriteStep::Sync);
  temp.sync();
  step(WriteStep::Close);
  temp.close();
  step(WriteStep::Rename);
  temp.replace(file);
  step(WriteStep::SyncFolder);
  TempFile::sync_folder_of(file);
}

}  // namespace sf9::base
