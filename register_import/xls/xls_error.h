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

// A record type as "0x00FC", for messages.
std::string hex16(unsigned value);

}  // namespace sf9::xls
