// Every document and recent-file operation answers through `sf9-tool bridge`,
// the page's side of the bridge on standard input, in a process of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/test_folder.h"
#include "logic/docs_fixture.h"
#include "logic/operations.h"

namespace sf9::logic {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

// Only the presence of each name in operation_names() is checked, not what the operation does.
TEST(DocumentOperations, AreRegisteredOnTheBridge) {
  const std::vector<std::string> names = operation_names();
  for (const char* op : {"get_init_state", "list_recent", "forget_recent_file", "update_recent_files",
                         "remove_recent_file", "open_file_dialog", "load_data_from_path", "save_file_as_dialog",
                         "save_data_to_path", "save_template_dialog", "accept_document", "refuse_document"})
    EXPECT_NE(std::find(names.begin(), names.end(), op), names.end()) << op;
}

// Runs the built tool as a child process with a script of calls on its standard input, then checks
// one JSON answer per call, in the order sent.
TEST(DocumentOperations, AnswerThroughTheBridgeTool) {
  const fs::path tool = fs::path(SF9_OUT_DIR) / "sf9-tool";
  // A build without the tool skips this test instead of failing it.
  if (!fs::exists(tool)) GTEST_SKIP() << "sf9-tool is not built";
  const base::testing::TempFolder folder("docs-tool");
  const fs::path& root = folder.path();
  fs::create_directories(root / "docs");
  // saved has no extension: the save-as answer is expected back with ".psf9" appended, while the
  // third dialog answer already carries it.
  const std::string saved = (root / "docs" / "Rizal").string();
  const std::string tmpl = (root / "docs" / "Template.psf9").string();
  const std::string direct = (root / "docs" / "Direct.psf9").string();

  // One call per line; the dialogs answer the save-as, the template and the open in turn.
  const std::vector<std::string> calls = {
      R"(["get_init_state"])",
      R"(["save_file_as_dialog", "{\"s\":1}", "Rizal"])",
      R"(["save_template_dialog", "{\"t\":1}"])",
      R"(["open_file_dialog"])",
      R"(["save_data_to_path", "{\"d\":1}", ")" + direct + R"("])",
      R"(["load_data_from_path", ")" + direct + R"("])",
      R"(["accept_document", ")" + direct + R"("])",
      R"(["refuse_document", ")" + direct + R"("])",
      R"(["list_recent"])",
      R"(["update_recent_files", "x.psf9"])",
      R"(["remove_recent_file", "x.psf9"])",
      R"(["forget_recent_file", ")" + saved + R"(.psf9"])",
      R"(["save_data_to_path", "{}"])",
      R"(["open_file_dialog"])",
  };
  std::string input;
  for (const auto& c : calls) input += c + "\n";
  write_bytes(root / "calls.txt", input);

  // HOME and LOCALAPPDATA both point at the temp folder, so whichever of the two the tool reads
  // for its settings lands there.
  const std::string command = "HOME='" + root.string() + "' LOCALAPPDATA='" + root.string() + "' '" + tool.string() +
                              "' bridge --dialog '" + saved + "' --dialog '" + tmpl + "' --dialog '" + saved +
                              ".psf9' < '" + (root / "calls.txt").string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  // buf is refilled until fread returns 0, and the whole output is kept for the failure messages
  // below.
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  // A nonzero exit status, from the tool or from the shell, fails the test and prints what was
  // read.
  ASSERT_EQ(::pclose(pipe), 0) << output;

  std::vector<Json> answers;
  std::istringstream lines(output);
  // Each output line must parse as one JSON value.
  for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
  // The count is checked before any indexing, so the answers[i] lookups below stay in range.
  ASSERT_EQ(answers.size(), calls.size()) << output;

  EXPECT_EQ(answers[0]["open_home"], true);
  EXPECT_EQ(answers[1]["status"], "success");
  EXPECT_EQ(answers[1]["filepath"], saved + ".psf9");
  EXPECT_EQ(answers[2], (Json{{"status", "success"}, {"filepath", tmpl}}));
  EXPECT_EQ(answers[3]["status"], "success");
  // The open dialog was given saved + ".psf9", the file the save-as call wrote, so its content is
  // the "{\"s\":1}" passed there.
  EXPECT_EQ(answers[3]["content"], "{\"s\":1}");
  EXPECT_EQ(answers[4]["status"], "success");
  EXPECT_EQ(answers[5]["content"], "{\"d\":1}");
  EXPECT_EQ(answers[6]["status"], "success");
  EXPECT_EQ(answers[6]["filepath"], direct);
  EXPECT_EQ(answers[7], (Json{{"ok", false}}));  // accepted already: nothing waits
  // Most recent first: direct, accepted at call 6, comes before the save-as file from call 1.
  EXPECT_EQ(answers[8][0]["path"], direct);
  EXPECT_EQ(answers[8][1]["path"], saved + ".psf9");
  EXPECT_EQ(answers[9]["recent_files"][0], "x.psf9");
  // Removing "x.psf9" leaves the two earlier entries in the order list_recent gave.
  EXPECT_EQ(answers[10]["recent_files"], (Json{direct, saved + ".psf9"}));
  EXPECT_EQ(answers[11]["ok"], true);
  EXPECT_EQ(answers[11]["recent"].size(), 1u);
  // With only the content given, the call is rejected by its argument count, and the message
  // counts the one argument passed.
  EXPECT_EQ(answers[12], (Json{{"rejected", "save_data_to_path() takes 2 to 3 arguments but 1 were given"}}));
  EXPECT_TRUE(answers[13].is_null());  // the dialogs' answers are used up: cancelled
  // The tool released the window's lock when it ended.
  EXPECT_FALSE(fs::exists(direct + ".lock"));
}

}  // namespace
}  // namespace sf9::logic
