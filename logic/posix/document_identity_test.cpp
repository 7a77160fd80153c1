// One section, one lock, one key: the file that the system opens. Cases that
// a random order of calls does not reach by itself: a file link whose target
// climbs out of a linked folder, a chain of links as long as the system
// follows, a hard link, a path that names no file, a link pointed elsewhere
// while an open waits, a name that is not text, and the recent list.
#include <functional>
#include <string>
#include <vector>

#include "doc_store/doc_store.h"
#include "logic/docs_fixture.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
namespace fs = std::filesystem;

const std::string DOC_TEXT = R"({"parvela_sf9": 1, "section": {}})";
const std::string CHANGED = R"({"parvela_sf9": 1, "section": {"changed": true}})";
const char* const NOT_WAITING = "That section is no longer waiting to be opened. Open it again.";

class DocumentIdentity : public DocsFixture {
 public:
  void open(const std::string& name) {
    ASSERT_EQ(api().load_data_from_path(path(name))["status"], "success") << name;
    ASSERT_EQ(api().accept_document(path(name))["status"], "success") << name;
  }
  Json save(const std::string& name) { return api().save_data_to_path(CHANGED, path(name), nullptr); }
  std::vector<std::string> recent_files() {
    std::vector<std::string> out;
    const Json stored = settings();
    for (const auto& p : stored["recent_files"]) out.push_back(p.get<std::string>());
    return out;
  }
};

// "home/Documents" is a link to "../disk/Documents" (Documents on another
// disk), and "disk/Documents/Current.psf9" a link to
// "../Archive/7-Rizal.psf9": the system opens "disk/Archive/7-Rizal.psf9",
// which another window has open. Whether or not "home/Archive" exists, the
// link is refused as that window's document, and nothing is written.
TEST_F(DocumentIdentity, AFileLinkThatClimbsOutOfALinkedFolderMeetsTheLockOfItsFile) {
  for (const bool home_archive : {false, true}) {
    SCOPED_TRACE(home_archive ? "home/Archive exists" : "no home/Archive");
    fresh();
    fs::create_directories(doc("disk/Documents"));
    fs::create_directories(doc("disk/Archive"));
    fs::create_directories(doc("home"));
    if (home_archive) fs::create_directories(doc("home/Archive"));
    fs::create_directory_symlink("../disk/Documents", doc("home/Documents"));
    fs::create_symlink("../Archive/7-Rizal.psf9", doc("disk/Documents/Current.psf9"));
    doc_store::write_document(path("disk/Archive/7-Rizal.psf9"), DOC_TEXT);
    lock_by_other("disk/Archive/7-Rizal.psf9");

    EXPECT_EQ(api().load_data_from_path(path("home/Documents/Current.psf9"))["status"], "locked");
    EXPECT_EQ(save("home/Documents/Current.psf9")["status"], "locked");
    EXPECT_EQ(doc_store::read_any(path("disk/Archive/7-Rizal.psf9")).second, DOC_TEXT);
    EXPECT_FALSE(fs::exists(doc("home/Archive/7-Rizal.psf9.lock")));
  }
}

// The system follows a chain of 40 links and refuses the 41st: through 40,
// the lock is the file's own.
TEST_F(DocumentIdentity, AChainOfFortyLinksMeetsTheLockOfItsFile) {
  doc_store::write_document(path("A.psf9"), DOC_TEXT);
  lock_by_other("A.psf9");
  fs::create_symlink(doc("A.psf9"), doc("link1.psf9"));
  for (int i = 2; i <= 40; ++i)
    fs::create_symlink(doc("link" + std::to_string(i - 1) + ".psf9"), doc("link" + std::to_string(i) + ".psf9"));
  EXPECT_EQ(api().load_data_from_path(path("link40.psf9"))["status"], "locked");
  EXPECT_EQ(save("link40.psf9")["status"], "locked");
  EXPECT_EQ(doc_store::read_any(path("A.psf9")).second, DOC_TEXT);
  EXPECT_FALSE(fs::exists(lock_of("link40.psf9")));
}

struct IdentityCase {
  const char* what;
  std::function<void(DocumentIdentity&)> steps;
  const char* current;               // the path the window names afterwards
  std::vector<std::string> ours;     // lock files naming this process afterwards
  std::vector<std::string> no_lock;  // documents without a lock file afterwards
};

