#pragma once
// What a command-line program of this project needs from its platform at start.
#include <string>
#include <vector>

#include "base/export.h"

namespace sf9::base {

// Standard input, output and error carry bytes unchanged: no "\n" to "\r\n"
// on Windows, so output compares byte for byte with Linux's.
SF9_EXPORT void use_binary_standard_streams();

// The program's arguments as UTF-8 (Windows hands argv over in the ANSI code
// page, which cannot name every file).
SF9_EXPORT std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace sf9::base
