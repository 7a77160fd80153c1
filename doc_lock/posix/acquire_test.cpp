#include <sys/stat.h>

#include <chrono>

#include "base/testing/test_env.h"

#include "doc_lock/lock_path.h"
#include "doc_lock/posix/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

using Pair = std::pair<std::string, std::optional<std::string>>;
Pair of(const LockResult& r) { return {std::string(status_text(r.status)), r.message}; }
const Pair kOk{"ok", std::nullopt};

using AcquireTest = LockTest;

TEST_F(AcquireTest, WritesExactlyThePidAndTheComputerAndLogsIt) {
  const std::string d = doc("7-Rizal.psf9");
  EXPECT_EQ(of(acquire(d)), kOk);
  EXPECT_EQ(bytes_of(lock_of(d)), mine());
  // {"pid": <id>, "host": "<name>"}: the JSON writer's default layout, no line break.
  EXPECT_EQ(bytes_of(lock_of(d)).size(), 9 + std::to_string(::getpid()).size() + 12 + this_host().size());
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Info, "acquire(" + quoted(d) + "): lock created at " +
                                                          quoted(lock_of(d))}}));
  EXPECT_EQ(held::snapshot(), (std::vector<std::pair<std::string, std::string>>{{d, lock_of(d)}}));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(status_text(LockStatus::Ok), "ok");
  EXPECT_EQ(status_text(LockStatus::Locked), "locked");
  EXPECT_EQ(status_text(LockStatus::Error), "error");
}

// Paths stand in the log lines as Python writes a text literal.
TEST_F(AcquireTest, LoggedPathsAreQuotedTextLiterals) {
  const struct {
    const char* name;
    const char* quote;   // the quote that encloses the literal
    const char* shown;   // how the name appears inside it
  } cases[] = {
      {"plain.psf9", "'", "plain.psf9"},
      {"it's.psf9", "\"", "it's.psf9"},                       // a single quote and no double quote
      {"say \"it's\".psf9", "'", "say \"it\\'s\".psf9"},    // both: single quotes, the single one escaped
      {"a\\b.psf9", "'", "a\\\\b.psf9"},                  // a backslash is doubled
      {"tab\there.psf9", "'", "tab\\there.psf9"},
      {"\xC3\xB1\xC2\xAD.psf9", "'", "\xC3\xB1\\xad.psf9"},  // ñ printed, the soft hyphen escaped
  };
  for (const auto& c : cases) {
    forget_lines();
    const std::string d = doc(c.name);
    ASSERT_EQ(of(acquire(d)), kOk) << c.name;
    const std::string shown = std::string(c.quote) + dir_.string() + "/" + c.shown + c.quote;
    const std::string lock_shown = std::string(c.quote) + dir_.string() + "/" + c.shown + ".lock" + c.quote;
    EXPECT_EQ(lines(), (std::vector<Line>{{Level::Info, "acquire(" + shown + "): lock created at " + lock_shown}}))
        << c.name;
  }
}

TEST_F(AcquireTest, OwnLockIsAnsweredAsHeldAndLeftAlone) {
  const std::string d = doc("own.psf9");
  const std::string content = "{\"pid\":" + std::to_string(::getpid()) + "}";  // not our layout: must stay as it is
  put(lock_of(d), content);
  EXPECT_EQ(of(acquire(d)), kOk);
  EXPECT_EQ(bytes_of(lock_of(d)), content);
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Debug, "acquire(" + quoted(d) + "): already held by us " + kDash + " OK"}}));
}

