/*
 * Checks the workbook's value rules against tables of JSON payloads: each case parses its text
 * with J, runs one conversion and compares the result with the expected cell value or text. Every
 * table streams its input JSON into the failure message, so a failing row names itself. The cases
 * pin the edges where these rules differ from plain parsing: whole floats, huge integers,
 * underflow and overflow, untrimmed text, falsy values and characters XML cannot carry.
 */
#include <gtest/gtest.h>

#include "grade_workbook/grade_workbook.h"
#include "grade_workbook/values.h"
#include "test_support.h"

namespace sf9::grade_workbook {
namespace {

using testing::J;

// The defaulted == of CellValue compares kind, flag, number and text, so a Float 90.0 never equals
// an Int "90" here.
struct NumCase {
  const char* json;
  CellValue expected;
};

TEST(WorkbookNum, TurnsPayloadValuesIntoCellValues) {
  // Whole floats become integers: 1e300 becomes the exact decimal digits of that double. Text is
  // trimmed only to read a number, so " 89.50 " gives 89.5 while " x " stays as written. "1e-400"
  // reads as zero, "1e-310" stays a tiny real, and "1e400" stays text.
  const NumCase cases[] = {
      {"null", CellValue::none()},
      {R"("")", CellValue::none()},
      {"true", CellValue::boolean(true)},
      {"false", CellValue::boolean(false)},
      {"0", CellValue::integer(0)},
      {"90", CellValue::integer(90)},
      {"-7", CellValue::integer(-7)},
      {"123456789012345678901234567890", CellValue::integer("123456789012345678901234567890")},
      {"90.0", CellValue::integer(90)},
      {"-0.0", CellValue::integer(0)},
      {"89.5", CellValue::real(89.5)},
      {"1e300", CellValue::integer("1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160")},
      {R"("90")", CellValue::integer(90)},
      {R"(" 89.50 ")", CellValue::real(89.5)},
      {R"("1e2")", CellValue::integer(100)},
      {R"(".5")", CellValue::real(0.5)},
      {R"("5.")", CellValue::integer(5)},
      {R"("+3.25")", CellValue::real(3.25)},
      {R"("-1.5E-1")", CellValue::real(-0.15)},
      {R"("\u00a090\u3000")", CellValue::integer(90)},   // Unicode white space trimmed
      {R"("1e-400")", CellValue::integer(0)},              // too small reads as zero
      {R"("0e999999999")", CellValue::integer(0)},
      {R"("-0.000")", CellValue::integer(0)},
      {R"("1e-310")", CellValue::real(1e-310)},
      {R"("A+")", CellValue::string("A+")},
      {R"("INC")", CellValue::string("INC")},
      {R"("  ")", CellValue::string("  ")},                // not blank
      {R"(" x ")", CellValue::string(" x ")},              // kept untrimmed
      {R"(".")", CellValue::string(".")},
      {R"("1.2.3")", CellValue::string("1.2.3")},
      {R"("1e")", CellValue::string("1e")},
      {R"("1_000")", CellValue::string("1_000")},
      {R"("inf")", CellValue::string("inf")},              // no number of our kind
      {R"("-Infinity")", CellValue::string("-Infinity")},
      {R"("NaN")", CellValue::string("NaN")},
      {R"("1e400")", CellValue::string("1e400")},          // beyond a double
      {"[1, 2]", CellValue::string("[1,2]")},
      {R"({"a": 1})", CellValue::string(R"({"a":1})")},
  };
  for (const auto& c : cases) EXPECT_EQ(_num(J(c.json)), c.expected) << c.json;
}

TEST(WorkbookAsStored, KeepsTheStoredKind) {
  // Unlike _num, which turns 90.0 into the integer 90, as_stored keeps it a Float, and "90" stays
  // text.
  EXPECT_EQ(as_stored(J("90.0")), CellValue::real(90.0));
  EXPECT_EQ(as_stored(J(R"("90")")), CellValue::string("90"));
  EXPECT_EQ(as_stored(J("7")), CellValue::integer(7));
  EXPECT_EQ(as_stored(J("true")), CellValue::boolean(true));
  EXPECT_EQ(as_stored(J("null")), CellValue::none());
}

TEST(WorkbookTextForm, FollowsPythonsStr) {
  // 0.0001 stays positional while 0.00001 becomes "1e-05", and 1.5e16 carries an explicit exponent
  // sign.
  const std::pair<const char*, const char*> cases[] = {
      {R"("a b")", "a b"}, {"7", "7"},        {"-12", "-12"},        {"7.0", "7.0"},
      {"89.5", "89.5"},    {"0.0001", "0.0001"}, {"0.00001", "1e-05"}, {"1.5e16", "1.5e+16"},
      {"true", "True"},    {"false", "False"}, {"null", ""},         {R"(["a",1])", R"(["a",1])"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(text_form(J(json)), expected) << json;
}

TEST(WorkbookPlain, RichTextBecomesPlainText) {
  // Falsy values (null, 0, false, "", []) give the empty text, while 7 gives "7". "a < b" keeps
  // its "<" because no tag closes it.
  const std::pair<const char*, const char*> cases[] = {
      {"null", ""},
      {"0", ""},
      {"false", ""},
      {R"("")", ""},
      {"[]", ""},
      {R"("<b>Grade</b>&nbsp;Five&amp;Six ")", "Grade Five&Six"},
      {R"("&lt;b&gt;x")", "<b>x"},
      {R"("x<br/>y")", "xy"},
      {R"("a < b")", "a < b"},
      {R"("<i>Dela\nCruz</i>")", "Dela\nCruz"},
      {R"("<span\nclass='x'>Ana</span>")", "Ana"},   // a tag may span lines
      {R"("  &#65;na  ")", "Ana"},
      {R"("\u00a0Ana\u00a0")", "Ana"},
      {"7", "7"},
      {"7.5", "7.5"},
      {"true", "True"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(_plain(J(json)), expected) << json;
}

TEST(WorkbookEscapeXml, EscapesFourCharactersAndDropsWhatXmlForbids) {
  EXPECT_EQ(_x(""), "");
  // The apostrophe is left as it is; only &, <, > and the double quote are escaped.
  EXPECT_EQ(_x(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e'f");
  EXPECT_EQ(_x("tab\tline\ncr\r"), "tab\tline\ncr\r");
  // The length 7 is given so the string keeps all its bytes; the control characters go, and DEL
  // (0x7F) stays because XML 1.0 allows it.
  EXPECT_EQ(_x(std::string("a\x01" "b\x1F" "c\x7F", 7)), "abc\x7F");
  EXPECT_EQ(_x(std::string("nul\0x", 5)), "nulx");
  EXPECT_EQ(_x("\xEF\xBF\xBE\xEF\xBF\xBF" "ok"), "ok");  // U+FFFE, U+FFFF
  EXPECT_EQ(_x("caf\xC3\xA9 \xF0\x9F\x98\x80"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(_x("bad\xFF"), "bad\xEF\xBF\xBD");            // broken UTF-8
}

TEST(WorkbookLookup, ToleratesAnyShape) {
  const auto d = J(R"({"zero": 0, "no": false, "empty": "", "list": [], "null": null, "x": "y"})");
  const auto def = J(R"("default")");
  // Falsy but present values come back as they are; only null and missing keys fall back to the
  // default.
  EXPECT_EQ(_g(d, "zero", def), J("0"));
  EXPECT_EQ(_g(d, "no", def), J("false"));
  EXPECT_EQ(_g(d, "empty", def), J(R"("")"));
  EXPECT_EQ(_g(d, "list", def), J("[]"));
  EXPECT_EQ(_g(d, "null", def), def);
  EXPECT_EQ(_g(d, "missing", def), def);
  EXPECT_EQ(_g(d, "missing"), J(R"("")"));
  // Any d that is not a map answers the default, whatever the key.
  for (const char* not_a_map : {R"(["x"])", R"("x")", "7", "null", "true"})
    EXPECT_EQ(_g(J(not_a_map), "x", def), def) << not_a_map;
}

TEST(WorkbookIsSet, UsualTruthiness) {
  // 0.0 counts as unset like 0, and an integer beyond 64 bits is still set.
  for (const char* unset : {"null", "false", "0", "0.0", R"("")", "[]", "{}"}) EXPECT_FALSE(is_set(J(unset))) << unset;
  for (const char* set : {"true", "1", "-0.5", R"(" ")", "[0]", R"({"a":null})", "99999999999999999999999"})
    EXPECT_TRUE(is_set(J(set))) << set;
}

TEST(WorkbookExportName, SuggestsTheWorkbooksName) {
  // Slashes and dots are removed: "St. Jude" becomes "St Jude". The float grade 7.0 has text form
  // "7.0", so it shows as "70". A whitespace-only grade, a null section and a school year of "?"
  // leave their part out. Non-ASCII letters and digits stay, while the middle dot and the dash go.
  // A class that is not a map gives just "SF9 - Grades".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"section": {"class": {"grade": "7", "section": "Narra", "school_year": "2024-2025"}}})",
       "SF9 Grade 7 Narra 2024-2025 - Grades"},
      {R"({"section": {"class": {"grade": "7", "section": "St. Jude", "school_year": "2024/2025"}}})",
       "SF9 Grade 7 St Jude 20242025 - Grades"},
      {"{}", "SF9 - Grades"},
      {"[]", "SF9 - Grades"},
      {R"({"section": {"class": {"grade": "   ", "section": "Narra"}}})", "SF9 Narra - Grades"},
      {R"({"section": {"class": {"grade": 7.0, "section": null, "school_year": 2025}}})", "SF9 Grade 70 2025 - Grades"},
      {R"({"section": {"class": {"grade": "Kinder", "section": "Sampaguita\u00b7Ilang-Ilang_2", "school_year": "\u20142025"}}})",
       "SF9 Grade Kinder SampaguitaIlang-Ilang_2 2025 - Grades"},
      {R"({"section": {"class": {"section": "Ni\u00f1o \u0661\u0662", "school_year": "?"}}})",
       "SF9 Ni\u00f1o \u0661\u0662 - Grades"},
      {R"({"section": {"class": "7"}})", "SF9 - Grades"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(export_name("grades", J(json)), expected) << json;
}

}  // namespace
}  // namespace sf9::grade_workbook
