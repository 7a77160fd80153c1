#include "register_import/cell_grid.h"

namespace sf9::register_import {

// Column letters are bijective base 26: there is no zero digit, so "Z" is 26
// and "AA" follows it; the index is that number less one.
std::string _col_letter(int index) {
  std::string letters;
  long long n = static_cast<long long>(index) + 1;
  while (n > 0) {
    const long long rem = (n - 1) % 26;
    n = (n - 1) / 26;
    letters.insert(letters.begin(), static_cast<char>('A' + rem));
  }
  return letters;
}

// Callers pass at most six letters ("ZZZZZZ" is 321272405), which the .xlsx
// reader checks before it asks; unsigned arithmetic keeps longer input defined.
int _col_index(const std::string& letters) {
  unsigned long long n = 0;
  for (const char c : letters) n = n * 26 + static_cast<unsigned long long>(c - 64);
  return static_cast<int>(n - 1);
}

}  // namespace sf9::register_import
