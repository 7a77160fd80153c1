/*
 * Tests the start state the page asks for: a table of ways the run entry can leave the
 * command-line document, a home state listing recent files, and settings files that cannot all be
 * read. Each case starts from fresh(), sets the document with set_init_document, writes the file
 * and any lock, calls get_init_state and checks the answer's members in order along with what it
 * left on disk and in the window. Document cases then call accept_document, and only then may the
 * settings and recent files change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/test_env.h"
#include "doc_lock/doc_lock.h"
#include "logic/docs_fixture.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
using testing::read_bytes;
using testing::write_bytes;
namespace fs = std::filesystem;

// Collects member names in the order items() yields them, so comparing with HOME_KEYS or
// DOCUMENT_KEYS checks order as well as presence.
std::vector<std::string> keys_of(const Json& map) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : map.items()) keys.push_back(k);
  return keys;
}

// The two answers differ only in their last member: open_home for the home state, from_legacy for
// the document state.
const std::vector<std::string> HOME_KEYS{"config", "recent", "current_file_path", "current_file_content", "open_home"};
const std::vector<std::string> DOCUMENT_KEYS{"config", "recent", "current_file_path", "current_file_content",
                                             "from_legacy"};

// The command-line document as the run entry leaves it.
struct StartCase {
  const char* what;
  // nullopt means set_init_document is never called; an empty string means it is called with an
  // empty path.
  std::optional<std::string> name;     // document file name under docs/
  std::optional<std::string> content;  // init_file_content
  bool legacy;
  // Ours writes a lock file naming this process and leaves a waiting open; Other hands the lock to
  // another live process; Unwritable puts a directory where the lock file goes; None leaves no
  // lock file.
  enum class Lock { Ours, Other, Unwritable, None } lock;
  // True when the expected answer is the document state rather than the home state.
  bool document_variant;
};

TEST_F(DocsFixture, InitStateTable) {
  using Lock = StartCase::Lock;
  // The "empty text" and "empty path" rows fail get_init_state's has_document test, so no lock is
  // asked for. Only the row whose lock file was never written is a document case without a prior
  // lock, because acquire takes the lock itself.
  const StartCase cases[] = {
      {"no document", std::nullopt, std::nullopt, false, Lock::None, false},
      {"native document under our lock", "A.psf9", "{\"a\":1}", false, Lock::Ours, true},
      {"older plain document under our lock", "A.json", "{\"parvela_sf9\":1}", true, Lock::Ours, true},
      {"lock file never written: taken now", "A.psf9", "{\"a\":1}", false, Lock::None, true},
      {"empty text: no lock is asked for", "A.psf9", "", false, Lock::None, false},
      {"empty path", "", "{\"a\":1}", false, Lock::None, false},
      {"another window holds the lock", "A.psf9", "{\"a\":1}", false, Lock::Other, false},
      {"the lock cannot be written", "A.psf9", "{\"a\":1}", false, Lock::Unwritable, false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the fixture so locks, settings and the waiting open from an earlier row never reach
    // the next one.
    fresh();
    // Both a missing name and an empty name give an empty path; only a real name is placed under
    // docs/.
    const std::string file = c.name ? (c.name->empty() ? std::string() : path(*c.name)) : std::string();
    if (c.name) {
      api().set_init_document(file, doc_lock::document_key(file), c.content, c.legacy);
      if (!file.empty()) write_bytes(file, c.content.value_or(""));
      if (c.lock == Lock::Ours) {
        // The lock bytes name this process, so acquire in get_init_state answers Ok at once
        // instead of treating the lock as another window's.
        write_bytes(lock_of(*c.name), testing::lock_bytes(::getpid()));
        // As the run entry leaves it: waiting for the page, holding its lock.
        api().set_pending_open(Api::PendingOpen{file, doc_lock::document_key(file), true});
      }
      if (c.lock == Lock::Other) lock_by_other(*c.name);
      // A directory at the lock path cannot be written as a lock file, so acquire fails and the
      // home state comes back.
      if (c.lock == Lock::Unwritable) fs::create_directories(lock_of(*c.name));
    }
    // Snapshots taken before the call prove that a home answer changes neither the window's
    // document nor the settings file.
    const auto current_before = api().window_document_path();
    const std::string settings_before = read_bytes(settings_file());

    const Json state = api().get_init_state();
    if (!c.document_variant) {
      EXPECT_EQ(keys_of(state), HOME_KEYS);
      EXPECT_EQ(state["config"], Json::parse(settings_before));
      EXPECT_EQ(state["recent"], Json::array());
      EXPECT_TRUE(state["current_file_path"].is_null());
      EXPECT_TRUE(state["current_file_content"].is_null());
      EXPECT_EQ(state["open_home"], true);
      EXPECT_EQ(read_bytes(settings_file()), settings_before);
      EXPECT_EQ(api().window_document_path(), current_before);
      // Here a named document with no lock must still have no lock file, which shows that no lock
      // was asked for.
      if (c.name && !c.name->empty() && c.lock == Lock::None) EXPECT_FALSE(fs::exists(lock_of(*c.name)));
      // The other process's lock file is left exactly as it was.
      if (c.lock == Lock::Other) EXPECT_EQ(read_bytes(lock_of(*c.name)), testing::lock_bytes(base::testing::live_other_pid()));
      continue;
    }
    EXPECT_EQ(keys_of(state), DOCUMENT_KEYS);
    EXPECT_EQ(state["current_file_path"], file);
    EXPECT_EQ(state["current_file_content"], *c.content);
    EXPECT_EQ(state["from_legacy"], c.legacy);
    // The page has not read the document yet: it is no recent file until accepted.
    EXPECT_EQ(state["config"], settings());
    EXPECT_EQ(read_bytes(settings_file()), settings_before);
    EXPECT_EQ(state["recent"], Json::array());
    // The window names it once the page accepts it; the waiting open holds its lock.
    EXPECT_EQ(api().window_document_path(), std::nullopt);
    EXPECT_TRUE(locked_by_us(*c.name));
    EXPECT_EQ(api().pending_open()->path, file);

    // A second call answers the same.
    EXPECT_EQ(api().get_init_state(), state);
    EXPECT_TRUE(locked_by_us(*c.name));

    // Accepting the document makes it the last opened file and the only recent one, and the window
    // names it.
    const Json accepted = api().accept_document(file);
    EXPECT_EQ(accepted["config"]["last_opened"], file);
    ASSERT_EQ(accepted["recent"].size(), 1u);
    EXPECT_EQ(accepted["recent"][0]["path"], file);
    EXPECT_EQ(accepted["recent"][0]["exists"], true);
    EXPECT_EQ(api().window_document_path(), file);
    EXPECT_TRUE(locked_by_us(*c.name));
  }
}

// x.psf9 is added last, so it heads the list and is the last opened file. Its size 4 is the length
// of "1234", and gone.psf9, never written, is listed with exists false.
TEST_F(DocsFixture, InitStateHomeListsRecentFilesInOrder) {
  write_bytes(doc("x.psf9"), "1234");
  api().update_recent_files(path("gone.psf9"));
  api().update_recent_files(path("x.psf9"));
  const Json state = api().get_init_state();
  ASSERT_EQ(state["recent"].size(), 2u);
  EXPECT_EQ(state["recent"][0]["path"], path("x.psf9"));
  EXPECT_EQ(state["recent"][0]["size"], 4);
  EXPECT_EQ(state["recent"][1]["exists"], false);
  EXPECT_EQ(state["config"]["last_opened"], path("x.psf9"));
}

// Whatever the settings file holds, the start document opens and heads the
// recent files once the page accepts it.
TEST_F(DocsFixture, ASettingsFileThatCannotAllBeReadNeverStopsTheStartDocument) {
  // kept_aside is true only for a top-level list. The whole file is then moved aside under a
  // ".unreadable" suffix and its paper setting is lost, while the other cases keep "a4".
  const struct {
    const char* name;
    std::string bytes;
    bool kept_aside;  // the file cannot be read at all
  } cases[] = {
      {"recent files that are no list", R"({"recent_files": 5, "paper": "a4"})", false},
      {"a recent path that is not UTF-8", "{\"recent_files\": [\"/\xFF.psf9\"], \"paper\": \"a4\"}", false},
      {"byte-order mark", "\xEF\xBB\xBF{\"paper\": \"a4\"}", false},
      {"a list", "[1, 2]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    write_bytes(settings_file(), c.bytes);
    const std::string file = path("A.psf9");
    write_bytes(file, "{\"a\":1}");
    api().set_init_document(file, doc_lock::document_key(file), "{\"a\":1}", false);
    const Json state = api().get_init_state();
    EXPECT_EQ(keys_of(state), DOCUMENT_KEYS);
    EXPECT_TRUE(locked_by_us("A.psf9"));
    // Reading the settings alone must not rewrite them; the bytes stay as written until
    // accept_document.
    EXPECT_EQ(read_bytes(settings_file()), c.bytes);  // nothing written before the page accepts

    const Json accepted = api().accept_document(file);
    EXPECT_EQ(accepted["config"]["last_opened"], file);
    ASSERT_EQ(accepted["recent"].size(), 1u);
    EXPECT_EQ(accepted["recent"][0]["path"], file);
    EXPECT_EQ(api().window_document_path(), file);
    EXPECT_EQ(settings()["paper"], c.kept_aside ? Json() : Json("a4"));
    EXPECT_EQ(fs::exists(settings_file().string() + ".unreadable"), c.kept_aside);
  }
}

}  // namespace
}  // namespace sf9::logic
