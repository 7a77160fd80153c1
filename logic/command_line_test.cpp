#include <unistd.h>

#include "base/text/pytext.h"
#include "base/testing/test_env.h"
#include "doc_lock/doc_lock.h"
#include "doc_store/doc_store.h"
#include "logic/run_app.h"
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

class CommandLineTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    configure_log();
    api = std::make_unique<Api>(toolkit, resources);
  }
  // Opens args[0] as run_app does and answers what it printed.
  std::string open(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStdout();
    open_command_line_document(*api, toolkit, args);
    return ::testing::internal::GetCapturedStdout();
  }
  void expect_no_document() {
    EXPECT_FALSE(api->init_file_path());
    EXPECT_FALSE(api->init_file_content());
    EXPECT_FALSE(api->init_from_legacy());
    EXPECT_FALSE(api->window_document_path());
  }
  std::string path(const std::string& name) const { return (root / name).string(); }
  static bool locked(const std::string& document) { return fs::exists(document + ".lock"); }

  std::unique_ptr<Api> api;
};

TEST_F(CommandLineTest, PathsThatAreIgnoredSilently) {
  testing::write_text(root / "notes.txt", "x");
  testing::write_text(root / "a.psf9.bak", "x");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {path("notes.txt")}, {path("a.psf9.bak")}, {path("missing.psf9")}, {""}}) {
    EXPECT_EQ(open(args), "");
    expect_no_document();
  }
  EXPECT_TRUE(toolkit.error_boxes().empty());
  EXPECT_EQ(log_text(), "");
}

TEST_F(CommandLineTest, ADocumentInAnyLetterCaseIsLockedAndRead) {
  const std::string document = path("Grade 7.PSF9");
  doc_store::write_document(document, R"({"section": "Rizal"})");
  EXPECT_EQ(open({document, "ignored.psf9"}), "Opening file from arguments: " + document + "\n");
  EXPECT_EQ(api->init_file_path(), document);
  EXPECT_EQ(api->init_file_content(), R"({"section": "Rizal"})");
  EXPECT_FALSE(api->init_from_legacy());
  // It waits for the page's verdict, holding its lock; the window names it once the page accepts it.
  EXPECT_EQ(api->window_document_path(), std::nullopt);
  ASSERT_TRUE(api->pending_open());
  EXPECT_EQ(api->pending_open()->path, document);
  EXPECT_TRUE(locked(document));
  EXPECT_TRUE(toolkit.error_boxes().empty());
}

TEST_F(CommandLineTest, AnOlderPlainDocumentComesInAsLegacy) {
  for (const char* name : {"old.json", "old.parvela-sf9", "OLD.Parvela-SF9"}) {
    const std::string document = path(name);
    testing::write_text(document, R"({"parvela_sf9": 1, "learners": []})");
    open({document});
    EXPECT_TRUE(api->init_from_legacy()) << name;
    EXPECT_EQ(api->init_file_content(), R"({"parvela_sf9": 1, "learners": []})") << name;
  }
}

TEST_F(CommandLineTest, ADocumentAnotherWindowHoldsIsNotOpened) {
  const std::string document = path("held.psf9");
  doc_store::write_document(document, "{}");
  // A live process that is not this one owns the lock.
  const std::string lock_text = "{\"pid\": " + std::to_string(base::testing::live_other_pid()) + "}";
  testing::write_text(document + ".lock", lock_text);

  EXPECT_EQ(open({document}), "");
  expect_no_document();
  const auto boxes = toolkit.error_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const auto& [title, message] = boxes[0];
  EXPECT_EQ(title, "File In Use");
  EXPECT_EQ(message, "\"held.psf9\" is already open in another window of Parvela Automated SF9 (PID " +
                         std::to_string(base::testing::live_other_pid()) + ").\n\nThe file will not be opened.");
  EXPECT_EQ(base::read_file(document + ".lock"), lock_text);
}

TEST_F(CommandLineTest, ARefusedDocumentGivesItsLockBack) {
  const std::string document = path("empty.psf9");
  testing::write_text(document, "");
  std::string sentence;
  try {
    doc_store::read_any(document);
  } catch (const doc_store::DocumentError& e) {
    sentence = e.what();
  }
  ASSERT_FALSE(sentence.empty());

  EXPECT_EQ(open({document}), "");
  expect_no_document();
  EXPECT_FALSE(locked(document));
  ASSERT_EQ(toolkit.error_boxes().size(), 1u);
  EXPECT_EQ(toolkit.error_boxes()[0], std::make_pair(std::string("Cannot open this file"), sentence));
}

#ifndef _WIN32  // Windows names are UTF-16: every name there is text
// A name the page could only carry back changed (Latin-1, from an old
// archive) is refused before its lock, with a sentence that says what to do.
TEST_F(CommandLineTest, ANameThatIsNotTextIsRefusedBeforeItsLock) {
  const std::string document = path("Ni\xf1o.psf9");
  doc_store::write_document(document, R"({"section": "Rizal"})");
  EXPECT_EQ(open({document}), "");
  expect_no_document();
  EXPECT_FALSE(api->pending_open());
  EXPECT_FALSE(locked(document));
  ASSERT_EQ(toolkit.error_boxes().size(), 1u);
  EXPECT_EQ(toolkit.error_boxes()[0].first, "Cannot open this file");
  EXPECT_NE(toolkit.error_boxes()[0].second.find("rename the file"), std::string::npos) << toolkit.error_boxes()[0].second;
}
#endif

TEST_F(CommandLineTest, AFolderNamedLikeADocumentIsLoggedAndSkipped) {
  const std::string folder = path("x.json");
  fs::create_directory(folder);
  const std::string printed = open({folder});
  EXPECT_EQ(printed.rfind("Error loading file from args: ", 0), 0u) << printed;
  expect_no_document();
  EXPECT_TRUE(toolkit.error_boxes().empty());
  EXPECT_NE(log_text().find("ERROR sf9: opening " + base::py_repr(folder) + " from the command line failed\nTraceback: "),
            std::string::npos)
      << log_text();
  // No window holds it: the lock taken before the read failed is given back.
  EXPECT_FALSE(locked(folder));
}

// A path given relative to the folder the application started in names the
// document from any folder afterwards: the window, its lock and the recent
// files keep it absolute.
TEST_F(CommandLineTest, ARelativePathIsKeptAbsolute) {
  fs::create_directories(root / "Sections");
  doc_store::write_document(path("Sections/Bonifacio.psf9"), R"({"section": "Bonifacio"})");
  const fs::path started_in = fs::current_path();
  fs::current_path(root);
  const std::string document = (fs::current_path() / "Sections" / "Bonifacio.psf9").string();
  const std::string printed = open({"./Sections/Bonifacio.psf9"});
  fs::current_path(started_in);

  EXPECT_EQ(printed, "Opening file from arguments: " + document + "\n");
  EXPECT_EQ(api->init_file_path(), document);
  ASSERT_TRUE(api->pending_open());
  EXPECT_EQ(api->pending_open()->path, document);
  EXPECT_TRUE(locked(document));
  const Json state = api->get_init_state();
  EXPECT_EQ(state["current_file_path"], document);
  EXPECT_EQ(api->accept_document(document)["recent"][0]["path"], document);
}

}  // namespace
}  // namespace sf9::logic
