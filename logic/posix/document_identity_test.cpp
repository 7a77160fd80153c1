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
#include "logic/process_hooks.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
namespace fs = std::filesystem;

using testing::CHANGED;
using testing::DOC_TEXT;
const char* const NOT_WAITING = "That section is no longer waiting to be opened. Open it again.";
const char* const FOLDER = "That name belongs to a folder, not a file. Choose a file.";
const char* const FILE_AS_FOLDER =
    "A file stands where a folder on the way should be. Choose another place, then try again.";
const char* const OWN_DOCUMENT_AS_TEMPLATE =
    "That is the section you have open. Save the template under a different name.";

class DocumentIdentity : public DocsFixture {
 public:
  void open(const std::string& name) {
    ASSERT_EQ(api().load_data_from_path(path(name))["status"], "success") << name;
    ASSERT_EQ(api().accept_document(path(name))["status"], "success") << name;
  }
  Json save(const std::string& name) { return api().save_data_to_path(CHANGED, path(name), nullptr); }
  // The file at `name` moved aside to "<name>.orig", and a link to `target` in its place.
  void turn_into_link(const std::string& name, const std::string& target) {
    fs::rename(doc(name), doc(name + ".orig"));
    fs::create_symlink(target, doc(name));
  }
  std::vector<std::string> recent_files() {
    std::vector<std::string> out;
    const Json stored = settings();
    for (const auto& p : stored["recent_files"]) out.push_back(p.get<std::string>());
    return out;
  }
};

struct LinkCase {
  const char* what;
  std::function<void(DocumentIdentity&)> make;  // the links
  const char* spelling;                         // the link the window is given
  const char* held;                             // the file another window has open (or is making)
  const char* load_answer;
  const char* save_answer;
};

