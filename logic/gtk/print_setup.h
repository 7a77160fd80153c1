#pragma once
// What the window hands WebKitGTK's print operation: the paper the page chose,
// with no margins, so the print window opens ready and the cards are laid
// out on the sheet they were fitted to.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace sf9::logic::gtk {

// One paper the page offers: its name in the page's `data-paper`, GTK's
// (PWG) name, which printers know, and its size.
struct Paper {
  const char* page_name;
  const char* gtk_name;
  double width_mm;
  double height_mm;
};

// The paper of a `data-paper` value; anything unknown is the default (Folio)
// and is logged, so nothing prints on a size nobody chose.
const Paper& paper_for(const std::string& page_name);

// A new page setup (portrait, zero margins) and new print settings (that
// paper, scale 100 %) for `paper`; the caller owns both.
GtkPageSetup* page_setup_for(const Paper& paper);
GtkPrintSettings* print_settings_for(const Paper& paper);

// The page side: `window.print` first tells the window the paper on the
// page's body, then prints; it answers a Promise settled once the print is
// done. `window.sf9.printLayout` says how WebKitGTK lays a print out: at
// 90 CSS pixels an inch of the sheet (its page width in points, times 1.25).
std::string print_script();
inline constexpr double PRINT_PX_PER_INCH = 90;

// Main thread, in the web view's "print" signal: sets `paper_name`'s setup on
// the operation. Answers true where the print was handled here (a test
// build's way to print without the print window), false for the print window.
bool set_up_print(WebKitPrintOperation* operation, const std::string& paper_name);

}  // namespace sf9::logic::gtk
