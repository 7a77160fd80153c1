/*
 * Tests Api's window operations against the fake toolkit: the version it reports and the title it
 * sets on the first window.
 */
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

class WindowOperationsTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // The Api is built only after TempHome has filled in the resources, and it gets the fake
    // toolkit.
    api = std::make_unique<Api>(toolkit, resources);
  }
  std::unique_ptr<Api> api;
};

TEST_F(WindowOperationsTest, TheVersionIsTheBuildsVersion) { EXPECT_EQ(api->get_app_version(), "1.0.6"); }

TEST_F(WindowOperationsTest, Titles) {
  toolkit.create_window({});
  const std::string app = "Parvela Automated SF9 1.0.6";
  const std::string long_name(150, 'x');
  struct Case {
    Json filename, dirty;
    std::string title;
  };
  // No name or an empty one leaves the application's name alone. A dirty document adds a bullet, a
  // number prints as its digits, and names are cut to 120 characters.
  const std::vector<Case> cases = {
      {nullptr, false, app},
      {nullptr, true, app},
      {"", true, app},
      {"Grade 7.psf9", false, "Grade 7.psf9  \xE2\x80\x94  " + app},
      {"Grade 7.psf9", true, "\xE2\x80\xA2 Grade 7.psf9  \xE2\x80\x94  " + app},
      {long_name, true, "\xE2\x80\xA2 " + long_name.substr(0, 120) + "  \xE2\x80\x94  " + app},
      {std::string(130, 'n') + "\xC3\xB1", false, std::string(120, 'n') + "  \xE2\x80\x94  " + app},
      {7, false, "7  \xE2\x80\x94  " + app},
      // The cut counts characters, not bytes.
      {[] { std::string n; for (int i = 0; i < 130; ++i) n += "\xC3\xB1"; return n; }(), true,
       [] { std::string n = "\xE2\x80\xA2 "; for (int i = 0; i < 120; ++i) n += "\xC3\xB1"; return n; }() +
           "  \xE2\x80\x94  " + "Parvela Automated SF9 1.0.6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(api->set_window_title(c.filename, c.dirty), true);
    EXPECT_EQ(toolkit.first_window()->title(), c.title) << c.filename.dump();
  }
}

TEST_F(WindowOperationsTest, ATitleWithoutAWindowAnswersFalse) {
  // With no window yet, and again after the window closed on request, the title call answers
  // false.
  EXPECT_EQ(api->set_window_title("a", false), false);
  auto window = std::static_pointer_cast<FakeWindow>(toolkit.create_window({}));
  window->request_close();
  EXPECT_EQ(api->set_window_title("a", false), false);
}

}  // namespace
}  // namespace sf9::logic
