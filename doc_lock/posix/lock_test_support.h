#pragma once
// The lock tests' fixture on POSIX: helper processes and the log's forms of
// paths and of this process's lock.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "doc_lock/lock_test_support.h"

extern char** environ;

namespace sf9::doc_lock::testing {

// A process that holds a document's lock through `sf9-tool lock hold` until
// it is told to let go (its standard input closes).
class LockHolderProcess {
 public:
  explicit LockHolderProcess(const std::string& document) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string tool = std::string(SF9_OUT_DIR) + "/sf9-tool";
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>("lock"),
                               const_cast<char*>("hold"), const_cast<char*>(document.c_str()), nullptr};
    if (posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start " + tool);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    // The first line is the status; read until it is there.
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') status_ += c;
    ::close(out[0]);
  }
  ~LockHolderProcess() { let_go(); }
  LockHolderProcess(const LockHolderProcess&) = delete;
  LockHolderProcess& operator=(const LockHolderProcess&) = delete;

  const std::string& status() const { return status_; }
  pid_t pid() const { return pid_; }
  // Closes its standard input; it releases the lock and ends.
  void let_go() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::string status_;
};

// The id of a process that has ended and been reaped.
inline pid_t reaped_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// The log's quoted form of a path.
inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// This computer's name, as the system gives it.
inline std::string this_host() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) throw std::runtime_error("gethostname");
  return name;
}

// What this process writes into a lock it takes: its id and this computer's
// name (the test machine's name needs no JSON escape).
inline std::string mine() {
  return "{\"pid\": " + std::to_string(::getpid()) + ", \"host\": \"" + this_host() + "\"}";
}

}  // namespace sf9::doc_lock::testing
