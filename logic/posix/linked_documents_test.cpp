// A symbolic link to a document is that document: its lock, its refusal, and
// the file a save through it writes.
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

}  // namespace
}  // namespace sf9::logic
