// build_output, export_output, read_sf1_dialog and read_sf1 over the real
// renderer, grade workbook export and register import, loaded from the
// core's folder as in the application.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/system/log.h"
#include "base/json/outside_json.h"
#include "logic/api.h"
#include "logic/bridge.h"
#include "logic/docs_fixture.h"
#include "logic/operations.h"
#include "logic/optional_libraries.h"

namespace sf9::logic::testing {
namespace {

// Test data is read from the source tree named by the SF9_SOURCE_DIR compile definition.
const fs::path SOURCE = SF9_SOURCE_DIR;

Json payload_file(const char* relative) { return Json::parse(read_bytes(SOURCE / relative)); }

std::vector<std::string> keys_of(const Json& answer) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : answer.items()) keys.push_back(key);
  return keys;
}

using Keys = std::vector<std::string>;

// Logging goes to a file after the fixture is set up, so each test can check log_text for what was
// or was not logged.
class OutputTest : public DocsFixture {
 public:
  void SetUp() override {
    DocsFixture::SetUp();
    log_to_file();
  }
};

// ---- build_output ------------------------------------------------------------

TEST_F(OutputTest, BuildOutputRefusesWhatIsNotAPrintOfCards) {
  struct Case {
    Json kind;
    Json payload;
    Json answer;
  };
  const Json map = Json::object();
  // The payload is tested before the kind, so "Card" with 7 answers bad_payload. Kind matching is
  // case-sensitive, and a kind that is not text is shown by its value: 5 as '5', null as 'None'.
  const std::vector<Case> cases = {
      {"card", Json::array(), {{"ok", false}, {"reason", "bad_payload"}, {"message", "There is nothing to print."}}},
      {"card", "text", {{"ok", false}, {"reason", "bad_payload"}, {"message", "There is nothing to print."}}},
      {"card", nullptr, {{"ok", false}, {"reason", "bad_payload"}, {"message", "There is nothing to print."}}},
      // The payload is looked at before the kind.
      {"Card", 7, {{"ok", false}, {"reason", "bad_payload"}, {"message", "There is nothing to print."}}},
      {"Card", map, {{"ok", false}, {"reason", "unknown_kind"}, {"message", "Cannot print 'Card'."}}},
      {"SET", map, {{"ok", false}, {"reason", "unknown_kind"}, {"message", "Cannot print 'SET'."}}},
      {"", map, {{"ok", false}, {"reason", "unknown_kind"}, {"message", "Cannot print ''."}}},
      {5, map, {{"ok", false}, {"reason", "unknown_kind"}, {"message", "Cannot print '5'."}}},
      {nullptr, map, {{"ok", false}, {"reason", "unknown_kind"}, {"message", "Cannot print 'None'."}}},
  };
  for (const Case& c : cases) {
    const Json answer = api().build_output(c.kind, c.payload);
    EXPECT_EQ(answer, c.answer) << c.kind << " " << c.payload;
    // Comparing key lists as well as values checks that the answer's members come in the expected
    // order.
    EXPECT_EQ(keys_of(answer), keys_of(c.answer));
  }
  // Refusals are answers, not failures, so nothing is logged.
  EXPECT_EQ(log_text(), "");
}

// "card" and "set" give the same answer for the same payload. The title joins grade, section and
// school year, with the section's space and slash dropped (" Narra/" becomes "Narra"), and an
// empty payload gives just "SF9".
TEST_F(OutputTest, BuildOutputAnswersTheCardsAndTheirNameForBothKinds) {
  const Json payload = payload_file("card_render/testdata/k10.json");
  const Json card = api().build_output("card", payload);
  ASSERT_EQ(card["ok"], true) << card;
  EXPECT_EQ(keys_of(card), (Keys{"ok", "html", "title"}));
  const std::string html = card["html"];
  EXPECT_TRUE(html.starts_with("<style>")) << html.substr(0, 40);
  EXPECT_NE(html.find("data-learner"), std::string::npos);
  EXPECT_EQ(api().build_output("set", payload), card);
  // The payload is passed on, never changed.
  EXPECT_EQ(payload, payload_file("card_render/testdata/k10.json"));

  const Json named = api().build_output(
      "card", Json::parse(R"({"section": {"class": {"grade": 7, "section": " Narra/", "school_year": "2024-2025"}}})"));
  EXPECT_EQ(named["title"], "SF9 Grade 7 Narra 2024-2025");
  EXPECT_EQ(api().build_output("card", Json::object())["title"], "SF9");
}

