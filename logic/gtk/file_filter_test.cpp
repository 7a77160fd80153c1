// Which names the dialogs' GTK filters show, for the filter lists the
// application hands them: GTK asks the filter about each name in the folder,
// so a form of file missing from a list stays out of sight.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/file_filters.h"
#include "logic/gtk/gtk_toolkit.h"

namespace sf9::logic::gtk {
namespace {

bool shows(const std::string& filter_text, const std::string& name) {
  GtkFileFilter* filter = g_object_ref_sink(make_file_filter(filter_text));
  GtkFileFilterInfo info{};
  info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME);
  const std::string path = "/home/t/Registers/" + name;
  info.filename = path.c_str();
  info.display_name = name.c_str();
  const bool shown = gtk_file_filter_filter(filter, &info);
  g_object_unref(filter);
  return shown;
}

struct NameCase {
  const char* name;
  bool shown;
};

TEST(FileFilter, TheRegisterFilterShowsEveryWorkbookTheReaderTakes) {
  const std::string registers = register_filter_texts().front();
  const NameCase cases[] = {
      {"sf1.xls", true},
      {"sf1.xlsx", true},
      {"SF1 Grade 4 - Rizal.xlsm", true},
      {"SF2.XLSM", true},
      {"sf1.xlsm.bak", false},
      {"sf1.xlsb", false},
      {"sf1.csv", false},
      {"xlsm", false},
      {"Grade 4.psf9", false},
  };
  for (const NameCase& c : cases) EXPECT_EQ(shows(registers, c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace sf9::logic::gtk
