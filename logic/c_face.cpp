// The launcher's entry into the core. Nothing thrown inside may cross into
// the launcher: every failure becomes a status and a message.
#include <cstring>
#include <string>
#include <vector>

#include "logic/logic.h"
#include "logic/logic_c.h"

namespace {

int fail(const char* text, char* message, size_t capacity) {
  if (message && capacity > 0) {
    std::strncpy(message, text, capacity - 1);
    message[capacity - 1] = '\0';
  }
  return 1;
}

}  // namespace

extern "C" int sf9_logic_load(char* message, size_t capacity) {
  try {
    sf9::logic::load();
    return 0;
  } catch (const std::exception& e) {
    return fail(e.what(), message, capacity);
  } catch (...) {
    return fail("unknown failure", message, capacity);
  }
}

extern "C" int sf9_logic_run_app(int argc, const char* const* argv, char* message, size_t capacity) {
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    sf9::logic::run_app(args);
    return 0;
  } catch (const std::exception& e) {
    return fail(e.what(), message, capacity);
  } catch (...) {
    return fail("unknown failure", message, capacity);
  }
}
