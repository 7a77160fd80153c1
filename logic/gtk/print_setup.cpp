/*
 * Turns the paper name the page puts in its body's data-paper into the GTK page setup and print
 * settings handed to WebKitGTK's print operation, and supplies the script that makes window.print
 * send that name first. paper_for picks from the fixed PAPERS table, falling back to Folio with a
 * log line. page_setup_for and print_settings_for each build their paper size through paper_size,
 * which replaces a named size whose measures GTK does not match. set_up_print applies both to the
 * operation, and in test builds may report the setup and print straight to a PDF file.
 */
#include "logic/gtk/print_setup.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/system/log.h"

namespace sf9::logic::gtk {
namespace {

// Folio is the long bond of 8.5 x 13 in; GTK knows it as "na_foolscap".
constexpr std::array<Paper, 4> PAPERS{{
    {"a4", "iso_a4", 210, 297},
    {"letter", "na_letter", 215.9, 279.4},
    {"folio", "na_foolscap", 215.9, 330.2},
    {"legal", "na_legal", 215.9, 355.6},
}};
// Index into PAPERS of the fallback paper: entry 2, folio.
constexpr std::size_t DEFAULT_PAPER = 2;

// The caller owns the returned size and frees it with gtk_paper_size_free.
GtkPaperSize* paper_size(const Paper& paper) {
  GtkPaperSize* size = gtk_paper_size_new(paper.gtk_name);
  // A GTK without the name would make its default size: never print on that.
  if (std::abs(gtk_paper_size_get_width(size, GTK_UNIT_MM) - paper.width_mm) > 0.5 ||
      std::abs(gtk_paper_size_get_height(size, GTK_UNIT_MM) - paper.height_mm) > 0.5) {
    gtk_paper_size_free(size);
    // Reached where either side is off by more than half a millimetre: the custom size takes the
    // table's own measures, so letter is 215.9 x 279.4 whatever GTK made of "na_letter".
    size = gtk_paper_size_new_custom(paper.gtk_name, paper.page_name, paper.width_mm, paper.height_mm, GTK_UNIT_MM);
  }
  return size;
}

#ifdef SF9_WINDOW_TEST_HOOKS
// Test builds only (never a shipped one): SF9_TEST_PRINT_SETUP names a file
// that gets one JSON line per print with the setup read back from the
// operation; SF9_TEST_PRINT_PDF names a folder where each print is written as
// "print-<n>.pdf" through GTK's file printer, with no print window.
void report_setup(WebKitPrintOperation* operation) {
  const char* path = std::getenv("SF9_TEST_PRINT_SETUP");
  if (!path || !*path) return;
  GtkPageSetup* setup = webkit_print_operation_get_page_setup(operation);
  GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation);
  if (!setup || !settings) return;
  GtkPaperSize* size = gtk_page_setup_get_paper_size(setup);
  // One line per print, appended: paper name and size, margins in top, right, bottom, left order,
  // scale, and the settings' own paper format, empty where unset.
  nlohmann::json line = {
      {"paper", gtk_paper_size_get_name(size)},
      {"width_mm", gtk_paper_size_get_width(size, GTK_UNIT_MM)},
      {"height_mm", gtk_paper_size_get_height(size, GTK_UNIT_MM)},
      {"margins_mm",
       {gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM), gtk_page_setup_get_right_margin(setup, GTK_UNIT_MM),
        gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_MM), gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM)}},
      {"scale", gtk_print_settings_get_scale(settings)},
      {"settings_paper", gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_PAPER_FORMAT)
                             ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_PAPER_FORMAT)
                             : ""},
  };
  std::ofstream(path, std::ios::app) << line.dump() << "\n";
}