// ---- export_output -----------------------------------------------------------

TEST_F(OutputTest, ExportOutputRefusesBadPayloadsAndFormatsWithoutADialog) {
  struct Case {
    Json kind;
    Json fmt;
    Json payload;
    Json answer;
  };
  const Json map = Json::object();
  const Json nothing = {{"ok", false}, {"reason", "bad_payload"}, {"message", "There is nothing to export."}};
  auto format = [](const char* message) {
    return Json{{"ok", false}, {"reason", "unknown_format"}, {"message", message}};
  };
  // The payload is tested first, so a text payload answers bad_payload even with an unknown kind
  // and format. Kind and format must both match exactly and case-sensitively; in the message the
  // kind is unquoted and the format quoted, with null shown as 'None'.
  const std::vector<Case> cases = {
      {"grades", "xlsx", Json::array(), nothing},
      {"grades", "xlsx", nullptr, nothing},
      {"card", "csv", "text", nothing},
      {"grades", "csv", map, format("Cannot export grades as 'csv'.")},
      {"card", "xlsx", map, format("Cannot export card as 'xlsx'.")},
      {"Grades", "xlsx", map, format("Cannot export Grades as 'xlsx'.")},
      {"grades", "XLSX", map, format("Cannot export grades as 'XLSX'.")},
      {"grades", nullptr, map, format("Cannot export grades as 'None'.")},
      {5, "xlsx", map, format("Cannot export 5 as 'xlsx'.")},
  };
  for (const Case& c : cases) {
    const Json answer = api().export_output(c.kind, c.fmt, c.payload);
    EXPECT_EQ(answer, c.answer) << c.kind << " " << c.fmt;
    EXPECT_EQ(keys_of(answer), keys_of(c.answer));
  }
  // Every refusal returns before file_dialog is reached, so no dialog is ever asked for.
  EXPECT_TRUE(window().dialogs().empty());
}

TEST_F(OutputTest, ExportOutputWritesTheWorkbookWhereTheTeacherChose) {
  const Json payload = payload_file("grade_workbook/testdata/small.json");
  struct Case {
    std::string chosen;
    std::string written;
  };
  // The extension is compared without regard to case, so "Grades.XLSX" is kept as chosen.
  // "Grades.xls" is not the wanted extension, so ".xlsx" is appended to give "Grades.xls.xlsx".
  const std::vector<Case> cases = {
      {"Grades", "Grades.xlsx"},
      {"Grades.XLSX", "Grades.XLSX"},
      {"Grades.xls", "Grades.xls.xlsx"},
      {"Grades.xlsx", "Grades.xlsx"},
  };
  for (const Case& c : cases) {
    fresh();
    window().push_dialog_answer({path(c.chosen)});
    const Json answer = api().export_output("grades", "xlsx", payload);
    EXPECT_EQ(answer, (Json{{"ok", true}, {"path", path(c.written)}, {"message", "Saved " + c.written}})) << c.chosen;
    EXPECT_EQ(keys_of(answer), (Keys{"ok", "path", "message"}));
    // An .xlsx workbook is a zip archive, and zip archives begin with "PK".
    EXPECT_TRUE(read_bytes(doc(c.written)).starts_with("PK")) << c.written;
    // Nothing but the workbook is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "docs"), fs::directory_iterator()), 1);
    ASSERT_EQ(window().dialogs().size(), 1u);
    const FileDialogRequest asked = window().dialogs()[0];
    EXPECT_EQ(asked.kind, DialogKind::Save);
    // ALL_FILES_FILTER reaches the dialog as "All files (*.*)".
    EXPECT_EQ(asked.filters, (std::vector<std::string>{"Excel Workbook (*.xlsx)", "All files (*.*)"}));
    // Only the end is checked: the part before " - Grades.xlsx" comes from
    // grade_workbook_export_name and depends on the payload.
    EXPECT_TRUE(asked.suggested_name.ends_with(" - Grades.xlsx")) << asked.suggested_name;
    // No file existed under the written name, so no replacement was asked about.
    EXPECT_TRUE(window().confirmations().empty());
  }
}

