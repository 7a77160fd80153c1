#pragma once
// The card's blackletter face, embedded at build time by cmake/embed.py (see font.cmake): the
// Base64 text of a WOFF2 file of Pirata One, under the SIL Open Font License.

namespace sf9::card_render {

extern const char BLACKLETTER_WOFF2_BASE64[];

}  // namespace sf9::card_render
