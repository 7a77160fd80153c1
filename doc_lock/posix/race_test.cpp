#include <poll.h>

#include "doc_lock/posix/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

using RaceTest = LockTest;

// Starts `n` processes that wait at a common gate, then all acquire `document`
// at once. Each reports whether it won and keeps running (so its lock stays
// live) until every process has reported. Answers the number of winners.
int race(const std::string& document, int n) {
  int gate[2], report[2];
  if (::pipe(gate) != 0 || ::pipe(report) != 0) throw std::runtime_error("pipe");
  std::vector<pid_t> children;
  for (int i = 0; i < n; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(gate[1]);
      ::close(report[0]);
      char c;
      while (::read(gate[0], &c, 1) < 0) {
      }  // the gate opens when the parent closes its end
      const char won = acquire(document).status == LockStatus::Ok ? 'W' : 'L';
      if (::write(report[1], &won, 1) != 1) ::_exit(2);
      // Stay alive, so a winner's lock stays live, until the parent has every
      // report and ends the round.
      ::pause();
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(report[1]);
  ::close(gate[1]);  // open the gate
  int winners = 0;
  for (int i = 0; i < n; ++i) {
    char c = 0;
    if (::read(report[0], &c, 1) != 1) break;
    winners += c == 'W';
  }
  ::close(report[0]);
  for (pid_t child : children) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return winners;
}

TEST_F(RaceTest, ExactlyOneOfManyProcessesWinsAFreeDocument) {
  set_log_tap(nullptr);
  for (int round = 0; round < 150; ++round) {
    const std::string d = doc("free-" + std::to_string(round) + ".psf9");
    ASSERT_EQ(race(d, 4), 1) << "round " << round;
  }
}

TEST_F(RaceTest, ExactlyOneOfManyProcessesTakesOverAStaleLock) {
  set_log_tap(nullptr);
  const pid_t dead = reaped_pid();
  for (int round = 0; round < 150; ++round) {
    const std::string d = doc("stale-" + std::to_string(round) + ".psf9");
    put(lock_of(d), round % 2 ? "{\"pid\": " + std::to_string(dead) + "}" : "garbage");
    ASSERT_EQ(race(d, 4), 1) << "round " << round;
  }
}

}  // namespace
}  // namespace sf9::doc_lock::testing
