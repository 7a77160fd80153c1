/*
 * Tests how the Api reads and writes the settings file under a temporary home. The fixture builds
 * the Api lazily, so a test can write the config first and then reset api_ to make the next call a
 * fresh start. The start writes defaults, and it sets aside files it cannot read with a one-time
 * notice. Within a readable file only the bad entries are dropped, and reading never writes. The
 * tests also check the answers set_setting, patch_config and save_config_file give, the standard
 * written form, failures injected at each write step through ProcessHooks, and concurrent writers.
 */
#include <sys/stat.h>

#include <functional>
#include <system_error>
#include <thread>

#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

// The file a first start writes, in the four-space indented form, compared through platform_lines.
const char* const DEFAULT_TEXT = "{\n    \"recent_files\": [],\n    \"last_opened\": null\n}";

class SettingsTest : public TempHome {
 protected:
  // Made on first use, so a config written beforehand is what this start reads.
  Api& api() {
    if (!api_) api_ = std::make_unique<Api>(toolkit, resources);
    return *api_;
  }
  // Runs `work` and answers what it printed on standard output.
  template <typename F>
  std::string stdout_of(F work) {
    ::testing::internal::CaptureStdout();
    work();
    return ::testing::internal::GetCapturedStdout();
  }
  std::unique_ptr<Api> api_;
};

TEST_F(SettingsTest, FirstStartWritesTheDefaultFile) {
  api();
  EXPECT_EQ(config_text(), base::testing::platform_lines(DEFAULT_TEXT));
  EXPECT_EQ(api().config_path(), config::config_path());
  EXPECT_EQ(api().config_dir(), config::config_dir());
  EXPECT_FALSE(api().init_file_path());
  EXPECT_FALSE(api().init_file_content());
  EXPECT_FALSE(api().init_from_legacy());
  EXPECT_FALSE(api().window_document_path());
}

// A file that cannot be read as settings at all is kept aside under a free
// name at start, a new one begun, and the teacher told once where it went.
TEST_F(SettingsTest, AFileThatCannotBeReadIsKeptAsideAtStartAndTheTeacherToldOnce) {
  // The third case wraps a 1 MiB value, so even valid JSON is too large and is set aside.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not JSON", "not json at all"},
      {"a list", "[1, 2]"},
      {"larger than any settings file", "{\"x\": \"" + std::string(1 << 20, 'a') + "\"}"},
  };
  // Earlier kept files still hold their names, so each round's file takes the next free one.
  std::size_t round = 0;
  for (const auto& c : cases) {
    api_.reset();
    write_config(c.bytes);
    api();
    // Traced: round 0 gives ".unreadable", round 1 gives ".unreadable-2", round 2 gives
    // ".unreadable-3".
    const std::string kept = config::config_path() + ".unreadable" + (round ? "-" + std::to_string(round + 1) : "");
    ++round;
    ASSERT_TRUE(fs::exists(kept)) << c.name;
    EXPECT_EQ(base::read_file(kept), c.bytes) << c.name;
    EXPECT_EQ(config_text(), base::testing::platform_lines(DEFAULT_TEXT)) << c.name;
    const Json state = api().get_init_state();
    ASSERT_TRUE(state.contains("settings_notice")) << c.name;
    EXPECT_NE(state["settings_notice"].get<std::string>().find("\"" + kept + "\""), std::string::npos)
        << state["settings_notice"];
    EXPECT_FALSE(api().get_init_state().contains("settings_notice")) << c.name;  // told once
    // The fresh file must take writes. Its paper value is what the final start reads back.
    EXPECT_EQ(api().set_setting("paper", "a4")["ok"], true) << c.name;
  }
  // The next start finds its settings and says nothing.
  api_.reset();
  EXPECT_FALSE(api().get_init_state().contains("settings_notice"));
  EXPECT_EQ(api().get_settings().dump(), R"({"paper":"a4"})");
}

