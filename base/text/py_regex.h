#pragma once
// Regular expressions with Python's Unicode meaning of \w, \d, \s and \b:
// PCRE2 compiled with PCRE2_UTF and PCRE2_UCP. std::regex knows neither.
// (Not named regex.h: base's tests have this folder on their include path,
// where such a name would hide the system's <regex.h> from GoogleTest.)
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"

namespace sf9::base {

class SF9_EXPORT Regex {
 public:
  struct Match {
    std::size_t begin;  // byte offsets into the searched text
    std::size_t end;
    // Capturing groups 1..n as text; a group that took no part is empty.
    std::vector<std::string> groups;
  };

  // Throws std::invalid_argument naming the pattern, the fault and its offset.
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(Regex&& other) noexcept;
  Regex& operator=(Regex&& other) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Python's re.search: the first match anywhere in text, or nothing. Invalid
  // UTF-8 in text is never matched but does not fail.
  std::optional<Match> search(std::string_view text) const;
  bool matches_anywhere(std::string_view text) const { return search(text).has_value(); }
  // Python's re.sub with a literal replacement: every match replaced. Invalid
  // UTF-8 in text is first made valid (stray bytes become U+FFFD).
  std::string replace_all(std::string_view text, std::string_view replacement) const;

 private:
  void* code_ = nullptr;  // pcre2_code_8*, shareable between threads once compiled
};

}  // namespace sf9::base
