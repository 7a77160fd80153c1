#include "base/text/column_letters.h"

namespace sf9::base {

// Column letters are bijective base 26: there is no zero digit, so "Z" is 26
// and "AA" follows it; the index is that number less one.
std::string column_letters(long long index) {
  std::string letters;
  for (long long n = index + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

int column_index(std::string_view letters) {
  unsigned long long n = 0;
  for (const char c : letters) n = n * 26 + static_cast<unsigned long long>(c - 64);
  return static_cast<int>(n - 1);
}

}  // namespace sf9::base