TEST_F(AcquireTest, LockOfALiveProcessIsRefusedAndUntouched) {
  const std::string d = doc("7-Rizal.psf9");
  LockHolderProcess holder(d);
  ASSERT_EQ(holder.status(), "ok");
  const std::string before = bytes_of(lock_of(d));
  EXPECT_EQ(before, "{\"pid\": " + std::to_string(holder.pid()) + ", \"host\": \"" + this_host() + "\"}");
  const std::string sentence = "\"7-Rizal.psf9\" is already open in another window of Parvela Automated SF9 (PID " +
                               std::to_string(holder.pid()) + ").";
  for (int i = 0; i < 2; ++i) {  // the same answer while that process runs
    EXPECT_EQ(of(acquire(d)), Pair("locked", sentence));
    EXPECT_EQ(bytes_of(lock_of(d)), before);
  }
  EXPECT_TRUE(held::snapshot().empty());
  const Line refused{Level::Warning, "acquire(" + quoted(d) + "): LOCKED by pid=" + std::to_string(holder.pid())};
  EXPECT_EQ(lines(), (std::vector<Line>{refused, refused}));
  // A relative form of the path meets the same lock.
  const auto cwd = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(of(acquire("./sub/../7-Rizal.psf9")).first, "locked");
  fs::current_path(cwd);
  // Once the holder lets go, its lock file is gone and the document is free.
  holder.let_go();
  EXPECT_FALSE(fs::exists(lock_of(d)));
  EXPECT_EQ(of(acquire(d)), kOk);
}

TEST_F(AcquireTest, LockOfAReapedChildIsTakenOver) {
  const std::string d = doc("doc.psf9");
  const pid_t dead = reaped_pid();
  put(lock_of(d), "{\"pid\": " + std::to_string(dead) + "}");
  EXPECT_EQ(of(acquire(d)), kOk);
  EXPECT_EQ(bytes_of(lock_of(d)), mine());
  EXPECT_EQ(lines(), (std::vector<Line>{
                         {Level::Info, "acquire(" + quoted(d) + "): stale lock from dead pid=" + std::to_string(dead) +
                                           " " + kDash + " removing"},
                         {Level::Info, "acquire(" + quoted(d) + "): lock created at " + quoted(lock_of(d))},
                     }));
  EXPECT_EQ(held::snapshot().size(), 1u);
}

