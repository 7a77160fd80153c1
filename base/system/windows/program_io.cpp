/*
 * Windows startup helpers: standard streams set to binary, a no-op for the file-size signal, and
 * arguments read again as UTF-8 from the wide command line.
 */
#include "base/system/program_io.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "base/system/windows/wide_text.h"

namespace sf9::base {

void use_binary_standard_streams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
}

void ignore_file_size_signal() {}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // If the wide parse fails or counts differently from argv, the narrow arguments are returned
  // unchanged.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) ::LocalFree(wide);
    return {argv, argv + argc};
  }
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(narrow(wide[i]));
  ::LocalFree(wide);
  return out;
}

}  // namespace sf9::base
