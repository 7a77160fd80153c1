/*
 * Names the card's faces to WebKitGTK. It gets the machine's font family names from Pango, lowered
 * for a case-blind match, and keeps each card face the machine has. Faces that are missing are
 * logged once, so a family without its face keeps WebKitGTK's own.
 */
#include "logic/gtk/card_fonts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <set>

#include "base/system/log.h"
#include "base/text/text_scan.h"
#include "logic/card_faces.h"

namespace sf9::logic::gtk {
namespace {

std::string lower(std::string_view s) {
  std::string out;
  base::scan::assign_lower(out, s);
  return out;
}

// The families of the machine's fonts, lowered: fontconfig matches family
// names without regard to case.
std::set<std::string> installed_families() {
  PangoFontFamily** families = nullptr;
  int count = 0;
  // Pango fills an array that the caller frees with g_free; the family objects in it stay with the
  // font map.
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) names.insert(lower(pango_font_family_get_name(families[i])));
  g_free(families);
  return names;
}

void set_family(WebKitSettings* settings, const NamedFace& named) {
  const char* face = named.face.c_str();
  switch (named.family) {
    case GenericFamily::Serif: return webkit_settings_set_serif_font_family(settings, face);
    case GenericFamily::SansSerif: return webkit_settings_set_sans_serif_font_family(settings, face);
    case GenericFamily::Monospace: return webkit_settings_set_monospace_font_family(settings, face);
    case GenericFamily::Default: return webkit_settings_set_default_font_family(settings, face);
  }
}

}  // namespace

std::vector<NamedFace> card_faces(const std::function<bool(std::string_view)>& installed) {
  // The serif face is asked for twice, once for serif and once for the default family.
  const NamedFace wanted[] = {{GenericFamily::Serif, faces::SERIF},
                              {GenericFamily::SansSerif, faces::SANS_SERIF},
                              {GenericFamily::Monospace, faces::MONOSPACE},
                              {GenericFamily::Default, faces::SERIF}};
  std::vector<NamedFace> named;
  for (const NamedFace& face : wanted)
    if (installed(face.face)) named.push_back(face);
  return named;
}

// Lists every family again on each call; name_card_faces lists them once and reuses the set.
bool family_installed(std::string_view family) { return installed_families().count(lower(family)) > 0; }

void name_card_faces(WebKitSettings* settings) {
  const std::set<std::string> families = installed_families();
  std::vector<std::string> missing;
  const std::vector<NamedFace> named = card_faces([&](std::string_view face) {
    if (families.count(lower(face))) return true;
    // Because the serif face is asked for twice, a missing serif face would be listed twice
    // without this check.
    if (std::find(missing.begin(), missing.end(), face) == missing.end()) missing.emplace_back(face);
    return false;
  });
  // Only the faces that were found are set; the other families are not touched.
  for (const NamedFace& face : named) set_family(settings, face);
  if (missing.empty()) return;
  static const base::log::Logger logger("sf9");
  std::string list;
  // Joins the missing faces with ", " for the single log line.
  for (const std::string& face : missing) list += (list.empty() ? "" : ", ") + face;
  logger.info("The card's faces " + list + " are not installed; their families keep WebKitGTK's own faces");
}

}  // namespace sf9::logic::gtk
