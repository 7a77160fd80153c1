#pragma once
// A small PCRE2 wrapper for the few Unicode-aware patterns of the application
// core. std::regex has no Unicode classes; PCRE2 with UTF and UCP gives \w and
// \p{..} the meaning a teacher's non-Latin names need.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf9::logic {

class UnicodeRegex {
 public:
  // Compiles `pattern` with UTF and UCP; throws std::invalid_argument with
  // PCRE2's message and offset when the pattern is wrong.
  explicit UnicodeRegex(std::string_view pattern);
  ~UnicodeRegex();
  UnicodeRegex(const UnicodeRegex&) = delete;
  UnicodeRegex& operator=(const UnicodeRegex&) = delete;

  // The first match anywhere in `text`: the whole match, then each group
  // (empty when the group did not take part). None when nothing matches or
  // when `text` is not valid UTF-8.
  std::optional<std::vector<std::string>> search(std::string_view text) const;

  // `text` with every match replaced by `replacement` (taken literally).
  // Text that is not valid UTF-8 is first made valid (bad bytes become U+FFFD).
  std::string replace_all(std::string_view text, std::string_view replacement) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sf9::logic
