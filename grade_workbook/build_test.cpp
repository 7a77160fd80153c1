// The export entry: sheets in order, odd payload shapes, the kind check and
// the C face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/system/c_face.h"
#include "base/json/json_value.h"
#include "grade_workbook/grade_workbook.h"
#include "test_support.h"

namespace sf9::grade_workbook {
namespace {

using testing::J;
using testing::member;
using testing::unzip;

// Reads the tab names in order from workbook.xml; 13 is the length of <sheet name=", so begin
// points at the name's first character.
std::vector<std::string> sheet_names(const std::string& xlsx) {
  const std::string workbook = member(xlsx, "xl/workbook.xml");
  std::vector<std::string> names;
  // Each search restarts one past the last match, so every <sheet entry is found, in order.
  for (std::size_t at = workbook.find("<sheet name=\""); at != std::string::npos;
       at = workbook.find("<sheet name=\"", at + 1)) {
    const std::size_t begin = at + 13;
    names.push_back(workbook.substr(begin, workbook.find('"', begin) - begin));
  }
  return names;
}

// Exactly four periods make quarters. A text counts its characters and a map its entries, while
// [], 0, a missing list or a payload that is no map fall back to three terms.
TEST(WorkbookBuild, SheetNamesFollowThePeriods) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"({"section": {"periods": ["1","2","3","4"]}})",
       {"Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4", "Final", "Attendance"}},
      {R"({"section": {"periods": ["a","b","c","d","e"]}})",
       {"Term 1", "Term 2", "Term 3", "Term 4", "Term 5", "Final", "Attendance"}},
      {R"({"section": {}})", {"Term 1", "Term 2", "Term 3", "Final", "Attendance"}},
      {R"({"section": {"periods": []}})", {"Term 1", "Term 2", "Term 3", "Final", "Attendance"}},
      {R"({"section": {"periods": 0}})", {"Term 1", "Term 2", "Term 3", "Final", "Attendance"}},
      {R"({"section": {"periods": ["1","2"]}})", {"Term 1", "Term 2", "Final", "Attendance"}},
      {R"({"section": {"periods": "abcd"}})", {"Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4", "Final", "Attendance"}},
      {R"({"section": {"periods": {"x": 1}}})", {"Term 1", "Final", "Attendance"}},
      {"[]", {"Term 1", "Term 2", "Term 3", "Final", "Attendance"}},
  };
  // Any failing case is reported with its payload text.
  for (const auto& [json, expected] : cases) EXPECT_EQ(sheet_names(build("grades", J(json))), expected) << json;
}

// Sheet files are numbered in sheet order, so with four quarters sheet5 is Final and sheet6 is
// Attendance; only the first tab is selected.
TEST(WorkbookBuild, TitlesNameTheirSheets) {
  const std::string xlsx = build("grades", J(R"({"section": {"periods": [1,2,3,4]}})"));
  EXPECT_NE(member(xlsx, "xl/worksheets/sheet1.xml").find("SF9 grades \u2014 Quarter 1"), std::string::npos);
  EXPECT_NE(member(xlsx, "xl/worksheets/sheet4.xml").find("SF9 grades \u2014 Quarter 4"), std::string::npos);
  EXPECT_NE(member(xlsx, "xl/worksheets/sheet5.xml").find("SF9 final grades"), std::string::npos);
  EXPECT_NE(member(xlsx, "xl/worksheets/sheet6.xml").find("SF9 attendance"), std::string::npos);
  // tabSelected marks the tab that is open on load, and it appears on the first sheet only.
  EXPECT_NE(member(xlsx, "xl/worksheets/sheet1.xml").find("tabSelected=\"1\""), std::string::npos);
  EXPECT_EQ(member(xlsx, "xl/worksheets/sheet2.xml").find("tabSelected"), std::string::npos);
}

// Non-map entries are dropped before numbering, so "First" is learner 1 on row 6, "Second" is
// learner 2 on row 7, and there is no eighth row.
TEST(WorkbookBuild, LearnerNumbersCountMapsOnly) {
  const std::string xlsx =
      build("grades", J(R"({"learners": ["a text", {"name": "First"}, 7, null, {"name": "Second"}]})"));
  const std::string sheet = member(xlsx, "xl/worksheets/sheet1.xml");
  // On a term sheet, learner rows start at row 6, with the number in column A and the name as
  // inline text in column B.
  EXPECT_NE(sheet.find(R"(<c r="A6" s="6"><v>1</v></c><c r="B6" s="7" t="inlineStr"><is><t xml:space="preserve">First</t>)"),
            std::string::npos);
  EXPECT_NE(sheet.find(R"(<c r="A7" s="6"><v>2</v></c><c r="B7" s="7" t="inlineStr"><is><t xml:space="preserve">Second</t>)"),
            std::string::npos);
  EXPECT_EQ(sheet.find("<row r=\"8\""), std::string::npos);
}