// What each lock file content comes to: taken over as unreadable (log line 4),
// taken over as left by a dead process (line 3, with the id read), refused
// for a running owner, or answered as our own.
TEST_F(AcquireTest, LockContentsAndPidForms) {
  enum Verdict { Unreadable, Dead, Locked, Ours };
  const std::string me = std::to_string(::getpid());
  const std::string alive = std::to_string(::getppid());
  const std::string dead = std::to_string(reaped_pid());
  const struct {
    std::string content;
    Verdict verdict;
    std::string pid;  // the id in the log line or the sentence
  } cases[] = {
      {"", Unreadable, ""},
      {"not JSON", Unreadable, ""},
      {"[1, 2]", Unreadable, ""},
      {"null", Unreadable, ""},
      {"\"" + alive + "\"", Unreadable, ""},  // a bare text, not an object
      {"\xef\xbb\xbf{\"pid\": " + alive + "}", Unreadable, ""},  // a byte-order mark
      {"{\"pid\": \xff}", Unreadable, ""},  // not UTF-8
      {"{\"pid\": " + alive + "", Unreadable, ""},  // cut short
      {"{\"pid\": null}", Unreadable, ""},
      {"{\"pid\": \"abc\"}", Unreadable, ""},
      {"{\"pid\": \"12.5\"}", Unreadable, ""},
      {"{\"pid\": \"\"}", Unreadable, ""},
      {"{\"pid\": [1]}", Unreadable, ""},
      {"{\"pid\": {}}", Unreadable, ""},
      {"{\"pid\": 1e400}", Unreadable, ""},  // not finite
      {"{\"pid\": 99999999999999999999999}", Unreadable, ""},  // a huge number: the process query cannot take it
      {"{\"pid\": 2147483648}", Unreadable, ""},  // one past the largest process id
      {"{\"pid\": 1e20}", Unreadable, ""},
      {"{}", Dead, "0"},
      {"{\"other\": 5}", Dead, "0"},
      {"{\"pid\": 0}", Dead, "0"},
      {"{\"pid\": -5}", Dead, "-5"},
      {"{\"pid\": -1}", Dead, "-1"},  // never signalled: kill(-1) would mean every process
      {"{\"pid\": -99999999999999999999999}", Dead, "-99999999999999999999999"},
      {"{\"pid\": false}", Dead, "0"},
      {"{\"pid\": -1.9}", Dead, "-1"},
      {"{\"pid\": 0.7}", Dead, "0"},
      {"{\"pid\": \"-0\"}", Dead, "0"},
      {"{\"pid\": " + dead + "}", Dead, dead},
      {"{\"pid\": \"" + dead + "\"}", Dead, dead},
      {"{\"pid\": " + alive + "}", Locked, alive},
      {"{\"pid\": \"" + alive + "\"}", Locked, alive},
      {"{\"pid\": \" +" + alive + "\\n\"}", Locked, alive},
      {"{\"pid\": " + alive + ".9}", Locked, alive},
      {"{\"pid\": " + alive + "e0}", Locked, alive},
      {"{\"pid\": true}", Locked, "1"},
      {"{\"pid\": 1, \"pid\": " + alive + "}", Locked, alive},  // the last of a repeated key
      {"{\"pid\": " + me + "}", Ours, me},
      {"{\"pid\": \"" + me + "\"}", Ours, me},
      {"{\"pid\": " + me + ".0}", Ours, me},
      {"  {\"pid\" : " + me + "}\n", Ours, me},
  };
  const std::string d = doc("7-Rizal.psf9");
  const std::string created = "acquire(" + quoted(d) + "): lock created at " + quoted(lock_of(d));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    release_all();
    put(lock_of(d), c.content);
    forget_lines();
    const LockResult r = acquire(d);
    const auto got = lines();
    switch (c.verdict) {
      case Unreadable: {
        EXPECT_EQ(of(r), kOk);
        EXPECT_EQ(bytes_of(lock_of(d)), mine());
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].level, Level::Warning);
        const std::string head = "acquire(" + quoted(d) + "): could not read lock file " + kDash + " ";
        const std::string tail = " " + kDash + " treating as stale";
        EXPECT_EQ(got[0].message.substr(0, head.size()), head);
        EXPECT_GT(got[0].message.size(), head.size() + tail.size());  // the error's own text between
        EXPECT_EQ(got[0].message.substr(got[0].message.size() - tail.size()), tail);
        EXPECT_EQ(got[1], (Line{Level::Info, created}));
        break;
      }
      case Dead:
        EXPECT_EQ(of(r), kOk);
        EXPECT_EQ(bytes_of(lock_of(d)), mine());
        EXPECT_EQ(got, (std::vector<Line>{
                           {Level::Info, "acquire(" + quoted(d) + "): stale lock from dead pid=" + c.pid + " " + kDash +
                                             " removing"},
                           {Level::Info, created}}));
        break;
      case Locked:
        EXPECT_EQ(of(r), Pair("locked", "\"7-Rizal.psf9\" is already open in another window of Parvela Automated "
                                        "SF9 (PID " + c.pid + ")."));
        EXPECT_EQ(bytes_of(lock_of(d)), c.content);
        EXPECT_EQ(got, (std::vector<Line>{{Level::Warning, "acquire(" + quoted(d) + "): LOCKED by pid=" + c.pid}}));
        break;
      case Ours:
        EXPECT_EQ(of(r), kOk);
        EXPECT_EQ(bytes_of(lock_of(d)), c.content);
        EXPECT_TRUE(held::snapshot().empty());
        break;
    }
  }
}

TEST_F(AcquireTest, LockPathThatIsAFolderIsAnError) {
  const std::string d = doc("doc.psf9");
  fs::create_directory(lock_of(d));
  const LockResult r = acquire(d);
  EXPECT_EQ(r.status, LockStatus::Error);
  const std::string error = "[Errno 21] Is a directory: " + quoted(lock_of(d));
  EXPECT_EQ(r.message, error);
  EXPECT_EQ(r.error, std::errc::is_a_directory);
  EXPECT_EQ(lines(), (std::vector<Line>{{Level::Error, "acquire(" + quoted(d) + "): could not write lock " + kDash +
                                                           " " + error}}));
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_TRUE(fs::is_directory(lock_of(d)));
}

