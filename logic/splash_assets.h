#pragma once
// The splash's template and the application's mark (a 128 x 128 PNG as
// Base64), generated at build time from ui/splash.html and ui/mark.png.
#include "base/export.h"

namespace sf9::logic {

SF9_EXPORT extern const char SPLASH_TEMPLATE[];
SF9_EXPORT extern const char SKELETON_MARK[];

}  // namespace sf9::logic
