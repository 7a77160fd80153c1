// parvela-sf9: loads the application core, runs its load step, then its run
// entry. Every orderly exit of the application ends the process inside the
// core; returning here means the window went away some other way.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/system/program_io.h"
#include "launcher/core_loader.h"

int main(int argc, char** argv) {
  sf9::base::ignore_file_size_signal();
  std::string error;
  const sf9::launcher::CoreEntry core = sf9::launcher::open_core(error);
  if (!core.load) {
    std::fprintf(stderr, "parvela-sf9: cannot load the application core: %s\n", error.c_str());
    return 1;
  }
  char message[4096] = {0};
  if (core.load(message, sizeof message) != 0) {
    std::fprintf(stderr, "parvela-sf9: the application core failed to load: %s\n", message);
    return 1;
  }
  if (core.run_app(argc, argv, message, sizeof message) != 0) {
    std::fprintf(stderr, "parvela-sf9: %s\n", message);
    return 1;
  }
  // Bridge threads may still be finishing: leave without running destructors.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(0);
}