TEST_F(AcquireTest, MissingFolderIsAnError) {
  const std::string d = doc("no-such-folder/doc.psf9");
  const LockResult r = acquire(d);
  EXPECT_EQ(r.status, LockStatus::Error);
  EXPECT_EQ(r.message, "[Errno 2] No such file or directory: " + quoted(lock_of(d)));
  EXPECT_EQ(r.error, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(held::snapshot().empty());
}

// A link planted at the lock path is never followed: it counts as an
// unreadable lock, goes, and its target stays as it was.
TEST_F(AcquireTest, LinkAtTheLockPathIsReplacedNotFollowed) {
  const std::string d = doc("doc.psf9");
  const std::string victim = doc("victim.txt");
  put(victim, "{\"pid\": " + std::to_string(::getppid()) + "}");
  fs::create_symlink(victim, lock_of(d));
  EXPECT_EQ(of(acquire(d)), kOk);
  EXPECT_FALSE(fs::is_symlink(lock_of(d)));
  EXPECT_EQ(bytes_of(lock_of(d)), mine());
  EXPECT_EQ(bytes_of(victim), "{\"pid\": " + std::to_string(::getppid()) + "}");
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NE(lines()[0].message.find("Too many levels of symbolic links"), std::string::npos);

  const std::string d2 = doc("dangling.psf9");
  fs::create_symlink(doc("nowhere"), lock_of(d2));
  EXPECT_EQ(of(acquire(d2)), kOk);
  EXPECT_FALSE(fs::exists(doc("nowhere")));
  EXPECT_EQ(bytes_of(lock_of(d2)), mine());
}

TEST_F(AcquireTest, PathWithANulByteNamesNoShorterPath) {
  const std::string d = doc("doc.psf9");
  const LockResult r = acquire(d + std::string("\0x", 2));
  EXPECT_EQ(r.status, LockStatus::Error);
  EXPECT_EQ(r.error, std::errc::invalid_argument);
  EXPECT_FALSE(fs::exists(lock_of(d)));
}

// A process that exists but may not be signalled still runs: its lock stands.
TEST_F(AcquireTest, ProcessThatMayNotBeSignalledCountsAsRunning) {
  const std::string d = doc("doc.psf9");
  put(lock_of(d), "{\"pid\": 1}");
  ::chmod(dir_.c_str(), 0777);
  const pid_t child = ::fork();
  if (child == 0) {
    // As an ordinary account, kill(1, 0) answers EPERM.
    if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    const LockResult r = acquire(d);
    ::_exit(r.status == LockStatus::Locked && r.message->find("(PID 1).") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bytes_of(lock_of(d)), "{\"pid\": 1}");
}

// A program that runs until it is told to stop, started now.
class Program {
 public:
  explicit Program(const std::string& executable) {
    std::vector<char*> argv = {const_cast<char*>(executable.c_str()), const_cast<char*>("60"), nullptr};
    if (posix_spawn(&pid_, executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start " + executable);
    // Until it has run its program, it still shows this one's name.
    for (int i = 0; i < 200 && comm() != fs::path(executable).filename().string().substr(0, 15); ++i)
      ::usleep(10000);
  }
  ~Program() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  std::string comm() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/comm");
    std::string line;
    std::getline(in, line);
    return line;
  }
  pid_t pid_ = -1;
};

// After a reboot, or a long day, the id in a crashed window's lock names some
// other program: that lock is stale. A lock written after its process started,
// or whose process runs as the application, still stands.
TEST_F(AcquireTest, IdNowNamingAnotherProgramCountsAsStale) {
  if (!fs::exists("/proc/self/stat")) GTEST_SKIP() << "this system tells nothing of a process's start";
  const fs::path sleep = fs::exists("/usr/bin/sleep") ? fs::path("/usr/bin/sleep") : fs::path("/bin/sleep");
  // The same program under the window's name.
  const fs::path window = dir_ / "parvela-sf9";
  fs::copy_file(sleep, window);
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const struct {
    const char* what;
    fs::path program;
    double lock_age;  // seconds before now that the lock was written
    bool stale;
  } cases[] = {
      {"another program started after the lock", sleep, 3600, true},
      {"the lock written after the program started", sleep, -1, false},
      {"the application's name, started after the lock", window, 3600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Program program(c.program.string());
    const std::string d = doc("doc.psf9");
    put(lock_of(d), "{\"pid\": " + std::to_string(program.pid()) + "}");
    ASSERT_TRUE(base::testing::set_modified(lock_of(d), now - c.lock_age));
    forget_lines();
    if (c.stale) {
      EXPECT_FALSE(who_has(d));
      EXPECT_EQ(of(acquire(d)), kOk);
      EXPECT_EQ(bytes_of(lock_of(d)), mine());
      ASSERT_FALSE(lines().empty());
      EXPECT_EQ(lines()[0], (Line{Level::Info, "acquire(" + quoted(d) + "): stale lock from pid=" +
                                                   std::to_string(program.pid()) + ", now another program " + kDash +
                                                   " removing"}));
      release(d);
    } else {
      EXPECT_EQ(who_has(d), "PID " + std::to_string(program.pid()));
      EXPECT_EQ(of(acquire(d)).first, "locked");
      EXPECT_EQ(bytes_of(lock_of(d)), "{\"pid\": " + std::to_string(program.pid()) + "}");
      fs::remove(lock_of(d));
    }
  }
}

// A link to a document meets the document's own lock: refused with the
// document's sentence while another window holds it, and one lock beside
// the file when this process takes it through the link.
TEST_F(AcquireTest, ALinkMeetsTheLockOfTheFileItNames) {
  fs::create_directory(dir_ / "real");
  const std::string d = (dir_ / "real" / "7-Rizal.psf9").string();
  put(d, "document");
  const std::string link = doc("link.psf9");
  fs::create_symlink(d, link);
  {
    LockHolderProcess holder(d);
    ASSERT_EQ(holder.status(), "ok");
    const Pair refused = of(acquire(d));
    EXPECT_EQ(refused.first, "locked");
    EXPECT_EQ(of(acquire(link)), refused);
    EXPECT_EQ(who_has(link), "PID " + std::to_string(holder.pid()));
    EXPECT_FALSE(fs::exists(lock_of(link)));
  }
  EXPECT_EQ(of(acquire(link)), kOk);
  EXPECT_EQ(bytes_of(lock_of(d)), mine());
  EXPECT_FALSE(fs::exists(lock_of(link)));
  release(link);
  EXPECT_FALSE(fs::exists(lock_of(d)));
}

// ".." after a folder link climbs out of the folder the link names, as the
// system does when it opens the path: the lock lies beside that file.
TEST_F(AcquireTest, DotDotAfterALinkMeetsTheLockOfTheFileItOpens) {
  fs::create_directories(dir_ / "real" / "sub");
  fs::create_directory_symlink(dir_ / "real" / "sub", dir_ / "deeplink");
  const std::string d = (dir_ / "real" / "7-Rizal.psf9").string();
  put(d, "document");
  // The key is the file the system opens, by its path without links.
  const fs::path real = fs::canonical(dir_) / "real";
  const std::string key = (real / "7-Rizal.psf9").string();
  const struct {
    std::string path;
    std::string key;
  } cases[] = {
      {doc("deeplink/../7-Rizal.psf9"), key},
      {doc("deeplink/./../7-Rizal.psf9"), key},
      {doc("deeplink/x/../../7-Rizal.psf9"), key},
      {doc("real/sub/../7-Rizal.psf9"), key},
      {doc("real/missing/../7-Rizal.psf9"), key},
      {doc("./real//7-Rizal.psf9"), key},
      // Not there yet: the folder the system reaches, and the name.
      {doc("deeplink/7-Rizal.psf9"), (real / "sub" / "7-Rizal.psf9").string()},
  };
  for (const auto& c : cases) EXPECT_EQ(document_key(c.path).text(), c.key) << c.path;

  {
    LockHolderProcess holder(d);
    ASSERT_EQ(holder.status(), "ok");
    EXPECT_EQ(of(acquire(doc("deeplink/../7-Rizal.psf9"))).first, "locked");
  }
  EXPECT_EQ(of(acquire(doc("deeplink/../7-Rizal.psf9"))), kOk);
  EXPECT_EQ(bytes_of(lock_of(d)), mine());
  EXPECT_FALSE(fs::exists(doc("7-Rizal.psf9.lock")));
}

}  // namespace
}  // namespace sf9::doc_lock::testing
