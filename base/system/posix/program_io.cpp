#include "base/system/program_io.h"

namespace sf9::base {

void use_binary_standard_streams() {}  // POSIX streams never translate line ends

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace sf9::base
