// Locks on Windows: process liveness through OpenProcess, and the path forms
// of Windows (drive letters, both separators, letter case).
#include <windows.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "doc_lock/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

// A process of our own that exists but does nothing: sf9-tool, started suspended.
class Sleeper {
 public:
  Sleeper() {
    std::wstring command = L"\"" + (fs::path(SF9_OUT_DIR) / "sf9-tool.exe").wstring() + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                          &start, &info_))
      throw std::runtime_error("cannot start sf9-tool.exe");
  }
  ~Sleeper() { end(); }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;

  DWORD pid() const { return info_.dwProcessId; }
  // Ends it and waits until the system no longer opens it: Wine forgets an
  // ended process a moment after its handles are closed, Windows at once.
  void end() {
    if (info_.hProcess == nullptr) return;
    ::TerminateProcess(info_.hProcess, 1);
    ::WaitForSingleObject(info_.hProcess, INFINITE);
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
    info_.hProcess = nullptr;
    for (int i = 0; i < 500; ++i) {
      const HANDLE again = ::OpenProcess(SYNCHRONIZE, FALSE, info_.dwProcessId);
      if (again == nullptr) return;
      ::CloseHandle(again);
      ::Sleep(10);
    }
  }

 private:
  PROCESS_INFORMATION info_{};
};

// The log's quoted form of a Windows path: single quotes, backslashes doubled.
std::string quoted(const std::string& path) {
  std::string out = "'";
  for (const char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out + "'";
}

class WindowsLockTest : public LockTest {
 protected:
  void SetUp() override {
    LockTest::SetUp();
    fs::create_directories(dir_ / "sub");
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(cwd_);  // the folder goes away after this, and Windows removes no current folder
    LockTest::TearDown();
  }

  static std::string pid_json(DWORD pid) { return "{\"pid\": " + std::to_string(pid) + "}"; }
  // This computer's name as Windows' settings show it.
  static std::string host() {
    char name[256];
    DWORD size = sizeof name;
    if (!::GetComputerNameExA(ComputerNameDnsHostname, name, &size)) throw std::runtime_error("no computer name");
    return std::string(name, size);
  }
  // What this process writes into a lock it takes (the test machine's name needs no JSON escape).
  static std::string mine() {
    return "{\"pid\": " + std::to_string(::GetCurrentProcessId()) + ", \"host\": \"" + host() + "\"}";
  }

  fs::path cwd_;
};

TEST_F(WindowsLockTest, LockOfARunningProcessIsRefusedThenTakenOverOnceItEnds) {
  const std::string d = doc("7-Rizal.psf9");
  Sleeper other;
  put(d + ".lock", pid_json(other.pid()));
  const std::string sentence = "\"7-Rizal.psf9\" is already open in another window of Parvela Automated SF9 (PID " +
                               std::to_string(other.pid()) + ").";
  const LockResult refused = acquire(d);
  EXPECT_EQ(refused.status, LockStatus::Locked);
  EXPECT_EQ(refused.message, sentence);
  EXPECT_EQ(bytes_of(d + ".lock"), pid_json(other.pid()));
  EXPECT_EQ(who_has(d), "PID " + std::to_string(other.pid()));
  EXPECT_TRUE(held::snapshot().empty());

  other.end();
  EXPECT_EQ(who_has(d), std::nullopt);
  const LockResult taken = acquire(d);
  EXPECT_EQ(taken.status, LockStatus::Ok);
  EXPECT_EQ(bytes_of(d + ".lock"), mine());
  const auto logged = lines();
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], (Line{Level::Warning, "acquire(" + quoted(d) + "): LOCKED by pid=" + std::to_string(other.pid())}));
  EXPECT_EQ(logged[1], (Line{Level::Info, "acquire(" + quoted(d) + "): stale lock from dead pid=" +
                                              std::to_string(other.pid()) + " " + kDash + " removing"}));
  EXPECT_EQ(logged[2], (Line{Level::Info, "acquire(" + quoted(d) + "): lock created at " + quoted(d + ".lock")}));
  release(d);
  EXPECT_FALSE(fs::exists(d + ".lock"));
}

TEST_F(WindowsLockTest, OwnAndImpossibleIdsNeedNoProcessQuery) {
  const std::string d = doc("doc.psf9");
  enum class After { Kept, Replaced };
  const struct {
    std::string content;
    const char* status;
    After after;
  } cases[] = {
      {pid_json(::GetCurrentProcessId()), "ok", After::Kept},  // ours: answered as held, left alone
      {"{\"pid\": 0}", "ok", After::Replaced},                 // 0 and below count as gone
      {"{\"pid\": -4}", "ok", After::Replaced},
      {"{\"pid\": 4294967296}", "ok", After::Replaced},  // beyond a DWORD: unreadable, replaced
  };
  for (const auto& c : cases) {
    put(d + ".lock", c.content);
    EXPECT_EQ(status_text(acquire(d).status), c.status) << c.content;
    EXPECT_EQ(bytes_of(d + ".lock"), c.after == After::Kept ? c.content : mine()) << c.content;
    release(d);
  }
}

