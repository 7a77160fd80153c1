// The one loader of face libraries, on a probe library built for it: found,
// refused for each reason, looked for again after a failure, kept once found.
#include "base/system/face_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/testing/test_folder.h"

namespace sf9::base {
namespace {

namespace fs = std::filesystem;

struct Probe {
  int (*twice)(int) = nullptr;
  int (*extra)(int) = nullptr;
};

const fs::path kProbes = SF9_FACE_PROBES;  // one folder per built probe version
const std::string kFile = library_file_name("face_probe");

FaceLayout layout(int version = 1, std::string version_entry = "face_version") {
  return {"face_probe", "sf9_face_probe_", std::move(version_entry), version, "probe's test"};
}

void fill_twice(FaceEntries& e, Probe& p) { e("twice", p.twice); }

TEST(FaceLibrary, RefusesEachWayALibraryCanBeWrong) {
  const testing::TempFolder dir("face-refused");
  fs::copy_file(kProbes / "v1" / kFile, dir.path() / kFile);
  fs::create_directories(dir.path() / "v2");
  fs::copy_file(kProbes / "v2" / kFile, dir.path() / "v2" / kFile);
  fs::create_directories(dir.path() / "junk");
  std::ofstream(dir.path() / "junk" / kFile) << "not a library";
  struct Case {
    const char* what;
    FaceLayout layout;
    fs::path dir;
    void (*fill)(FaceEntries&, Probe&);
    std::string error_has;
  };
  const std::vector<Case> cases = {
      {"no such file", layout(), dir.path() / "none", fill_twice, ""},
      {"not a library", layout(), dir.path() / "junk", fill_twice, ""},
      {"no version entry", layout(1, "no_version"), dir.path(), fill_twice, kFile + " has no face version"},
      {"another version", layout(), dir.path() / "v2", fill_twice,
       kFile + " offers face version 2, the probe's test needs 1"},
      {"an entry lacking", layout(), dir.path(),
       [](FaceEntries& e, Probe& p) {
         e("twice", p.twice);
         e("thrice", p.extra);
         e("half", p.extra);
       },
       kFile + " lacks sf9_face_probe_thrice, sf9_face_probe_half"},
  };
  for (const Case& c : cases) {
    FaceLibrary<Probe> library(c.layout, nullptr, c.fill);
    library.use_dir(c.dir);
    std::string error;
    EXPECT_EQ(library.get(error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(c.error_has), std::string::npos) << c.what << ": " << error;
  }
}

TEST(FaceLibrary, AFailedLoadIsTriedAgainAndALoadedFaceIsKept) {
  const testing::TempFolder dir("face-again");
  FaceLibrary<Probe> library(layout(), nullptr, fill_twice);
  library.use_dir(dir.path());
  std::string error;
  EXPECT_EQ(library.get(error), nullptr);
  fs::copy_file(kProbes / "v1" / kFile, dir.path() / kFile);
  const Probe* probe = library.get(error);
  ASSERT_NE(probe, nullptr) << error;
  EXPECT_EQ(probe->twice(21), 42);
  // Loaded once: the file going away changes nothing until the folder is set again
  // (Windows keeps a loaded library's file: it cannot go away there).
  std::error_code kept;
  fs::remove(dir.path() / kFile, kept);
  EXPECT_EQ(library.get(error), probe);
  // Set again, it forgets what it found and looks in the new folder.
  library.use_dir(dir.path() / "elsewhere");
  EXPECT_EQ(library.get(error), nullptr);
}

TEST(FaceLibrary, SaysSoWhenTheCallersFolderIsUnknown) {
  FaceLibrary<Probe> library(layout(), nullptr, fill_twice);  // no caller's address to find a folder by
  std::string error;
  EXPECT_EQ(library.get(error), nullptr);
  EXPECT_EQ(error, "cannot tell the probe's test's own folder");
}

}  // namespace
}  // namespace sf9::base
