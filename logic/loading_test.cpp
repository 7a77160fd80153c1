/*
 * Tests the loading steps and the file-type parser. They cover the splash filled from its
 * template, the page token built in packaged and unpackaged runs, the failures a missing or
 * non-UTF-8 page causes, a full load() against the build folder, and the process-wide file-type
 * parser that can be swapped. LoadingTest runs inside a TempHome whose `root` folder holds the
 * page files these tests write.
 */
#include "logic/file_type.h"
#include "logic/loading.h"
#include "logic/logic.h"
#include "logic/splash_assets.h"
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

class LoadingTest : public TempHome {};

TEST_F(LoadingTest, TheSplashFromItsTemplate) {
  // Both "__APPNAME__" occurrences become "App", which shows that every occurrence is replaced,
  // not just the first.
  EXPECT_EQ(build_skeleton_html("<img src=\"__MARK__\"><h1>__APPNAME__</h1>__APPSUB__ __APPNAME__", "TUFSSw==",
                                "App"),
            "<img src=\"TUFSSw==\"><h1>App</h1>School Form 9 &middot; Learner&rsquo;s Performance Report App");
  const std::string splash = build_skeleton_html(SPLASH_TEMPLATE, SKELETON_MARK, config::APP_NAME);
  // After a real fill, no placeholder marker with a double underscore may remain.
  EXPECT_EQ(splash.find("__"), std::string::npos);
  EXPECT_NE(splash.find("<h1>Parvela Automated SF9</h1>"), std::string::npos);
  EXPECT_NE(splash.find("Starting\xE2\x80\xA6"), std::string::npos);
  EXPECT_NE(splash.find("SPLASH_MIN_MS = 2200"), std::string::npos);
  // The mark: a 128 x 128 PNG.
  const auto png = base::base64_decode(SKELETON_MARK);
  ASSERT_TRUE(png);
  // Guards the two substr checks below, which read up to byte 24.
  ASSERT_GE(png->size(), 24u);
  EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png->substr(16, 8), std::string("\0\0\0\x80\0\0\0\x80", 8));
}

TEST_F(LoadingTest, AnUnpackagedRunEncryptsThePageAfresh) {
  testing::write_text(root / "ui2.production.html", "<p>one\r\ntwo\rthree\n</p>");
  const std::string key = testing::test_key();
  const std::string first = read_page_token(root.string(), false, key);
  const std::string second = read_page_token(root.string(), false, key);
  // Encryption is fresh on each call, so the same page gives different tokens.
  EXPECT_NE(first, second);
  // CRLF, a lone CR and LF all decrypt as single line feeds.
  EXPECT_EQ(base::fernet_decrypt(key, first), "<p>one\ntwo\nthree\n</p>");
  EXPECT_EQ(base::fernet_decrypt(key, second), "<p>one\ntwo\nthree\n</p>");
}

TEST_F(LoadingTest, APackagedRunTakesTheTokenAsItIs) {
  testing::write_text(root / "ui2.enc", "not even a token");
  // The HTML file is present, so the expected answer proves a packaged run ignores it.
  testing::write_text(root / "ui2.production.html", "<p>unused</p>");
  EXPECT_EQ(read_page_token(root.string(), true, testing::test_key()), "not even a token");
}

TEST_F(LoadingTest, PageFilesThatFailTheLoad) {
  // With no page files in root, both the packaged and unpackaged reads fail with the read's
  // system_error.
  EXPECT_THROW(read_page_token(root.string(), false, testing::test_key()), std::system_error);
  EXPECT_THROW(read_page_token(root.string(), true, testing::test_key()), std::system_error);
  // A lone 0xE9 byte with no continuation byte is not valid UTF-8, so the read stops before
  // encrypting.
  testing::write_text(root / "ui2.production.html", "caf\xE9");
  EXPECT_THROW(read_page_token(root.string(), false, testing::test_key()), std::runtime_error);
}

TEST_F(LoadingTest, LoadingTheCoreOfThisBuild) {
  // The build folder holds ui2.production.html beside the library: an unpackaged run.
#if defined(_WIN32)
  GTEST_SKIP() << "the Windows build makes no page: it comes with the window, which is built on Linux only";
#endif
  const CoreResources& loaded = load();
  // The resource root is the build output folder in normalized form.
  EXPECT_EQ(loaded.base_dir, fs::path(SF9_OUT_DIR).lexically_normal().string());
  EXPECT_FALSE(loaded.is_frozen);
  // The same address shows that loaded_resources() returns the stored object, not a copy.
  EXPECT_EQ(&loaded_resources(), &loaded);
  const auto page = base::fernet_decrypt(loaded.page_key, loaded.page_token);
  ASSERT_TRUE(page);
  // The decrypted page equals the file as written to disk.
  EXPECT_EQ(*page, base::read_file(fs::path(SF9_OUT_DIR) / "ui2.production.html"));
  EXPECT_NE(loaded.skeleton_html.find("data:image/png;base64,iVBOR"), std::string::npos);
  // Shows that load() configured the log at config::log_path().
  EXPECT_TRUE(fs::exists(config::log_path()));  // the log is opened while loading
}

// The parser accepts a description, spaces and parenthesised patterns joined by ';' with no
// spaces. The description is trimmed and a multi-dot pattern is kept whole.
TEST(FileTypeTest, TheToolkitsOwnParser) {
  struct Case {
    const char* text;
    const char* description;
    const char* patterns;
  };
  const std::vector<Case> accepted = {
      {"All files (*.*)", "All files", "*.*"},
      {"Parvela SF9 Report Cards (*.psf9)", "Parvela SF9 Report Cards", "*.psf9"},
      {"Excel Workbook (*.xlsx;*.xls)", "Excel Workbook", "*.xlsx;*.xls"},
      {"Cards  (*.psf9)", "Cards", "*.psf9"},
      {"Archives (*.tar.gz)", "Archives", "*.tar.gz"},
  };
  for (const auto& c : accepted) {
    const FileType type = toolkit_parse_file_type(c.text);
    EXPECT_EQ(type.description, c.description) << c.text;
    EXPECT_EQ(type.patterns, c.patterns) << c.text;
  }
  // Refused: a colon in the description, a space after ';', a catch-all beside another pattern,
  // and text with no pattern or no text at all.
  for (const char* refused : {"Old (*.parvela-sf9)", "Cards: all (*.psf9)", "Sheets (*.xls; *.xlsx)",
                              "Any (*.txt;*.*)", "no pattern", ""})
    EXPECT_THROW(toolkit_parse_file_type(refused), std::invalid_argument) << refused;
}

TEST(FileTypeTest, TheParserIsReplaceableForTheProcess) {
  const FileTypeParser original = parse_file_type();
  // The replacement accepts anything, so the same text the toolkit refuses now passes.
  set_parse_file_type([](const std::string& text) { return FileType{"wide", text}; });
  EXPECT_EQ(parse_file_type()("Old (*.parvela-sf9)").patterns, "Old (*.parvela-sf9)");
  // Restores the toolkit parser, and the throw below confirms the restore took effect before later
  // tests run.
  set_parse_file_type(original);
  EXPECT_THROW(parse_file_type()("Old (*.parvela-sf9)"), std::invalid_argument);
}

}  // namespace
}  // namespace sf9::logic
