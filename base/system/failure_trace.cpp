/*
 * Names a caught failure by its dynamic type, demangled when the demangler succeeds and left
 * mangled otherwise, followed by its own text.
 */
#include "base/system/failure_trace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace sf9::base {

std::string failure_trace(const std::exception& failure) {
  const char* mangled = typeid(failure).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  const std::string type = (status == 0 && name) ? name.get() : mangled;
  return "Traceback: " + type + ": " + failure.what();
}

}  // namespace sf9::base