// The teacher's paper, settings and recent files outlive what cannot be read
// of one entry, and a byte-order mark in front of them.
TEST_F(SettingsTest, ABadEntryIsDroppedAloneAndTheRestIsKept) {
  // A settings map plus an unknown key, both of which must survive the rewrite.
  const std::string rest = R"("settings": {"paper": "legal"}, "other": 1})";
  const struct {
    const char* name;
    std::string bytes;
    const char* recent;  // recent_files as kept
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF{\"recent_files\": [\"/a.psf9\"], " + rest, R"(["/a.psf9"])"},
      {"one recent path not UTF-8", "{\"recent_files\": [\"/a.psf9\", \"/\xFF.psf9\"], " + rest, R"(["/a.psf9"])"},
      {"recent files that are no list", "{\"recent_files\": 5, " + rest, "[]"},
  };
  for (const auto& c : cases) {
    api_.reset();
    write_config(c.bytes);
    // What a start prints is only kept out of the test output; the later write is checked to print
    // nothing.
    std::string printed = stdout_of([&] { api(); });
    EXPECT_EQ(config_text(), c.bytes) << c.name;  // a readable file is not rewritten at start
    EXPECT_FALSE(fs::exists(config::config_path() + ".unreadable")) << c.name;
    EXPECT_EQ(api().get_settings().dump(), R"({"paper":"legal"})") << c.name;
    // The write rewrites the file from what was read. Paper and other are kept, the one bad recent
    // path is dropped, and recent_files that were no list become empty.
    printed = stdout_of([&] { EXPECT_EQ(api().set_setting("dark_mode", true)["ok"], true) << c.name; });
    EXPECT_EQ(printed, "") << c.name;
    const Json file = Json::parse(config_text());
    EXPECT_EQ(file["recent_files"].dump(), c.recent) << c.name;
    EXPECT_EQ(file["settings"].dump(), R"({"paper":"legal","dark_mode":true})") << c.name;
    EXPECT_EQ(file["other"], 1) << c.name;
    EXPECT_FALSE(api().get_init_state().contains("settings_notice")) << c.name;
  }
}

// The damage comes after start. Reading then answers the defaults with an error line and leaves
// the bytes alone, and only the next write moves them to .unreadable and writes the defaults plus
// the new setting.
TEST_F(SettingsTest, AFileDamagedWhileRunningReadsAsTheDefaultsAndIsKeptAsideAtTheNextWrite) {
  api();
  write_config("{\"paper\": \"letter\",");
  Json read;
  const std::string printed = stdout_of([&] { read = api().read_config(); });
  EXPECT_EQ(read.dump(), R"({"recent_files":[],"last_opened":null})");
  EXPECT_EQ(printed.rfind("Error reading config: ", 0), 0u) << printed;
  EXPECT_EQ(config_text(), "{\"paper\": \"letter\",");

  stdout_of([&] { EXPECT_EQ(api().set_setting("paper", "a4")["ok"], true); });
  EXPECT_EQ(base::read_file(config::config_path() + ".unreadable"), "{\"paper\": \"letter\",");
  EXPECT_EQ(Json::parse(config_text()).dump(), R"({"recent_files":[],"last_opened":null,"settings":{"paper":"a4"}})");
}

TEST_F(SettingsTest, FilesThatDoNotReadAsOneJsonDocument) {
  api();
  // Each text fails as a single JSON document. This includes nesting 100000 levels deep, which is
  // refused rather than read.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"text after the document", "{} {}"},
      {"a list", "[1, 2]"},
      {"bytes that are not UTF-8 outside any text", "{}\xFF"},
      {"nested deeper than any setting", "{\"settings\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
  };
  // Every round prints the error line, answers the defaults and empty settings, and leaves the
  // file byte for byte.
  for (const auto& [name, text] : cases) {
    write_config(text);
    Json read;
    const std::string printed = stdout_of([&] { read = api().read_config(); });
    EXPECT_EQ(read.dump(), R"({"recent_files":[],"last_opened":null})") << name;
    EXPECT_EQ(printed.rfind("Error reading config: ", 0), 0u) << name;
    EXPECT_EQ(api().get_settings().dump(), "{}") << name;
    EXPECT_EQ(config_text(), text) << name;  // reading never writes
  }
}

