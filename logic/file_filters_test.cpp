/*
 * Tests the filter texts the file dialogs take: the widened grammar case by case, the process-wide
 * parser entry before and after widening, and how `_file_filters` keeps, drops and logs texts. The
 * entry is shared by every test in the process, so each test that touches it puts the toolkit's
 * own parser back at its start or end. The logging tests write to a log file in a temporary folder
 * and read it back to check the warnings.
 */
#include "logic/file_filters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/system/atomic_file.h"
#include "base/system/log.h"
#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"

namespace sf9::logic {
namespace {

namespace fs = std::filesystem;

// Two empty answers count as equal and one empty answer never equals a filled one; otherwise both
// the description and the patterns must match.
bool same(const std::optional<FileType>& a, const std::optional<FileType>& b) {
  if (!a || !b) return !a && !b;
  return a->description == b->description && a->patterns == b->patterns;
}

// Puts the toolkit's own parser back, so each test starts unwidened.
void reset_parse_file_type() { set_parse_file_type(toolkit_parse_file_type); }

struct ParseCase {
  const char* text;
  // An answer given here is the exact FileType the widened grammar must return for `text`.
  std::optional<FileType> expected;  // none: the widened grammar does not match
};

TEST(WidenedFilterPattern, Table) {
  // The table pins edge cases of the grammar: "*.*" is taken before other patterns but not after
  // them, one trailing newline is tolerated but two are not, a trailing space is refused, and a
  // space after ";" or punctuation in the description is refused.
  const ParseCase cases[] = {
      {"Parvela SF9 Report Cards (*.psf9;*.parvela-sf9;*.json)",
       FileType{"Parvela SF9 Report Cards", "*.psf9;*.parvela-sf9;*.json"}},
      {"Parvela AI SF9 Sections (*.parvela-sf9;*.json)", FileType{"Parvela AI SF9 Sections", "*.parvela-sf9;*.json"}},
      {"All files (*.*)", FileType{"All files", "*.*"}},
      {"Cards  (*.psf9)", FileType{"Cards", "*.psf9"}},
      {" Cards (*.psf9)", FileType{" Cards", "*.psf9"}},
      {"Any (*)", FileType{"Any", "*"}},
      {"Any (*.*;*.txt)", FileType{"Any", "*.*;*.txt"}},
      {"Archives (*.tar.gz)", FileType{"Archives", "*.tar.gz"}},
      {"Ñandú files (*.ñ)", FileType{"Ñandú files", "*.ñ"}},
      {"Cards (*.psf9)\n", FileType{"Cards", "*.psf9"}},
      {"Any (*.txt;*.*)", std::nullopt},
      {"Excel: workbooks (*.xlsx)", std::nullopt},
      {"A & B (*.x)", std::nullopt},
      {"A-B (*.x)", std::nullopt},
      {"v1.0 (*.x)", std::nullopt},
      {"Excel (*.xls; *.xlsx)", std::nullopt},
      {"No parentheses", std::nullopt},
      {"(*.x)", std::nullopt},
      {"Cards (*.psf9)\n\n", std::nullopt},
      {"Cards (*.psf9) ", std::nullopt},
      {"Cards (*.)", std::nullopt},
  };
  // The failing text is streamed into the message, so a failure names its row.
  for (const auto& c : cases) EXPECT_TRUE(same(match_widened_file_type(c.text), c.expected)) << c.text;
}

// Before widening, the legacy hyphen text throws from both the toolkit's parser and the entry.
// After widening it parses, while a text the widened grammar refuses still throws, now from the
// parser that was replaced.
TEST(ToolkitParser, RefusesHyphenUntilWidened) {
  reset_parse_file_type();
  const std::string legacy = "Parvela AI SF9 Sections (*.parvela-sf9;*.json)";
  EXPECT_THROW(toolkit_parse_file_type(legacy), std::invalid_argument);
  EXPECT_THROW(parse_file_type()(legacy), std::invalid_argument);
  EXPECT_FALSE(parse_file_type_widened());

  _teach_webview_hyphens();
  EXPECT_TRUE(parse_file_type_widened());
  EXPECT_TRUE(same(parse_file_type()(legacy), FileType{"Parvela AI SF9 Sections", "*.parvela-sf9;*.json"}));
  // Texts outside the widened grammar still go to the parser that was replaced.
  EXPECT_THROW(parse_file_type()("Excel (*.xls; *.xlsx)"), std::invalid_argument);
  // Restores the unwidened entry for the tests that follow.
  reset_parse_file_type();
}

TEST(ToolkitParser, SecondWideningChangesNothingAndKeepsAnotherParser) {
  // Counts the calls that reach the hand-installed parser, which knows only "custom".
  int own_calls = 0;
  set_parse_file_type(
      [&own_calls](const std::string& t) -> FileType {
        ++own_calls;
        if (t == "custom") return FileType{"c", "*"};
        throw std::invalid_argument("no");
      });
  _teach_webview_hyphens();
  _teach_webview_hyphens();
  EXPECT_TRUE(same(parse_file_type()("custom"), FileType{"c", "*"}));
  EXPECT_EQ(own_calls, 1);  // one layer of widening only
  // "All files (*.*)" fits the widened grammar, so it is answered without reaching the inner
  // parser and the count stays at 1.
  EXPECT_TRUE(same(parse_file_type()("All files (*.*)"), FileType{"All files", "*.*"}));
  EXPECT_EQ(own_calls, 1);

  // An entry already widened is left in place, whatever parser it keeps.
  set_parse_file_type(WidenedFileTypeParser{[](const std::string&) { return FileType{"mine", "*"}; }});
  _teach_webview_hyphens();
  // The hyphen text is matched by the widened grammar itself; "odd: text" does not fit it and
  // falls through to the kept lambda.
  EXPECT_TRUE(same(parse_file_type()("Cards (*.x-y)"), FileType{"Cards", "*.x-y"}));
  EXPECT_TRUE(same(parse_file_type()("odd: text"), FileType{"mine", "*"}));
  reset_parse_file_type();
}

// Points logging at a fresh file per test and starts and ends each test with the toolkit's own
// parser in the entry.
class FileFiltersLog : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = dir_ / "test.log";
    base::log::configure(log_.string());
    reset_parse_file_type();
  }
  void TearDown() override {
    base::log::reset();
    reset_parse_file_type();
  }
  // Gives an empty text when no log file was written, so a test that expects no warning can
  // compare with "".
  std::string log_text() { return fs::exists(log_) ? base::testing::unix_lines(base::read_file(log_)) : std::string(); }
  const base::testing::TempFolder folder_{"filters"};
  // Declared after `folder_`, so this reference binds to a folder that is already built.
  const fs::path& dir_ = folder_.path();
  fs::path log_;
};

