/*
 * Exercises the recent-documents operations through the bridge table and by direct calls, against
 * the settings file DocsFixture provides. The tests check the order of the recent list, the bytes
 * the settings file is written with, how a file that is not settings is kept aside, the refusal of
 * paths that are not text, and that concurrent updates lose no entry under the settings lock.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "logic/docs_fixture.h"
#include "logic/operations.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
using testing::read_bytes;
using testing::write_bytes;
namespace fs = std::filesystem;

// Only a.psf9 is written, so the listing shows b (newest, first) as missing and a with its three
// bytes.
TEST_F(DocsFixture, RecentFilesThroughTheBridgeTable) {
  write_bytes(doc("a.psf9"), "abc");
  const std::string a = path("a.psf9"), b = path("b.psf9");

  Json config = call_operation(api(), "update_recent_files", {a});
  EXPECT_EQ(config, (Json{{"recent_files", {a}}, {"last_opened", a}}));
  EXPECT_EQ(settings(), config);

  config = call_operation(api(), "update_recent_files", {b});
  EXPECT_EQ(config["recent_files"], (Json{b, a}));

  const Json listed = call_operation(api(), "list_recent", {});
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["exists"], false);
  EXPECT_EQ(listed[1]["size"], 3);

  // Forgetting b, which was last_opened, still answers ok with the one remaining entry and leaves
  // last_opened null in the file.
  const Json forgot = call_operation(api(), "forget_recent_file", {b});
  EXPECT_EQ(forgot["ok"], true);
  EXPECT_EQ(forgot["recent"].size(), 1u);
  EXPECT_EQ(settings()["last_opened"], nullptr);

  config = call_operation(api(), "remove_recent_file", {a});
  EXPECT_EQ(config["recent_files"], Json::array());
}

TEST_F(DocsFixture, RecentFilesKeepOtherKeysAndEscapeNonAscii) {
  write_bytes(settings_file(), "{\"settings\": {\"k\": 1}, \"paper\": \"a4\"}");
  api().update_recent_files("C:\\Niño.psf9");
  const std::string text = read_bytes(settings_file());
  EXPECT_NE(text.find("\"C:\\\\Ni\\u00f1o.psf9\""), std::string::npos) << text;
  const Json config = settings();
  std::vector<std::string> keys;
  for (const auto& [k, v] : config.items()) keys.push_back(k);
  // Keys already in the file keep their order, and the two recent keys are added after them.
  EXPECT_EQ(keys, (std::vector<std::string>{"settings", "paper", "recent_files", "last_opened"}));
}

TEST_F(DocsFixture, RemoveOfAnUnlistedPathStillRewritesTheFile) {
  write_bytes(settings_file(), "{\"recent_files\": [], \"last_opened\": null}");
  api().remove_recent_file("zz");
  // Nothing is removed, yet the file is still written, so its bytes no longer match the compact
  // text written here.
  EXPECT_NE(read_bytes(settings_file()), "{\"recent_files\": [], \"last_opened\": null}");
}

// A file that is no settings file lists nothing and is kept aside, byte for
// byte, by the first change, which it no longer refuses.
TEST_F(DocsFixture, ASettingsFileHoldingAListIsKeptAsideByTheFirstRecentChange) {
  write_bytes(settings_file(), "[\"x\"]");
  EXPECT_EQ(api().list_recent(), Json::array());
  EXPECT_EQ(read_bytes(settings_file()), "[\"x\"]");  // reading never writes
  EXPECT_EQ(api().update_recent_files("a")["recent_files"], Json::array({"a"}));
  EXPECT_EQ(read_bytes(settings_file().string() + ".unreadable"), "[\"x\"]");
  EXPECT_EQ(api().forget_recent_file("a")["ok"], true);
  EXPECT_EQ(settings()["recent_files"], Json::array());
}

TEST_F(DocsFixture, RecentOperationsRefuseAPathThatIsNotText) {
  EXPECT_THROW(api().update_recent_files(nullptr), std::exception);
  EXPECT_THROW(api().remove_recent_file(3), std::exception);
}

// Each thread adds a different path, so all eight remain only if no read-change-write overlapped
// another.
TEST_F(DocsFixture, ConcurrentUpdatesLoseNothing) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([this, i] { api().update_recent_files("p" + std::to_string(i)); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(settings()["recent_files"].size(), 8u);
}

}  // namespace
}  // namespace sf9::logic