// A dialog answer with no paths and one whose first path is empty both count as cancelled, and
// docs/ stays empty.
TEST_F(OutputTest, ExportOutputCancelledWritesNothing) {
  const Json payload = payload_file("grade_workbook/testdata/small.json");
  const Json cancelled = {{"ok", false}, {"reason", "cancelled"}};
  window().push_dialog_answer({});
  EXPECT_EQ(api().export_output("grades", "xlsx", payload), cancelled);
  window().push_dialog_answer({""});
  EXPECT_EQ(api().export_output("grades", "xlsx", payload), cancelled);
  EXPECT_EQ(fs::directory_iterator(root_ / "docs"), fs::directory_iterator());
}

TEST_F(OutputTest, ExportOutputAsksBeforeTheAppendedNameReplacesAFile) {
  const Json payload = payload_file("grade_workbook/testdata/small.json");
  write_bytes(doc("Grades.xlsx"), "earlier workbook");

  // "Grades" gains ".xlsx" and so would replace the earlier file. Refusing the confirmation makes
  // path_with_extension answer an empty path, export_output answers cancelled, and the earlier
  // bytes remain.
  window().push_dialog_answer({path("Grades")});
  window().push_confirm_answer(false);
  EXPECT_EQ(api().export_output("grades", "xlsx", payload), (Json{{"ok", false}, {"reason", "cancelled"}}));
  EXPECT_EQ(read_bytes(doc("Grades.xlsx")), "earlier workbook");
  ASSERT_EQ(window().confirmations().size(), 1u);
  EXPECT_EQ(window().confirmations()[0],
            (std::pair<std::string, std::string>{"Replace File",
                                                 "\"Grades.xlsx\" already exists.\n\nDo you want to replace it?"}));

  window().push_dialog_answer({path("Grades")});
  window().push_confirm_answer(true);
  EXPECT_EQ(api().export_output("grades", "xlsx", payload)["ok"], true);
  EXPECT_TRUE(read_bytes(doc("Grades.xlsx")).starts_with("PK"));

  // A name chosen with its extension was the dialog's own question.
  window().push_dialog_answer({path("Grades.xlsx")});
  EXPECT_EQ(api().export_output("grades", "xlsx", payload)["ok"], true);
  EXPECT_EQ(window().confirmations().size(), 2u);
}

TEST_F(OutputTest, ExportOutputFailuresAnswerErrorAndKeepTheEarlierFile) {
  const Json payload = payload_file("grade_workbook/testdata/small.json");
  write_bytes(doc("kept.xlsx"), "earlier workbook");
  struct Case {
    std::string chosen;
    std::string message_part;
  };
  // A missing folder fails in the write. The path with a NUL makes export_output throw before
  // anything is written. A path ending in a slash also fails; its empty message part matches any
  // message.
  const std::vector<Case> cases = {
      // The teacher reads what happened; the system's words are in the log.
      {path("no such folder/Grades.xlsx"), "The file or its folder is not there any more"},
      {path("kept.xlsx") + std::string(1, '\0') + "x.xlsx", "NUL"},
      {(root_ / "docs").string() + ".xlsx/", ""},
  };
  for (const Case& c : cases) {
    window().push_dialog_answer({c.chosen});
    const Json answer = api().export_output("grades", "xlsx", payload);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["reason"], "error");
    EXPECT_NE(answer["message"].get<std::string>().find(c.message_part), std::string::npos) << answer;
  }
  // All three failures leave the earlier workbook byte for byte.
  EXPECT_EQ(read_bytes(doc("kept.xlsx")), "earlier workbook");
  // The log entry names the call with its arguments quoted as 'grades' and 'xlsx' and carries a
  // trace.
  EXPECT_NE(log_text().find(" ERROR sf9: export_output('grades', 'xlsx') failed\nTraceback: "), std::string::npos)
      << log_text();
  // The system's own error text reaches the log, while the teacher sees the plainer sentence
  // checked above.
  EXPECT_NE(log_text().find("No such file or directory"), std::string::npos) << log_text();
}

