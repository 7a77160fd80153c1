// A save that cannot be done tells the teacher why in a sentence and leaves
// the document on disk as it was: a section too large to open again, and a
// failure of the system (a full disk) met while writing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/text/pytext.h"
#include "doc_store/doc_store.h"
#include "doc_store/large_section_test_text.h"
#include "logic/docs_fixture.h"
#include "logic/failure_text.h"
#include "logic/process_hooks.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
using testing::read_bytes;
namespace fs = std::filesystem;

const char* const DOC_A = R"({"parvela_sf9": {"version": 1}, "section": {}})";

TEST_F(DocsFixture, ASectionTooLargeToOpenAgainIsNotSaved) {
  ASSERT_EQ(api().save_data_to_path(DOC_A, path("A.psf9"), nullptr)["status"], "success");
  const std::string kept = read_bytes(doc("A.psf9"));
  const std::string large = doc_store::testing::large_section(std::size_t{49} << 20);

  // Over the window's own document, and under a new name.
  for (const char* name : {"A.psf9", "B.psf9"}) {
    const Json answer = api().save_data_to_path(large, path(name), nullptr);
    EXPECT_EQ(answer["status"], "error") << name;
    const std::string message = answer.value("message", "");
    EXPECT_NE(message.find("This section is too large to save"), std::string::npos) << message;
    EXPECT_NE(message.find("logo"), std::string::npos) << message;
    EXPECT_EQ(read_bytes(doc("A.psf9")), kept) << name;
    EXPECT_FALSE(fs::exists(doc("B.psf9"))) << name;
    for (const auto& entry : fs::directory_iterator(doc("")))  // no temporary file is left
      EXPECT_NE(entry.path().filename().string().rfind('.', 0), 0u) << name << ": " << entry.path();
  }
  // The window keeps its document and its lock; the refused name has none.
  EXPECT_EQ(api().window_document_path(), path("A.psf9"));
  EXPECT_TRUE(locked_by_us("A.psf9"));
  EXPECT_FALSE(fs::exists(lock_of("B.psf9")));
  // A template is the same file: refused the same way.
  window().push_dialog_answer({path("T.psf9")});
  const Json tmpl = api().save_template_dialog(large, nullptr);
  EXPECT_NE(tmpl.value("message", "").find("too large to save"), std::string::npos) << tmpl;
  EXPECT_FALSE(fs::exists(doc("T.psf9")));
}

// A full disk met by the write, made by a seam at the write's steps: the
// teacher reads what happened and what to do; the system's words go to the
// log; the document on disk is the old one.
TEST_F(DocsFixture, AFullDiskIsToldAsASentenceAndLogged) {
  log_to_file();
  ASSERT_EQ(api().save_data_to_path(DOC_A, path("A.psf9"), nullptr)["status"], "success");
  const std::string kept = read_bytes(doc("A.psf9"));

  ProcessHooks hooks = ProcessHooks::real();
  hooks.document_write_step = [](base::WriteStep step) {
    if (step == base::WriteStep::Write)
      throw std::system_error(ENOSPC, std::generic_category(), "cannot write '/x/A.psf9.part'");
  };
  Api full_disk(*toolkit_, resources_, hooks);
  const Json answer = full_disk.save_data_to_path(R"({"parvela_sf9": {}, "n": 2})", path("A.psf9"), nullptr);
  EXPECT_EQ(answer["status"], "error");
  const std::string message = answer.value("message", "");
  EXPECT_EQ(message.rfind("The disk is full.", 0), 0u) << message;
  EXPECT_EQ(message.find("No space left"), std::string::npos) << message;
  EXPECT_EQ(read_bytes(doc("A.psf9")), kept);
  EXPECT_NE(log_text().find("ERROR sf9: save_data_to_path(" + base::py_repr(path("A.psf9")) +
                            ") failed: cannot write '/x/A.psf9.part': No space left on device"),
            std::string::npos)
      << log_text();

  window().push_dialog_answer({path("T.psf9")});
  const Json tmpl = full_disk.save_template_dialog(DOC_A, nullptr);
  EXPECT_EQ(tmpl.value("message", "").rfind("The disk is full.", 0), 0u) << tmpl;
  EXPECT_FALSE(fs::exists(doc("T.psf9")));
}

// An open that the system would refuse reads as a sentence too: a folder
// named like a document is refused before any lock is made beside it.
TEST_F(DocsFixture, AnOpenRefusedByTheSystemIsToldAsASentence) {
  log_to_file();
  fs::create_directories(doc("Folder.psf9"));
  const Json answer = api().load_data_from_path(path("Folder.psf9"));
  EXPECT_EQ(answer["status"], "error");
  EXPECT_EQ(answer["message"], "That name belongs to a folder, not a file. Choose a file.") << answer;
  EXPECT_FALSE(fs::exists(lock_of("Folder.psf9")));

  // A lock the system would not let be written: the lock's own words
  // ("[Errno ...] ...") are in the log, the teacher reads a sentence.
  doc_store::write_document(path("E.psf9"), DOC_A);
  fs::create_directories(lock_of("E.psf9"));
  const Json locked = api().load_data_from_path(path("E.psf9"));
  EXPECT_EQ(locked["status"], "error");
  const std::string told = locked.value("message", "");
  EXPECT_EQ(told.rfind("The section was not opened: the lock file beside it, which keeps two windows from changing "
                       "one section, could not be written. ",
                       0),
            0u)
      << told;
  EXPECT_EQ(told.find("Errno"), std::string::npos) << told;
  EXPECT_EQ(told.find("WinError"), std::string::npos) << told;
  EXPECT_NE(log_text().find("could not write lock"), std::string::npos) << log_text();
}

// The error a refused lock carries, and what the teacher reads.
TEST(LockFailureSentence, SaysWhatHappenedAndWhatToDo) {
  const std::string head =
      "The section was not opened: the lock file beside it, which keeps two windows from changing one section, "
      "could not be written. ";
  const struct {
    std::error_code lock_error;
    const char* then;
  } cases[] = {
      {std::error_code(ENOSPC, std::generic_category()), "The disk is full."},
      {std::error_code(EACCES, std::generic_category()), "This computer does not let you change"},
      {std::error_code(EROFS, std::generic_category()), "That disk cannot be written"},
      // A folder in the lock's place is not the teacher's choice of file.
      {std::error_code(EISDIR, std::generic_category()), "Check that folder, then try again."},
      {std::error_code(EDOM, std::generic_category()), "Check that folder, then try again."},
      // Not the system's failure (a lock file that kept changing).
      {std::error_code(), "Check that folder, then try again."},
  };
  for (const auto& c : cases) {
    const std::string told = lock_failure_sentence(c.lock_error);
    EXPECT_EQ(told.rfind(head + c.then, 0), 0u) << c.lock_error.message() << ": " << told;
  }
}

}  // namespace
}  // namespace sf9::logic
