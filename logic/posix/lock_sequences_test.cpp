// Whatever order the page's calls come in, and whichever spelling names a
// file, the window holds the lock of the section it names and, beside it, at
// most the lock of the one open waiting for the page: nothing else, and never
// another window's. Seeded random sequences of the document operations over
// a few files, each reachable through several spellings, one of them a link
// pointed elsewhere between calls, check that after every call against a
// model of what each call should leave.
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

using testing::DOC_TEXT;

// Each spelling and the file the system opens through it ("dirlink" is
// "real"; "deeplink" is "real/sub", so "deeplink/.." is "real";
// "real/sub/Cur.psf9" is a link to "../A.psf9"). "real/H.psf9" is a hard
// link of A: a document of its own, with its own lock.
const std::map<std::string, std::string> FIXED_SPELLINGS = {
    {"real/A.psf9", "real/A.psf9"},         {"dirlink/A.psf9", "real/A.psf9"}, {"deeplink/../A.psf9", "real/A.psf9"},
    {"deeplink/Cur.psf9", "real/A.psf9"},   {"real/H.psf9", "real/H.psf9"},    {"real/./B.psf9", "real/B.psf9"},
    {"dirlink/B.psf9", "real/B.psf9"},      {"real/sub/C.psf9", "real/sub/C.psf9"},
    {"deeplink/C.psf9", "real/sub/C.psf9"}, {"real/N.psf9", "real/N.psf9"},    {"dirlink/N.psf9", "real/N.psf9"},
    {"real/O.psf9", "real/O.psf9"},
};
// A link that is pointed elsewhere between calls, and a path that names no
// file (a trailing separator): refused by every call that takes a path.
const std::string MOVING_LINK = "L.psf9";
const std::string NO_FILE = "real/A.psf9/";
const std::vector<std::string> LINK_TARGETS = {"real/A.psf9", "real/B.psf9", "real/sub/C.psf9", "real/N.psf9"};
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
    fs::create_hard_link(doc("real/A.psf9"), doc("real/H.psf9"));
    fs::create_symlink("../A.psf9", doc("real/sub/Cur.psf9"));
    point_link_at("real/A.psf9");
    lock_by_other(HELD_ELSEWHERE);
  }

  void point_link_at(const std::string& file) {
    fs::remove(doc(MOVING_LINK));
    fs::create_symlink(doc(file), doc(MOVING_LINK));
    link_target_ = file;
  }

  // The file a spelling names now; "" for the one that names no file.
  std::string file_now(const std::string& spelling) const {
    if (spelling == MOVING_LINK) return link_target_;
    if (spelling == NO_FILE) return "";
    return FIXED_SPELLINGS.at(spelling);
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

  std::string link_target_;
};

// A document as the model knows it: the spelling the page names it by and
// the file it was read or written as.
struct Named {
  std::string spelling;
  std::string file;
};

struct Model {
  std::optional<Named> current;  // the window's document
  std::optional<Named> waiting;  // the open waiting for the page
};

std::optional<std::string> named(const std::optional<std::string>& recorded) {
  if (!recorded || recorded->empty()) return std::nullopt;
  return recorded;
}

TEST_F(LockSequences, TheWindowHoldsWhatItNamesAndWhatWaitsAndNothingElse) {
  std::vector<std::string> spellings = {MOVING_LINK, NO_FILE};
  for (const auto& [spelling, file] : FIXED_SPELLINGS) spellings.push_back(spelling);

  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fresh();
    prepare();
    std::mt19937 random(seed);
    const auto pick = [&](const auto& among) { return among[random() % among.size()]; };
    Model model;
    std::set<std::string> blocked;  // files whose writes fail
    std::ostringstream calls;       // the sequence so far, for a failure's message

    for (int step = 0; step < 250; ++step) {
      const std::string spelling = pick(spellings);
      const std::string file = file_now(spelling);
      const std::string p = path(spelling);
      document_writes_fail = blocked.count(file) > 0;
      switch (random() % 9) {
        case 0:
        case 1: {
          calls << "load " << spelling << "\n";
          const char* expected = file.empty()                 ? "error"
                                 : file == HELD_ELSEWHERE     ? "locked"
                                 : !fs::exists(doc(file))     ? "not_found"
                                                              : "success";
          const Json answer = api().load_data_from_path(p);
          EXPECT_EQ(answer["status"], expected) << calls.str();
          // A path that names no file is refused before any lock moves.
          if (file.empty()) break;
          model.waiting.reset();  // a new open replaces the one still waiting
          if (answer["status"] == "success") model.waiting = Named{spelling, file};
          break;
        }
        case 2: {
          calls << "accept " << spelling << "\n";
          const bool waits = model.waiting && !file.empty() && model.waiting->file == file;
          EXPECT_EQ(api().accept_document(p)["status"], waits ? "success" : "error") << calls.str();
          if (waits) {
            model = {model.waiting, std::nullopt};
          } else if (model.waiting && model.waiting->spelling == spelling) {
            model.waiting.reset();  // its own path names another file now: the wait ends
          }
          break;
        }
        case 3: {
          calls << "refuse " << spelling << "\n";
          const bool waits = model.waiting && !file.empty() &&
                             (model.waiting->file == file || model.waiting->spelling == spelling);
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
          const char* expected = file.empty()               ? "error"
                                 : file == HELD_ELSEWHERE   ? "locked"
                                 : blocked.count(file)      ? "error"
                                                            : "success";
          EXPECT_EQ(answer["status"], expected) << calls.str();
          if (answer["status"] != "success") break;
          model.current = Named{spelling, file};
          // What was read for the page is no longer what the file holds.
          if (model.waiting && model.waiting->file == file) model.waiting.reset();
          break;
        }
        case 6: {
          calls << "template " << spelling << "\n";
          window().push_dialog_answer({p});
          api().save_template_dialog(DOC_TEXT, "t");
          break;
        }
        case 7: {
          const std::string target = pick(LINK_TARGETS);
          calls << "point " << MOVING_LINK << " at " << target << "\n";
          point_link_at(target);
          break;
        }
        default: {
          if (file.empty() || file == HELD_ELSEWHERE) break;
          calls << "block or unblock " << file << "\n";
          if (!blocked.erase(file)) blocked.insert(file);
          break;
        }
      }

      ASSERT_EQ(named(api().window_document_path()),
                model.current ? std::optional<std::string>(path(model.current->spelling)) : std::nullopt)
          << calls.str();
      const auto waiting = api().pending_open();
      ASSERT_EQ(waiting ? std::optional<std::string>(waiting->path) : std::nullopt,
                model.waiting ? std::optional<std::string>(path(model.waiting->spelling)) : std::nullopt)
          << calls.str();
      std::map<std::string, bool> expected = {{HELD_ELSEWHERE, false}};
      if (model.current) expected[model.current->file] = true;
      if (model.waiting) expected[model.waiting->file] = true;
      ASSERT_EQ(lock_files(), expected) << calls.str();
    }
  }
}

}  // namespace
}  // namespace sf9::logic