TEST_F(OutputTest, ExportOutputBuildFailureShowsNoDialog) {
  // Periods that are not a list cannot be counted: the export fails before any dialog.
  const Json payload = Json::parse(R"({"section": {"periods": 5}, "learners": []})");
  // grade_workbook_build runs before file_dialog, so a payload it cannot build fails without a
  // dialog.
  const Json answer = api().export_output("grades", "xlsx", payload);
  EXPECT_EQ(answer["reason"], "error") << answer;
  EXPECT_TRUE(window().dialogs().empty());
}

// ---- read_sf1 ----------------------------------------------------------------

// The register's answer as it is, then its path, then the notes of the same
// reading (here the fixture's 14- and 6-digit LRNs, two unwritten sexes and
// three against their block; the School Form 2 has no LRN column and no SEX
// caption).
TEST_F(OutputTest, ReadSf1AnswersTheRegisterWithItsPathAndNotesAdded) {
  // The notes expected from the sf1 fixtures, one object per flagged row; sex_cell appears only
  // when the cell holds a written sex.
  const Json sf1_notes = Json::parse(
      R"([{"row":8,"lrn_digits":14,"sex_from_block":false},{"row":9,"lrn_digits":6,"sex_from_block":false},)"
      R"({"row":12,"lrn_digits":12,"sex_from_block":false,"sex_cell":"f"},)"
      R"({"row":13,"lrn_digits":12,"sex_from_block":false,"sex_cell":"Female"},)"
      R"({"row":14,"lrn_digits":12,"sex_from_block":true},)"
      R"({"row":43,"lrn_digits":12,"sex_from_block":false,"sex_cell":"M"},)"
      R"({"row":44,"lrn_digits":12,"sex_from_block":true}])");
  // Each fixture has a sibling .json holding the register's answer. read_sf1 adds filepath,
  // filename and notes, and notes must come last.
  for (const char* fixture : {"sf1.xlsx", "sf2.xls", "sf1.xlsm"}) {
    const fs::path file = SOURCE / "register_import/testdata" / fixture;
    const Json answer = api().read_sf1(file.string());
    Json expected = Json::parse(read_bytes(file.string() + ".json"));
    expected["filepath"] = file.string();
    expected["filename"] = fixture;
    // Every sf2.xls learner row gets a note with lrn_digits 0 and sex_from_block false.
    if (std::string(fixture) == "sf2.xls") {
      expected["notes"] = Json::array();
      for (const Json& l : expected["learners"]) expected["notes"].push_back({{"row", l["row"]}, {"lrn_digits", 0}, {"sex_from_block", false}});
    } else {
      expected["notes"] = sf1_notes;
    }
    EXPECT_EQ(answer, expected) << fixture;
    EXPECT_EQ(keys_of(answer), keys_of(expected));
    EXPECT_EQ(keys_of(answer).back(), "notes");
  }
}

// Refusals carry ok and message with no reason member, and they are not logged.
TEST_F(OutputTest, ReadSf1RefusalsCarryTheSentenceWithoutReason) {
  write_bytes(doc("notes.txt"), "hello");
  write_bytes(doc("broken.xlsx"), "not a zip");
  struct Case {
    Json path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {path("notes.txt"), "That is not a spreadsheet. Choose the .xls, .xlsx or .xlsm register that LIS gave you."},
      {path("missing.xlsx"), "That file could not be opened as a spreadsheet: No such file"},
      {path("broken.xlsx"), "That file could not be opened as a spreadsheet: Not a zip archive"},
      // Cut at the NUL it would name notes.txt; it names nothing.
      {path("notes.txt") + std::string(1, '\0') + ".xlsx",
       "That file could not be opened as a spreadsheet: No such file"},
  };
  for (const Case& c : cases) {
    const Json answer = api().read_sf1(c.path);
    EXPECT_EQ(answer, (Json{{"ok", false}, {"message", c.message}})) << c.path;
    EXPECT_EQ(keys_of(answer), (Keys{"ok", "message"}));
  }
  EXPECT_EQ(log_text(), "");
}

