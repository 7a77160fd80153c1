#pragma once
// The card stylesheet: one fixed text, made once when the library loads.
#include <span>
#include <string>
#include <string_view>


namespace sf9::card_render {

enum class Media { all, screen, print };

// One rule of the stylesheet after the font-face rule.
struct CssRule {
  Media media;
  std::string_view selector;
  std::string_view declarations;
};

// The rules in the order in which they stand in the stylesheet. Where two
// rules of equal specificity set one property, the later wins, so this
// order is part of the card's look.
std::span<const CssRule> css_rules();

// The font-face rule of the blackletter family, with the embedded face.
std::string blackletter_font_face();

// The whole stylesheet: the font-face rule, then the rules in order, rules
// of one medium that follow each other sharing one media block.
std::string make_print_css();

}  // namespace sf9::card_render
