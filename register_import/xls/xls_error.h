#pragma once
// The reader's one failure kind inside the library; the C face turns it into
// the failure text.
#include <stdexcept>
#include <string>

namespace sf9::xls {

class XlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds a message from pieces without iostreams or locale: text and whole numbers.
std::string hex16(unsigned value);

}  // namespace sf9::xls
