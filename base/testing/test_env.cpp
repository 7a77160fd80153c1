/*
 * Holds the platform-independent test helpers: a symbolic link whose failure comes back as false
 * rather than an exception, and "\r\n" line endings turned back into "\n".
 */
#include "base/testing/test_env.h"

namespace sf9::base::testing {

bool make_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return !error;
}

std::string unix_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A lone "\r" is kept, so "a\r\nb\r" gives "a\nb\r".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

}  // namespace sf9::base::testing