// Another computer's lock stands whatever this computer's processes are; one
// naming this computer is judged by them.
TEST_F(WindowsLockTest, LockOfAnotherComputerIsHeldAndOneOfThisComputerIsJudgedHere) {
  const std::string d = doc("7-Rizal.psf9");
  Sleeper ended;
  ended.end();
  const std::string gone = std::to_string(ended.pid());
  const std::string elsewhere = "{\"pid\": " + gone + ", \"host\": \"school-pc\"}";
  put(d + ".lock", elsewhere);
  const LockResult refused = acquire(d);
  EXPECT_EQ(refused.status, LockStatus::Locked);
  EXPECT_EQ(refused.message, "\"7-Rizal.psf9\" is already open in Parvela Automated SF9 on another computer, "
                             "\"school-pc\" (PID " + gone + "). Close it there. If that computer is no longer using "
                             "it (it was switched off, or the application stopped there), delete the file "
                             "\"7-Rizal.psf9.lock\" in the document's folder, then try again.");
  EXPECT_EQ(bytes_of(d + ".lock"), elsewhere);
  EXPECT_EQ(who_has(d), "PID " + gone + " on school-pc");

  put(d + ".lock", "{\"pid\": " + gone + ", \"host\": \"" + host() + "\"}");
  EXPECT_EQ(acquire(d).status, LockStatus::Ok);
  EXPECT_EQ(bytes_of(d + ".lock"), mine());
}

TEST_F(WindowsLockTest, FormsOfOnePathAreOneLock) {
  const std::string d = doc("doc.psf9");
  ASSERT_EQ(d.substr(1, 2), ":\\");
  std::string forward = d;
  for (char& c : forward)
    if (c == '\\') c = '/';
  ASSERT_EQ(acquire(forward).status, LockStatus::Ok);
  // The key and the lock file take the backslash form, whatever form came in.
  EXPECT_EQ(held::snapshot(), (std::vector<std::pair<std::string, std::string>>{{d, d + ".lock"}}));
  EXPECT_TRUE(fs::exists(d + ".lock"));

  fs::current_path(dir_);
  const std::string drive = d.substr(0, 2);
  const std::string forms[] = {
      d,
      dir_.string() + "\\sub\\..\\doc.psf9",
      dir_.string() + "/sub//./../doc.psf9",
      "doc.psf9",                 // relative to the current folder
      ".\\sub\\..\\doc.psf9",
      drive + "doc.psf9",         // relative to the drive's current folder
      d + "\\",                   // a trailing separator goes
  };
  for (const auto& form : forms) {
    EXPECT_EQ(acquire(form).status, LockStatus::Ok) << form;
    EXPECT_EQ(held::snapshot().size(), 1u) << form;
  }
  release(".\\doc.psf9");
  EXPECT_TRUE(held::snapshot().empty());
  EXPECT_FALSE(fs::exists(d + ".lock"));
}

TEST_F(WindowsLockTest, LetterCaseMakesAnotherKeyForTheSameFile) {
  const std::string d = doc("Doc.psf9");
  std::string lower = d;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_NE(lower, d);
  ASSERT_EQ(acquire(d).status, LockStatus::Ok);
  // The file system finds our own lock under the other case: held by us, no new entry.
  EXPECT_EQ(acquire(lower).status, LockStatus::Ok);
  EXPECT_EQ(held::snapshot(), (std::vector<std::pair<std::string, std::string>>{{d, d + ".lock"}}));
  // Another process's lock is met under any case.
  Sleeper other;
  put(d + ".lock", pid_json(other.pid()));
  const LockResult refused = acquire(lower);
  EXPECT_EQ(refused.status, LockStatus::Locked);
  EXPECT_EQ(refused.message, "\"doc.psf9\" is already open in another window of Parvela Automated SF9 (PID " +
                                 std::to_string(other.pid()) + ").");
}

TEST_F(WindowsLockTest, FolderAtTheLockPathIsAnError) {
  const std::string d = doc("doc.psf9");
  fs::create_directories(d + ".lock");
  const LockResult result = acquire(d);
  EXPECT_EQ(result.status, LockStatus::Error);
  ASSERT_TRUE(result.message.has_value());
  EXPECT_NE(result.message->find("[WinError "), std::string::npos) << *result.message;
  EXPECT_EQ(result.error, std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
  EXPECT_TRUE(held::snapshot().empty());
}

}  // namespace
}  // namespace sf9::doc_lock::testing