// Two builds of one payload must match byte for byte, so nothing in the package may vary between
// runs.
TEST(WorkbookBuild, TwoExportsOfOnePayloadAreIdentical) {
  const auto payload = J(R"({"section": {"periods": [1,2,3,4], "months": ["Jun"]},
      "learners": [{"name": "A", "rows": [{"label": "Math", "terms": [90]}], "attendance": {"days": [20]}}]})");
  EXPECT_EQ(build("grades", payload), build("grades", payload));
}

TEST(WorkbookBuild, RefusesOtherKinds) {
  // The kind must equal "grades" exactly: a different case, a trailing space and the empty text
  // are all refused, and the message quotes the kind as given.
  for (const char* kind : {"card", "", "Grades", "grades "}) {
    try {
      build(kind, J("{}"));
      ADD_FAILURE() << kind;
    } catch (const ExportError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot export '" + std::string(kind) + "'.");
    }
  }
}

// Shapes the page never sends but a damaged document might: each exports.
TEST(WorkbookBuild, OddShapesThatExport) {
  // Each of these must export; a package with at least eight members counts here as a whole
  // workbook.
  const char* payloads[] = {
      "null",
      "7",
      R"("text")",
      R"({"section": null, "learners": null})",
      R"({"section": [], "learners": {}})",
      R"({"learners": "abc"})",
      R"({"section": {"months": "JJA", "periods": false}, "learners": []})",
      R"({"learners": [{"rows": "ab"}]})",
      R"({"learners": [{"rows": [null, 7, "x", {"terms": null, "final": [1]}]}]})",
      R"({"learners": [{"rows": [{"terms": {}, "final": {"a": 1}}]}]})",
      R"({"learners": [{"rows": [{"terms": "9"}]}]})",
      R"({"learners": [{"name": ["<b>x</b>"], "sex": {"a": 1}, "lrn": [1], "ga": "A+", "ga_remark": true}]})",
      R"({"learners": [{"attendance": [1, 2]}, {"attendance": {"present": null, "totals": 5}}]})",
      R"({"section": {"months": ["Jun"]}, "learners": [{"attendance": {"days": "2", "present": {}}}]})",
      R"({"section": {"months": []}, "learners": [{"attendance": {"days": 5, "present": true}}]})",
      R"({"learners": [{"name": "\u0000\u0001bad\u001f\uffff\ud800", "rows": [{"label": "\u000b", "terms": ["\u0002"]}]}]})",
      R"({"learners": [{"rows": [{"terms": ["inf", "nan", "1e400", "-Infinity"]}]}]})",
  };
  for (const char* json : payloads) {
    try {
      const std::string xlsx = build("grades", J(json));
      EXPECT_GE(unzip(xlsx).size(), 8u) << json;
    } catch (const std::exception& e) {
      // Any exception, export error or not, fails the case.
      ADD_FAILURE() << json << ": " << e.what();
    }
  }
}

TEST(WorkbookBuild, ForbiddenCharactersAreDroppedFromCellText) {
  const std::string xlsx = build("grades", J(R"({"learners": [{"name": "A\u0001n\u001fa\uffff", "sex": "\u0000F"}]})"));
  const std::string sheet = member(xlsx, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find(R"(<t xml:space="preserve">Ana</t>)"), std::string::npos);
  EXPECT_NE(sheet.find(R"(<t xml:space="preserve">F</t>)"), std::string::npos);
}

// Shapes that cannot be read: each stops the export with a sentence that says where.
TEST(WorkbookBuild, OddShapesThatFail) {
  // Each message names the place by its reading path (the payload, the section, or a learner's
  // number and area number) and then the kind of value found.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"learners": 5})", "The payload's \"learners\" is a number where a list was expected."},
      {R"({"learners": true})", "The payload's \"learners\" is a boolean where a list was expected."},
      {R"({"learners": false})", "The payload's \"learners\" is a boolean where a list was expected."},
      {R"({"section": {"periods": 3}})", "The section's \"periods\" is a number where a list was expected."},
      {R"({"section": {"periods": true}})", "The section's \"periods\" is a boolean where a list was expected."},
      {R"({"section": {"months": 12}})", "The section's \"months\" is a number where a list was expected."},
      {R"({"learners": [{"rows": 5}]})", "Learner 1's \"rows\" is a number where a list was expected."},
      {R"({"learners": [{}, {"rows": {"a": 1}}]})", "Learner 2's \"rows\" is a map where a list was expected."},
      {R"({"learners": [{"rows": [{}]}, {"rows": 0}]})", "Learner 2's \"rows\" is a number where a list was expected."},
      {R"({"learners": [{"rows": [{"terms": 90}]}]})",
       "Learner 1's \"terms\" of area 1 is a number where a list was expected."},
      {R"({"learners": [{"rows": [{}, {"terms": {"0": 90}}]}]})",
       "Learner 1's \"terms\" of area 2 is a map with no entry 0 where a list was expected."},
      {R"({"section": {"months": ["Jun"]}, "learners": [{"attendance": {"days": 20}}]})",
       "Learner 1's attendance \"days\" is a number where a list was expected."},
      {R"({"section": {"months": ["Jun"]}, "learners": [{}, {"attendance": {"present": {"Jun": 20}}}]})",
       "Learner 2's attendance \"present\" is a map with no entry 0 where a list was expected."},
  };
  // Only an ExportError counts as the expected failure; any other exception escapes and fails the
  // test.
  for (const auto& [json, expected] : cases) {
    try {
      build("grades", J(json));
      ADD_FAILURE() << json << " exported";
    } catch (const ExportError& e) {
      EXPECT_EQ(std::string(e.what()), expected) << json;
    }
  }
}

