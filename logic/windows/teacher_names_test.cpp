// Names as a teacher writes them on Windows: a home folder "José", a section
// "Sto. Niño", a file link, a lock file that is a link, and the forms the
// system keeps for itself. Every name is checked on the disk as Windows
// lists it, in UTF-16.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/system/log.h"
#include "base/system/native_path.h"
#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"
#include "config/config.h"
#include "doc_store/doc_store.h"
#include "logic/api.h"
#include "logic/docs_fixture.h"
#include "logic/fake_toolkit.h"

namespace sf9::logic {
namespace {

namespace fs = std::filesystem;
using base::native_path;
using base::utf8_text;
using testing::read_bytes;
using testing::write_bytes;

const char* const DOC = R"({"section":"Sto. Niño"})";
const char* const OTHER = R"({"section":"other"})";
const fs::path SOURCE = SF9_SOURCE_DIR;

// A home "José" that is also the per-user data folder's home, as Windows
// gives it to a teacher of that name, and one window on it.
class TeacherNamesTest : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(local_);
    home_env_.emplace("HOME", utf8_text(home_).c_str());
    profile_env_.emplace("USERPROFILE", utf8_text(home_).c_str());
    local_env_.emplace("LOCALAPPDATA", utf8_text(local_).c_str());
    base::testing::forget_machine_settings();
    toolkit_ = std::make_unique<FakeToolkit>();
    toolkit_->create_window({});
    api_ = std::make_unique<Api>(*toolkit_, resources_);
  }
  void TearDown() override {
    base::log::reset();
    api_.reset();
    for (const fs::path& link : links_) base::testing::remove_wine_link(link);
  }

  Api& api() { return *api_; }
  // A Unix link under Wine, removed again before the home goes; false elsewhere.
  bool wine_link(const fs::path& target, const fs::path& link) {
    if (!base::testing::make_wine_link(target, link)) return false;
    links_.push_back(link);
    return true;
  }
  FakeWindow& window() { return *toolkit_->first_window(); }
  // A path under the home, as the page carries it: UTF-8.
  std::string path(const std::string& name) const { return utf8_text(home_) + "\\" + name; }
  // The names in the home, as the system lists them.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> out;
    for (const auto& entry : fs::directory_iterator(home_)) out.push_back(entry.path().filename().wstring());
    std::sort(out.begin(), out.end());
    return out;
  }

 protected:
  base::testing::TempFolder folder_{"names"};
  const fs::path home_ = folder_.path() / native_path("José");
  const fs::path local_ = home_ / "AppData" / "Local";
  std::optional<base::testing::ScopedEnv> home_env_, profile_env_, local_env_;
  CoreResources resources_;
  std::unique_ptr<FakeToolkit> toolkit_;
  std::unique_ptr<Api> api_;
  std::vector<fs::path> links_;
};

TEST_F(TeacherNamesTest, ASectionSavedInJoseOpensAgainUnderItsOwnName) {
  const std::string doc = path("Sto. Niño.psf9");
  const Json saved = api().save_data_to_path(DOC, doc, nullptr);
  ASSERT_EQ(saved.value("status", ""), "success") << saved;
  EXPECT_EQ(saved["filepath"], doc);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"AppData", L"Sto. Niño.psf9", L"Sto. Niño.psf9.lock"}));

  const Json opened = api().load_data_from_path(doc);
  ASSERT_EQ(opened.value("status", ""), "success") << opened;
  EXPECT_EQ(opened["content"], DOC);
  EXPECT_EQ(api().accept_document(doc).value("status", ""), "success");

  const Json recent = api().list_recent();
  ASSERT_EQ(recent.size(), 1u) << recent;
  EXPECT_EQ(recent[0]["path"], doc);
  EXPECT_EQ(recent[0]["name"], "Sto. Niño.psf9");
  EXPECT_EQ(recent[0]["exists"], true);
}

TEST_F(TeacherNamesTest, AnExportAndARegisterInJoseKeepTheirNames) {
  window().push_dialog_answer({path("Sto. Niño grades")});
  const Json payload = Json::parse(read_bytes(SOURCE / "grade_workbook/testdata/small.json"));
  const Json exported = api().export_output("grades", "xlsx", payload);
  EXPECT_EQ(exported, (Json{{"ok", true}, {"path", path("Sto. Niño grades.xlsx")}, {"message", "Saved Sto. Niño grades.xlsx"}}));
  EXPECT_TRUE(read_bytes(home_ / native_path("Sto. Niño grades.xlsx")).starts_with("PK"));

  fs::copy_file(SOURCE / "register_import/testdata/sf1.xlsx", home_ / native_path("Parañaque SF1.xlsx"));
  const Json read = api().read_sf1(path("Parañaque SF1.xlsx"));
  EXPECT_EQ(read.value("filepath", ""), path("Parañaque SF1.xlsx")) << read;
  EXPECT_EQ(read.value("filename", ""), "Parañaque SF1.xlsx");
  EXPECT_FALSE(read.value("learners", Json::array()).empty());
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"AppData", L"Parañaque SF1.xlsx", L"Sto. Niño grades.xlsx"}));
}

