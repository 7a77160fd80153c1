#pragma once
// The register import: School Form 1 and 2 workbooks into learners and
// school details.
#include <stdexcept>
#include <string>

#include "base/export.h"

namespace sf9::register_import {

// A register that cannot be used; what() is the sentence for the teacher.
class SF9_EXPORT Sf1Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~Sf1Error() override;
};

}  // namespace sf9::register_import