// The C face returns 0 and the bytes on success, or 1 and the failure's text otherwise; each out
// buffer is given back through sf9_grade_workbook_free.
TEST(WorkbookCFace, AnswersBytesOrTheFailuresText) {
  const std::string json = R"({"section": {"class": {"grade": "7"}}})";
  // out and len are reused across calls, and each buffer is freed before the next call writes a
  // new one.
  char* out = nullptr;
  std::size_t len = 0;
  ASSERT_EQ(sf9_grade_workbook_build("grades", json.data(), json.size(), &out, &len), 0);
  // The bytes, read by length rather than up to a NUL, match the C++ entry exactly.
  EXPECT_EQ(std::string(out, len), build("grades", J(json)));
  sf9_grade_workbook_free(out);

  // With only a grade of 7, the name is "SF9 Grade 7 - Grades".
  ASSERT_EQ(sf9_grade_workbook_export_name("grades", json.data(), json.size(), &out, &len), 0);
  EXPECT_EQ(std::string(out, len), "SF9 Grade 7 - Grades");
  sf9_grade_workbook_free(out);

  // An unknown kind gives 1 and the same sentence that build throws.
  ASSERT_EQ(sf9_grade_workbook_build("card", json.data(), json.size(), &out, &len), 1);
  EXPECT_EQ(std::string(out, len), "Cannot export 'card'.");
  sf9_grade_workbook_free(out);

  // An unclosed object fails in the JSON parse, before build is reached.
  const std::string broken = "{";
  ASSERT_EQ(sf9_grade_workbook_build("grades", broken.data(), broken.size(), &out, &len), 1);
  EXPECT_NE(std::string(out, len).find("invalid JSON"), std::string::npos);
  sf9_grade_workbook_free(out);

  // The reported face version equals the compile-time SF9_FACE_VERSION.
  EXPECT_EQ(sf9_grade_workbook_face_version(), SF9_FACE_VERSION);
}

}  // namespace
}  // namespace sf9::grade_workbook

namespace sf9::grade_workbook {
namespace {

// Gives n copies of item inside brackets; for example, list_of(3, "{}") gives "[{},{},{}]".
std::string list_of(std::size_t n, const std::string& item) {
  std::string out = "[";
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out + "]";
}

// A payload beyond what a section holds is refused with a sentence before any
// sheet is built, however the export reads its lists; one at the bounds is
// exported.
TEST(WorkbookBuild, PayloadBeyondASectionIsRefused) {
  // The common start of every refusal; the counts follow with thousands separators.
  const std::string refused = "The grades cannot be exported: the section has ";
  const struct {
    const char* what;
    std::string payload;
    std::string sentence;  // empty: exported
  } cases[] = {
      {"learners", R"({"learners": )" + list_of(1001, "{}") + "}",
       refused + "1,001 learners, and a section holds at most 1,000."},
      {"entries that are no learner count too", R"({"learners": )" + list_of(10000, "0") + "}",
       refused + "10,000 learners, and a section holds at most 1,000."},
      {"periods", R"({"section": {"periods": )" + list_of(20000, "\"P\"") + "}}",
       refused + "20,000 grading periods, and a section holds at most 12."},
      {"periods as a text", R"({"section": {"periods": ")" + std::string(13, 'P') + "\"}}",
       refused + "13 grading periods, and a section holds at most 12."},
      {"areas of a later learner", R"({"learners": [{}, {"rows": )" + list_of(51, "{}") + "}]}",
       refused + "51 learning areas, and a section holds at most 50."},
      {"at every bound", R"({"section": {"periods": )" + list_of(12, "\"P\"") + R"(}, "learners": [{"rows": )" +
                             list_of(50, "{}") + "}," + list_of(999, "{}").substr(1) + "}",
       ""},
  };
  // The "at every bound" payload has 12 periods and 1,000 learners: the first learner carries 50
  // rows, and substr(1) drops the second list's bracket so its 999 maps join the same array.
  for (const auto& c : cases) {
    const base::JsonValue payload = J(c.payload);
    if (c.sentence.empty()) {
      // 12 term sheets plus Final and Attendance make 14.
      EXPECT_EQ(sheet_names(build("grades", payload)).size(), 14u) << c.what;
      continue;
    }
    // The 20,000-period case shows that the bound is checked on the count, before any of those
    // sheets would be built.
    try {
      build("grades", payload);
      ADD_FAILURE() << c.what << ": exported";
    } catch (const ExportError& e) {
      EXPECT_EQ(e.what(), c.sentence) << c.what;
    }
  }
}

}  // namespace
}  // namespace sf9::grade_workbook
