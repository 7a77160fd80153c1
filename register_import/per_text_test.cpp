#include "register_import/per_text.h"

#include <gtest/gtest.h>

#include <string>

namespace sf9::register_import {
namespace {

// One string shown by many cells is worked on once; an equal text in another
// string is another text to the cache, as it is another string in the grid.
TEST(PerText, WorksOnceForEachString) {
  int runs = 0;
  PerText size_of([&runs](const std::string& text) {
    ++runs;
    return text.size();
  });
  const std::string shared = "SCHOOL FORM 1";
  const std::string copy = shared;
  for (int cell = 0; cell < 5; ++cell) EXPECT_EQ(size_of(shared), 13u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(size_of(copy), 13u);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace sf9::register_import
