// sf9-tool render: its raw output is build()'s answer, its standalone file
// carries what the page adds for printing, and the sample payloads printed
// through a real browser engine give every learner's card exactly its two
// sheets (a card that overflowed a page would spill onto a third).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "base/testing/test_env.h"
#include "card_render/card_render.h"
#include "card_render/values.h"

namespace sf9::card_render {
namespace {

namespace fs = std::filesystem;

// Fixed install paths; the print test skips itself when either tool is missing.
constexpr const char* CHROMIUM = "/usr/bin/chromium";
constexpr const char* PDFINFO = "/usr/bin/pdfinfo";

// Reads the whole file byte for byte; a file that cannot be opened gives an empty string.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string quoted(const fs::path& path) { return base::testing::shell_quoted(path.string()); }

// Collects all of the command's standard output up to its end; a command that cannot be started
// gives an empty string.
std::string output_of(const std::string& command) {
  FILE* pipe = base::testing::open_command(command);
  if (!pipe) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  base::testing::close_command(pipe);
  return out;
}

// The card is set in Times New Roman; a face of other metrics (DejaVu Serif
// is much wider) lays it out differently, and the page count then says
// nothing about the card as schools print it.
bool has_times_metrics() {
  // fc-match names the face it would actually use. Any of these three has Times New Roman's
  // metrics, so the layout and the page count carry over.
  const std::string face = output_of("fc-match 'Times New Roman' 2>/dev/null");
  for (const char* metric_twin : {"Times New Roman", "Liberation Serif", "Tinos"})
    if (face.find(metric_twin) != std::string::npos) return true;
  return false;
}

int pdf_pages(const fs::path& pdf) {
  // Takes the number after the six characters of "Pages:" from pdfinfo's output. It gives -1 when
  // that line is missing, for example when the PDF was not written.
  const std::string out = output_of(std::string(PDFINFO) + " " + quoted(pdf) + " 2>/dev/null");
  const auto at = out.find("Pages:");
  if (at == std::string::npos) return -1;
  return std::atoi(out.c_str() + at + 6);
}

// SF9_OUT_DIR and SF9_EXE_SUFFIX are build-time macros; the suffix is pasted onto the literal by
// string concatenation.
fs::path tool_path() { return fs::path(SF9_OUT_DIR) / ("sf9-tool" SF9_EXE_SUFFIX); }

TEST(RenderTool, RawIsBuildAndStandaloneWrapsIt) {
  const fs::path tool = tool_path();
  ASSERT_TRUE(fs::exists(tool)) << "build sf9-tool first: " << tool;
  const fs::path payload = fs::path(SF9_TEST_DATA) / "k10.json";
  auto parsed = base::parse_json(read_text(payload));
  ASSERT_TRUE(parsed);
  const std::string html = build(parsed.value());

  const std::string raw = output_of(quoted(tool) + " render --raw " + quoted(payload));
  // --raw must print exactly the markup build() returns for the same payload, with nothing added
  // around it.
  EXPECT_EQ(raw, html);

  // The trailing "-" sends the page to standard output, where output_of picks it up.
  const std::string page = output_of(quoted(tool) + " render --paper legal " + quoted(payload) + " -");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << page.substr(0, 80);
  EXPECT_NE(page.find("<title>SF9 Grade 7 Sampaguita 2024-2025</title>"), std::string::npos);
  // Legal paper is 8.5 by 14 inches, which is 215.9 by 355.6 mm.
  EXPECT_NE(page.find("@page { size: 215.9mm 355.6mm; margin: 0; }"), std::string::npos);
  EXPECT_NE(page.find("<body data-paper=\"legal\">\n" + html + "\n</body>"), std::string::npos);

  // The tool's messages are thrown away; only the exit code matters for the two failing calls
  // below.
  const std::string quiet = std::string(" >") + base::testing::kNullDevice + " 2>&1";
  // An unknown paper size, and a call with no payload at all, must each end with a nonzero exit
  // code.
  EXPECT_NE(base::testing::run_command(quoted(tool) + " render --paper a5 " + quoted(payload) + quiet), 0);
  EXPECT_NE(base::testing::run_command(quoted(tool) + " render" + quiet), 0);
}

class PrintToPdf : public ::testing::TestWithParam<const char*> {};

TEST_P(PrintToPdf, EachCardTakesItsTwoSheets) {
  if (!fs::exists(CHROMIUM) || !fs::exists(PDFINFO)) GTEST_SKIP() << "needs chromium and poppler-utils";
  if (!has_times_metrics()) GTEST_SKIP() << "needs a face with the metrics of Times New Roman (fonts-liberation2)";
  const fs::path tool = tool_path();
  ASSERT_TRUE(fs::exists(tool)) << "build sf9-tool first: " << tool;
  const fs::path payload = fs::path(SF9_TEST_DATA) / (std::string(GetParam()) + ".json");
  auto parsed = base::parse_json(read_text(payload));
  ASSERT_TRUE(parsed) << payload;
  int learners = 0;
  // Only map entries count as learners, because non-map entries produce no card.
  for (const JsonValue& l : _list(_get(parsed.value(), "learners"))) learners += l.is_object() ? 1 : 0;
  ASSERT_GT(learners, 0);

  // The process id in the name keeps parallel runs apart, and remove_all clears what an earlier
  // run left behind.
  const fs::path work = fs::temp_directory_path() / ("sf9-print-" + std::string(GetParam()) + "-" +
                                                      std::to_string(::getpid()));
  fs::remove_all(work);
  // A fresh profile directory keeps the headless browser away from any existing user profile.
  fs::create_directories(work / "profile");
  const fs::path html = work / "cards.html";
  const fs::path pdf = work / "cards.pdf";
  ASSERT_EQ(std::system((quoted(tool) + " render " + quoted(payload) + " " + quoted(html)).c_str()), 0);
  // timeout stops a browser that hangs after 120 seconds, so the assertion fails instead of
  // stalling the suite.
  const std::string print = std::string("timeout 120 ") + CHROMIUM +
                            " --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking"
                            " --disable-component-update --disable-sync --no-pdf-header-footer --user-data-dir=" +
                            quoted(work / "profile") + " --print-to-pdf=" + quoted(pdf) + " " + quoted(html) +
                            " >/dev/null 2>&1";
  ASSERT_EQ(std::system(print.c_str()), 0) << print;
  // Each card should fill exactly two sheets; a card that overflows adds pages, and the total then
  // differs.
  EXPECT_EQ(pdf_pages(pdf), 2 * learners) << GetParam() << ": " << pdf;
  // The work directory is kept after a failure so that the HTML and the PDF can be inspected.
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Forms, PrintToPdf, ::testing::Values("k10", "shs", "shs_sem", "shs_type"));

}  // namespace
}  // namespace sf9::card_render
