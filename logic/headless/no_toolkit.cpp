// Built when this machine has no GTK/WebKitGTK: the core and its tests work,
// the window does not.
#include <stdexcept>

#include "logic/toolkit.h"

namespace sf9::logic {

std::unique_ptr<Toolkit> make_native_toolkit() {
  throw std::runtime_error("this build has no window toolkit (GTK 3 and WebKitGTK 4.1 were not found)");
}

}  // namespace sf9::logic