// The window has A open; "H.psf9" is a hard link of A: a document of its own,
// whose lock is its own, and given back when the window moves on.
TEST_F(DocumentIdentity, WhatTheWindowLeavesBehind) {
  const std::string not_text = "Ni\xf1o.psf9";  // Latin-1, as an old archive names it
  const IdentityCase cases[] = {
      {"saved to a hard link of its file, then elsewhere",
       [](DocumentIdentity& t) {
         EXPECT_EQ(t.save("H.psf9")["status"], "success");
         EXPECT_EQ(t.save("B.psf9")["status"], "success");
       },
       "B.psf9",
       {"B.psf9"},
       {"A.psf9", "H.psf9"}},
      {"a hard link of its file opened, then refused",
       [](DocumentIdentity& t) {
         ASSERT_EQ(t.api().load_data_from_path(t.path("H.psf9"))["status"], "success");
         EXPECT_EQ(t.api().refuse_document(t.path("H.psf9"))["ok"], true);
       },
       "A.psf9",
       {"A.psf9"},
       {"H.psf9"}},
      {"a save, a template and an open of its path with a trailing separator",
       [](DocumentIdentity& t) {
         const Json saved = t.api().save_data_to_path(CHANGED, t.path("A.psf9") + "/", nullptr);
         EXPECT_EQ(saved["status"], "error");
         EXPECT_EQ(saved["message"], "That name belongs to a folder, not a file. Choose a file.");
         t.window().push_dialog_answer({t.path("A.psf9") + "/"});
         EXPECT_EQ(t.api().save_template_dialog(CHANGED, "T")["status"], "error");
         EXPECT_EQ(t.api().load_data_from_path(t.path("A.psf9") + "/")["status"], "error");
         EXPECT_EQ(doc_store::read_any(t.path("A.psf9")).second, DOC_TEXT);
       },
       "A.psf9",
       {"A.psf9"},
       {}},
      {"an open through a link pointed elsewhere before the page accepts it",
       [](DocumentIdentity& t) {
         t.open("B.psf9");
         fs::create_symlink(t.doc("A.psf9"), t.doc("L.psf9"));
         ASSERT_EQ(t.api().load_data_from_path(t.path("L.psf9"))["status"], "success");
         fs::remove(t.doc("L.psf9"));
         fs::create_symlink(t.doc("C.psf9"), t.doc("L.psf9"));
         const Json accepted = t.api().accept_document(t.path("L.psf9"));
         EXPECT_EQ(accepted["status"], "error");
         EXPECT_EQ(accepted["message"], NOT_WAITING);
         EXPECT_FALSE(t.api().pending_open());
       },
       "B.psf9",
       {"B.psf9"},
       {"A.psf9", "C.psf9", "L.psf9"}},
      {"a file whose name is not text, chosen in the dialogs",
       [&](DocumentIdentity& t) {
         t.window().push_dialog_answer({t.path(not_text)});
         const Json opened = t.api().open_file_dialog();
         EXPECT_EQ(opened["status"], "error");
         EXPECT_NE(opened.value("message", "").find("rename the file"), std::string::npos) << opened;
         EXPECT_FALSE(t.api().pending_open());
         t.window().push_dialog_answer({t.path(not_text)});
         EXPECT_EQ(t.api().save_file_as_dialog(CHANGED, "x")["status"], "error");
         // Nothing is written under a changed name, nor over the file.
         EXPECT_FALSE(fs::exists(t.doc("Ni\xef\xbf\xbdo.psf9")));
         EXPECT_EQ(doc_store::read_any(t.path(not_text)).second, DOC_TEXT);
       },
       "A.psf9",
       {"A.psf9"},
       {not_text}},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    for (const std::string& name : std::vector<std::string>{"A.psf9", "B.psf9", "C.psf9", not_text})
      doc_store::write_document(path(name), DOC_TEXT);
    fs::create_hard_link(doc("A.psf9"), doc("H.psf9"));
    open("A.psf9");
    c.steps(*this);
    EXPECT_EQ(api().current_locked_path(), path(c.current));
    for (const auto& name : c.ours) EXPECT_TRUE(locked_by_us(name)) << name;
    for (const auto& name : c.no_lock) EXPECT_FALSE(fs::exists(lock_of(name))) << name;
  }
}

// One section stands once in the recent list, under the spelling it was
// last opened or saved by; forgetting it forgets the section.
TEST_F(DocumentIdentity, TheRecentListHoldsASectionOnce) {
  fs::create_directories(doc("real"));
  fs::create_directory_symlink(doc("real"), doc("dirlink"));
  doc_store::write_document(path("real/A.psf9"), DOC_TEXT);
  doc_store::write_document(path("real/B.psf9"), DOC_TEXT);
  open("dirlink/A.psf9");
  open("real/B.psf9");
  open("real/A.psf9");
  EXPECT_EQ(recent_files(), (std::vector<std::string>{path("real/A.psf9"), path("real/B.psf9")}));
  EXPECT_EQ(save("dirlink/A.psf9")["status"], "success");
  EXPECT_EQ(recent_files(), (std::vector<std::string>{path("dirlink/A.psf9"), path("real/B.psf9")}));
  api().forget_recent_file(path("real/A.psf9"));
  EXPECT_EQ(recent_files(), std::vector<std::string>{path("real/B.psf9")});
}

}  // namespace
}  // namespace sf9::logic
