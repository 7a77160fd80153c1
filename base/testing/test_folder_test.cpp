/*
 * Checks that two TempFolder objects get distinct empty folders, and that each folder goes away
 * with its owner. Checks that TempHome points HOME, USERPROFILE and LOCALAPPDATA at its folder or
 * subfolders, then restores each variable.
 */
#include "base/testing/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sf9::base::testing {
namespace {
namespace fs = std::filesystem;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "<unset>";
}

TEST(TempFolder, EachIsNewAndGoesAwayWithItsOwner) {
  fs::path kept;
  {
    const TempFolder a("folder"), b("folder");
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
    EXPECT_TRUE(fs::is_empty(a.path()));
    fs::create_directories(a / "x" / "y");
    kept = a.path();
  }
  // The nested x/y created inside shows that the removal is recursive.
  EXPECT_FALSE(fs::exists(kept));
}

TEST(TempHome, IsTheHomeWhileItLivesThenPutsTheOldOneBack) {
  // Known values come first, with USERPROFILE unset, so the checks after both homes can see each
  // variable put back, the unset one included.
  const ScopedEnv home("HOME", "/before"), profile("USERPROFILE", nullptr), local("LOCALAPPDATA", "/local-before");
  {
    const TempHome root("home");
    EXPECT_EQ(env("HOME"), root.string());
    EXPECT_EQ(env("USERPROFILE"), root.string());
    EXPECT_EQ(env("LOCALAPPDATA"), root.string());
  }
  {
    const TempHome split("home", {.home = "h", .local = nullptr});
    EXPECT_EQ(env("HOME"), (split / "h").string());
    EXPECT_TRUE(fs::is_directory(split / "h"));
    EXPECT_EQ(env("LOCALAPPDATA"), "<unset>");
  }
  EXPECT_EQ(env("HOME"), "/before");
  EXPECT_EQ(env("USERPROFILE"), "<unset>");
  EXPECT_EQ(env("LOCALAPPDATA"), "/local-before");
}

}  // namespace
}  // namespace sf9::base::testing
