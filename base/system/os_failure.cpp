/*
 * Maps an error code to a fixed sentence for the teacher. The platform hook first turns a system
 * error into its errno form, then the table is scanned in order and the first sentence whose
 * condition compares equal wins. teacher_text uses this for std::system_error and falls back to a
 * general sentence; any other failure passes its own text through.
 */
#include "base/system/os_failure.h"

#include <initializer_list>

#include "base/system/os_failure_platform.h"

namespace sf9::base {
namespace {

// One sentence for a group of conditions that call for the same advice.
struct Sentence {
  std::initializer_list<std::errc> conditions;
  const char* text;
};

// Each sentence says what happened in the teacher's words and what to do.
// A condition is compared through its category, so a Windows error that
// means the same (a full disk, a refused access) finds the same sentence.
const Sentence SENTENCES[] = {
    {{std::errc::no_space_on_device},
     "The disk is full. Make room on it (move or delete files you no longer need) or choose another place, then try "
     "again."},
    {{std::errc::permission_denied, std::errc::operation_not_permitted},
     "This computer does not let you change that file or folder (no permission). Choose a folder of your own, such "
     "as Documents, or ask whoever looks after this computer."},
    {{std::errc::read_only_file_system},
     "That disk cannot be written: it is read-only (a locked USB drive or a CD, for example). Choose another place, "
     "then try again."},
    {{std::errc::no_such_file_or_directory, std::errc::no_such_device, std::errc::no_such_device_or_address},
     "The file or its folder is not there any more (a USB drive may have been taken out, or the folder moved or "
     "renamed). Check where it is, then try again."},
    {{std::errc::not_a_directory},
     "A file stands where a folder on the way should be. Choose another place, then try again."},
    {{std::errc::is_a_directory}, "That name belongs to a folder, not a file. Choose a file."},
    {{std::errc::io_error},
     "The disk could not be read or written: it may be failing, or a USB drive may have been taken out. Try again, "
     "or use another disk."},
    {{std::errc::filename_too_long},
     "The file's name, with its folders, is too long. Choose a shorter name or a folder nearer the top of the disk."},
    {{std::errc::too_many_files_open, std::errc::too_many_files_open_in_system},
     "Too many files are open on this computer. Close some programs, then try again."},
    {{std::errc::device_or_resource_busy, std::errc::text_file_busy},
     "Another program is using the file. Close it there, then try again."},
    {{std::errc::file_too_large},
     "The file is too large for that disk (some USB drives take no file over 4 GB). Choose another place."},
    {{std::errc::timed_out},
     "The connection timed out. Check the network or internet connection, then try again."},
    {{std::errc::network_unreachable, std::errc::host_unreachable, std::errc::connection_refused,
      std::errc::network_down, std::errc::connection_reset, std::errc::connection_aborted},
     "The computer on the other end could not be reached. Check the network or internet connection, then try "
     "again."},
};

// A failure the table does not know still reads as a sentence; the system's
// words stay in the log beside it.
const char* const UNKNOWN_SENTENCE =
    "The computer could not read or write the file. Try again; if it happens again, choose another place.";

}  // namespace

std::optional<std::string> os_failure_sentence(const std::error_code& error) {
  // A zero code means no failure, so there is nothing to tell.
  if (!error) return std::nullopt;
  // Translated first so that a Windows code compares against the same errc values as an errno one.
  const std::error_code code = platform::portable_error(error);
  // Scanned in table order, so a condition listed under two sentences would find the first.
  for (const Sentence& s : SENTENCES)
    for (const std::errc condition : s.conditions)
      if (code == condition) return std::string(s.text);
  // Unknown codes answer nothing here; the caller picks the fallback.
  return std::nullopt;
}

std::string teacher_text(const std::exception& failure) {
  // Only std::system_error and its subclasses, such as std::filesystem::filesystem_error, carry a
  // code to look up.
  if (const auto* system = dynamic_cast<const std::system_error*>(&failure))
    return os_failure_sentence(system->code()).value_or(UNKNOWN_SENTENCE);
  return failure.what();
}

}  // namespace sf9::base
