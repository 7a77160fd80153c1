#include "updater/updater.h"

namespace sf9::updater {

// The release check comes with the updater itself; until then a page load
// starts nothing.
void init(std::shared_ptr<logic::Window>) {}

}  // namespace sf9::updater
