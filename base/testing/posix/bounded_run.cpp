// Test code: the caps of a child process (setrlimit), its peak memory from wait4.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <stdexcept>

#include "base/testing/bounded_run.h"

namespace sf9::base::testing {

Outcome in_child(const std::function<std::string()>& body) {
  int fds[2];
  // The pipe carries the child's answer text back, which the exit status alone cannot.
  if (pipe(fds) != 0) return {false, "pipe failed"};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The limits are set in the child only, so the test process keeps its own.
    const rlimit as{kAddressSpace, kAddressSpace};
    const rlimit cpu{kCpuSeconds, kCpuSeconds};
    setrlimit(RLIMIT_AS, &as);
    setrlimit(RLIMIT_CPU, &cpu);
    std::string result;
    try {
      result = body();
    } catch (const std::bad_alloc&) {
      result = "ran out of memory";
    } catch (const std::exception& e) {
      result = std::string("unexpected failure: ") + e.what();
    }
    (void)!::write(fds[1], result.data(), result.size());
    // _exit runs no atexit handlers and flushes no inherited output; status 0 means the wanted
    // outcome.
    _exit(result.empty() ? 0 : 1);
  }
  // The parent closes its write end so that read sees end of file once the child is done.
  close(fds[1]);
  std::string message;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Outcome out;
  out.max_rss_kib = usage.ru_maxrss;
  // A signal, such as SIGXCPU at the CPU cap, ends the run with wanted left false.
  if (WIFSIGNALED(status)) {
    out.detail = "killed by signal " + std::to_string(WTERMSIG(status)) + (WTERMSIG(status) == SIGXCPU ? " (CPU time cap)" : "");
    return out;
  }
  out.wanted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  out.detail = message;
  return out;
}

}  // namespace sf9::base::testing
