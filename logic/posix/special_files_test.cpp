// Pipes and devices given as a document, a register or the command line's
// document: each answers its sentence at once and leaves nothing locked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "logic/docs_fixture.h"
#include "logic/run_app.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each refused document, whether from a path, the open dialog or the command line, is answered
// with exactly this text, and the tests compare it whole.
const std::string NOT_A_DOCUMENT = "That file is not a Parvela SF9 report card file.";
// Registers answer in their own shape, with "ok" false and this text, rather than the documents'
// status map.
const std::string NOT_A_REGISTER = "That file could not be opened as a spreadsheet: it is a pipe or a device, not a file";

// Opens the pipe for writing after a while and closes it again, so a reader
// stuck waiting for a writer is let go and the test fails instead of hanging.
class PipeWatchdog {
 public:
  // stop_ is declared before thread_, so it is already built and false when the thread starts
  // reading it; swapping the two fields would let the thread read an unbuilt atomic.
  explicit PipeWatchdog(std::vector<fs::path> pipes)
      : thread_([this, pipes = std::move(pipes)] {
          // For the first ten seconds the watchdog only waits, so a refusal that comes at once
          // never meets a writer; the tests allow five seconds, so a read released here still
          // fails its time check.
          const auto until = Clock::now() + std::chrono::seconds(10);
          while (!stop_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          while (!stop_) {
            for (const auto& pipe : pipes) {
              // O_NONBLOCK makes this open fail rather than wait when no reader is there, so the
              // thread never blocks itself; when a reader is waiting, the open lets it through and
              // the close gives it end of file.
              const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  // Setting stop_ ends both loops, so join waits at most one 20 ms sleep and one pass over the
  // pipes.
  ~PipeWatchdog() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SpecialFiles : public DocsFixture {
 protected:
  fs::path pipe(const std::string& name) {
    const fs::path p = doc(name);
    // A pipe that cannot be made is reported, but its path is still returned, so the test goes on
    // and fails on the answers.
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
    return p;
  }
  // A link named like a document to a character device.
  fs::path device(const std::string& name, const char* target) {
    const fs::path p = doc(name);
    fs::create_symlink(target, p);
    return p;
  }
  // Looks for a lock file named after the path as given, not after where a link leads.
  static bool lock_beside(const fs::path& p) { return fs::exists(p.string() + ".lock"); }
};

TEST_F(SpecialFiles, DocumentsAreRefusedAtOnceWithNothingLocked) {
  const std::vector<fs::path> docs = {pipe("pipe.psf9"), device("zero.psf9", "/dev/zero"),
                                      device("random.psf9", "/dev/urandom")};
  // Only the pipe can block an open; the two device links open at once.
  const PipeWatchdog watchdog({docs[0]});
  for (const fs::path& p : docs) {
    const auto start = Clock::now();
    const Json answer = api().load_data_from_path(p.string());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << p;
    EXPECT_EQ(answer, (Json{{"status", "error"}, {"message", NOT_A_DOCUMENT}})) << p;
    EXPECT_FALSE(lock_beside(p)) << p;
    EXPECT_FALSE(api().window_document_path()) << p;
  }
  // A lock beside the link's target would show that the lock was taken on the resolved device.
  EXPECT_FALSE(fs::exists("/dev/zero.lock"));
  // The open dialog goes the same way.
  window().push_dialog_answer({docs[0].string()});
  // The dialog is handed the pipe's path, so its open meets the same refusal.
  EXPECT_EQ(api().open_file_dialog(), (Json{{"status", "error"}, {"message", NOT_A_DOCUMENT}}));
  EXPECT_FALSE(lock_beside(docs[0]));
}

TEST_F(SpecialFiles, CommandLineDocumentsAreRefusedAtOnceWithNothingLocked) {
  // Each round builds one path, a pipe first and then a link to /dev/zero, and gives it its own
  // watchdog.
  for (const bool is_pipe : {true, false}) {
    fresh();
    const fs::path p = is_pipe ? pipe("pipe.psf9") : device("zero.psf9", "/dev/zero");
    const PipeWatchdog watchdog({p});
    const auto start = Clock::now();
    ::testing::internal::CaptureStdout();
    // Standard output is captured so the open's messages stay out of the test's own output.
    open_command_line_document(api(), *toolkit_, {p.string()});
    ::testing::internal::GetCapturedStdout();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << p;
    // The refusal shows as one box; ASSERT stops the round before the next line indexes an empty
    // list.
    ASSERT_EQ(toolkit_->error_boxes().size(), 1u) << p;
    EXPECT_EQ(toolkit_->error_boxes()[0], std::make_pair(std::string("Cannot open this file"), NOT_A_DOCUMENT));
    EXPECT_FALSE(api().init_file_path()) << p;
    EXPECT_FALSE(api().window_document_path()) << p;
    EXPECT_FALSE(lock_beside(p)) << p;
  }
}

TEST_F(SpecialFiles, RegistersAreRefusedAtOnce) {
  const std::vector<fs::path> registers = {pipe("pipe.xls"), pipe("pipe.xlsx"), device("zero.xls", "/dev/zero"),
                                           device("random.xlsx", "/dev/urandom")};
  // Both pipes are watched; the device links need no writer.
  const PipeWatchdog watchdog({registers[0], registers[1]});
  for (const fs::path& p : registers) {
    const auto start = Clock::now();
    const Json answer = api().read_sf1(p.string());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << p;
    EXPECT_EQ(answer, (Json{{"ok", false}, {"message", NOT_A_REGISTER}})) << p;
  }
}

}  // namespace
}  // namespace sf9::logic
