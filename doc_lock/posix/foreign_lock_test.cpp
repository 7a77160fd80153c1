// Locks that come from elsewhere: another user of this computer, another
// computer sharing the folder, and files at the lock path that no lock
// writer made.
#include <grp.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "base/testing/bounded_run.h"
#include "doc_lock/posix/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

using Pair = std::pair<std::string, std::optional<std::string>>;
Pair of(const LockResult& r) { return {std::string(status_text(r.status)), r.message}; }
const Pair kOk{"ok", std::nullopt};

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as the account "nobody" (no groups). `body`
// answers an empty text when it saw what it should, else what it saw.
std::string as_another_user(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string result;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      result = "could not become another user";
    } else {
      try {
        result = body();
      } catch (const std::exception& e) {
        result = std::string("failed: ") + e.what();
      }
    }
    (void)!::write(fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string seen;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child did not end normally";
  return seen;
}

std::string said(const LockResult& r) {
  return std::string(status_text(r.status)) + " " + r.message.value_or("(no message)");
}

unsigned mode_of(const std::string& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mode & 07777;
}

class ForeignLockTest : public LockTest {
 protected:
  void SetUp() override {
    LockTest::SetUp();
    ::chmod(dir_.c_str(), 0777);  // a folder that both users may write, as a shared one
  }
  void TearDown() override {
    ::umask(umask_);
    LockTest::TearDown();
  }
  static bool root() { return ::geteuid() == 0; }

  const mode_t umask_ = ::umask(022);
};

// A lock that this user may not read belongs to someone else: the document
// is refused and the lock stays, whatever id it holds (even that of a
// process that has ended: who can tell, from outside?).
TEST_F(ForeignLockTest, LockThatMayNotBeReadIsHeld) {
  if (!root()) GTEST_SKIP() << "needs root, to write a lock as one user and take it as another";
  const std::string d = doc("7-Rizal.psf9");
  const std::string content = "{\"pid\": " + std::to_string(reaped_pid()) + "}";
  put(lock_of(d), content);
  ::chmod(lock_of(d).c_str(), 0600);
  const std::string sentence =
      "\"7-Rizal.psf9\" is already open in another window of Parvela Automated SF9 (its lock file may not be "
      "read by this user).";
  EXPECT_EQ(as_another_user([&] {
              const LockResult r = acquire(d);
              if (r.status != LockStatus::Locked || r.message != sentence) return "acquire: " + said(r);
              if (!who_has(d)) return std::string("who_has: none");
              release(d);
              return std::string();
            }),
            "");
  EXPECT_EQ(bytes_of(lock_of(d)), content);
  EXPECT_EQ(mode_of(lock_of(d)), 0600u);
}

// Lock files are readable by everyone, whatever the umask: the id in them is
// no secret, and another user must be able to see that the lock is held.
TEST_F(ForeignLockTest, LockFilesAreReadableByEveryoneWhateverTheUmask) {
  for (const mode_t mask : {077, 027, 022, 0}) {
    SCOPED_TRACE(mask);
    ::umask(mask);
    const std::string d = doc("doc.psf9");
    ASSERT_EQ(of(acquire(d)), kOk);
    EXPECT_EQ(mode_of(lock_of(d)), 0644u);
    release(d);
  }
  if (!root()) GTEST_SKIP() << "needs root to take the lock as another user";
  // A window of one user started under umask 077 holds the document; another
  // user's window reads its lock and is refused with the owner's id.
  ::umask(077);
  const std::string d = doc("7-Rizal.psf9");
  LockHolderProcess holder(d);
  ::umask(022);
  ASSERT_EQ(holder.status(), "ok");
  const std::string before = bytes_of(lock_of(d));
  const std::string sentence = "\"7-Rizal.psf9\" is already open in another window of Parvela Automated SF9 (PID " +
                               std::to_string(holder.pid()) + ").";
  EXPECT_EQ(as_another_user([&] {
              const LockResult r = acquire(d);
              return r.status == LockStatus::Locked && r.message == sentence ? std::string() : said(r);
            }),
            "");
  EXPECT_EQ(bytes_of(lock_of(d)), before);
}

