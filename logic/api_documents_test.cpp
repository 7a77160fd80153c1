/*
 * Tests of saving and opening documents through the fixture's Api, its fake window and its
 * document folder. The table test starts every case from a saved and locked "A.psf9", runs one
 * call, and then checks which lock files name this process, which name the other process, which
 * documents have none, which path the window names, and what the recent files hold. Later tests
 * check the keys and their order in each answer, the names and filters the dialogs propose, the
 * extension appended to a chosen name, the replace question, templates, and interleaved saves and
 * opens on eight threads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/test_env.h"
#include "doc_store/doc_store.h"
#include "logic/docs_fixture.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
using testing::read_bytes;
using testing::write_bytes;
namespace fs = std::filesystem;

// DOC_A is what every table case saves as "A.psf9" before its setup runs; DOC_NEW is the content
// of every other document the tests write.
const char* const DOC_A = R"({"section":"A"})";
const char* const DOC_NEW = R"({"section":"new"})";

// The exact sentence a lock held by the fixture's other process produces, built from that
// process's id, so the expected text follows whichever process the fixture uses.
std::string refusal(const std::string& name) {
  return "\"" + name + "\" is already open in another window of Parvela Automated SF9 (PID " +
         std::to_string(base::testing::live_other_pid()) + ").";
}

// One case of the window's lock moving. Every case starts with the window
// holding "A.psf9", saved and locked through save_data_to_path.
struct LockCase {
  const char* what;
  // Runs after "A.psf9" is saved and locked, so it can change the files, the settings or the
  // dialog answers that the call will meet.
  std::function<void(DocsFixture&)> setup;
  std::function<Json(DocsFixture&)> act;
  // The expected "status" of the answer: "success", "locked" or "error".
  const char* status;
  // The exact message, or a text the message must contain when `message_part`.
  std::function<std::string(DocsFixture&)> message;
  // With an empty expected text, find() returns 0 for any message, so the loop also checks that
  // the message is not empty.
  bool message_part;
  std::vector<std::string> ours;     // lock files naming this process afterwards
  std::vector<std::string> no_lock;  // documents without a lock file afterwards
  std::vector<std::string> others;   // lock files still naming the other process
  const char* current;               // the window's document afterwards
  // When true, the settings file's recent_files must be exactly ["A.psf9"]; cases whose settings
  // file holds a list, or whose call puts a new path first, set it false.
  bool recent_has_a_only;            // recent files unchanged by the call
};

// Asks the store itself for the sentence that decrypting these garbage bytes gives, so the
// failed-read cases expect the store's own wording. "?" when nothing throws, which then fails the
// comparison.
std::string store_sentence_for_garbage() {
  try {
    doc_store::decrypt_document("not a document at all");
  } catch (const doc_store::DocumentError& e) {
    return e.what();
  }
  return "?";
}

// An open the page accepts: the answer of accept_document.
std::function<Json(DocsFixture&)> open_and_accept(const char* name) {
  // An open that did not succeed is the answer the case checks. A successful one only waits for
  // the page, so the accept gives the answer, and its lock move is what the case checks.
  return [name](DocsFixture& t) {
    const Json opened = t.api().load_data_from_path(t.path(name));
    if (opened.value("status", "") != "success") return opened;
    return t.api().accept_document(t.path(name));
  };
}

// Each case checks the rules of the lock move. A refusal or a failed write or read keeps A's lock
// and gives back only what the call took. Success moves the lock to the new path.
TEST_F(DocsFixture, LockMovesTable) {
  const auto none = [](DocsFixture&) {};
  const LockCase cases[] = {
      {"save refused as locked keeps the old lock",
       [](DocsFixture& t) { t.lock_by_other("B.psf9"); },
       [](DocsFixture& t) { return t.api().save_data_to_path(DOC_NEW, t.path("B.psf9"), nullptr); },
       "locked", [](DocsFixture&) { return refusal("B.psf9"); }, false,
       {"A.psf9"}, {}, {"B.psf9"}, "A.psf9", true},
      {"a save of no text to a locked path is refused as locked",
       [](DocsFixture& t) { t.lock_by_other("B.psf9"); },
       [](DocsFixture& t) { return t.api().save_data_to_path(nullptr, t.path("B.psf9"), nullptr); },
       "locked", [](DocsFixture&) { return refusal("B.psf9"); }, false,
       {"A.psf9"}, {}, {"B.psf9"}, "A.psf9", true},
      {"a save of no text fails as a write does and leaves no lock",
       none,
       [](DocsFixture& t) { return t.api().save_data_to_path(nullptr, t.path("N.psf9"), nullptr); },
       "error", [](DocsFixture&) { return std::string(); }, true,
       {"A.psf9"}, {"N.psf9"}, {}, "A.psf9", true},
      {"failed write releases the new lock and keeps the old",
       [](DocsFixture& t) { t.document_writes_fail = true; },
       [](DocsFixture& t) { return t.api().save_data_to_path(DOC_NEW, t.path("C.psf9"), nullptr); },
       "error", [](DocsFixture&) { return std::string(); }, true,
       {"A.psf9"}, {"C.psf9"}, {}, "A.psf9", true},
      {"a folder where another writer's temporary file could be does not stop a save",
       [](DocsFixture& t) {
         // Folders under both temporary names of C; the case expects the save to succeed and the
         // lock to move from A to C.
         for (const char* in_the_way : {"C.psf9.part", "C.psf9.tmp"})
           fs::create_directories(t.doc(in_the_way));
       },
       [](DocsFixture& t) { return t.api().save_data_to_path(DOC_NEW, t.path("C.psf9"), nullptr); },
       "success", nullptr, false, {"C.psf9"}, {"A.psf9"}, {}, "C.psf9", false},
      {"failed read of a new path releases its lock and keeps the old",
       [](DocsFixture& t) { write_bytes(t.doc("D.psf9"), "not a document at all"); },
       [](DocsFixture& t) { return t.api().load_data_from_path(t.path("D.psf9")); },
       "error", [](DocsFixture&) { return store_sentence_for_garbage(); }, false,
       {"A.psf9"}, {"D.psf9"}, {}, "A.psf9", true},
      {"failed re-read of the window's own document keeps its lock",
       [](DocsFixture& t) { write_bytes(t.doc("A.psf9"), "not a document at all"); },
       [](DocsFixture& t) { return t.api().load_data_from_path(t.path("A.psf9")); },
       "error", [](DocsFixture&) { return store_sentence_for_garbage(); }, false,
       {"A.psf9"}, {}, {}, "A.psf9", true},
      {"a folder given as a document leaves no lock behind",
       [](DocsFixture& t) { fs::create_directories(t.doc("F.psf9")); },
       [](DocsFixture& t) { return t.api().load_data_from_path(t.path("F.psf9")); },
       "error", [](DocsFixture&) { return std::string(); }, true,
       {"A.psf9"}, {"F.psf9"}, {}, "A.psf9", true},
      {"open locked by another window keeps the old lock",
       [](DocsFixture& t) {
                  // A real document, so that the open finds a file and reaches the lock step
                  // instead of answering "not_found".
                  doc_store::write_document(t.path("B.psf9"), DOC_NEW);
         t.lock_by_other("B.psf9");
       },
       [](DocsFixture& t) { return t.api().load_data_from_path(t.path("B.psf9")); },
       "locked", [](DocsFixture&) { return refusal("B.psf9"); }, false,
       {"A.psf9"}, {}, {"B.psf9"}, "A.psf9", true},
      {"open succeeds while the settings file cannot be written",
       [](DocsFixture& t) {
                  doc_store::write_document(t.path("G.psf9"), DOC_NEW);
         // The accept's add_settings catches the failed write and answers with the config it can
         // still read, so the open succeeds and recent stays ["A.psf9"].
         t.settings_writes_fail = true;
       },
       open_and_accept("G.psf9"), "success", nullptr, false, {"G.psf9"}, {"A.psf9"}, {}, "G.psf9", true},
      {"open succeeds while the settings file holds a list",
       [](DocsFixture& t) {
                  doc_store::write_document(t.path("G.psf9"), DOC_NEW);
         // A settings file that is not an object. The call must still succeed, and
         // recent_has_a_only is false because there is no recent_files key to read.
         write_bytes(t.settings_file(), "[1, 2]");
       },
       open_and_accept("G.psf9"), "success", nullptr, false, {"G.psf9"}, {"A.psf9"}, {}, "G.psf9", false},
      {"save succeeds while the settings file holds a list",
       [](DocsFixture& t) { write_bytes(t.settings_file(), "[1, 2]"); },
       [](DocsFixture& t) { return t.api().save_data_to_path(DOC_NEW, t.path("H.psf9"), nullptr); },
       "success", nullptr, false, {"H.psf9"}, {"A.psf9"}, {}, "H.psf9", false},
      {"a template over a locked document is refused",
       [](DocsFixture& t) {
                  doc_store::write_document(t.path("B.psf9"), DOC_NEW);
         t.lock_by_other("B.psf9");
         // Queues the path that the next file dialog returns, which here is the document another
         // window holds.
         t.window().push_dialog_answer({t.path("B.psf9")});
       },
       [](DocsFixture& t) { return t.api().save_template_dialog("{}", "B"); },
       "error", [](DocsFixture&) { return refusal("B.psf9"); }, false,
       {"A.psf9"}, {}, {"B.psf9"}, "A.psf9", true},
      {"a template over the open document is refused",
       [](DocsFixture& t) { t.window().push_dialog_answer({t.path("A.psf9")}); },
       [](DocsFixture& t) { return t.api().save_template_dialog("{}", "A"); },
       "error",
       [](DocsFixture&) { return std::string("That is the section you have open. Save the template under a different name."); },
       false, {"A.psf9"}, {}, {}, "A.psf9", true},
      {"a template of no text over the open document is refused as the open document",
       [](DocsFixture& t) { t.window().push_dialog_answer({t.path("A.psf9")}); },
       [](DocsFixture& t) { return t.api().save_template_dialog(nullptr, "A"); },
       "error",
       [](DocsFixture&) { return std::string("That is the section you have open. Save the template under a different name."); },
       false, {"A.psf9"}, {}, {}, "A.psf9", true},
      {"a template of no text elsewhere fails and leaves no lock",
       [](DocsFixture& t) { t.window().push_dialog_answer({t.path("T.psf9")}); },
       [](DocsFixture& t) { return t.api().save_template_dialog(nullptr, "T"); },
       "error", [](DocsFixture&) { return std::string(); }, true,
       {"A.psf9"}, {"T.psf9"}, {}, "A.psf9", true},
      {"a template elsewhere is written and leaves no lock",
       [](DocsFixture& t) { t.window().push_dialog_answer({t.path("T.psf9")}); },
       [](DocsFixture& t) { return t.api().save_template_dialog("{}", "T"); },
       "success", nullptr, false, {"A.psf9"}, {"T.psf9"}, {}, "A.psf9", true},
      {"save over the own document keeps the one lock",
       none,
       [](DocsFixture& t) { return t.api().save_data_to_path(DOC_NEW, t.path("A.psf9"), nullptr); },
       "success", nullptr, false, {"A.psf9"}, {}, {}, "A.psf9", true},
      {"a save to another path moves the lock",
       none,
       [](DocsFixture& t) { return t.api().save_data_to_path(DOC_NEW, t.path("N.psf9"), nullptr); },
       "success", nullptr, false, {"N.psf9"}, {"A.psf9"}, {}, "N.psf9", false},
      {"a lock that cannot be written still lets the save go on",
       [](DocsFixture& t) { fs::create_directories(t.lock_of("E.psf9")); },
       [](DocsFixture& t) { return t.api().save_data_to_path(DOC_NEW, t.path("E.psf9"), nullptr); },
       "success", nullptr, false, {}, {"A.psf9"}, {}, "E.psf9", false},
      {"an open whose lock cannot be written is refused",
       [](DocsFixture& t) {
                  // A folder where the lock file belongs makes acquire end in Error. SAVE goes on
                  // without a lock, as the case above expects, but OPEN refuses before reading.
                  doc_store::write_document(t.path("E.psf9"), DOC_NEW);
         fs::create_directories(t.lock_of("E.psf9"));
       },
       [](DocsFixture& t) { return t.api().load_data_from_path(t.path("E.psf9")); },
       "error", [](DocsFixture&) { return std::string(); }, true, {"A.psf9"}, {}, {}, "A.psf9", true},
  };

  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh folder and settings file, so no lock or recent file from an
    // earlier case leaks into its checks.
    fresh();
    ASSERT_EQ(api().save_data_to_path(DOC_A, path("A.psf9"), nullptr)["status"], "success");
    ASSERT_TRUE(locked_by_us("A.psf9"));
    c.setup(*this);

    const Json answer = c.act(*this);
    ASSERT_TRUE(answer.is_object()) << answer.dump();
    EXPECT_EQ(answer["status"], c.status) << answer.dump();
    // A null message function means the case checks only the status.
    if (c.message) {
      const std::string expected = c.message(*this);
      const std::string got = answer.value("message", std::string("<none>"));
      if (c.message_part)
        EXPECT_NE(got.find(expected), std::string::npos) << got;
      else
        EXPECT_EQ(got, expected);
      if (c.message_part) EXPECT_FALSE(got.empty());
    }
    for (const auto& name : c.ours) EXPECT_TRUE(locked_by_us(name)) << name;
    for (const auto& name : c.no_lock) EXPECT_FALSE(fs::exists(lock_of(name))) << name;
    // The other process's lock must still hold its bytes unchanged: no call may take or rewrite
    // it.
    for (const auto& name : c.others)
      EXPECT_EQ(read_bytes(lock_of(name)), testing::lock_bytes(base::testing::live_other_pid())) << name;
    // The window must still name, or now name, the document the case expects, which shows whether
    // the move was settled.
    EXPECT_EQ(api().window_document_path(), path(c.current));
    if (c.recent_has_a_only) {
      EXPECT_EQ(Json::parse(read_bytes(settings_file()))["recent_files"], Json::array({path("A.psf9")}));
    }
  }
}

// A password argument is accepted and ignored. The answer must hold exactly these four keys in
// this order, and the save makes the path last_opened and the head of recent.
TEST_F(DocsFixture, SaveAnswersAndWritesTheDocument) {
  const Json answer = api().save_data_to_path(DOC_A, path("A.psf9"), "a password is ignored");
  std::vector<std::string> keys;
  for (const auto& [k, v] : answer.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "filepath", "config", "recent"}));
  EXPECT_EQ(answer["filepath"], path("A.psf9"));
  EXPECT_EQ(answer["config"]["last_opened"], path("A.psf9"));
  EXPECT_EQ(answer["recent"][0]["path"], path("A.psf9"));
  EXPECT_EQ(answer["recent"][0]["exists"], true);
  EXPECT_EQ(doc_store::read_any(path("A.psf9")).second, DOC_A);
}

TEST_F(DocsFixture, SaveRefusesValuesThatAreNotText) {
  // Content that is not text fails inside the work, after the lock was taken, and that lock is
  // given back; a path that is not text fails before any lock.
  EXPECT_EQ(api().save_data_to_path(nullptr, path("A.psf9"), nullptr)["status"], "error");
  EXPECT_EQ(api().save_data_to_path(DOC_A, 5, nullptr)["status"], "error");
  EXPECT_FALSE(fs::exists(doc("A.psf9")));
  EXPECT_FALSE(fs::exists(lock_of("A.psf9")));
}

// A ".json" file in the older format is read as LEGACY, so from_legacy is true and its text comes
// back as it was read.
TEST_F(DocsFixture, OpenAnswersInKeyOrderWithTheLegacyFlag) {
  write_bytes(doc("old.json"), R"({"parvela_sf9": 1, "x": "ñ"})");
  const Json answer = api().load_data_from_path(path("old.json"));
  std::vector<std::string> keys;
  for (const auto& [k, v] : answer.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "filepath", "content", "config", "recent", "from_legacy"}));
  EXPECT_EQ(answer["status"], "success");
  EXPECT_EQ(answer["content"], R"({"parvela_sf9": 1, "x": "ñ"})");
  EXPECT_EQ(answer["from_legacy"], true);
  // The open already holds the lock while it waits for the page's verdict.
  EXPECT_TRUE(locked_by_us("old.json"));

  EXPECT_EQ(api().accept_document(path("old.json"))["status"], "success");

  doc_store::write_document(path("new.psf9"), DOC_NEW);
  const Json native = api().load_data_from_path(path("new.psf9"));
  EXPECT_EQ(native["from_legacy"], false);
  EXPECT_EQ(native["content"], DOC_NEW);
  // The open alone does not add "new.psf9" to recent; only the accept below puts it first.
  EXPECT_EQ(native["recent"].size(), 1u);
  const Json accepted = api().accept_document(path("new.psf9"));
  // The accepted open took its own lock, so the window's lock on "old.json" is released.
  EXPECT_FALSE(fs::exists(lock_of("old.json")));
  EXPECT_EQ(accepted["recent"][0]["path"], path("new.psf9"));
  EXPECT_EQ(accepted["recent"][1]["path"], path("old.json"));
}

TEST_F(DocsFixture, OpenOfAMissingPathForgetsIt) {
  api().save_data_to_path(DOC_A, path("A.psf9"), nullptr);
  api().update_recent_files(path("gone.psf9"));
  const Json answer = api().load_data_from_path(path("gone.psf9"));
  std::vector<std::string> keys;
  for (const auto& [k, v] : answer.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "message", "config", "recent"}));
  EXPECT_EQ(answer["status"], "not_found");
  EXPECT_EQ(answer["message"], "File not found");
  // The missing path is dropped from recent_files and from last_opened, and "A.psf9" stays listed.
  EXPECT_EQ(answer["config"]["recent_files"], Json::array({path("A.psf9")}));
  EXPECT_EQ(answer["config"]["last_opened"], nullptr);
  EXPECT_EQ(answer["recent"].size(), 1u);
  EXPECT_TRUE(locked_by_us("A.psf9"));
  EXPECT_FALSE(fs::exists(lock_of("gone.psf9")));
  // A path that is not text throws out of load_data_from_path instead of answering: that check
  // comes before the try.
  EXPECT_THROW(api().load_data_from_path(nullptr), std::exception);
}

TEST_F(DocsFixture, StaleLockOfADeadProcessIsTakenOver) {
  doc_store::write_document(path("S.psf9"), DOC_NEW);
  // The lock file names process id 0, and the open takes it over as its own.
  write_bytes(lock_of("S.psf9"), testing::lock_bytes(0));
  EXPECT_EQ(api().load_data_from_path(path("S.psf9"))["status"], "success");
  EXPECT_TRUE(locked_by_us("S.psf9"));
}

// ---- Dialogs ---------------------------------------------------------------

TEST_F(DocsFixture, CancelledDialogsAnswerNullAndTouchNothing) {
  const std::string before = read_bytes(settings_file());
  // An empty list and a list holding one empty path both count as cancelled; each call answers
  // null.
  window().push_dialog_answer({});
  EXPECT_TRUE(api().save_file_as_dialog(DOC_A, "A").is_null());
  window().push_dialog_answer({""});
  EXPECT_TRUE(api().save_template_dialog(DOC_A, "A").is_null());
  window().push_dialog_answer({});
  EXPECT_TRUE(api().open_file_dialog().is_null());
  EXPECT_EQ(read_bytes(settings_file()), before);
  // Nothing was written into the document folder, and the window still names no document.
  EXPECT_TRUE(fs::is_empty(doc("")));
  EXPECT_EQ(api().window_document_path(), std::nullopt);
}

struct ProposalCase {
  Json suggested;
  const char* save;
  const char* tmpl;
};

TEST_F(DocsFixture, DialogsProposeCleanNamesAndTheirFilters) {
  const ProposalCase cases[] = {
      {nullptr, "SF9 section.psf9", "SF9 Template.psf9"},
      {"", "SF9 section.psf9", "SF9 Template.psf9"},
      {"?:*", "SF9 section.psf9", "SF9 Template.psf9"},
      {"Rizal.psf9", "Rizal.psf9", "Rizal.psf9"},
      {"Grade 7 / Sto. Niño", "Grade 7  Sto. Niño.psf9", "Grade 7  Sto. Niño.psf9"},
  };
  for (const auto& c : cases) {
    api().save_file_as_dialog(DOC_A, c.suggested);
    api().save_template_dialog(DOC_A, c.suggested);
  }
  api().open_file_dialog();
  const auto asked = window().dialogs();
  // Two dialogs per case, the save-as first and then the template, plus the one open at the end;
  // the index arithmetic below depends on that order.
  ASSERT_EQ(asked.size(), 2 * std::size(cases) + 1);
  const std::vector<std::string> save_filters{"Parvela SF9 Report Cards (*.psf9)", "All files (*.*)"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(asked[2 * i].kind, DialogKind::Save);
    EXPECT_EQ(asked[2 * i].suggested_name, cases[i].save);
    EXPECT_EQ(asked[2 * i].filters, save_filters);
    EXPECT_EQ(asked[2 * i + 1].suggested_name, cases[i].tmpl);
    EXPECT_EQ(asked[2 * i + 1].filters, save_filters);
  }
  EXPECT_EQ(asked.back().kind, DialogKind::Open);
  EXPECT_EQ(asked.back().filters,
            (std::vector<std::string>{"Parvela SF9 Report Cards (*.psf9;*.parvela-sf9;*.json)",
                                      "Parvela AI SF9 Sections (*.parvela-sf9;*.json)", "All files (*.*)"}));
}

struct ChosenCase {
  const char* chosen;
  const char* written;
};

TEST_F(DocsFixture, SaveAsAppendsTheExtension) {
  const ChosenCase cases[] = {
      {"Rizal", "Rizal.psf9"},
      {"Rizal.PSF9", "Rizal.PSF9"},
      {"Rizal.json", "Rizal.json.psf9"},
  };
  for (const auto& c : cases) {
    window().push_dialog_answer({path(c.chosen)});
    const Json answer = api().save_file_as_dialog(DOC_A, "x");
    EXPECT_EQ(answer["status"], "success") << c.chosen;
    EXPECT_EQ(answer["filepath"], path(c.written)) << c.chosen;
    EXPECT_EQ(doc_store::read_any(path(c.written)).second, DOC_A) << c.chosen;
  }
}

TEST_F(DocsFixture, AppendedNameOfAnExistingFileAsksBeforeReplacing) {
  doc_store::write_document(path("Rizal.psf9"), DOC_A);
  const std::string original = read_bytes(doc("Rizal.psf9"));

  window().push_dialog_answer({path("Rizal")});
  // Refusing the replace question answers null, leaves the existing file's bytes unchanged and
  // takes no lock.
  window().push_confirm_answer(false);
  EXPECT_TRUE(api().save_file_as_dialog(DOC_NEW, "x").is_null());
  EXPECT_EQ(read_bytes(doc("Rizal.psf9")), original);
  EXPECT_FALSE(fs::exists(lock_of("Rizal.psf9")));
  ASSERT_EQ(window().confirmations().size(), 1u);
  EXPECT_EQ(window().confirmations()[0].first, "Replace File");
  EXPECT_EQ(window().confirmations()[0].second, "\"Rizal.psf9\" already exists.\n\nDo you want to replace it?");

  window().push_dialog_answer({path("Rizal")});
  window().push_confirm_answer(true);
  EXPECT_EQ(api().save_file_as_dialog(DOC_NEW, "x")["status"], "success");
  EXPECT_EQ(doc_store::read_any(path("Rizal.psf9")).second, DOC_NEW);

  // A name that already ends in the extension was confirmed by the dialog itself.
  window().push_dialog_answer({path("Rizal.psf9")});
  // Only the appended name was asked about, so the count of confirmations stays at two.
  EXPECT_EQ(api().save_file_as_dialog(DOC_A, "x")["status"], "success");
  EXPECT_EQ(window().confirmations().size(), 2u);
}

#ifndef _WIN32
// On Linux a backslash is a letter of the file name, so the question names
// the whole file, not the text after the backslash.
TEST_F(DocsFixture, ReplaceQuestionNamesAFileWithABackslashWhole) {
  // The backslash is part of the file name here, not a folder separator.
  doc_store::write_document(path("6\\Rizal.psf9"), DOC_A);
  window().push_dialog_answer({path("6\\Rizal")});
  window().push_confirm_answer(false);
  EXPECT_TRUE(api().save_file_as_dialog(DOC_NEW, "x").is_null());
  ASSERT_EQ(window().confirmations().size(), 1u);
  EXPECT_EQ(window().confirmations()[0].second, "\"6\\Rizal.psf9\" already exists.\n\nDo you want to replace it?");
}
#endif

TEST_F(DocsFixture, OpenDialogOpensTheFirstChosenPath) {
  doc_store::write_document(path("one.psf9"), DOC_A);
  // Only the first chosen path is read, and it waits as the pending open until the page accepts
  // it.
  window().push_dialog_answer({path("one.psf9"), path("two.psf9")});
  const Json answer = api().open_file_dialog();
  EXPECT_EQ(answer["status"], "success");
  EXPECT_EQ(answer["content"], DOC_A);
  EXPECT_EQ(api().pending_open()->path, path("one.psf9"));
  EXPECT_EQ(api().accept_document(path("one.psf9"))["status"], "success");
  EXPECT_EQ(api().window_document_path(), path("one.psf9"));
}

TEST_F(DocsFixture, TemplateDoesNotMoveTheLockOrTheRecentFiles) {
  api().save_data_to_path(DOC_A, path("A.psf9"), nullptr);
  const std::string settings_before = read_bytes(settings_file());
  window().push_dialog_answer({path("T")});
  const Json answer = api().save_template_dialog("{\"t\":1}", "T");
  // A template answers only status and filepath: it neither touches the settings nor moves the
  // window, and its lock is given back after the write.
  EXPECT_EQ(answer, (Json{{"status", "success"}, {"filepath", path("T.psf9")}}));
  EXPECT_EQ(doc_store::read_any(path("T.psf9")).second, "{\"t\":1}");
  EXPECT_EQ(read_bytes(settings_file()), settings_before);
  EXPECT_EQ(api().window_document_path(), path("A.psf9"));
  EXPECT_FALSE(fs::exists(lock_of("T.psf9")));

  // The open document under another spelling of its path is still refused.
  window().push_dialog_answer({(doc("") / "." / "A.psf9").string()});
  EXPECT_EQ(api().save_template_dialog("{}", "A")["message"],
            "That is the section you have open. Save the template under a different name.");
}

// Bridge calls run on several threads at once: however saves and opens of two
// documents interleave, the window ends holding exactly the lock of the
// document it names.
TEST_F(DocsFixture, ConcurrentSavesAndOpensLeaveOneLock) {
  api().save_data_to_path(DOC_A, path("A.psf9"), nullptr);
  api().save_data_to_path(DOC_NEW, path("B.psf9"), nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([this, i] {
      // Odd-numbered threads work on "A.psf9" and even-numbered ones on "B.psf9", so saves and
      // opens of both documents interleave.
      const std::string target = path(i % 2 ? "A.psf9" : "B.psf9");
      for (int round = 0; round < 10; ++round) {
        if (round % 2) {
          // Another thread's open may replace this one before the verdict.
          api().load_data_from_path(target);
          // This accept may answer NOT_WAITING when another thread's open replaced this one first;
          // only the final lock state is checked.
          api().accept_document(target);
        } else
          api().save_data_to_path(i % 2 ? DOC_A : DOC_NEW, target, nullptr);
      }
    });
  }
  for (auto& t : threads) t.join();
  // Refusing both paths drops any open still waiting and gives back the lock it took, leaving only
  // the window's own lock.
  api().refuse_document(path("A.psf9"));  // whichever open still waits
  api().refuse_document(path("B.psf9"));
  const auto current = api().window_document_path();
  ASSERT_TRUE(current);
  const bool a_is_current = *current == path("A.psf9");
  EXPECT_TRUE(a_is_current || *current == path("B.psf9"));
  // Exactly one lock remains, on the document the window names, and the other document has no lock
  // file.
  EXPECT_TRUE(locked_by_us(a_is_current ? "A.psf9" : "B.psf9"));
  EXPECT_FALSE(fs::exists(lock_of(a_is_current ? "B.psf9" : "A.psf9")));
}

}  // namespace
}  // namespace sf9::logic
