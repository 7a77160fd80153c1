#include "updater/opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <vector>

extern char** environ;

namespace sf9::updater {

void open_with_system(const std::string& program, const std::string& path) {
#ifdef __APPLE__
  const std::string opener = program.empty() ? "open" : program;
#else
  const std::string opener = program.empty() ? "xdg-open" : program;
#endif
  // An argument vector, never a command line: the path reaches the opener
  // exactly as it is, whatever characters it holds.
  std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "cannot start " + opener);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace sf9::updater
