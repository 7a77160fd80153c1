#pragma once
// Small helpers shared by the export's tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/json_value.h"

namespace sf9::grade_workbook::testing {

// A JSON literal as a payload value; a broken literal fails the test.
inline base::JsonValue J(std::string_view json) {
  auto parsed = base::parse_json(json);
  EXPECT_TRUE(parsed) << json;
  return parsed ? parsed.value() : base::JsonValue();
}

}  // namespace sf9::grade_workbook::testing
