// Whatever order the page's calls come in, and whichever spelling names a
// file, the window holds the lock of the section it names and, beside it, at
// most the lock of the one open waiting for the page: nothing else, and never
// another window's. Seeded random sequences of the document operations over
// a few files, each reachable through several spellings, check that after
// every call against a model of what each call should leave.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "doc_store/doc_store.h"
#include "logic/docs_fixture.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
namespace fs = std::filesystem;

const char* const DOC_TEXT = R"({"parvela_sf9": 1, "section": {}})";

// Each spelling and the file the system opens through it ("dirlink" is
// "real"; "deeplink" is "real/sub", so "deeplink/.." is "real").
const std::map<std::string, std::string> SPELLINGS = {
    {"real/A.psf9", "real/A.psf9"},         {"dirlink/A.psf9", "real/A.psf9"}, {"deeplink/../A.psf9", "real/A.psf9"},
    {"real/./B.psf9", "real/B.psf9"},       {"dirlink/B.psf9", "real/B.psf9"}, {"real/sub/C.psf9", "real/sub/C.psf9"},
    {"deeplink/C.psf9", "real/sub/C.psf9"}, {"real/N.psf9", "real/N.psf9"},    {"dirlink/N.psf9", "real/N.psf9"},
    {"real/O.psf9", "real/O.psf9"},
};
// Another window has this one open throughout.
const std::string HELD_ELSEWHERE = "real/O.psf9";

class LockSequences : public DocsFixture {
 protected:
  void prepare() {
    fs::create_directories(doc("real/sub"));
    fs::create_directory_symlink(doc("real"), doc("dirlink"));
    fs::create_directory_symlink(doc("real/sub"), doc("deeplink"));
    for (const char* name : {"real/A.psf9", "real/B.psf9", "real/sub/C.psf9", "real/O.psf9"})
      doc_store::write_document(path(name), DOC_TEXT);
    lock_by_other(HELD_ELSEWHERE);
  }

  // The file a path the Api recorded names, through the table.
  std::optional<std::string> file_of(const std::optional<std::string>& recorded) const {
    if (!recorded || recorded->empty()) return std::nullopt;
    for (const auto& [spelling, file] : SPELLINGS)
      if (path(spelling) == *recorded) return file;
    ADD_FAILURE() << "a path no call gave: " << *recorded;
    return std::nullopt;
  }

  // Every lock file under docs/ (links not followed) and whether it names us.
  std::map<std::string, bool> lock_files() const {
    std::map<std::string, bool> out;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "docs")) {
      const std::string name = fs::relative(entry.path(), root_ / "docs").string();
      if (entry.is_symlink() || name.size() < 5 || name.substr(name.size() - 5) != ".lock") continue;
      out[name.substr(0, name.size() - 5)] = locked_by_us(name.substr(0, name.size() - 5));
    }
    return out;
  }
};

struct Model {
  std::optional<std::string> current;  // the file the window names
  std::optional<std::string> waiting;  // the file of the open waiting for the page
};

TEST_F(LockSequences, TheWindowHoldsWhatItNamesAndWhatWaitsAndNothingElse) {
  std::vector<std::string> spellings;
  for (const auto& [spelling, file] : SPELLINGS) spellings.push_back(spelling);

  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fresh();
    prepare();
    std::mt19937 random(seed);
    const auto pick = [&] { return spellings[random() % spellings.size()]; };
    Model model;
    std::set<std::string> blocked;  // files whose next write fails
    std::ostringstream calls;       // the sequence so far, for a failure's message

    for (int step = 0; step < 1500; ++step) {
      const std::string spelling = pick();
      const std::string file = SPELLINGS.at(spelling);
      const std::string p = path(spelling);
      switch (random() % 8) {
        case 0:
        case 1: {
          calls << "load " << spelling << "\n";
          model.waiting.reset();  // a new open replaces the one still waiting
          if (api().load_data_from_path(p)["status"] == "success") model.waiting = file;
          break;
        }
        case 2: {
          calls << "accept " << spelling << "\n";
          const bool waits = model.waiting == file;
          EXPECT_EQ(api().accept_document(p)["status"], waits ? "success" : "error") << calls.str();
          if (waits) model = {file, std::nullopt};
          break;
        }
        case 3: {
          calls << "refuse " << spelling << "\n";
          const bool waits = model.waiting == file;
          EXPECT_EQ(api().refuse_document(p)["ok"], waits) << calls.str();
          if (waits) model.waiting.reset();
          break;
        }
        case 4:
        case 5: {
          const bool as = random() % 2 == 0;
          calls << (as ? "save as " : "save ") << spelling << "\n";
          if (as) window().push_dialog_answer({p});
          const Json answer =
              as ? api().save_file_as_dialog(DOC_TEXT, "x") : api().save_data_to_path(DOC_TEXT, p, nullptr);
          const char* expected = file == HELD_ELSEWHERE ? "locked" : blocked.count(file) ? "error" : "success";
          EXPECT_EQ(answer["status"], expected) << calls.str();
          if (answer["status"] != "success") break;
          model.current = file;
          // What was read for the page is no longer what the file holds.
          if (model.waiting == file) model.waiting.reset();
          break;
        }
        case 6: {
          calls << "template " << spelling << "\n";
          window().push_dialog_answer({p});
          api().save_template_dialog(DOC_TEXT, "t");
          break;
        }
        default: {
          // A folder where the write's temporary file goes makes it fail.
          calls << "block or unblock " << file << "\n";
          if (blocked.erase(file)) {
            fs::remove(doc(file + ".part"));
          } else if (file != HELD_ELSEWHERE) {
            fs::create_directory(doc(file + ".part"));
            blocked.insert(file);
          }
          break;
        }
      }

      ASSERT_EQ(file_of(api().current_locked_path()), model.current) << calls.str();
      const auto waiting = api().pending_open();
      ASSERT_EQ(file_of(waiting ? std::optional<std::string>(waiting->path) : std::nullopt), model.waiting)
          << calls.str();
      std::map<std::string, bool> expected = {{HELD_ELSEWHERE, false}};
      if (model.current) expected[*model.current] = true;
      if (model.waiting) expected[*model.waiting] = true;
      ASSERT_EQ(lock_files(), expected) << calls.str();
    }
  }
}

}  // namespace
}  // namespace sf9::logic
