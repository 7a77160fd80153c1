#include "register_import/register_import.h"

namespace sf9::register_import {

// Out of line, so the type has one home and is caught by type in other libraries.
Sf1Error::~Sf1Error() = default;

}  // namespace sf9::register_import
