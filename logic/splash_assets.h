#pragma once
// The splash's template and the application's mark (a 128 x 128 PNG as
// Base64), generated at build time from ui/splash.html and ui/mark.png.

namespace sf9::logic {

extern const char SPLASH_TEMPLATE[];
extern const char SKELETON_MARK[];

}  // namespace sf9::logic
