#include "register_import/py_upper.h"

#include <gtest/gtest.h>

namespace sf9::register_import {
namespace {

TEST(PyUpper, FullCaseMappingLikePython) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"dela cruz, juan", "DELA CRUZ, JUAN"},
      {"Se\xC3\xB1or", "SE\xC3\x91OR"},                    // ñ -> Ñ
      {"stra\xC3\x9F" "e", "STRASSE"},                    // ß -> SS
      {"\xEF\xAC\x81rst", "FIRST"},                       // ﬁ ligature -> FI
      {"\xC4\xB1", "I"},                                  // dotless i
      {"\xC7\xB0", "J\xCC\x8C"},                          // ǰ -> J + combining caron
      {"\xCE\x90", "\xCE\x99\xCC\x88\xCC\x81"},           // ΐ -> three characters
      {"\xE1\xBE\x80", "\xE1\xBC\x88\xCE\x99"},           // ᾀ -> ἈΙ
      {"\xFF", "\xEF\xBF\xBD"},                           // broken byte -> U+FFFD
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(py_upper(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace sf9::register_import
