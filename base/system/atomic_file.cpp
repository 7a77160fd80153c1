#include "base/system/atomic_file.h"

#include "base/system/temp_file.h"

namespace sf9::base {

// Out of line, so the type's identity lives in this library alone and a catch
// by type works in every library that links it.
FileRefused::~FileRefused() = default;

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
  std::filesystem::path temp_path = file;
  temp_path += options.temp_suffix;
  TempFile temp(temp_path);

  step(WriteStep::Open);
  temp.create(file);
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