// A null path is not a refusal: it is logged as read_sf1(None) and answered with the "could not be
// read" sentence.
TEST_F(OutputTest, ReadSf1OtherFailuresAreLoggedAndAnsweredAsUnreadable) {
  const Json answer = api().read_sf1(nullptr);
  EXPECT_EQ(answer, (Json{{"ok", false},
                          {"message", "That register could not be read: the register's path must be a text, not null"}}));
  EXPECT_NE(log_text().find(" ERROR sf9: read_sf1(None) failed\nTraceback: "), std::string::npos) << log_text();
}

// The dialog opens files rather than saving them and offers the register filter first. A chosen
// file is answered exactly as read_sf1 answers for that path.
TEST_F(OutputTest, ReadSf1DialogReadsTheChosenFileOrAnswersCancelled) {
  window().push_dialog_answer({});
  const Json cancelled = api().read_sf1_dialog();
  EXPECT_EQ(cancelled, (Json{{"ok", false}, {"reason", "cancelled"}}));
  ASSERT_EQ(window().dialogs().size(), 1u);
  EXPECT_EQ(window().dialogs()[0].kind, DialogKind::Open);
  EXPECT_EQ(window().dialogs()[0].filters,
            (std::vector<std::string>{"DepEd School Form 1 or 2 (*.xls;*.xlsx;*.xlsm)", "All files (*.*)"}));

  const std::string file = (SOURCE / "register_import/testdata/sf2.xlsx").string();
  window().push_dialog_answer({file});
  EXPECT_EQ(api().read_sf1_dialog(), api().read_sf1(file));
}

// ---- the bridge --------------------------------------------------------------

TEST_F(OutputTest, TheFourOperationsAreBridgeOperations) {
  // Each of the four is registered by name; export_output is registered to take exactly three
  // arguments, so calling it with two throws BridgeCallError.
  const std::vector<std::string> names = operation_names();
  for (const char* name : {"build_output", "export_output", "read_sf1_dialog", "read_sf1"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_EQ(call_operation(api(), "build_output", {"card", Json::array()})["reason"], "bad_payload");
  EXPECT_THROW(call_operation(api(), "export_output", {"grades", "xlsx"}), BridgeCallError);
}

// The page's own text of a payload prints what its value prints, however it
// is written; a text the bridge reads into values prints the same way.
TEST_F(OutputTest, ThePagesTextOfAPayloadPrintsAsItsValue) {
  // A separate Api behind an ApiBridge lets the bridge's reading of text be compared with direct
  // calls.
  auto api = std::make_shared<Api>(*toolkit_, resources_);
  ApiBridge bridge(api);
  const std::string k10 = read_bytes(SOURCE / "card_render/testdata/k10.json");
  const std::vector<std::string> payloads = {
      k10,
      R"({"section": {"class": {"grade": 1}}, "sect\u0069on": {"class": {"grade": 7, "section": "Narra", "school_year": "2024-2025"}}})",
      R"( { "section" : { "class" : { "grade" : 7.0, "section" : "Narra\/\u00d1" } } } )",
      R"({"section": {"class": {"grade": 7, "section": "lone \ud800 half"}}})",  // read into values
      R"({"learners": []})", "[]", "\"text\"", "null",
  };
  for (const std::string& payload : payloads) {
    // Each payload is placed inside the text of an argument array, as the page would send it.
    const BridgeReply reply = bridge.call("build_output", "[\"card\", " + payload + "]");
    ASSERT_TRUE(reply.ok) << reply.text;
    // The bridge's answer must equal a direct call on the payload as parse_outside_json reads it.
    EXPECT_EQ(Json::parse(reply.text), api->build_output("card", base::parse_outside_json(payload))) << payload;
  }
  EXPECT_EQ(Json::parse(bridge.call("build_output", "[\"card\", " + payloads[1] + "]").text)["title"], "SF9 Grade 7 Narra 2024-2025");
}

// ---- art ---------------------------------------------------------------------

TEST_F(OutputTest, RendererArtIsADataUriOrEmpty) {
  // Known art comes back as a base64 WebP data URI; an unknown or empty name gives an empty
  // string.
  EXPECT_TRUE(renderer_art_data_uri("deped").starts_with("data:image/webp;base64,"));
  EXPECT_EQ(renderer_art_data_uri("nothing"), "");
  EXPECT_EQ(renderer_art_data_uri(""), "");
}

}  // namespace
}  // namespace sf9::logic::testing