// A lock names the computer that wrote it. Another computer's processes are
// not this one's to judge: its lock is held, with a sentence that names the
// computer and says how to free the document. A lock naming this computer,
// or naming none (earlier versions), is judged by this computer's processes.
TEST_F(ForeignLockTest, LockOfAnotherComputerIsHeld) {
  enum Verdict { Elsewhere, Locked, Dead, Ours };
  const std::string me = std::to_string(::getpid());
  const std::string alive = std::to_string(::getppid());
  const std::string dead = std::to_string(reaped_pid());
  std::string upper = this_host();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string content;
    Verdict verdict;
    std::string pid;
    std::string shown = "school-pc";  // the computer as the sentence names it
  } cases[] = {
      {"{\"pid\": " + dead + ", \"host\": \"school-pc\"}", Elsewhere, dead},
      {"{\"pid\": " + alive + ", \"host\": \"school-pc\"}", Elsewhere, alive},
      {"{\"pid\": " + me + ", \"host\": \"school-pc\"}", Elsewhere, me},  // our id there is not us
      {"{\"host\": \"school-pc\", \"pid\": " + dead + "}", Elsewhere, dead},
      {"{\"pid\": " + dead + ", \"host\": \"SCHOOL-PC\"}", Elsewhere, dead, "SCHOOL-PC"},
      // A name that no system gives, shown without its controls and cut short.
      {"{\"pid\": " + dead + ", \"host\": \"a\\nb\\u0007c" + std::string(100, 'x') + "\"}", Elsewhere, dead,
       "abc" + std::string(61, 'x') + "\xe2\x80\xa6"},
      {"{\"pid\": " + dead + ", \"host\": \"" + this_host() + "\"}", Dead, dead},
      {"{\"pid\": " + dead + ", \"host\": \"" + upper + "\"}", Dead, dead},  // host names ignore letter case
      {"{\"pid\": " + alive + ", \"host\": \"" + this_host() + "\"}", Locked, alive},
      {"{\"pid\": " + me + ", \"host\": \"" + this_host() + "\"}", Ours, me},
      {"{\"pid\": " + dead + "}", Dead, dead},
      {"{\"pid\": " + alive + "}", Locked, alive},
      {"{\"pid\": " + me + "}", Ours, me},
      // A "host" that names no computer is left aside, as earlier versions leave it.
      {"{\"pid\": " + dead + ", \"host\": \"\"}", Dead, dead},
      {"{\"pid\": " + dead + ", \"host\": null}", Dead, dead},
      {"{\"pid\": " + dead + ", \"host\": 5}", Dead, dead},
      {"{\"pid\": " + alive + ", \"host\": [\"school-pc\"]}", Locked, alive},
  };
  const std::string d = doc("7-Rizal.psf9");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    release_all();
    put(lock_of(d), c.content);
    forget_lines();
    const LockResult r = acquire(d);
    switch (c.verdict) {
      case Elsewhere:
        EXPECT_EQ(of(r), Pair("locked", "\"7-Rizal.psf9\" is already open in Parvela Automated SF9 on another "
                                        "computer, \"" + c.shown + "\" (PID " + c.pid + "). Close it there. If that "
                                        "computer is no longer using it (it was switched off, or the application "
                                        "stopped there), delete the file \"7-Rizal.psf9.lock\" in the document's "
                                        "folder, then try again."));
        EXPECT_EQ(bytes_of(lock_of(d)), c.content);
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0].level, Level::Warning);
        EXPECT_EQ(lines()[0].message.rfind("acquire(" + quoted(d) + "): LOCKED by pid=" + c.pid + " on host=", 0), 0u)
            << lines()[0].message;
        EXPECT_TRUE(who_has(d).has_value());
        release(d);  // never ours to delete
        EXPECT_EQ(bytes_of(lock_of(d)), c.content);
        break;
      case Locked:
        EXPECT_EQ(of(r), Pair("locked", "\"7-Rizal.psf9\" is already open in another window of Parvela Automated "
                                        "SF9 (PID " + c.pid + ")."));
        EXPECT_EQ(bytes_of(lock_of(d)), c.content);
        break;
      case Dead:
        EXPECT_EQ(of(r), kOk);
        EXPECT_EQ(bytes_of(lock_of(d)), mine());
        ASSERT_FALSE(lines().empty());
        EXPECT_EQ(lines()[0], (Line{Level::Info, "acquire(" + quoted(d) + "): stale lock from dead pid=" + c.pid +
                                                     " " + kDash + " removing"}));
        break;
      case Ours:
        EXPECT_EQ(of(r), kOk);
        EXPECT_EQ(bytes_of(lock_of(d)), c.content);
        EXPECT_TRUE(held::snapshot().empty());
        release(d);
        EXPECT_FALSE(fs::exists(lock_of(d)));
        break;
    }
  }
}

