/*
 * Unit tests for the base library: Python-style text helpers (float repr, strip, repr, lower),
 * UTF-8 validation, the JSON value model with its parser, escaper and truthiness rules, atomic
 * file replacement, file reading and the logger. Each file-system test makes its own TempDir, so
 * no two tests share paths. The atomic-write tests pass a before_step hook that either records
 * each step or throws at a chosen one. The log test configures the global logger, writes from
 * several threads and calls reset before reading the file back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/atomic_file.h"
#include "base/json_value.h"
#include "base/log.h"
#include "base/pytext.h"
#include "base/test_env.h"
#include "base/test_folder.h"
#include "base/utf8.h"

namespace sf9::base {
namespace {
namespace fs = std::filesystem;

// Each folder is named after its test: "sf9-base-<name>-...".
struct TempDir : testing::TempFolder {
  // Only prepends "base-"; TempFolder builds the rest of the folder name.
  explicit TempDir(const std::string& name) : TempFolder("base-" + name) {}
};

// Integral values keep ".0", exponents carry a sign and at least two digits (1.5e-05), and
// positional form holds up to 9999999999999998.0 while 1e16 already switches to exponent form.
TEST(PyFloatStr, MatchesPythonRepr) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {30.0, "30.0"},       {0.1, "0.1"},           {-0.0, "-0.0"},       {1e16, "1e+16"},
      {1.5e-5, "1.5e-05"},  {0.0001, "0.0001"},     {123456789012345.6, "123456789012345.6"},
      {9999999999999998.0, "9999999999999998.0"},   {1e22, "1e+22"},      {2.5, "2.5"},
      {1.0 / 3, "0.3333333333333333"},              {-1234.5, "-1234.5"}, {5e-324, "5e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(py_float_str(c.value), c.text) << c.text;
}

// Only characters Python counts as white space are trimmed: no-break and ideographic spaces and
// the separators 0x1C and 0x1F go, a zero-width space stays, and empty text stays empty.
TEST(PyStrip, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(py_strip("  a b \t\n"), "a b");
  EXPECT_EQ(py_strip("\xC2\xA0x\xE3\x80\x80"), "x");           // no-break space, ideographic space
  EXPECT_EQ(py_strip("\xE2\x80\x8Bx\xE2\x80\x8B"), "\xE2\x80\x8Bx\xE2\x80\x8B");  // zero-width space stays
  EXPECT_EQ(py_strip("\x1Fx\x1C"), "x");
  EXPECT_EQ(py_strip(""), "");
}

TEST(PyRepr, QuotesLikePython) {
  EXPECT_EQ(py_repr("abc"), "'abc'");
  EXPECT_EQ(py_repr("it's"), "\"it's\"");
  EXPECT_EQ(py_repr("a'b\"c"), "'a\\'b\"c'");
  EXPECT_EQ(py_repr("C:\\x\n"), "'C:\\\\x\\n'");
  EXPECT_EQ(py_repr("\x01"), "'\\x01'");
  EXPECT_EQ(py_repr("\xC3\xB1"), "'\xC3\xB1'");
  EXPECT_EQ(py_repr("\xF0\x9F\x98\x80"), "'\xF0\x9F\x98\x80'");  // an emoji is printable
  EXPECT_EQ(py_repr("\xC2\xAD"), "'\\xad'");                      // soft hyphen: a format character
  EXPECT_EQ(py_repr("\xCD\xB8"), "'\\u0378'");                    // unassigned
  EXPECT_EQ(py_repr("\xD8\x80"), "'\\u0600'");                    // Arabic number sign: a format character
  EXPECT_EQ(py_repr("\xF3\xA0\x80\x81"), "'\\U000e0001'");      // language tag: a format character
  EXPECT_EQ(py_repr("\xF3\xB0\x80\x80"), "'\\U000f0000'");      // private use beyond the first plane
}

TEST(PyLower, LowersUnicode) {
  EXPECT_EQ(py_lower("OldEnglish"), "oldenglish");
  EXPECT_EQ(py_lower("\xC3\x91"), "\xC3\xB1");  // Ñ
  EXPECT_EQ(py_lower("\xD0\x96"), "\xD0\xB6");  // Ж
  EXPECT_EQ(py_lower("\xC4\xB0X"), "i\xCC\x87x");  // İ becomes two characters
}

// The refused inputs are an overlong encoding, an encoded surrogate, a code point above U+10FFFF,
// a sequence cut short, a lone continuation byte and the byte 0xFF.
TEST(Utf8, RefusesMalformedSequences) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xB1 \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF"})
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

// 1 and 1.0 stay apart as Int and Float. Integers beyond the signed 64-bit range, including f, the
// unsigned 64-bit maximum, are kept as their digits, so to_json writes the input back unchanged.
TEST(JsonValue, KeepsKindsAndExactIntegers) {
  auto r = parse_json(R"({"a":1,"b":1.0,"c":true,"d":123456789012345678901234567890,"e":-5,"f":18446744073709551615})");
  ASSERT_TRUE(r) << r.error();
  const JsonValue& v = r.value();
  EXPECT_EQ(v.find("a")->kind(), JsonValue::Kind::Int);
  EXPECT_EQ(v.find("b")->kind(), JsonValue::Kind::Float);
  EXPECT_EQ(v.find("c")->kind(), JsonValue::Kind::Bool);
  EXPECT_EQ(v.find("d")->big_digits(), "123456789012345678901234567890");
  EXPECT_EQ(v.find("e")->as_int(), -5);
  EXPECT_EQ(v.find("f")->big_digits(), "18446744073709551615");
  EXPECT_EQ(to_json(v), R"({"a":1,"b":1.0,"c":true,"d":123456789012345678901234567890,"e":-5,"f":18446744073709551615})");
}

TEST(JsonValue, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  auto r = parse_json(R"({"x":1,"y":2,"x":3})");
  ASSERT_TRUE(r);
  EXPECT_EQ(to_json(r.value()), R"({"x":3,"y":2})");
}

// An unpaired high or low surrogate escape becomes U+FFFD (EF BF BD in UTF-8), a proper pair joins
// into one four-byte character, and two high surrogates in a row give two replacements.
TEST(JsonValue, LoneSurrogatesBecomeReplacementCharacter) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(["\ud800"])", "[\"\xEF\xBF\xBD\"]"},
      {R"(["a\udc00b"])", "[\"a\xEF\xBF\xBD" "b\"]"},
      {R"(["\ud83d\ude00"])", "[\"\xF0\x9F\x98\x80\"]"},
      {R"(["\\ud800"])", R"(["\\ud800"])"},  // an escaped backslash, not an escape
      {R"(["\ud800\ud800"])", "[\"\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
  };
  for (const auto& c : cases) {
    auto r = parse_json(c.in);
    ASSERT_TRUE(r) << c.in << ": " << r.error();
    EXPECT_EQ(to_json(r.value()), c.out) << c.in;
  }
}

TEST(JsonString, EscapesAsPythonsJsonDumps) {
  const struct {
    const char* text;
    const char* kept;
    const char* ascii;
  } cases[] = {
      {"plain", R"("plain")", R"("plain")"},
      {"q\"b\\s/", R"("q\"b\\s/")", R"("q\"b\\s/")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")", R"("\n\r\t\b\f")"},
      {"\x01\x1f", R"("\u0001\u001f")", R"("\u0001\u001f")"},
      {"\x7f", "\"\x7f\"", R"("\u007f")"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\"", R"("caf\u00e9")"},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", R"("\ud83d\ude00")"},
  };
  for (const auto& c : cases) {
    std::string kept, ascii;
    append_json_string(kept, c.text, JsonAscii::Keep);
    append_json_string(ascii, c.text, JsonAscii::Escape);
    EXPECT_EQ(kept, c.kept) << c.text;
    EXPECT_EQ(ascii, c.ascii) << c.text;
  }
}

// Null, false, zero (also -0.0) and the empty string are false in both languages, and any
// non-empty string, even "0", is true.
TEST(JsonValue, TruthInJavaScriptAndInPython) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    JsonValue value;
    bool js;
    bool py;
  } cases[] = {
      {JsonValue(), false, false},
      {JsonValue::boolean(false), false, false},
      {JsonValue::boolean(true), true, true},
      {JsonValue::integer(0), false, false},
      {JsonValue::integer(-3), true, true},
      {JsonValue::big_integer("123456789012345678901234567890"), true, true},
      {JsonValue::number(0.0), false, false},
      {JsonValue::number(-0.0), false, false},
      {JsonValue::number(0.5), true, true},
      {JsonValue::number(nan), false, true},  // the languages part here
      {JsonValue::string(""), false, false},
      {JsonValue::string("0"), true, true},
      {JsonValue::array(), true, false},  // and here
      {JsonValue::array({JsonValue()}), true, true},
      {JsonValue::object(), true, false},
      {JsonValue::object({{"a", JsonValue()}}), true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_truthy(c.value, Truthiness::JavaScript), c.js) << to_json(c.value);
    EXPECT_EQ(is_truthy(c.value, Truthiness::Python), c.py) << to_json(c.value);
  }
}

// Empty text, an unclosed object, a trailing comma, a cut literal and a missing colon.
TEST(JsonValue, RefusesInvalidText) {
  for (const char* bad : {"", "{", "[1,]", "nul", "{\"a\" 1}"}) EXPECT_FALSE(parse_json(bad)) << bad;
}

// Lists and maps nested `depth` levels deep, around one value.
std::string nested_json(std::size_t depth, bool maps = false) {
  // Depth 2 gives [[1]], or {"k":{"k":1}} with maps set.
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += maps ? "{\"k\":" : "[";
  text += "1";
  for (std::size_t i = 0; i < depth; ++i) text += maps ? "}" : "]";
  return text;
}

// Exactly kMaxJsonDepth levels must parse; both one more level and 100000 levels must fail with
// the same message.
TEST(JsonValue, NestingIsBoundedBeforeAnyValueIsBuilt) {
  for (const bool maps : {false, true}) {
    EXPECT_TRUE(parse_json(nested_json(kMaxJsonDepth, maps))) << maps;
    for (const std::size_t depth : {kMaxJsonDepth + 1, std::size_t{100000}}) {
      const auto r = parse_json(nested_json(depth, maps));
      ASSERT_FALSE(r) << depth;
      EXPECT_EQ(r.error(), "the JSON nests deeper than 256 levels");
    }
  }
  // An unclosed deep text is refused as deep, not walked.
  EXPECT_FALSE(parse_json(std::string(1000000, '[')));
}

// The target starts as "old"; afterwards it holds only the new text, and the temporary named with
// the ".part" suffix is gone.
TEST(AtomicWrite, ReplacesWholeFileAndLeavesNoTemporary) {
  const TempDir dir("atomic");
  const fs::path target = dir / "doc.psf9";
  std::ofstream(target) << "old";
  write_file_atomically(target, "new content", {.temp_suffix = ".part"});
  EXPECT_EQ(read_file(target), "new content");
  EXPECT_FALSE(fs::exists(dir / "doc.psf9.part"));
}

// Each pass resets the target to "old" and throws at one step. Whichever step fails, the exception
// reaches the caller, the target is unchanged and the default ".tmp" temporary is gone.
TEST(AtomicWrite, FailureAtAnyStepKeepsOldFile) {
  const TempDir dir("atomic-fail");
  const fs::path target = dir / "settings.json";
  for (WriteStep failing : {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Close, WriteStep::Rename}) {
    std::ofstream(target) << "old";
    AtomicWriteOptions options;
    options.before_step = [failing](WriteStep s) {
      if (s == failing) throw std::runtime_error("injected");
    };
    EXPECT_THROW(write_file_atomically(target, "new", options), std::runtime_error);
    EXPECT_EQ(read_file(target), "old");
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
  }
}

// A link sits where the temporary would go, so the write must throw std::system_error instead of
// writing through it, and the link's target keeps "keep".
TEST(AtomicWrite, TemporaryFileIsNotFollowedThroughALink) {
  const TempDir dir("atomic-link");
  std::ofstream(dir / "victim") << "keep";
  if (!testing::make_symlink(dir / "victim", dir / "doc.tmp")) GTEST_SKIP() << "this system makes no symbolic links";
  EXPECT_THROW(write_file_atomically(dir / "doc", "x"), std::system_error);
  EXPECT_EQ(read_file(dir / "victim"), "keep");
}

TEST(AtomicWrite, TheFolderIsSyncedAfterTheRename) {
  // Without it a power cut can leave the folder naming the old file.
  const TempDir dir("atomic-steps");
  // The hook only records here, so the list is the exact order of the steps: data flushed and
  // synced before close, the rename before the folder sync.
  std::vector<WriteStep> steps;
  write_file_atomically(dir / "doc", "x", {.before_step = [&](WriteStep s) { steps.push_back(s); }});
  const std::vector<WriteStep> expected = {WriteStep::Open,  WriteStep::Write,  WriteStep::Flush,     WriteStep::Sync,
                                           WriteStep::Close, WriteStep::Rename, WriteStep::SyncFolder};
  EXPECT_EQ(steps, expected);
}

// Both a direct link and a link to that link are written through: both links stay links, the real
// file gets the new text, and no ".part" is left beside the real file or the link.
TEST(AtomicWrite, WritingThroughALinkReplacesItsTarget) {
  const TempDir dir("atomic-through-link");
  fs::create_directory(dir / "real");
  std::ofstream(dir / "real" / "doc.psf9") << "old";
  if (!testing::make_symlink(dir / "real" / "doc.psf9", dir / "link.psf9"))
    GTEST_SKIP() << "this system makes no symbolic links";
  // The relative target resolves against the link's own folder, so chain.psf9 points at link.psf9.
  if (!testing::make_symlink("link.psf9", dir / "chain.psf9")) GTEST_SKIP() << "this system makes no symbolic links";
  for (const char* written : {"link.psf9", "chain.psf9"}) {
    write_file_atomically(dir / written, written, {.temp_suffix = ".part"});
    EXPECT_TRUE(fs::is_symlink(dir / "link.psf9")) << written;
    EXPECT_TRUE(fs::is_symlink(dir / "chain.psf9")) << written;
    EXPECT_EQ(read_file(dir / "real" / "doc.psf9"), written);
    EXPECT_FALSE(fs::exists(dir / "real" / "doc.psf9.part")) << written;
    EXPECT_FALSE(fs::exists(dir / (std::string(written) + ".part"))) << written;
  }
  // A link whose target does not exist yet: the target is made, the link stays.
  if (!testing::make_symlink(dir / "real" / "new.psf9", dir / "dangling.psf9")) GTEST_SKIP();
  write_file_atomically(dir / "dangling.psf9", "new");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.psf9"));
  EXPECT_EQ(read_file(dir / "real" / "new.psf9"), "new");
}

TEST(ReadFile, FolderIsAnError) {
  const TempDir dir("read-folder");
  // Reading a folder must throw std::system_error rather than return empty text.
  EXPECT_THROW(read_file(dir), std::system_error);
}

TEST(Log, LineFormatLikePythonLogging) {
  // A fixed UTC zone keeps the expected stamp independent of the machine's time zone; milliseconds
  // follow a comma, as in Python's logging.
  sf9::base::testing::use_utc();
  const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797269208123));
  EXPECT_EQ(log::format_line(when, log::Level::Info, "doc_lock", "acquired 'x'"),
            "2026-12-14 17:26:48,123 INFO doc_lock: acquired 'x'");
  // substr(24) drops the 23-character stamp and the blank after it, leaving level, logger name and
  // message.
  EXPECT_EQ(log::format_line(when, log::Level::Warning, "sf9", "m").substr(24), "WARNING sf9: m");
}

// Eight threads times 50 info lines give 400, plus the exception's message line makes 401. The
// debug line is below the threshold and its traceback line is not counted. Each counted line must
// match the whole format, which would fail if lines from different threads ran together.
TEST(Log, WritesInfoAndAboveFromManyThreads) {
  const TempDir dir("log");
  log::configure((dir / "updater.log").string());
  log::Logger a("sf9"), b("doc_lock");
  a.debug("dropped");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Odd threads write through a and even ones through b, so both logger names appear.
      for (int i = 0; i < 50; ++i) (t % 2 ? a : b).info("line " + std::to_string(i));
    });
  for (auto& t : threads) t.join();
  a.exception("read_sf1('x') failed", "Traceback: boom");
  log::reset();

  std::ifstream in(dir / "updater.log");
  const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} (INFO|ERROR) (sf9|doc_lock): .*)");
  int count = 0;
  std::string text;
  while (std::getline(in, text)) {
    if (text == "Traceback: boom") continue;
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    ++count;
  }
  EXPECT_EQ(count, 401);
}

}  // namespace
}  // namespace sf9::base