TEST_F(FileFiltersLog, KeepsAcceptedTextsInOrder) {
  const auto open = open_document_filter_texts();
  // SetUp has just put back the parser that refuses hyphens, yet the open list comes back whole
  // with no warning, so `_file_filters` checks its texts against the widened grammar.
  EXPECT_EQ(_file_filters(open), open);
  EXPECT_EQ(log_text(), "");
}

// Each dialog's list reaches its dialog whole, with the patterns it was
// written with. The toolkit's own grammar, which refuses a hyphen, takes
// every list but the open dialog's.
TEST_F(FileFiltersLog, EveryDialogsListIsKeptWhole) {
  struct ListCase {
    const char* dialog;
    std::vector<std::string> texts;
    const char* first_patterns;
    // True for the list that carries ".parvela-sf9", which the toolkit's own grammar refuses.
    bool needs_widening;
  };
  const ListCase cases[] = {
      {"save", save_document_filter_texts(), "*.psf9", false},
      {"open", open_document_filter_texts(), "*.psf9;*.parvela-sf9;*.json", true},
      {"register", register_filter_texts(), "*.xls;*.xlsx;*.xlsm", false},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(_file_filters(c.texts), c.texts) << c.dialog;
    // Checks that the first text's patterns reach the entry unchanged, the hyphenated one
    // included.
    EXPECT_EQ(parse_file_type()(c.texts.front()).patterns, c.first_patterns) << c.dialog;
    // The open list is left out of the check below, because its hyphen would throw there.
    if (c.needs_widening) continue;
    for (const std::string& text : c.texts) EXPECT_NO_THROW(toolkit_parse_file_type(text)) << text;
  }
  EXPECT_EQ(log_text(), "");
}

TEST_F(FileFiltersLog, DropsRejectedTextsWithOneWarningEach) {
  // The first text has a space after ";" and the last has a colon, so only the middle one
  // survives.
  const auto kept = _file_filters({"Excel (*.xls; *.xlsx)", "Cards (*.psf9)", "it's: bad"});
  EXPECT_EQ(kept, std::vector<std::string>{"Cards (*.psf9)"});
  const std::string log = log_text();
  EXPECT_NE(log.find(" WARNING sf9: dropped unusable file filter 'Excel (*.xls; *.xlsx)'\n"), std::string::npos) << log;
  // A text that holds an apostrophe is logged in double quotes, and any other in single quotes.
  EXPECT_NE(log.find(" WARNING sf9: dropped unusable file filter \"it's: bad\"\n"), std::string::npos) << log;
}

TEST_F(FileFiltersLog, AllRejectedGivesAllFilesAlone) {
  // Both texts are refused, so the list collapses to the catch-all alone, after one warning for
  // each refused text.
  EXPECT_EQ(_file_filters({"a: b", "c (d)"}), std::vector<std::string>{"All files (*.*)"});
  std::string log = log_text();
  std::size_t warnings = 0;
  // Each match advances `at` by one, so the next search starts just past the last "WARNING" found.
  for (std::size_t at = 0; (at = log.find("WARNING", at)) != std::string::npos; ++at) ++warnings;
  EXPECT_EQ(warnings, 2u);
}

TEST_F(FileFiltersLog, WithoutACheckTheTextsPassUnchanged) {
  // With no parser in the entry nothing is checked: a refused text passes, and an empty list stays
  // empty rather than becoming "All files".
  set_parse_file_type(nullptr);
  EXPECT_EQ(_file_filters({"a: b"}), std::vector<std::string>{"a: b"});
  EXPECT_TRUE(_file_filters({}).empty());
  EXPECT_EQ(log_text(), "");
}

TEST_F(FileFiltersLog, NoTextsGivesAllFilesWithoutWarning) {
  // Unlike the case without a parser, an empty list with a parser gives the catch-all, and no
  // warning because nothing was dropped.
  EXPECT_EQ(_file_filters({}), std::vector<std::string>{"All files (*.*)"});
  EXPECT_EQ(log_text(), "");
}

TEST(DocumentFilterLists, ExactTexts) {
  EXPECT_EQ(save_document_filter_texts(),
            (std::vector<std::string>{"Parvela SF9 Report Cards (*.psf9)", "All files (*.*)"}));
  EXPECT_EQ(open_document_filter_texts(),
            (std::vector<std::string>{"Parvela SF9 Report Cards (*.psf9;*.parvela-sf9;*.json)",
                                      "Parvela AI SF9 Sections (*.parvela-sf9;*.json)", "All files (*.*)"}));
  EXPECT_EQ(register_filter_texts(),
            (std::vector<std::string>{"DepEd School Form 1 or 2 (*.xls;*.xlsx;*.xlsm)", "All files (*.*)"}));
}

}  // namespace
}  // namespace sf9::logic