TEST_F(ForeignLockTest, WhoHasNamesTheComputerOfAnotherComputersLock) {
  const std::string d = doc("doc.psf9");
  const std::string dead = std::to_string(reaped_pid());
  const std::string alive = std::to_string(::getppid());
  const struct {
    std::string content;
    std::optional<std::string> holder;
  } cases[] = {
      {"{\"pid\": " + dead + ", \"host\": \"school-pc\"}", "PID " + dead + " on school-pc"},
      {"{\"pid\": " + alive + ", \"host\": \"" + this_host() + "\"}", "PID " + alive},
      {"{\"pid\": " + dead + ", \"host\": \"" + this_host() + "\"}", std::nullopt},
  };
  for (const auto& c : cases) {
    put(lock_of(d), c.content);
    EXPECT_EQ(who_has(d), c.holder) << c.content;
  }
}

// A lock is a few bytes. Reading one stops at 4096: a larger file is not a
// lock that any window wrote, and counts as unreadable (stale).
TEST_F(ForeignLockTest, LockLargerThanTheBoundIsUnreadable) {
  const std::string d = doc("doc.psf9");
  const std::string alive = "{\"pid\": " + std::to_string(::getppid()) + "}";
  const std::string at_bound = alive + std::string(4096 - alive.size(), ' ');
  put(lock_of(d), at_bound);
  EXPECT_EQ(of(acquire(d)).first, "locked");
  EXPECT_EQ(who_has(d), "PID " + std::to_string(::getppid()));

  const std::string past = at_bound + " ";
  put(lock_of(d), past);
  forget_lines();
  EXPECT_EQ(who_has(d), std::nullopt);
  release(d);
  EXPECT_EQ(bytes_of(lock_of(d)), past);
  EXPECT_EQ(of(acquire(d)), kOk);
  EXPECT_EQ(bytes_of(lock_of(d)), mine());
  ASSERT_FALSE(lines().empty());
  EXPECT_NE(lines().front().message.find("larger than 4096 bytes"), std::string::npos) << lines().front().message;
}

// A sparse lock file of 3 GB costs what a small one costs: every reader of a
// lock answers within a second and a few megabytes.
TEST_F(ForeignLockTest, HugeSparseLockIsHandledInBoundedTimeAndMemory) {
  const std::string d = doc("doc.psf9");
  const long idle_kib = base::testing::in_child([] { return std::string(); }).max_rss_kib;
  const base::testing::Outcome out = base::testing::in_child([&] {
    put(lock_of(d), "");
    fs::resize_file(lock_of(d), 3ull << 30);
    const auto start = std::chrono::steady_clock::now();
    if (who_has(d)) return std::string("who_has named a holder");
    release(d);
    if (fs::file_size(lock_of(d)) != 3ull << 30) return std::string("release changed the file");
    const LockResult r = acquire(d);
    if (r.status != LockStatus::Ok) return "acquire: " + said(r);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (took > 1.0) return "took " + std::to_string(took) + " s";
    if (bytes_of(lock_of(d)) != mine()) return std::string("the lock was not replaced");
    return std::string();
  });
  EXPECT_TRUE(out.wanted) << out.detail;
  EXPECT_LT(out.max_rss_kib - idle_kib, 10 * 1024);
}

}  // namespace
}  // namespace sf9::doc_lock::testing
