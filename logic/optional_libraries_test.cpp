// The libraries loaded on first use, missing, damaged and put back. Each case
// runs in its own process (CTest runs every case alone), so "loaded once per
// process" starts afresh; the cases load from a folder they lay out, which
// holds only what the case puts there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/system/library.h"
#include "base/system/log.h"
#include "logic/api.h"
#include "logic/docs_fixture.h"
#include "logic/loading.h"
#include "logic/optional_libraries.h"

namespace sf9::logic::testing {
namespace {

const fs::path OUT_DIR = SF9_OUT_DIR;
const fs::path SOURCE_DIR = SF9_SOURCE_DIR;

struct Road {
  const char* stem;
  const char* sentence;
  bool logged;  // whether the missing library writes an ERROR line
  // Calls the operation that needs the library; answers its answer.
  Json (*call)(Api& api, const fs::path& docs);
  // What a success looks like.
  bool (*succeeded)(const Json& answer);
};

Json print(Api& api, const fs::path&) {
  return api.build_output("card", Json::parse(read_bytes(SOURCE_DIR / "card_render/testdata/k10.json")));
}
Json export_(Api& api, const fs::path&) {
  return api.export_output("grades", "xlsx", Json::parse(read_bytes(SOURCE_DIR / "grade_workbook/testdata/small.json")));
}
Json import(Api& api, const fs::path&) {
  return api.read_sf1((SOURCE_DIR / "register_import/testdata/sf1.xlsx").string());
}

const std::vector<Road> ROADS = {
    {"card_render", "Printing is not finished yet in this build.", true, print,
     [](const Json& a) { return a["ok"] == true && a.contains("html"); }},
    {"grade_workbook", "Excel export is not finished yet in this build.", false, export_,
     [](const Json& a) { return a["ok"] == true && a.contains("path"); }},
    {"register_import", "The register reader is missing from this build.", false, import,
     [](const Json& a) { return a["ok"] == true && a.contains("learners"); }},
};

Json missing_answer(const Road& road) {
  if (std::string(road.stem) == "register_import") return {{"ok", false}, {"message", road.sentence}};
  return {{"ok", false}, {"reason", "error"}, {"message", road.sentence}};
}

class MissingLibraryTest : public DocsFixture {
 public:
  void SetUp() override {
    DocsFixture::SetUp();
    libs_ = root_ / "install";
    fs::create_directories(libs_);
    _use_library_dir(libs_);
    log_to_file();
  }
  void TearDown() override {
    _use_library_dir(std::nullopt);
    DocsFixture::TearDown();
  }
  // The real library put in place, under a name of its own folder.
  void put_back(const char* stem) {
    const std::string name = base::library_file_name(stem);
    fs::copy_file(OUT_DIR / name, libs_ / name, fs::copy_options::overwrite_existing);
  }
  Json call(const Road& road) {
    window().push_dialog_answer({path("Grades.xlsx")});
    return road.call(api(), root_ / "docs");
  }

  fs::path libs_;
};

TEST_F(MissingLibraryTest, AMissingLibraryAnswersItsSentenceAndTheNextCallRetries) {
  for (const Road& road : ROADS) {
    const std::string log_before = log_text();
    EXPECT_EQ(call(road), missing_answer(road)) << road.stem;
    const std::string logged = log_text().substr(log_before.size());
    if (road.logged)
      EXPECT_NE(logged.find(" ERROR sf9: build_output('card') failed\nTraceback: "), std::string::npos) << logged;
    else
      EXPECT_EQ(logged, "") << road.stem;

    put_back(road.stem);
    EXPECT_TRUE(road.succeeded(call(road))) << road.stem;
  }
}

TEST_F(MissingLibraryTest, ADamagedLibraryCountsAsMissingUntilItIsReplaced) {
  for (const Road& road : ROADS) {
    write_bytes(libs_ / base::library_file_name(road.stem), "\x7f" "ELF but not really a library");
    EXPECT_EQ(call(road), missing_answer(road)) << road.stem;
    EXPECT_EQ(call(road), missing_answer(road)) << road.stem << " (second try)";
    put_back(road.stem);
    EXPECT_TRUE(road.succeeded(call(road))) << road.stem;
  }
}

TEST_F(MissingLibraryTest, ALibraryWithoutItsFaceCountsAsMissing) {
  // A real library of the project that is not the one asked for: no face of that name.
  for (const Road& road : ROADS) {
    fs::copy_file(OUT_DIR / base::library_file_name("config"), libs_ / base::library_file_name(road.stem),
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(call(road), missing_answer(road)) << road.stem;
    try {
      if (std::string(road.stem) == "card_render") load_renderer();
      if (std::string(road.stem) == "grade_workbook") load_grade_workbook();
      if (std::string(road.stem) == "register_import") load_register_import();
      ADD_FAILURE() << road.stem << " loaded";
    } catch (const LibraryMissing& missing) {
      EXPECT_NE(missing.detail().find("has no face version"), std::string::npos) << missing.detail();
    }
  }
}

TEST_F(MissingLibraryTest, ArtIsEmptyWithoutTheRendererAndWritesNoLog) {
  EXPECT_EQ(renderer_art_data_uri("deped"), "");
  put_back("card_render");
  // The renderer in this folder finds its art beside itself.
  fs::create_directories(libs_ / "art");
  fs::copy_file(OUT_DIR / "art/deped-seal.webp", libs_ / "art/deped-seal.webp");
  EXPECT_TRUE(renderer_art_data_uri("deped").starts_with("data:image/webp;base64,"));
  EXPECT_EQ(log_text(), "");
}

TEST(LibraryLoader, RefusesRelativePathsAndSaysWhyALoadFailed) {
  std::string error;
  EXPECT_FALSE(base::Library::open(base::library_file_name("card_render"), error));
  EXPECT_NE(error.find("not an absolute path"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(base::Library::open(OUT_DIR.root_path() / "nonexistent" / base::library_file_name("card_render"), error));
#if defined(_WIN32)
  EXPECT_EQ(error.find("absolute"), std::string::npos) << error;  // the loader's own text, worded by the system
  EXPECT_FALSE(error.empty());
#else
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
#endif
  auto library = base::Library::open(OUT_DIR / base::library_file_name("card_render"), error);
  ASSERT_TRUE(library) << error;
  EXPECT_NE(library->symbol("sf9_card_render_face_version"), nullptr);
  EXPECT_EQ(library->symbol("sf9_no_such_entry"), nullptr);
}

TEST(LibraryLoader, TheCoreLooksInItsOwnFolder) {
  EXPECT_EQ(fs::path(core_library_dir()), fs::canonical(OUT_DIR));
}

}  // namespace
}  // namespace sf9::logic::testing