TEST_F(SettingsTest, AMissingFileReadsAsTheDefaultsWithTheErrorLine) {
  api();
  // The file is removed after start, so this read finds nothing and must still answer the
  // defaults.
  fs::remove(config::config_path());
  Json read;
  const std::string printed = stdout_of([&] { read = api().read_config(); });
  EXPECT_EQ(read.dump(), R"({"recent_files":[],"last_opened":null})");
  EXPECT_EQ(printed.rfind("Error reading config: ", 0), 0u);
}

TEST_F(SettingsTest, SettingsThatAreNotAMapReadAsEmpty) {
  // A settings entry that is a list, a text or null, or that is absent, reads as an empty map.
  for (const char* text : {R"({"settings": [1]})", R"({"settings": "x"})", R"({"settings": null})", "{}"}) {
    write_config(text);
    EXPECT_EQ(api().get_settings().dump(), "{}") << text;
    EXPECT_EQ(config_text(), text);
  }
}

TEST_F(SettingsTest, AnEmptyKeyChangesNothing) {
  write_config(R"({"settings": {"paper": "a4"}})");
  // Null, false, zero, empty text, an empty list and an empty map each count as an empty key. Each
  // answers ok false with the settings unchanged.
  for (const Json& key : {Json(nullptr), Json(false), Json(0), Json(""), Json::array(), Json::object()}) {
    const Json answer = api().set_setting(key, "x");
    EXPECT_EQ(answer.dump(), R"({"ok":false,"settings":{"paper":"a4"}})") << key.dump();
  }
  EXPECT_EQ(config_text(), R"({"settings": {"paper": "a4"}})");
}

TEST_F(SettingsTest, SetSettingAppendsNewKeysAndReplacesInPlace) {
  // Order is kept. A new key goes at the end of settings, a changed key stays in place, null is
  // stored rather than removing the key, and the top-level keys around settings keep their order.
  write_config(R"({"welcomed": true, "settings": {"a": 1, "b": 2}, "last_opened": null})");
  EXPECT_EQ(api().set_setting("c", 3).dump(), R"({"ok":true,"settings":{"a":1,"b":2,"c":3}})");
  EXPECT_EQ(api().set_setting("a", nullptr).dump(), R"({"ok":true,"settings":{"a":null,"b":2,"c":3}})");
  EXPECT_EQ(Json::parse(config_text()).dump(),
            R"({"welcomed":true,"settings":{"a":null,"b":2,"c":3},"last_opened":null})");
}

TEST_F(SettingsTest, KeysThatAreNotTextAreStoredAsText) {
  // Each key is stored as text: 7 becomes "7", true is spelled "True" and 1.5 becomes "1.5".
  api().set_setting(7, "seven");
  api().set_setting(true, "yes");
  api().set_setting(1.5, "one and a half");
  EXPECT_EQ(api().get_settings().dump(), R"({"7":"seven","True":"yes","1.5":"one and a half"})");
}

TEST_F(SettingsTest, SettingsThatAreNotAMapAreReplacedByTheNewKey) {
  // A settings list is replaced by a map that holds only the new key, and the other top-level keys
  // stay.
  write_config(R"({"settings": [1, 2], "paper": "folio"})");
  api().set_setting("k", "v");
  EXPECT_EQ(Json::parse(config_text()).dump(), R"({"settings":{"k":"v"},"paper":"folio"})");
}

