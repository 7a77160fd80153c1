// The faces the window names for the generic font families: the card's face of
// each family the machine has, the serif one for the default family, and
// WebKitGTK's own where a face is missing.
#include "logic/gtk/card_fonts.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <map>
#include <set>
#include <string>

namespace sf9::logic::gtk {
namespace {

std::map<GenericFamily, std::string> named_with(const std::set<std::string>& machine) {
  std::map<GenericFamily, std::string> named;
  for (const NamedFace& face : card_faces([&](std::string_view name) { return machine.count(std::string(name)) > 0; }))
    EXPECT_TRUE(named.emplace(face.family, face.face).second) << "named twice";
  return named;
}

TEST(CardFonts, EachFamilyTakesTheCardsFaceWhereTheMachineHasIt) {
  const auto all = named_with({"anything"});
  EXPECT_TRUE(all.empty()) << "no face of the card's on the machine: WebKitGTK keeps its own";

  const auto faces = card_faces([](std::string_view) { return true; });
  std::set<std::string> every;
  for (const NamedFace& face : faces) every.insert(face.face);
  const auto named = named_with(every);
  ASSERT_EQ(named.size(), 4u);
  EXPECT_EQ(named.at(GenericFamily::Default), named.at(GenericFamily::Serif)) << "the card's own face is a serif one";
  EXPECT_EQ(std::set<std::string>({named.at(GenericFamily::Serif), named.at(GenericFamily::SansSerif),
                                   named.at(GenericFamily::Monospace)})
                .size(),
            3u)
      << "a face of its own kind for each family";

  // A face the machine lacks leaves only its own family to WebKitGTK.
  std::set<std::string> no_mono = every;
  no_mono.erase(named.at(GenericFamily::Monospace));
  const auto some = named_with(no_mono);
  EXPECT_EQ(some.count(GenericFamily::Monospace), 0u);
  EXPECT_EQ(some.size(), 3u);
  std::set<std::string> no_serif = every;
  no_serif.erase(named.at(GenericFamily::Serif));
  const auto sans = named_with(no_serif);
  EXPECT_EQ(sans.count(GenericFamily::Serif) + sans.count(GenericFamily::Default), 0u);
  EXPECT_EQ(sans.size(), 2u);
}

TEST(CardFonts, AFamilyIsInstalledWhenTheMachinesFontsNameIt) {
  EXPECT_FALSE(family_installed("No Such Family Of Faces"));
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  std::string first = count > 0 ? pango_font_family_get_name(families[0]) : "";
  g_free(families);
  if (first.empty()) GTEST_SKIP() << "this machine has no fonts";
  EXPECT_TRUE(family_installed(first));
  for (char& c : first) c = static_cast<char>(g_ascii_toupper(c));
  EXPECT_TRUE(family_installed(first)) << "in any case, as fontconfig matches it";
}

}  // namespace
}  // namespace sf9::logic::gtk
