#include "doc_lock/liveness.h"

#include <stdexcept>

#include "base/system/files.h"
#include "base/text/text_scan.h"
#include "base/text/utf8.h"

namespace sf9::doc_lock {
namespace {

// Seconds that the boot time, the tick count and the file system's time
// stamp may each be off by.
constexpr double kClockSlack = 2.0;

// The names the application's processes run under: the window, the
// developer tool, and this program.
bool application_name(const std::string& name) {
  static const std::optional<std::string> own = program_name(current_pid());
  return name == "parvela-sf9" || name == "sf9-tool" || (own && name == *own);
}

// Host names ignore letter case (the name system's rule), in ASCII.
bool same_computer(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (base::scan::ascii_lower(a[i]) != base::scan::ascii_lower(b[i])) return false;
  return true;
}

}  // namespace

bool _pid_alive(const OwnerPid& pid) {
  // 0 and negative ids name process groups to kill(): never ask about them.
  if (!pid.positive()) return false;
  const auto value = pid.value();
  if (!value) throw std::overflow_error("pid " + pid.decimal() + " is greater than the system's largest process id");
  return process_exists(*value);
}

const std::optional<std::string>& this_computer() {
  static const std::optional<std::string> name = []() -> std::optional<std::string> {
    const auto given = computer_name();
    if (!given || given->empty()) return std::nullopt;
    // A lock file is UTF-8: a name in another encoding is written as it reads back.
    return base::encode_utf8(base::decode_utf8(*given));
  }();
  return name;
}

bool runs_another_program(std::int64_t pid, double lock_written) {
  const auto started = process_started(pid);
  if (!started || *started <= lock_written + kClockSlack) return false;
  const auto name = program_name(pid);
  return name && !application_name(*name);
}

bool names_another_computer(const LockOwner& owner) {
  return owner.host && !(this_computer() && same_computer(*owner.host, *this_computer()));
}

bool is_ours(const LockOwner& owner) {
  return !names_another_computer(owner) && owner.pid == OwnerPid::of(current_pid());
}

Holder holder_of(const LockOwner& owner, const std::string& lock_path) {
  if (names_another_computer(owner)) return Holder::Elsewhere;
  if (is_ours(owner)) return Holder::Ours;
  if (!_pid_alive(owner.pid)) return Holder::Gone;
  const auto facts = base::file_facts(lock_path);
  if (facts && runs_another_program(*owner.pid.value(), facts->modified)) return Holder::Reused;
  return Holder::Running;
}

}  // namespace sf9::doc_lock
