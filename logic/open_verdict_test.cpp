// An open moves the window's lock only once the page has accepted what was
// read: whatever the page refuses leaves the window's lock on the section it
// still shows, takes no lock of ours and no place in the recent files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doc_lock/doc_lock.h"
#include "doc_store/doc_store.h"
#include "logic/docs_fixture.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
namespace fs = std::filesystem;

const char* const DOC_A = R"({"section":"A"})";
const char* const NOT_WAITING = "That section is no longer waiting to be opened. Open it again.";

Json recent_paths(DocsFixture& t) {
  Json out = Json::array();
  for (const auto& entry : t.settings().value("recent_files", Json::array())) out.push_back(entry);
  return out;
}

// One road of an open and the page's verdict. Every case starts with the
// window holding "A.psf9", saved through save_data_to_path, and with "B.psf9"
// and "C.psf9" beside it.
struct VerdictCase {
  const char* what;
  std::function<void(DocsFixture&)> steps;
  std::vector<std::string> ours;     // lock files naming this process afterwards
  std::vector<std::string> no_lock;  // documents without a lock file afterwards
  std::optional<std::string> current;
  std::vector<std::string> recent;  // the recent files afterwards, newest first
};

// What a case leaves: the lock files naming this process, the documents
// without a lock file, the window's document and the recent files, newest first.
void expect_outcome(DocsFixture& t, const std::vector<std::string>& ours, const std::vector<std::string>& no_lock,
                    const std::optional<std::string>& current, const std::vector<std::string>& recent) {
  for (const auto& name : ours) EXPECT_TRUE(t.locked_by_us(name)) << name;
  for (const auto& name : no_lock) EXPECT_FALSE(fs::exists(t.lock_of(name))) << name;
  EXPECT_EQ(t.api().window_document_path(), current ? std::optional<std::string>(t.path(*current)) : std::nullopt);
  Json paths = Json::array();
  for (const auto& name : recent) paths.push_back(t.path(name));
  EXPECT_EQ(recent_paths(t), paths);
}

void read_for_page(DocsFixture& t, const char* name) { ASSERT_EQ(t.api().load_data_from_path(t.path(name))["status"], "success"); }

