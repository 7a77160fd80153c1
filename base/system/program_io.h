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

// A write past the process's file-size limit (`ulimit -f`) fails with EFBIG,
// which a save answers with a sentence, instead of ending the process with
// SIGXFSZ and losing the teacher's unsaved work. Windows has no such signal.
SF9_EXPORT void ignore_file_size_signal();

}  // namespace sf9::base