bool print_to_pdf_folder(WebKitPrintOperation* operation) {
  const char* folder = std::getenv("SF9_TEST_PRINT_PDF");
  if (!folder || !*folder) return false;
  // Counts across the process, so the first print is print-1.pdf and the next print-2.pdf.
  static int count = 0;
  const std::string file = std::string(folder) + "/print-" + std::to_string(++count) + ".pdf";
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  if (!uri) return false;
  // A copy of the settings that set_up_print placed, so the paper stays and only the printer and
  // output are added.
  GtkPrintSettings* settings = gtk_print_settings_copy(webkit_print_operation_get_print_settings(operation));
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  g_free(uri);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  // Kept until it is written, as the print window's own path keeps it.
  g_object_ref(operation);
  // The callback drops the reference taken above once the operation has finished.
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer) { g_object_unref(op); }),
                   nullptr);
  webkit_print_operation_print(operation);
  return true;
}
#endif

}  // namespace

// An exact, case-sensitive match on page_name: "A4" or "" falls through to the warning and Folio.
const Paper& paper_for(const std::string& page_name) {
  for (const Paper& paper : PAPERS)
    if (page_name == paper.page_name) return paper;
  static const base::log::Logger logger("sf9");
  // The name is written as a JSON string, so tabloid is logged in quotes as "tabloid" and control
  // characters come out escaped.
  logger.warning("The page asked to print on an unknown paper " + nlohmann::json(page_name).dump() + "; printing on " +
                 PAPERS[DEFAULT_PAPER].page_name);
  return PAPERS[DEFAULT_PAPER];
}

// Portrait with all four margins zero, so the page is laid out on the full sheet; the caller owns
// the result.
GtkPageSetup* page_setup_for(const Paper& paper) {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* size = paper_size(paper);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_paper_size(setup, size);
  // The page setup keeps a paper size of its own, so the one from paper_size is freed once set.
  gtk_paper_size_free(size);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  return setup;
}

GtkPrintSettings* print_settings_for(const Paper& paper) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  GtkPaperSize* size = paper_size(paper);
  gtk_print_settings_set_paper_size(settings, size);
  gtk_paper_size_free(size);
  gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
  // Scale 100 and one page per sheet, so a print keeps the layout PRINT_PX_PER_INCH describes.
  gtk_print_settings_set_scale(settings, 100);
  gtk_print_settings_set_number_up(settings, 1);
  return settings;
}

// The script installs itself once: it returns early where the sf9print handler is missing or
// window.print already carries the sf9 mark, so running it twice does not wrap print twice. The
// new print posts the body's data-paper (or "") and calls the engine's print whether the message
// is answered or rejected. PRINT_PX_PER_INCH goes in as the integer 90.
std::string print_script() {
  return R"js((function () {
  if (!window.webkit || !window.webkit.messageHandlers.sf9print || window.print.sf9) return;
  var handler = window.webkit.messageHandlers.sf9print;
  var nativePrint = window.print.bind(window);
  function paper() {
    return (document.body && document.body.getAttribute("data-paper")) || "";
  }
  // The paper reaches the window before the print does; the print itself is
  // the engine's own, which returns once the print window is closed.
  function print() {
    function go() { nativePrint(); }
    return handler.postMessage(paper()).then(go, go);
  }
  print.sf9 = true;
  window.print = print;
  if (window.sf9) window.sf9.printLayout = Object.freeze({pxPerInch: )js" +
         std::to_string(static_cast<int>(PRINT_PX_PER_INCH)) + R"js(});
})();)js";
}

// The setup and settings go onto the operation before the test hooks read them back or copy them
// for the file printer; the local references are dropped once they are set.
bool set_up_print(WebKitPrintOperation* operation, const std::string& paper_name) {
  const Paper& paper = paper_for(paper_name);
  GtkPageSetup* setup = page_setup_for(paper);
  GtkPrintSettings* settings = print_settings_for(paper);
  webkit_print_operation_set_page_setup(operation, setup);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(setup);
  g_object_unref(settings);
#ifdef SF9_WINDOW_TEST_HOOKS
  report_setup(operation);
  // True means the print was started here, so the caller opens no print window.
  if (print_to_pdf_folder(operation)) return true;
#endif
  return false;
}

}  // namespace sf9::logic::gtk
