/*
 * Table-driven test of parse_checksums. Each case gives the file's text, whether Windows name
 * rules apply and the exact table expected. The cases cover markers, case folding, blank and short
 * lines, duplicate names, path parts, the kinds of line break, digest length and undecodable
 * bytes.
 */
#include <gtest/gtest.h>

#include "updater/checksums.h"

namespace sf9::updater {
namespace {

// Two distinct 64-character digests; they need not be hex, since parsing checks only the length.
const std::string A(64, 'a');
const std::string B(64, 'b');

TEST(Checksums, LinesOfTheChecksumFile) {
  const struct {
    const char* name;
    std::string text;
    bool windows;
    ChecksumTable expected;
  } cases[] = {
      {"plain", A + "  setup.deb\n", false, {{"setup.deb", A}}},
      {"binary marker, capitals", A + " *Setup.EXE", false, {{"setup.exe", A}}},
      {"upper-case digest", std::string(64, 'F') + "  x.deb", false, {{"x.deb", std::string(64, 'f')}}},
      {"blank and short lines", "\n\n   \n" + A + "\nshort x.deb\n" + A + "  ok.deb\r\n", false, {{"ok.deb", A}}},
      {"later line wins", A + "  x.deb\n" + B + "  X.DEB\n", false, {{"x.deb", B}}},
      {"name with spaces keeps its last word", A + "  My Setup.exe\n", false, {{"setup.exe", A}}},
      {"folder part", A + "  dist/setup.deb\n", false, {{"setup.deb", A}}},
      {"backslash stays on Linux", A + "  dist\\setup.deb\n", false, {{"dist\\setup.deb", A}}},
      {"backslash and drive on Windows", A + "  C:dist\\setup.exe\n" + B + "  D:other.exe\n", true,
       {{"setup.exe", A}, {"other.exe", B}}},
      {"64 characters of anything", std::string(64, 'z') + "  x.deb", false, {{"x.deb", std::string(64, 'z')}}},
      {"65 characters", std::string(65, 'a') + "  x.deb", false, {}},
      {"every line break", A + " a.deb\r" + B + " b.deb\x0b" + A + " c.deb\xe2\x80\xa8" + B + " d.deb", false,
       {{"a.deb", A}, {"b.deb", B}, {"c.deb", A}, {"d.deb", B}}},
      {"undecodable bytes", A + "  \xff.deb", false, {{"\xef\xbf\xbd.deb", A}}},
      {"nothing usable", "hello\nworld\n", false, {}},
  };
  // Whole maps are compared, so any extra entry, such as one from a line that should have been
  // skipped, fails the case.
  for (const auto& c : cases) EXPECT_EQ(parse_checksums(c.text, c.windows), c.expected) << c.name;
}

}  // namespace
}  // namespace sf9::updater
