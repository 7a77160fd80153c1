/*
 * Tests reading and writing documents on disk, each test in a fresh temporary folder: round trips,
 * a legacy file turned native by a save, each refusal's sentence, platform errors passed through
 * as std::system_error, and the size bound. The atomic write is checked by making each step of the
 * replace fail through write_document_with's hook, then confirming the old bytes stay and no
 * hidden temporary file is left. Other tests cover paths with a NUL byte, part files and links
 * planted beside the document, and a catch by type made in the separate probe library.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/system/atomic_file.h"
#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"
#include "doc_store/doc_store.h"
#include "doc_store/document_file.h"
#include "doc_store/large_section_test_text.h"

// Built in the probe library: it returns 0 when the file opens, 1 for a DocumentError and 2 for
// any other std::exception, and copies the sentence into message.
extern "C" int sf9_probe_read(const char* path, char* message, std::size_t size);

namespace sf9::doc_store {
namespace {
namespace fs = std::filesystem;
using testing::large_section;

class DocumentFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void put(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string bytes_of(const std::string& file) { return base::read_file(file); }
  // The hidden files in the folder: where a write's temporary file would be
  // if it were left behind.
  std::vector<std::string> hidden_files() const {
    std::vector<std::string> names;
    // rfind at position 0 can only match at the start, so this keeps the names that begin with a
    // dot.
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind('.', 0) == 0) names.push_back(entry.path().filename().string());
    return names;
  }

  // folder_ is declared before dir_, so it is built first and the reference binds to a path that
  // already exists.
  const base::testing::TempFolder folder_{"doc-store"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(DocumentFileTest, WriteThenReadGivesTheNativeText) {
  const std::string doc = path("7-Rizal.psf9");
  for (const std::string& text : {std::string("{\"section\": \"Rizal\"}"), std::string()}) {
    write_document(doc, text);
    // The empty text is written second, over a non-empty one, so the loop also checks an
    // overwrite.
    EXPECT_EQ(read_any(doc), std::make_pair(std::string("native"), text));
    EXPECT_EQ(read_document(doc), text);
    EXPECT_TRUE(hidden_files().empty());
  }
  // 110 is native_file_size(0): the ten head bytes and 100 Base64 characters of a one-block token.
  EXPECT_EQ(fs::file_size(doc), 110u);  // the empty text, written last
}

TEST_F(DocumentFileTest, PlainDocumentsReadAsLegacyUnchanged) {
  const std::string doc = path("old.json");
  const std::string text = "  {\"parvela_sf9\": null, \"class\": {\"grade\": \"7\"}}\n";
  put(doc, text);
  EXPECT_EQ(read_any(doc), std::make_pair(std::string("legacy"), text));
  // Saving over it leaves a native file.
  write_document(doc, text);
  EXPECT_EQ(read_any(doc), std::make_pair(std::string("native"), text));
}

TEST_F(DocumentFileTest, RefusedFilesRaiseTheirSentence) {
  const struct {
    std::string bytes;
    const char* sentence;
  } cases[] = {
      {"", "That file is empty."},
      {std::string("\x89PSF9\n\x1a\n\x01gAAAA", 14),
       "This file was opened and saved by another program, which changed it. Word, Excel and Notepad cannot read a "
       "report card file, and saving from one damages it. Use a copy of the file made before that happened."},
      {std::string("\x89PSF9\r\n\x1a\n\x01", 10),
       "This report card file could not be opened. It may have been edited outside the app, or saved by a "
       "different version."},
      {"PK\x03\x04 a workbook", "That file is not a Parvela SF9 report card file."},
  };
  const std::string doc = path("refused.psf9");
  for (const auto& c : cases) {
    put(doc, c.bytes);
    try {
      read_any(doc);
      ADD_FAILURE() << "opened: " << c.sentence;
    } catch (const DocumentError& e) {
      EXPECT_EQ(std::string(e.what()), c.sentence);
    }
    EXPECT_THROW(read_document(doc), DocumentError);
  }
}

TEST_F(DocumentFileTest, PlatformErrorsPassUnchanged) {
  const auto error_of = [](const std::string& p) -> std::error_code {
    try {
      read_any(p);
    } catch (const DocumentError&) {
      ADD_FAILURE() << p << " gave a DocumentError";
    } catch (const std::system_error& e) {
      return e.code();
    }
    return {};
  };
  EXPECT_EQ(error_of(dir_.string()), std::errc::is_a_directory);  // not "That file is empty."
  EXPECT_EQ(error_of(path("missing.psf9")), std::errc::no_such_file_or_directory);

  const std::string nowhere = path("no-such-folder/doc.psf9");
  EXPECT_THROW(write_document(nowhere, "{}"), std::system_error);
  // The write fails at the missing folder and creates nothing there, not even the folder.
  EXPECT_FALSE(fs::exists(path("no-such-folder")));
}

// A file beside the document named like a temporary one ("doc.psf9.part")
// may be another program's write in progress: it is neither in the way nor
// touched.
TEST_F(DocumentFileTest, AnotherWritersPartFileIsLeftAlone) {
  const std::string doc = path("doc.psf9");
  put(doc + ".part", "half a document from a failed save");
  write_document(doc, "{\"n\": 2}");
  EXPECT_EQ(read_document(doc), "{\"n\": 2}");
  EXPECT_EQ(bytes_of(doc + ".part"), "half a document from a failed save");
  // No temporary file of this write is left behind either.
  EXPECT_TRUE(hidden_files().empty());
}

TEST_F(DocumentFileTest, AFailureBeforeTheRenameKeepsTheOldDocument) {
  const std::string doc = path("doc.psf9");
  write_document(doc, "old");
  const std::string old_bytes = bytes_of(doc);
  // Each step in turn is made to fail with a full-disk error. Because none of them completes the
  // rename, the target keeps its old bytes and the temporary file is gone every time.
  for (auto failing : {base::WriteStep::Open, base::WriteStep::Write, base::WriteStep::Flush, base::WriteStep::Sync,
                       base::WriteStep::Close, base::WriteStep::Rename}) {
    base::AtomicWriteOptions options;
    options.before_step = [failing](base::WriteStep step) {
      if (step == failing) throw std::system_error(std::make_error_code(std::errc::no_space_on_device));
    };
    EXPECT_THROW(write_document_with(doc, "new", options), std::system_error) << static_cast<int>(failing);
    EXPECT_EQ(bytes_of(doc), old_bytes) << static_cast<int>(failing);
    EXPECT_TRUE(hidden_files().empty()) << static_cast<int>(failing);
  }
  EXPECT_EQ(read_document(doc), "old");
}

// The largest text whose file is within the bound (the size formula is
// checked against the codec's files below).
std::size_t largest_text_within_bound() {
  // Base64 makes the file about 4/3 of its token, so 3/4 of the bound starts near the edge. There
  // native_file_size gives 67108974, which is 110 bytes over the 67108864 bound, so the first loop
  // does not run and the second steps down to the largest n that fits.
  std::size_t n = MAX_DOCUMENT_BYTES / 4 * 3;
  while (native_file_size(n + 1) <= MAX_DOCUMENT_BYTES) ++n;
  while (native_file_size(n) > MAX_DOCUMENT_BYTES) --n;
  return n;
}

// What a save writes, reading opens again: a section just within the bound
// saves and reopens; one past it is refused with a sentence that says why,
// and the document already there stays byte for byte.
TEST_F(DocumentFileTest, ASaveThatCouldNotBeReopenedWritesNothing) {
  const std::string doc = path("7-Rizal.psf9");
  const std::size_t largest = largest_text_within_bound();
  const std::string within = large_section(largest);
  // Checks the header's size formula against real encrypted files, so the bound test rests on the
  // codec's actual sizes.
  for (const std::size_t n : {0, 1, 15, 16, 17, 1000, 4096})
    EXPECT_EQ(encrypt_document(std::string(n, 'x')).size(), native_file_size(n)) << n;
  write_document(doc, within);
  EXPECT_EQ(fs::file_size(doc), native_file_size(within.size()));
  EXPECT_LE(fs::file_size(doc), MAX_DOCUMENT_BYTES);
  EXPECT_EQ(read_any(doc), std::make_pair(std::string("native"), within));
  const std::string kept = bytes_of(doc);

  // One byte past the largest text, and a 49 MB text whose file passes the bound by more than 1
  // MB.
  for (const std::size_t size : {largest + 1, std::size_t{49} << 20}) {
    try {
      write_document(doc, large_section(size));
      ADD_FAILURE() << size << " bytes were saved";
    } catch (const DocumentTooLarge& e) {
      const std::string sentence = e.what();
      EXPECT_NE(sentence.find("too large to save"), std::string::npos) << sentence;
      // megabytes() drops a trailing ".0", so the bound reads "64 MB".
      EXPECT_NE(sentence.find("at most 64 MB"), std::string::npos) << sentence;
      EXPECT_NE(sentence.find("logo"), std::string::npos) << sentence;
    }
    // EXPECT_TRUE on the comparison keeps a failure from printing two strings of tens of
    // megabytes.
    EXPECT_TRUE(bytes_of(doc) == kept) << size;
    EXPECT_TRUE(hidden_files().empty()) << size;
  }
  const std::string fresh = path("new.psf9");
  EXPECT_THROW(write_document(fresh, large_section(std::size_t{49} << 20)), DocumentError);
  // A refused save to a new path leaves no file at all.
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(hidden_files().empty());
}

TEST_F(DocumentFileTest, TextThatCannotBeEncodedTouchesNothing) {
  const std::string doc = path("doc.psf9");
  EXPECT_THROW(write_document(doc, "bad \xff"), std::invalid_argument);
  EXPECT_FALSE(fs::exists(doc));
  EXPECT_TRUE(hidden_files().empty());
}

TEST_F(DocumentFileTest, PathWithANulByteNamesNoShorterPath) {
  const std::string doc = path("doc.psf9");
  write_document(doc, "kept");
  // The system call would stop at the NUL and see only the path of doc itself.
  const std::string cut = doc + std::string("\0.other", 7);
  EXPECT_THROW(read_any(cut), std::invalid_argument);
  EXPECT_THROW(read_document(cut), std::invalid_argument);
  EXPECT_THROW(write_document(cut, "new"), std::invalid_argument);
  // The document named by the part before the NUL is untouched.
  EXPECT_EQ(read_document(doc), "kept");
  EXPECT_TRUE(hidden_files().empty());
}

// A link planted beside the document under a name a writer might use does
// not redirect the write, and is left as it is.
TEST_F(DocumentFileTest, ALinkPlantedBesideIsNeverFollowed) {
  const std::string doc = path("doc.psf9");
  const std::string victim = path("victim.txt");
  put(victim, "keep me");
  write_document(doc, "old");
  if (!base::testing::make_symlink(victim, doc + ".part")) GTEST_SKIP() << "this system makes no symbolic links";
  write_document(doc, "new");
  EXPECT_EQ(read_document(doc), "new");
  // The write neither followed the link into victim nor removed the link.
  EXPECT_EQ(bytes_of(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(doc + ".part"));
}

// The application core catches DocumentError by type in its own library.
TEST_F(DocumentFileTest, DocumentErrorIsCaughtByTypeInAnotherLibrary) {
  char message[512];
  const std::string empty = path("empty.psf9");
  put(empty, "");
  EXPECT_EQ(sf9_probe_read(empty.c_str(), message, sizeof message), 1);
  EXPECT_STREQ(message, "That file is empty.");
  // A folder raises the system's error, which the probe catches as a std::exception.
  EXPECT_EQ(sf9_probe_read(dir_.string().c_str(), message, sizeof message), 2);  // a folder: the system's error
  const std::string good = path("good.psf9");
  write_document(good, "{}");
  EXPECT_EQ(sf9_probe_read(good.c_str(), message, sizeof message), 0);
}

}  // namespace
}  // namespace sf9::doc_store
