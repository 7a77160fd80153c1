// A symbolic link to a document is that document: its lock, its refusal, and
// the file a save through it writes.
#include <functional>
#include <string>
#include <vector>

#include "doc_store/doc_store.h"
#include "logic/docs_fixture.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
namespace fs = std::filesystem;

const std::string DOCUMENT_TEXT = R"({"parvela_sf9": 1, "section": {}})";

TEST_F(DocsFixture, ALinkToADocumentOpenElsewhereIsRefusedAsTheDocumentIs) {
  doc_store::write_document(path("real.psf9"), DOCUMENT_TEXT);
  fs::create_symlink(doc("real.psf9"), doc("link.psf9"));
  lock_by_other("real.psf9");
  const Json direct = api().load_data_from_path(path("real.psf9"));
  ASSERT_EQ(direct["status"], "locked");
  EXPECT_EQ(api().load_data_from_path(path("link.psf9")), direct);
  EXPECT_EQ(api().save_data_to_path(DOCUMENT_TEXT, path("link.psf9"), nullptr), direct);
  EXPECT_FALSE(fs::exists(lock_of("link.psf9")));
}

TEST_F(DocsFixture, SavingThroughALinkWritesItsTargetUnderOneLock) {
  doc_store::write_document(path("real.psf9"), DOCUMENT_TEXT);
  fs::create_symlink(doc("real.psf9"), doc("link.psf9"));
  ASSERT_EQ(api().load_data_from_path(path("real.psf9"))["status"], "success");
  ASSERT_EQ(api().accept_document(path("real.psf9"))["status"], "success");
  const std::string changed = R"({"parvela_sf9": 1, "section": {"changed": true}})";
  EXPECT_EQ(api().save_data_to_path(changed, path("link.psf9"), nullptr)["status"], "success");
  EXPECT_TRUE(fs::is_symlink(doc("link.psf9")));
  EXPECT_EQ(doc_store::read_any(path("real.psf9")).second, changed);
  // The window's one lock is the file's, and it is still held.
  EXPECT_TRUE(locked_by_us("real.psf9"));
  EXPECT_FALSE(fs::exists(lock_of("link.psf9")));
}

// Two spellings of one file: through a folder link ("dirlink" -> "real", as
// when Documents is a link to another disk) and through ".." after a link
// ("deeplink" -> "real/sub", so "deeplink/../A.psf9" is "real/A.psf9").
class SpelledDocuments : public DocsFixture {
 public:
  void SetUp() override {
    DocsFixture::SetUp();
    prepare();
  }
  void prepare() {
    fs::create_directories(doc("real/sub"));
    fs::create_directory_symlink(doc("real"), doc("dirlink"));
    fs::create_directory_symlink(doc("real/sub"), doc("deeplink"));
    for (const char* name : {"real/A.psf9", "real/B.psf9"}) doc_store::write_document(path(name), DOCUMENT_TEXT);
  }
  void open(const std::string& name) {
    ASSERT_EQ(api().load_data_from_path(path(name))["status"], "success") << name;
    ASSERT_EQ(api().accept_document(path(name))["status"], "success") << name;
  }
};

struct SpellingCase {
  const char* what;
  std::function<void(SpelledDocuments&)> steps;
  std::vector<std::string> ours;     // lock files naming this process afterwards
  std::vector<std::string> no_lock;  // documents without a lock file afterwards
};

TEST_F(SpelledDocuments, OneFileUnderTwoSpellingsKeepsOneLock) {
  const SpellingCase cases[] = {
      {"opened again through a folder link",
       [](SpelledDocuments& t) { t.open("dirlink/A.psf9"); },
       {"real/A.psf9"},
       {}},
      {"opened again through \"..\" after a link",
       [](SpelledDocuments& t) { t.open("deeplink/../A.psf9"); },
       {"real/A.psf9"},
       {"A.psf9"}},
      {"saved under its other spelling",
       [](SpelledDocuments& t) {
         EXPECT_EQ(t.api().save_data_to_path(DOCUMENT_TEXT, t.path("dirlink/A.psf9"), nullptr)["status"], "success");
       },
       {"real/A.psf9"},
       {}},
      {"another open refused under the other spelling of its file",
       [](SpelledDocuments& t) {
         ASSERT_EQ(t.api().load_data_from_path(t.path("real/B.psf9"))["status"], "success");
         EXPECT_EQ(t.api().refuse_document(t.path("dirlink/B.psf9"))["ok"], true);
       },
       {"real/A.psf9"},
       {"real/B.psf9"}},
      {"another open accepted under the other spelling of its file",
       [](SpelledDocuments& t) {
         ASSERT_EQ(t.api().load_data_from_path(t.path("real/B.psf9"))["status"], "success");
         EXPECT_EQ(t.api().accept_document(t.path("dirlink/B.psf9"))["status"], "success");
       },
       {"real/B.psf9"},
       {"real/A.psf9"}},
  };
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    prepare();
    open("real/A.psf9");
    c.steps(*this);
    for (const auto& name : c.ours) EXPECT_TRUE(locked_by_us(name)) << name;
    for (const auto& name : c.no_lock) EXPECT_FALSE(fs::exists(lock_of(name))) << name;
  }
}

// A new name for the open section is asked for in the folder as the teacher
// reached it (Documents through its link), not where the link leads.
TEST_F(SpelledDocuments, SaveAsStartsInTheFolderTheWindowNamedItsSectionBy) {
  open("dirlink/A.psf9");
  api().save_file_as_dialog(DOCUMENT_TEXT, "A");
  ASSERT_EQ(window().dialogs().size(), 1u);
  EXPECT_EQ(window().dialogs()[0].folder, path("dirlink"));
}

// The window's own section, under any spelling, is never a template's place.
TEST_F(SpelledDocuments, ATemplateIsRefusedOverTheOpenSectionUnderAnySpelling) {
  open("real/A.psf9");
  for (const char* spelling : {"dirlink/A.psf9", "deeplink/../A.psf9"}) {
    window().push_dialog_answer({path(spelling)});
    EXPECT_EQ(api().save_template_dialog(DOCUMENT_TEXT, "T")["status"], "error") << spelling;
  }
  EXPECT_EQ(doc_store::read_any(path("real/A.psf9")).second, DOCUMENT_TEXT);
  EXPECT_TRUE(locked_by_us("real/A.psf9"));
}

}  // namespace
}  // namespace sf9::logic