TEST_F(SettingsTest, TheFileIsWrittenInItsStandardForm) {
  write_config(R"({"b":{"x":[1,{"y":"ñ \"q\" \\ /"}],"e":[],"m":{}},"a":1.5})");
  api().patch_config(nullptr);
  EXPECT_EQ(config_text(), base::testing::platform_lines(
                               "{\n"
            "    \"b\": {\n"
            "        \"x\": [\n"
            "            1,\n"
            "            {\n"
            "                \"y\": \"\\u00f1 \\\"q\\\" \\\\ /\"\n"
            "            }\n"
            "        ],\n"
            "        \"e\": [],\n"
            "        \"m\": {}\n"
            "    },\n"
            "    \"a\": 1.5\n"
            "}"));
}

TEST_F(SettingsTest, PatchConfigMergesInOrderAndAnswersWhatItWrote) {
  write_config(R"({"a": 1, "b": 2})");
  // b is replaced in place and c appended, and the answer equals what the file now holds. A patch
  // that is not a map throws invalid_argument.
  const Json written = api().patch_config(Json::parse(R"({"b": 20, "c": 30})"));
  EXPECT_EQ(written.dump(), R"({"a":1,"b":20,"c":30})");
  EXPECT_EQ(Json::parse(config_text()), written);
  EXPECT_THROW(api().patch_config(Json::array({1})), std::invalid_argument);
}

TEST_F(SettingsTest, SaveConfigFileWritesAMapAndRefusesAnythingElse) {
  // A map is written and the call answers null.
  EXPECT_TRUE(api().save_config_file(Json::parse(R"({"x": [1]})")).is_null());
  EXPECT_EQ(config_text(), base::testing::platform_lines("{\n    \"x\": [\n        1\n    ]\n}"));

  api().set_setting("paper", "a4");
  const std::string before = config_text();
  // Each value that is not a map is refused with a message naming its kind, and the file stays as
  // the set_setting left it.
  const std::vector<std::pair<Json, std::string>> cases = {
      {"hello", "a text"}, {Json::array({"x"}), "a list"}, {3, "a number"}, {nullptr, "null"}, {true, "a boolean"},
  };
  for (const auto& [value, kind] : cases) {
    try {
      api().save_config_file(value);
      ADD_FAILURE() << value.dump() << " was saved";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "save_config_file() takes a map, not " + kind);
    }
    EXPECT_EQ(config_text(), before) << value.dump();
  }
  // The next start still has its settings.
  api_.reset();
  EXPECT_EQ(api().get_settings().dump(), R"({"paper":"a4"})");
}

TEST_F(SettingsTest, AFailedWriteIsPrintedAndAnsweredAsNotKept) {
  // A full disk fails the write of the temporary file, its sync or the
  // rename; the failure at its creation is an injected one too.
  const struct {
    const char* name;
    base::WriteStep fail_at;
  } cases[] = {
      {"failed creation", base::WriteStep::Open},
      {"full disk at write", base::WriteStep::Write},
      {"full disk at sync", base::WriteStep::Sync},
      {"failed rename", base::WriteStep::Rename},
  };
  for (const auto& c : cases) {
    ProcessHooks hooks = ProcessHooks::real();
    // The hook throws only at the step under test, so every other step runs normally.
    hooks.settings_write_step = [&](base::WriteStep step) {
      if (step == c.fail_at) throw std::system_error(ENOSPC, std::generic_category(), "write");
    };
    // Each round makes its own Api with the failing hook, while the fixture's Api keeps real
    // writes for the final call.
    Api with_failing_disk(toolkit, resources, hooks);
    write_config(R"({"settings": {"paper": "folio"}})");
    Json answer;
    const std::string printed = stdout_of([&] { answer = with_failing_disk.set_setting("paper", "a4"); });
    // The answer keeps its shape and carries what the file still holds.
    EXPECT_EQ(answer.dump(), R"({"ok":false,"settings":{"paper":"folio"}})") << c.name;
    EXPECT_EQ(printed.rfind("Error saving config: ", 0), 0u) << c.name << ": " << printed;
    EXPECT_EQ(config_text(), R"({"settings": {"paper": "folio"}})") << c.name;
  }
  // With the disk back, the same call is kept; folders at the names another
  // writer's temporary file could have are not in its way.
  fs::create_directory(config::config_path() + ".tmp");
  fs::create_directory(config::config_path() + ".part");
  EXPECT_EQ(api().set_setting("paper", "a4").dump(), R"({"ok":true,"settings":{"paper":"a4"}})");
}