// The log and the update downloads lie in the per-user data folder, under
// the home as Windows names it.
TEST_F(TeacherNamesTest, TheLogAndTheUpdatesLieUnderJose) {
  const fs::path data = local_ / "ParvelaSF9";
  EXPECT_EQ(config::app_data_dir(), utf8_text(data));
  EXPECT_EQ(config::updates_dir(), utf8_text(data / "updates"));
  base::log::configure(config::log_path());
  base::log::Logger("sf9").info("Sto. Niño");
  base::log::reset();
  EXPECT_NE(read_bytes(data / "updater.log").find("Sto. Niño"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(data / "updates"));
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"AppData"}));
}

// A save through a link writes the file it names, which alone is locked, and
// the link stays a link: the next save through it reaches the same file.
TEST_F(TeacherNamesTest, ASaveThroughAFileLinkWritesTheFileItNames) {
  write_bytes(home_ / "T.psf9", OTHER);
  if (!wine_link("T.psf9", home_ / "L.psf9")) GTEST_SKIP() << "not under Wine";
  for (const char* content : {DOC, OTHER}) {
    const Json saved = api().save_data_to_path(content, path("L.psf9"), nullptr);
    ASSERT_EQ(saved.value("status", ""), "success") << saved;
    EXPECT_EQ(doc_store::read_any(path("T.psf9")).second, content);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"AppData", L"L.psf9", L"T.psf9", L"T.psf9.lock"}));
  }
}

// Opening A while its lock file is a link to B: B is neither read as a lock,
// deleted nor written. The link cannot be removed without reaching B, so the
// open is refused as over any lock file that cannot be replaced.
TEST_F(TeacherNamesTest, ALockFileThatIsALinkIsNeverFollowed) {
  write_bytes(home_ / "A.psf9", DOC);
  api().save_data_to_path(OTHER, path("B.psf9"), nullptr);
  const std::string b_bytes = read_bytes(home_ / "B.psf9");
  api().save_data_to_path(OTHER, path("C.psf9"), nullptr);  // the window holds C, not B
  if (!wine_link("B.psf9", home_ / "A.psf9.lock")) GTEST_SKIP() << "not under Wine";
  const Json opened = api().load_data_from_path(path("A.psf9"));
  EXPECT_EQ(opened.value("status", ""), "error") << opened;
  EXPECT_EQ(read_bytes(home_ / "B.psf9"), b_bytes);
  EXPECT_EQ(api().window_document_path(), path("C.psf9"));
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"A.psf9", L"A.psf9.lock", L"AppData", L"B.psf9", L"C.psf9",
                                                L"C.psf9.lock"}));
}

// The system's own name spaces: no key there can name a lock, so nothing is
// read, written or locked.
TEST_F(TeacherNamesTest, PathsInTheSystemsInternalFormsAreRefused) {
  write_bytes(home_ / "A.psf9", DOC);
  const std::string full = path("A.psf9");
  std::string forward = full;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  const std::string sentence =
      "That name is written in a form Windows keeps for itself (it begins with \\\\?\\, \\??\\ or \\\\.\\). Choose "
      "the file through its folder, then try again.";
  for (const std::string& form : {"\\??\\" + full, "\\\\?\\" + full, "\\\\.\\" + full, "//?/" + forward,
                                  "/??/" + forward}) {
    const Json saved = api().save_data_to_path(OTHER, form, nullptr);
    EXPECT_EQ(saved, (Json{{"status", "error"}, {"message", sentence}})) << form;
    const Json opened = api().load_data_from_path(form);
    EXPECT_EQ(opened, (Json{{"status", "error"}, {"message", sentence}})) << form;
    EXPECT_EQ(read_bytes(home_ / "A.psf9"), DOC) << form;
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"A.psf9", L"AppData"})) << form;
    EXPECT_EQ(api().window_document_path(), std::nullopt) << form;
  }
}

}  // namespace
}  // namespace sf9::logic
