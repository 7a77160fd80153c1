// Test code: Windows has no fork, so the body runs in this test's own process
// (CTest gives every case a process of its own) inside a job object that caps
// its memory and CPU time; the peak comes from the process's counters.
#include <windows.h>
#include <psapi.h>

#include <new>
#include <stdexcept>

#include "base/testing/bounded_run.h"

namespace sf9::base::testing {
namespace {

void cap_this_process() {
  static const bool capped = [] {
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME;
    limits.ProcessMemoryLimit = kAddressSpace + (256ull << 20);  // the test's own heap sits in the same process
    limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = 10'000'000LL * kCpuSeconds;
    return ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
           ::AssignProcessToJobObject(job, ::GetCurrentProcess());
  }();
  (void)capped;  // best effort: where the system refuses, the bounds of the reader are still checked
}

}  // namespace

Outcome in_child(const std::function<std::string()>& body) {
  cap_this_process();
  Outcome out;
  try {
    out.detail = body();
  } catch (const std::bad_alloc&) {
    out.detail = "ran out of memory";
  } catch (const std::exception& e) {
    out.detail = std::string("unexpected failure: ") + e.what();
  }
  out.wanted = out.detail.empty();
  PROCESS_MEMORY_COUNTERS counters{};
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
    out.max_rss_kib = static_cast<long>(counters.PeakWorkingSetSize / 1024);
  return out;
}

}  // namespace sf9::base::testing