TEST_F(DocsFixture, OpenVerdictTable) {
  const VerdictCase cases[] = {
      {"while the page reads, the window keeps its lock and the new one is held too",
       [](DocsFixture& t) { read_for_page(t, "B.psf9"); }, {"A.psf9", "B.psf9"}, {}, "A.psf9", {"A.psf9"}},
      {"an accepted open moves the lock and heads the recent files",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         const Json answer = t.api().accept_document(t.path("B.psf9"));
         EXPECT_EQ(answer["status"], "success");
         EXPECT_EQ(answer["filepath"], t.path("B.psf9"));
         EXPECT_EQ(answer["config"]["last_opened"], t.path("B.psf9"));
         EXPECT_EQ(answer["recent"][0]["path"], t.path("B.psf9"));
       },
       {"B.psf9"}, {"A.psf9"}, "B.psf9", {"B.psf9", "A.psf9"}},
      {"a refused open keeps the old lock and takes no place in the recent files",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         EXPECT_EQ(t.api().refuse_document(t.path("B.psf9")), (Json{{"ok", true}}));
       },
       {"A.psf9"}, {"B.psf9"}, "A.psf9", {"A.psf9"}},
      {"a refused re-open of the window's own document keeps its lock",
       [](DocsFixture& t) {
         read_for_page(t, "A.psf9");
         EXPECT_EQ(t.api().refuse_document(t.path("A.psf9"))["ok"], true);
       },
       {"A.psf9"}, {}, "A.psf9", {"A.psf9"}},
      {"an accepted re-open of the window's own document keeps its one lock",
       [](DocsFixture& t) {
         read_for_page(t, "A.psf9");
         EXPECT_EQ(t.api().accept_document(t.path("A.psf9"))["status"], "success");
       },
       {"A.psf9"}, {}, "A.psf9", {"A.psf9"}},
      {"a waiting open replaced by another gives its lock back",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         read_for_page(t, "C.psf9");
         EXPECT_EQ(t.api().accept_document(t.path("B.psf9")),
                   (Json{{"status", "error"}, {"message", NOT_WAITING}}));
         EXPECT_EQ(t.api().refuse_document(t.path("B.psf9")), (Json{{"ok", false}}));
       },
       {"A.psf9", "C.psf9"}, {"B.psf9"}, "A.psf9", {"A.psf9"}},
      {"the replacing open accepted moves the lock there",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         read_for_page(t, "C.psf9");
         EXPECT_EQ(t.api().accept_document(t.path("C.psf9"))["status"], "success");
       },
       {"C.psf9"}, {"A.psf9", "B.psf9"}, "C.psf9", {"C.psf9", "A.psf9"}},
      {"a waiting open replaced by one of a missing file gives its lock back",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         EXPECT_EQ(t.api().load_data_from_path(t.path("gone.psf9"))["status"], "not_found");
       },
       {"A.psf9"}, {"B.psf9"}, "A.psf9", {"A.psf9"}},
      {"the same document opened twice keeps its lock until refused",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         read_for_page(t, "B.psf9");
         EXPECT_TRUE(t.locked_by_us("B.psf9"));
         EXPECT_EQ(t.api().refuse_document(t.path("B.psf9"))["ok"], true);
       },
       {"A.psf9"}, {"B.psf9"}, "A.psf9", {"A.psf9"}},
      {"a verdict without an open changes nothing",
       [](DocsFixture& t) {
         EXPECT_EQ(t.api().accept_document(t.path("B.psf9"))["status"], "error");
         EXPECT_EQ(t.api().refuse_document(t.path("A.psf9"))["ok"], false);
       },
       {"A.psf9"}, {"B.psf9"}, "A.psf9", {"A.psf9"}},
      {"a save over the waiting document makes its lock the window's",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         EXPECT_EQ(t.api().save_data_to_path(DOC_A, t.path("B.psf9"), nullptr)["status"], "success");
         EXPECT_EQ(t.api().refuse_document(t.path("B.psf9"))["ok"], false);
       },
       {"B.psf9"}, {"A.psf9"}, "B.psf9", {"B.psf9", "A.psf9"}},
      {"a failed save over the waiting document leaves it locked for the page",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         t.document_writes_fail = true;
         EXPECT_EQ(t.api().save_data_to_path(DOC_A, t.path("B.psf9"), nullptr)["status"], "error");
         t.document_writes_fail = false;
         EXPECT_EQ(t.api().accept_document(t.path("B.psf9"))["status"], "success");
       },
       {"B.psf9"}, {"A.psf9"}, "B.psf9", {"B.psf9", "A.psf9"}},
      {"the window's own section re-read, saved under a new name meanwhile, then accepted",
       [](DocsFixture& t) {
         read_for_page(t, "A.psf9");
         EXPECT_EQ(t.api().save_data_to_path(DOC_A, t.path("N.psf9"), nullptr)["status"], "success");
         EXPECT_EQ(t.api().accept_document(t.path("A.psf9"))["status"], "success");
       },
       {"A.psf9"}, {"N.psf9"}, "A.psf9", {"A.psf9", "N.psf9"}},
      {"the window's own section re-read, saved under a new name meanwhile, then refused",
       [](DocsFixture& t) {
         read_for_page(t, "A.psf9");
         EXPECT_EQ(t.api().save_data_to_path(DOC_A, t.path("N.psf9"), nullptr)["status"], "success");
         EXPECT_EQ(t.api().refuse_document(t.path("A.psf9"))["ok"], true);
       },
       {"N.psf9"}, {"A.psf9"}, "N.psf9", {"N.psf9", "A.psf9"}},
      {"another section read, the window's saved under a new name meanwhile, then accepted",
       [](DocsFixture& t) {
         read_for_page(t, "B.psf9");
         EXPECT_EQ(t.api().save_data_to_path(DOC_A, t.path("N.psf9"), nullptr)["status"], "success");
         EXPECT_EQ(t.api().accept_document(t.path("B.psf9"))["status"], "success");
       },
       {"B.psf9"}, {"A.psf9", "N.psf9"}, "B.psf9", {"B.psf9", "N.psf9", "A.psf9"}},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    ASSERT_EQ(api().save_data_to_path(DOC_A, path("A.psf9"), nullptr)["status"], "success");
    doc_store::write_document(path("B.psf9"), DOC_A);
    doc_store::write_document(path("C.psf9"), DOC_A);
    c.steps(*this);
    expect_outcome(*this, c.ours, c.no_lock, c.current, c.recent);
  }
}

