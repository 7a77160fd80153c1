#pragma once
// The faces the card is drawn in, named to WebKitGTK for CSS's generic
// families. WebKitGTK takes for "serif" only a face that fontconfig's rules
// name for it; on a machine whose only fonts are the ones the package depends
// on, the system's rules name none that exists, and a card styled
// "Georgia, serif" would print in the first face at hand, a monospace one.
// Named by the window itself, the faces are the same from the build tree and
// from the installed package, whatever rules the machine has.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sf9::logic::gtk {

enum class GenericFamily { Serif, SansSerif, Monospace, Default };

struct NamedFace {
  GenericFamily family;
  std::string face;
};

// The card's face for each generic family whose face the machine has
// (`installed` answers by family name); the default family takes the serif
// face, as the card's own "Times New Roman" is one. A family whose face is
// missing is left out: it keeps WebKitGTK's own.
std::vector<NamedFace> card_faces(const std::function<bool(std::string_view)>& installed);

// Whether the machine's fonts (fontconfig's, as Pango lists them) include a
// family of exactly that name, in any case.
bool family_installed(std::string_view family);

// Main thread, before the page loads: names the card's faces on `settings`.
void name_card_faces(WebKitSettings* settings);

}  // namespace sf9::logic::gtk
