// The print the window hands WebKitGTK: each paper the page offers becomes a
// page setup of that size with no margins, and a paper nobody knows prints on
// Folio with a line in the log.
#include "logic/gtk/print_setup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/system/log.h"
#include "base/testing/test_folder.h"

namespace sf9::logic::gtk {
namespace {

// One paper the page offers, with the size GTK must report for it; written out apart from PAPERS,
// so the test checks the table instead of reading it.
struct PaperCase {
  const char* page_name;
  double width_mm;
  double height_mm;
};

TEST(PrintSetup, EachPaperOfThePageIsItsSizeWithNoMargins) {
  // The four papers of the page with their sizes in millimetres, each compared within 0.05 mm.
  for (const PaperCase& c : {PaperCase{"a4", 210, 297}, PaperCase{"letter", 215.9, 279.4},
                             PaperCase{"folio", 215.9, 330.2}, PaperCase{"legal", 215.9, 355.6}}) {
    SCOPED_TRACE(c.page_name);
    const Paper& paper = paper_for(c.page_name);
    GtkPageSetup* setup = page_setup_for(paper);
    GtkPrintSettings* settings = print_settings_for(paper);
    EXPECT_NEAR(gtk_page_setup_get_paper_width(setup, GTK_UNIT_MM), c.width_mm, 0.05);
    EXPECT_NEAR(gtk_page_setup_get_paper_height(setup, GTK_UNIT_MM), c.height_mm, 0.05);
    EXPECT_EQ(gtk_page_setup_get_orientation(setup), GTK_PAGE_ORIENTATION_PORTRAIT);
    for (double margin : {gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM),
                          gtk_page_setup_get_right_margin(setup, GTK_UNIT_MM),
                          gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_MM),
                          gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM)})
      EXPECT_EQ(margin, 0);
    // The settings answer a new paper size that is freed below. Only its height is compared, since
    // letter, folio and legal share the width 215.9.
    GtkPaperSize* chosen = gtk_print_settings_get_paper_size(settings);
    ASSERT_NE(chosen, nullptr);
    EXPECT_NEAR(gtk_paper_size_get_height(chosen, GTK_UNIT_MM), c.height_mm, 0.05);
    EXPECT_EQ(gtk_print_settings_get_scale(settings), 100);
    gtk_paper_size_free(chosen);
    g_object_unref(setup);
    g_object_unref(settings);
  }
}

TEST(PrintSetup, AnUnknownPaperPrintsOnFolioAndIsLogged) {
  base::testing::TempFolder folder("sf9-print-setup");
  const std::string log = (folder / "app.log").string();
  base::log::configure(log);
  // An empty name, an unknown one, "A4" differing only in case, and another unknown one: each
  // gives folio.
  for (const char* name : {"", "tabloid", "A4", "half-letter"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::string(paper_for(name).page_name), "folio");
  }
  base::log::reset();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("unknown paper \"tabloid\"; printing on folio"), std::string::npos) << text.str();
  int lines = 0;
  for (char ch : text.str()) lines += ch == '\n';
  // Each of the four fallbacks writes one line, so the log holds exactly four.
  EXPECT_EQ(lines, 4);
}

}  // namespace
}  // namespace sf9::logic::gtk