// A link to a file another window has open meets that window's lock: the
// load and the save are refused, nothing is written, and no lock is made
// beside the link. The system follows a chain of 40 links and refuses the
// 41st, so a chain of 41 names no file of another window.
TEST_F(DocumentIdentity, AFileLinkMeetsTheLockOfItsFile) {
  // "home/Documents" is a link to "../disk/Documents" (Documents on another
  // disk), and "disk/Documents/Current.psf9" a link to
  // "../Archive/7-Rizal.psf9": the system opens "disk/Archive/7-Rizal.psf9",
  // whether or not "home/Archive" exists.
  const auto climbing = [](bool home_archive) {
    return [home_archive](DocumentIdentity& t) {
      fs::create_directories(t.doc("disk/Documents"));
      fs::create_directories(t.doc("disk/Archive"));
      fs::create_directories(t.doc("home"));
      if (home_archive) fs::create_directories(t.doc("home/Archive"));
      fs::create_directory_symlink("../disk/Documents", t.doc("home/Documents"));
      fs::create_symlink("../Archive/7-Rizal.psf9", t.doc("disk/Documents/Current.psf9"));
    };
  };
  const auto chain = [](int links, const char* file) {
    return [links, file](DocumentIdentity& t) {
      fs::create_symlink(t.doc(file), t.doc("link1.psf9"));
      for (int i = 2; i <= links; ++i)
        fs::create_symlink(t.doc("link" + std::to_string(i - 1) + ".psf9"),
                           t.doc("link" + std::to_string(i) + ".psf9"));
    };
  };
  const LinkCase cases[] = {
      {"a file link that climbs out of a linked folder", climbing(false), "home/Documents/Current.psf9",
       "disk/Archive/7-Rizal.psf9", "locked", "locked"},
      {"the same, with a folder of that name beside the link", climbing(true), "home/Documents/Current.psf9",
       "disk/Archive/7-Rizal.psf9", "locked", "locked"},
      {"a chain of 40 links", chain(40, "A.psf9"), "link40.psf9", "A.psf9", "locked", "locked"},
      // Another window's new section, its lock taken and its file not yet
      // written: the link keys where the write would make it.
      {"a link to a file not made yet", chain(1, "N.psf9"), "link1.psf9", "N.psf9", "not_found", "locked"},
      {"a chain of 40 links to a file not made yet", chain(40, "N.psf9"), "link40.psf9", "N.psf9", "not_found",
       "locked"},
      {"a chain of 41 links to a file not made yet", chain(41, "N.psf9"), "link41.psf9", "N.psf9", "not_found",
       "success"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.make(*this);
    const std::string held = c.held;
    if (held != "N.psf9") doc_store::write_document(path(held), DOC_TEXT);
    lock_by_other(held);
    EXPECT_EQ(api().load_data_from_path(path(c.spelling))["status"], c.load_answer);
    EXPECT_EQ(save(c.spelling)["status"], c.save_answer);
    if (held == "N.psf9")
      EXPECT_FALSE(fs::exists(doc(held)));
    else
      EXPECT_EQ(doc_store::read_any(path(held)).second, DOC_TEXT);
    EXPECT_FALSE(locked_by_us(held));
    EXPECT_FALSE(fs::exists(lock_of("home/Archive/7-Rizal.psf9")));
    if (std::string(c.save_answer) != "success") EXPECT_FALSE(fs::exists(lock_of(c.spelling)));
  }
}

// A link pointed elsewhere once a call has its lock, at another window's
// section: the call reads and writes the file whose lock it took.
TEST_F(DocumentIdentity, ALinkPointedElsewhereAfterTheLockMovesNeitherTheReadNorTheWrite) {
  const std::string other_text = R"({"parvela_sf9": 1, "section": {"other": true}})";
  doc_store::write_document(path("B.psf9"), DOC_TEXT);
  doc_store::write_document(path("C.psf9"), other_text);
  lock_by_other("C.psf9");
  const auto point_link_at = [&](const char* name) {
    fs::remove(doc("L.psf9"));
    fs::create_symlink(name, doc("L.psf9"));
  };
  ProcessHooks hooks = ProcessHooks::real();
  hooks.document_locked = [&] { point_link_at("C.psf9"); };
  Api flipping(*toolkit_, resources_, hooks);

  point_link_at("B.psf9");
  EXPECT_EQ(flipping.save_data_to_path(CHANGED, path("L.psf9"), nullptr)["status"], "success");
  EXPECT_EQ(doc_store::read_any(path("B.psf9")).second, CHANGED);
  EXPECT_EQ(doc_store::read_any(path("C.psf9")).second, other_text);
  EXPECT_TRUE(locked_by_us("B.psf9"));

  point_link_at("B.psf9");
  const Json opened = flipping.load_data_from_path(path("L.psf9"));
  EXPECT_EQ(opened["status"], "success");
  EXPECT_EQ(opened["content"], CHANGED);
  EXPECT_TRUE(fs::is_symlink(doc("L.psf9")));
  EXPECT_FALSE(locked_by_us("C.psf9"));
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
      {"its file turned into a link to the open waiting, which is then accepted",
       [](DocumentIdentity& t) {
         ASSERT_EQ(t.api().load_data_from_path(t.path("B.psf9"))["status"], "success");
         t.turn_into_link("A.psf9", "B.psf9");
         EXPECT_EQ(t.api().accept_document(t.path("B.psf9"))["status"], "success");
       },
       "B.psf9",
       {"B.psf9"},
       {"A.psf9", "A.psf9.orig"}},
      {"its file turned into a link to another, then saved through it",
       [](DocumentIdentity& t) {
         t.turn_into_link("A.psf9", "B.psf9");
         EXPECT_EQ(t.save("A.psf9")["status"], "success");
         EXPECT_EQ(doc_store::read_any(t.path("B.psf9")).second, CHANGED);
         EXPECT_EQ(doc_store::read_any(t.path("A.psf9.orig")).second, DOC_TEXT);
       },
       "A.psf9",
       {"B.psf9"},
       {"A.psf9", "A.psf9.orig"}},
      {"an open whose file is turned into a link, then accepted and refused",
       [](DocumentIdentity& t) {
         ASSERT_EQ(t.api().load_data_from_path(t.path("C.psf9"))["status"], "success");
         t.turn_into_link("C.psf9", "B.psf9");
         EXPECT_EQ(t.api().accept_document(t.path("C.psf9"))["message"], NOT_WAITING);
         EXPECT_EQ(t.api().refuse_document(t.path("C.psf9"))["ok"], false);
       },
       "A.psf9",
       {"A.psf9"},
       {"B.psf9", "C.psf9", "C.psf9.orig"}},
      {"an open through a link refused by the link's own path, pointed elsewhere since",
       [](DocumentIdentity& t) {
         fs::create_symlink("B.psf9", t.doc("L.psf9"));
         ASSERT_EQ(t.api().load_data_from_path(t.path("L.psf9"))["status"], "success");
         fs::remove(t.doc("L.psf9"));
         fs::create_symlink("C.psf9", t.doc("L.psf9"));
         EXPECT_EQ(t.api().refuse_document(t.path("L.psf9"))["ok"], true);
         EXPECT_FALSE(t.api().pending_open());
       },
       "A.psf9",
       {"A.psf9"},
       {"B.psf9", "C.psf9", "L.psf9"}},
      {"an open refused by its own path, which names a folder now",
       [](DocumentIdentity& t) {
         ASSERT_EQ(t.api().load_data_from_path(t.path("C.psf9"))["status"], "success");
         fs::rename(t.doc("C.psf9"), t.doc("C.psf9.orig"));
         fs::create_directory(t.doc("C.psf9"));
         EXPECT_EQ(t.api().refuse_document(t.path("C.psf9"))["ok"], true);
       },
       "A.psf9",
       {"A.psf9"},
       {"C.psf9", "C.psf9.orig"}},
      {"the save dialogs answered with a folder, or with a name ending in a separator",
       [](DocumentIdentity& t) {
         fs::create_directory(t.doc("F"));
         for (const std::string& answer : {t.path("F"), t.path("F") + "/", t.path("G") + "/"}) {
           t.window().push_dialog_answer({answer});
           EXPECT_EQ(t.api().save_file_as_dialog(CHANGED, "x")["message"], FOLDER) << answer;
           t.window().push_dialog_answer({answer});
           EXPECT_EQ(t.api().save_template_dialog(CHANGED, "x")["message"], FOLDER) << answer;
         }
         EXPECT_TRUE(fs::is_empty(t.doc("F")));
         EXPECT_FALSE(fs::exists(t.doc("F.psf9")));
         EXPECT_FALSE(fs::exists(t.doc("G")));
       },
       "A.psf9",
       {"A.psf9"},
       {"F/.psf9", "F.psf9"}},
      {"its file used as a folder, in every call that takes a path",
       [](DocumentIdentity& t) {
         for (const std::string& spelling : {t.path("A.psf9") + "/.", t.path("A.psf9") + "/.."}) {
           const Json opened = t.api().load_data_from_path(spelling);
           EXPECT_EQ(opened["status"], "error") << spelling;
           EXPECT_EQ(opened["message"], FILE_AS_FOLDER) << spelling;
           EXPECT_EQ(t.api().save_data_to_path(CHANGED, spelling, nullptr)["message"], FILE_AS_FOLDER) << spelling;
           t.window().push_dialog_answer({spelling});
           EXPECT_EQ(t.api().save_template_dialog(CHANGED, "T")["message"], FILE_AS_FOLDER) << spelling;
           EXPECT_EQ(t.api().accept_document(spelling)["status"], "error") << spelling;
           EXPECT_EQ(t.api().refuse_document(spelling)["ok"], false) << spelling;
         }
         EXPECT_EQ(t.recent_files(), std::vector<std::string>{t.path("A.psf9")});
         EXPECT_EQ(doc_store::read_any(t.path("A.psf9")).second, DOC_TEXT);
         EXPECT_FALSE(fs::exists(t.root_ / "docs.lock"));
       },
       "A.psf9",
       {"A.psf9"},
       {}},
      {"a template over the section waiting to open",
       [](DocumentIdentity& t) {
         ASSERT_EQ(t.api().load_data_from_path(t.path("B.psf9"))["status"], "success");
         t.window().push_dialog_answer({t.path("B.psf9")});
         EXPECT_EQ(t.api().save_template_dialog(CHANGED, "T")["message"], OWN_DOCUMENT_AS_TEMPLATE);
         EXPECT_EQ(doc_store::read_any(t.path("B.psf9")).second, DOC_TEXT);
         EXPECT_EQ(t.api().accept_document(t.path("B.psf9"))["status"], "success");
       },
       "B.psf9",
       {"B.psf9"},
       {"A.psf9"}},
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
    EXPECT_EQ(api().window_document_path(), path(c.current));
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
