// Saving and opening documents through the real window, end to end. The
// script starts the launcher under its own Xvfb (xvfb-run) and drives the
// page; this case only runs it, so the test executable needs no display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DocumentsEndToEnd, SaveOpenAndLocksThroughTheWindow) {
  const fs::path out = SF9_OUT_DIR;
  const fs::path script = fs::path(SF9_SOURCE_DIR) / "logic" / "e2e" / "documents_e2e.py";
  if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  if (!fs::exists(out / "parvela-sf9") || !fs::exists(out / "sf9-tool"))
    GTEST_SKIP() << "the launcher or sf9-tool is not built";

  const std::string command = "/usr/bin/xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/python3 '" +
                              script.string() + "' --out '" + out.string() + "' --tool '" +
                              (out / "sf9-tool").string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  std::printf("%s", output.c_str());
}

}  // namespace
