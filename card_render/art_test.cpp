#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/system/library.h"
#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"
#include "card_render/art.h"

namespace sf9::card_render {
namespace {
namespace fs = std::filesystem;

// Runs the probe with its steps and answers what it printed.
std::string run_probe(const fs::path& probe, const std::string& steps) {
  std::string out;
  FILE* p = base::testing::open_command(base::testing::shell_quoted(probe.string()) + " " + steps);
  if (!p) return "cannot start the probe";
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = base::testing::close_command(p);
  if (status != 0) out += "[exit " + std::to_string(status) + "]";
  return out;
}

// The art cache lives as long as the process, so every case below runs the
// probe in a new process. The probe and the libraries are copied into a
// folder of the case's own, so "the folder of the renderer's library" is that
// folder and the case decides what its "art" subfolder holds.
class ArtProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(SF9_OUT_DIR) / "card_render_art_probe" SF9_EXE_SUFFIX,
                  dir_ / "card_render_art_probe" SF9_EXE_SUFFIX);
    // The renderer and the ground floor's rooms it loads with it.
    for (const char* stem : {"card_render", "system", "text", "json", "crypto", "html"})
      fs::copy_file(fs::path(SF9_OUT_DIR) / base::library_file_name(stem), dir_ / base::library_file_name(stem));
  }

  void write_art(const std::string& bytes) {
    fs::create_directories(dir_ / "art");
    std::ofstream(dir_ / "art" / "deped-seal.webp", std::ios::binary) << bytes;
  }

  std::string probe(const std::string& steps) { return run_probe(dir_ / ("card_render_art_probe" SF9_EXE_SUFFIX), steps); }

  const base::testing::TempFolder folder_{"art"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(ArtProcess, PresentFileIsServedAndCached) {
  write_art("seal");
  EXPECT_EQ(probe("get:deped rm:art/deped-seal.webp get:deped"),
            "deped=data:image/webp;base64,c2VhbA==\n"
            "deped=data:image/webp;base64,c2VhbA==\n");
}

TEST_F(ArtProcess, MissingFileStaysMissingUntilRestart) {
  EXPECT_EQ(probe("get:deped put:art/deped-seal.webp get:deped"), "deped=\ndeped=\n");
  EXPECT_EQ(probe("get:deped"), "deped=data:image/webp;base64,c2VhbA==\n");  // a new process sees it
}

TEST_F(ArtProcess, UnknownNamesAreEmpty) {
  write_art("seal");
  EXPECT_EQ(probe("get:DepEd get:school get: get:deped-seal.webp get:DepEd"),
            "DepEd=\nschool=\n=\ndeped-seal.webp=\nDepEd=\n");
}

TEST_F(ArtProcess, EmptyFileGivesEmptyData) {
  write_art("");
  EXPECT_EQ(probe("get:deped"), "deped=data:image/webp;base64,\n");
}

TEST_F(ArtProcess, UnreadableFileIsMissing) {
  fs::create_directories(dir_ / "art" / "deped-seal.webp");  // a folder where the file belongs
  EXPECT_EQ(probe("get:deped"), "deped=\n");
}

TEST_F(ArtProcess, ThreadsShareOneAnswer) {
  write_art(std::string(100000, 'x'));
  EXPECT_EQ(probe("threads:deped threads:nothing"), "same\nsame\n");
}

TEST(Art, ShippedSealBesideTheLibrary) {
  // The build copies the seal into the output folder beside the library.
  const fs::path seal = fs::path(SF9_OUT_DIR) / "art" / "deped-seal.webp";
  ASSERT_TRUE(fs::exists(seal));
  const std::string out = run_probe(fs::path(SF9_OUT_DIR) / ("card_render_art_probe" SF9_EXE_SUFFIX), "get:deped");
  const std::string prefix = "deped=data:image/webp;base64,UklGR";  // "RIFF"
  ASSERT_EQ(out.compare(0, prefix.size(), prefix), 0) << out.substr(0, 80);
  const std::size_t size = fs::file_size(seal);
  EXPECT_EQ(out.size(), std::string("deped=data:image/webp;base64,").size() + 4 * ((size + 2) / 3) + 1);
}

TEST(Art, UnknownNamesAreNotKept) {
  // The page may ask for any name; only the art that exists takes room.
  art("deped");
  const std::size_t before = art_cache_size();
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(art("no such art " + std::to_string(i)), "");
  EXPECT_EQ(art_cache_size(), before);
}

TEST(Art, MediaTypeByExtension) {
  const struct {
    const char* file;
    const char* type;
  } cases[] = {
      {"deped-seal.webp", "image/webp"}, {"x.png", "image/png"},   {"x.PNG", "image/png"},
      {"x.Jpg", "image/jpeg"},           {"x.jpeg", "image/jpeg"}, {"x.svg", "image/svg+xml"},
      {"x.gif", "image/png"},            {"x", "image/png"},       {"x.tar.webp", "image/webp"},
      {".webp", "image/png"},
  };
  for (const auto& c : cases) EXPECT_EQ(art_media_type(c.file), c.type) << c.file;
  EXPECT_EQ(BUILTIN, "builtin:");
  EXPECT_EQ(art_dir().filename(), "art");
}

}  // namespace
}  // namespace sf9::card_render
