/*
 * Tests how a document's lock is given up. release deletes a lock only when it holds this
 * process's id, leaves one naming another live process, and keeps but logs one it cannot read;
 * release_all goes through held locks in the order they were acquired. Other tests check that
 * every textual form of one path is one lock while letter case makes two, that who_has names only
 * a running owner without touching the file, that DEBUG lines stay out of the log file, and that
 * the held set stays consistent under many threads. forget_lines() comes before each step whose
 * log lines are compared, so earlier acquire lines do not count.
 */
#include <thread>

#include "doc_lock/posix/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

using ReleaseTest = LockTest;
using Held = std::vector<std::pair<std::string, std::string>>;

TEST_F(ReleaseTest, ReleaseDeletesOurLockAndForgetsIt) {
  const std::string d = doc("doc.psf9");
  ASSERT_EQ(acquire(d).status, LockStatus::Ok);
  forget_lines();
  release(d);
  EXPECT_FALSE(fs::exists(lock_of(d)));
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Info, "release(" + quoted(d) + "): lock removed"}}));
}

TEST_F(ReleaseTest, NeverAcquiredDocuments) {
  const std::string d = doc("doc.psf9");
  release(d);  // no lock file: nothing happens
  EXPECT_TRUE(lines().empty());

  // The parent's id names a process that is running and is not this one, so the lock reads as
  // another live owner's.
  const std::string other = "{\"pid\": " + std::to_string(::getppid()) + "}";
  put(lock_of(d), other);
  release(d);
  EXPECT_EQ(bytes_of(lock_of(d)), other);
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Debug, "release(" + quoted(d) + "): lock belongs to another pid " +
                                                           kDash + " leaving it"}}));

  // Our id without an entry (a lock found already held): deleted.
  forget_lines();
  // A lock already holding our id: acquire takes it without adding an entry, yet release still
  // deletes it because the id is ours.
  put(lock_of(d), mine());
  ASSERT_EQ(acquire(d).status, LockStatus::Ok);
  EXPECT_TRUE(held::snapshot().empty());
  forget_lines();
  release(d);
  EXPECT_FALSE(fs::exists(lock_of(d)));
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Info, "release(" + quoted(d) + "): lock removed"}}));
}

TEST_F(ReleaseTest, LockTakenByAnotherProcessStays) {
  const std::string d = doc("doc.psf9");
  ASSERT_EQ(acquire(d).status, LockStatus::Ok);
  const std::string other = "{\"pid\": " + std::to_string(::getppid()) + "}";
  put(lock_of(d), other);  // overwritten after a take-over elsewhere
  forget_lines();
  release(d);
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_EQ(bytes_of(lock_of(d)), other);
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Debug, "release(" + quoted(d) + "): lock belongs to another pid " +
                                                           kDash + " leaving it"}}));
}

TEST_F(ReleaseTest, UnreadableLockIsLoggedAndKept) {
  const std::string d = doc("doc.psf9");
  ASSERT_EQ(acquire(d).status, LockStatus::Ok);
  // An empty file cannot be read as a lock: release drops the entry but keeps the file.
  put(lock_of(d), "");
  forget_lines();
  release(d);
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_TRUE(fs::exists(lock_of(d)));
  // Only the prefix and that some reason follows are checked; the reason's wording is not pinned.
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].level, Level::Warning);
  EXPECT_EQ(lines()[0].message.rfind("release(" + quoted(d) + "): ", 0), 0u);
  EXPECT_GT(lines()[0].message.size(), ("release(" + quoted(d) + "): ").size());
}

TEST_F(ReleaseTest, ReleaseAllGoesInOrderOfAcquisition) {
  // With nothing held, release_all still logs its closing line.
  release_all();
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Info, "release_all(): all locks released"}}));

  const std::string b = doc("b.psf9"), a = doc("a.psf9"), c = doc("c.psf9");
  // Acquired as b, a, c, so the expected log order shows acquisition order rather than name order.
  for (const auto& d : {b, a, c}) ASSERT_EQ(acquire(d).status, LockStatus::Ok);
  // A lock taken over by someone else meanwhile is left to its owner.
  const std::string other = "{\"pid\": " + std::to_string(::getppid()) + "}";
  put(lock_of(c), other);
  forget_lines();
  release_all();
  EXPECT_EQ(lines(), (std::vector<Line>{
                         {Level::Info, "release(" + quoted(b) + "): lock removed"},
                         {Level::Info, "release(" + quoted(a) + "): lock removed"},
                         {Level::Debug, "release(" + quoted(c) + "): lock belongs to another pid " + kDash + " leaving it"},
                         {Level::Info, "release_all(): all locks released"},
                     }));
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_FALSE(fs::exists(lock_of(a)));
  EXPECT_FALSE(fs::exists(lock_of(b)));
  EXPECT_EQ(bytes_of(lock_of(c)), other);
  // Locks can be taken again afterwards.
  EXPECT_EQ(acquire(a).status, LockStatus::Ok);
}

