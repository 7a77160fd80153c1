#include "base/system/program_io.h"

#include <csignal>

namespace sf9::base {

void use_binary_standard_streams() {}  // POSIX streams never translate line ends

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace sf9::base