// The document named on the command line, as the run entry leaves it: locked
// by this process and named by the window, before the page has read it. A
// save before the page's verdict moves the window as any save does; the
// verdict still fits unless the save wrote over the waiting file.
struct StartCase {
  const char* what;
  std::function<void(DocsFixture&, const std::string& start)> steps;
  std::vector<std::string> ours;
  std::vector<std::string> no_lock;
  std::optional<std::string> current;
  std::vector<std::string> recent;
};

TEST_F(DocsFixture, StartDocumentWaitsForThePage) {
  const auto save = [](DocsFixture& t, const char* name) {
    EXPECT_EQ(t.api().save_data_to_path(DOC_A, t.path(name), nullptr)["status"], "success");
  };
  const StartCase cases[] = {
      {"accepted",
       [](DocsFixture& t, const std::string& start) {
         const Json answer = t.api().accept_document(start);
         EXPECT_EQ(answer["status"], "success");
         EXPECT_EQ(answer["recent"][0]["path"], start);
       },
       {"S.psf9"}, {}, "S.psf9", {"S.psf9"}},
      {"refused",
       [](DocsFixture& t, const std::string& start) { EXPECT_EQ(t.api().refuse_document(start)["ok"], true); },
       {}, {"S.psf9"}, std::nullopt, {}},
      {"saved under a new name before the verdict, then accepted",
       [save](DocsFixture& t, const std::string& start) {
         save(t, "N.psf9");
         EXPECT_EQ(t.api().accept_document(start)["status"], "success");
       },
       {"S.psf9"}, {"N.psf9"}, "S.psf9", {"S.psf9", "N.psf9"}},
      {"saved under a new name before the verdict, then refused",
       [save](DocsFixture& t, const std::string& start) {
         save(t, "N.psf9");
         EXPECT_EQ(t.api().refuse_document(start)["ok"], true);
       },
       {"N.psf9"}, {"S.psf9"}, "N.psf9", {"N.psf9"}},
      {"saved over before the verdict: what was read is no longer the file",
       [save](DocsFixture& t, const std::string& start) {
         save(t, "S.psf9");
         EXPECT_EQ(t.api().accept_document(start), (Json{{"status", "error"}, {"message", NOT_WAITING}}));
         EXPECT_EQ(t.api().refuse_document(start)["ok"], false);
       },
       {"S.psf9"}, {}, "S.psf9", {"S.psf9"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const std::string start = path("S.psf9");
    doc_store::write_document(start, DOC_A);
    api().set_init_document(start, doc_lock::document_key(start), DOC_A, false);
    testing::write_bytes(lock_of("S.psf9"), testing::lock_bytes(::getpid()));
    // As the run entry leaves it: waiting for the page, holding its lock.
    api().set_pending_open(Api::PendingOpen{start, doc_lock::document_key(start), true});

    const Json state = api().get_init_state();
    EXPECT_EQ(state["current_file_path"], start);
    EXPECT_EQ(state["recent"], Json::array());
    EXPECT_EQ(state["config"].value("last_opened", Json()), Json());
    EXPECT_TRUE(locked_by_us("S.psf9"));

    c.steps(*this, start);
    expect_outcome(*this, c.ours, c.no_lock, c.current, c.recent);
  }
}

// A new name for the open document is asked for beside it; the window's own
// record gives the folder, never a path from the page.
TEST_F(DocsFixture, SaveAsStartsInTheFolderOfTheWindowDocument) {
  api().save_file_as_dialog(DOC_A, "Untitled");
  fs::create_directories(doc("class"));
  testing::write_bytes(doc("class/old.json"), R"({"parvela_sf9": 1})");
  read_for_page(*this, "class/old.json");
  api().save_file_as_dialog(DOC_A, "Before the verdict");
  ASSERT_EQ(api().accept_document(path("class/old.json"))["status"], "success");
  api().save_file_as_dialog(DOC_A, "old.json");
  api().save_template_dialog(DOC_A, "T");
  fs::remove_all(doc("class"));
  api().save_file_as_dialog(DOC_A, "Folder gone");

  const auto asked = window().dialogs();
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].folder, "");                     // no document yet
  EXPECT_EQ(asked[1].folder, "");                     // the page has not accepted the open
  EXPECT_EQ(asked[2].folder, doc("class").string());  // beside the older plain file
  EXPECT_EQ(asked[2].suggested_name, "old.psf9");
  EXPECT_EQ(asked[3].folder, "");  // a template is not the open document
  EXPECT_EQ(asked[4].folder, "");  // the folder has gone
}

}  // namespace
}  // namespace sf9::logic