TEST_F(ReleaseTest, FormsOfOnePathAreOneLock) {
  fs::create_directories(dir_ / "sub");
  const std::string d = doc("doc.psf9");
  const auto cwd = fs::current_path();
  // From sub, "../doc.psf9" resolves to the same document as d, so the relative form is checked
  // against the absolute key.
  fs::current_path(dir_ / "sub");
  ASSERT_EQ(acquire("../doc.psf9").status, LockStatus::Ok);
  EXPECT_EQ(held::snapshot(), (Held{{d, lock_of(d)}}));
  // Doubled slashes, "." and ".." all normalise to d, so each acquire finds the entry already held
  // and the snapshot keeps one pair.
  for (const std::string& form : {dir_.string() + "//sub/./..//doc.psf9", std::string("./../sub/../doc.psf9"),
                                  dir_.string() + "/doc.psf9"}) {
    EXPECT_EQ(acquire(form).status, LockStatus::Ok) << form;  // already held by us
    EXPECT_EQ(held::snapshot(), (Held{{d, lock_of(d)}})) << form;
  }
  // Two entries, sub and one lock file: no form of the path made a lock of its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // sub and one lock file
  release(dir_.string() + "/sub/../doc.psf9");
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_FALSE(fs::exists(lock_of(d)));
  fs::current_path(cwd);

  // Letter case is kept: these are two documents.
  const std::string upper = doc("DOC.psf9");
  // The key keeps letter case, so "doc" and "DOC" give two entries.
  ASSERT_EQ(acquire(d).status, LockStatus::Ok);
  ASSERT_EQ(acquire(upper).status, LockStatus::Ok);
  EXPECT_EQ(held::snapshot(), (Held{{d, lock_of(d)}, {upper, lock_of(upper)}}));
}

TEST_F(ReleaseTest, WhoHasNamesOnlyARunningOwner) {
  const std::string d = doc("doc.psf9");
  EXPECT_EQ(who_has(d), std::nullopt);
  const struct {
    std::string content;
    std::optional<std::string> answer;
  } cases[] = {
      {"{\"pid\": " + std::to_string(::getppid()) + "}", "PID " + std::to_string(::getppid())},
      {"{\"pid\": \"" + std::to_string(::getpid()) + "\"}", "PID " + std::to_string(::getpid())},
      {"{\"pid\": " + std::to_string(reaped_pid()) + "}", std::nullopt},
      {"{\"pid\": 0}", std::nullopt},
      {"{\"pid\": 99999999999999999999999}", std::nullopt},
      {"", std::nullopt},
      {"[]", std::nullopt},
  };
  for (const auto& c : cases) {
    put(lock_of(d), c.content);
    EXPECT_EQ(who_has(d), c.answer) << c.content;
    EXPECT_EQ(bytes_of(lock_of(d)), c.content);  // read only
  }
  // No case of who_has writes a log line.
  EXPECT_TRUE(lines().empty());
}

// The lines reach the application's log file under "doc_lock"; DEBUG lines stay out.
TEST_F(ReleaseTest, LinesReachTheLogFile) {
  const std::string log = doc("updater.log");
  base::log::configure(log);
  const std::string d = doc("doc.psf9");
  put(lock_of(d), mine());
  // Taking over a lock with our own id logs only at DEBUG, which the file must not receive.
  ASSERT_EQ(acquire(d).status, LockStatus::Ok);  // a DEBUG line
  release(d);
  base::log::reset();
  std::istringstream in(bytes_of(log));
  std::vector<std::string> tails;
  for (std::string line; std::getline(in, line);) {
    // The second blank ends the date and time, so the tail begins at the level.
    const std::size_t at = line.find(' ', line.find(' ') + 1);  // after the date and the time
    tails.push_back(line.substr(at + 1));
  }
  EXPECT_EQ(tails, (std::vector<std::string>{"INFO doc_lock: release(" + quoted(d) + "): lock removed"}));
}

// The bridge takes and gives up locks from several threads at once.
TEST_F(ReleaseTest, HeldLocksSurviveManyThreads) {
  constexpr int kThreads = 8, kDocs = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kDocs; ++i) {
        const std::string d = doc("t" + std::to_string(t) + "-" + std::to_string(i) + ".psf9");
        EXPECT_EQ(acquire(d).status, LockStatus::Ok);
        // Odd-numbered documents are released, so half stay held: 8 × 40 / 2 = 160 entries.
        if (i % 2 == 1) release(d);
      }
    });
  }
  for (auto& th : threads) th.join();
  const Held now = held::snapshot();
  EXPECT_EQ(now.size(), static_cast<std::size_t>(kThreads * kDocs / 2));
  for (const auto& [d, lock] : now) EXPECT_TRUE(fs::exists(lock)) << d;
  // Two release_all calls run at once; afterwards the held set is empty and the folder holds no
  // lock file.
  std::thread other([] { release_all(); });
  release_all();
  other.join();
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace sf9::doc_lock::testing