// With the disk full, no call answers the changed settings as if kept: the
// answers with ok say false, the others fail with the reason, and the file
// keeps what it held.
TEST_F(SettingsTest, EveryWriteSaysWhetherTheSettingsWereKept) {
  ProcessHooks hooks = ProcessHooks::real();
  // disk_full is switched off later, so the same call can be repeated with the disk back.
  bool disk_full = false;
  hooks.settings_write_step = [&](base::WriteStep step) {
    if (disk_full && step == base::WriteStep::Write) throw std::system_error(ENOSPC, std::generic_category(), "write");
  };
  Api with_failing_disk(toolkit, resources, hooks);
  const std::string kept = R"({"recent_files": ["/a.psf9"], "last_opened": "/a.psf9", "settings": {"paper": "folio"}})";
  const struct {
    const char* name;
    std::function<Json()> call;
    const char* answer;  // nullptr: the call fails
  } cases[] = {
      {"set_setting", [&] { return with_failing_disk.set_setting("paper", "a4"); },
       R"({"ok":false,"settings":{"paper":"folio"}})"},
      {"forget_recent_file",
       [&] {
         Json answer = with_failing_disk.forget_recent_file("/a.psf9");
         // Recent entries are objects, so each is reduced to its path to compare as plain text.
         for (Json& entry : answer["recent"]) entry = entry["path"];
         return answer;
       },
       R"({"ok":false,"recent":["/a.psf9"]})"},
      {"patch_config", [&] { return with_failing_disk.patch_config(Json::object({{"x", 1}})); }, nullptr},
      {"save_config_file", [&] { return with_failing_disk.save_config_file(Json::object({{"x", 1}})); }, nullptr},
      {"update_recent_files", [&] { return with_failing_disk.update_recent_files("/b.psf9"); }, nullptr},
      {"remove_recent_file", [&] { return with_failing_disk.remove_recent_file("/a.psf9"); }, nullptr},
  };
  for (const auto& c : cases) {
    // Every round starts from the same file, fails with the disk full and checks that the bytes
    // are unchanged. It then repeats with the disk back and checks that the file did change.
    write_config(kept);
    disk_full = true;
    stdout_of([&] {
      // Calls whose answer carries no ok flag must throw with the "could not be kept" prefix.
      // Returning normally counts as a failure.
      if (!c.answer) {
        try {
          c.call();
          ADD_FAILURE() << c.name << " answered as if kept";
        } catch (const std::exception& e) {
          EXPECT_EQ(std::string(e.what()).rfind("The settings could not be kept: ", 0), 0u) << c.name << ": " << e.what();
        }
        return;
      }
      EXPECT_EQ(c.call().dump(), c.answer) << c.name;
    });
    EXPECT_EQ(config_text(), kept) << c.name;
    disk_full = false;
    stdout_of([&] { EXPECT_NO_THROW(c.call()) << c.name; });
    EXPECT_NE(config_text(), kept) << c.name;
  }
}

TEST_F(SettingsTest, ManyThreadsSettingDifferentKeysLoseNone) {
  api();
  // 16 threads each set 10 distinct keys through one Api, so all 160 must be present. A write that
  // overlapped another would lose keys.
  constexpr int THREADS = 16, EACH = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < EACH; ++i) api().set_setting("k" + std::to_string(t) + "_" + std::to_string(i), i);
    });
  for (auto& thread : threads) thread.join();
  const Json settings = api().get_settings();
  EXPECT_EQ(settings.size(), static_cast<std::size_t>(THREADS * EACH));
}

}  // namespace
}  // namespace sf9::logic
