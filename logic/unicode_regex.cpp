// Wraps one compiled PCRE2 pattern for Unicode-aware search and literal replace-all. The
// constructor compiles once with UTF and UCP, and Impl frees the code. Each call makes its own
// match data, so calls share nothing but the compiled pattern. search gives up on invalid UTF-8,
// while replace_all repairs it first.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "logic/unicode_regex.h"

#include <pcre2.h>

#include <stdexcept>

#include "base/utf8.h"

namespace sf9::logic {

struct UnicodeRegex::Impl {
  pcre2_code* code = nullptr;
  ~Impl() { pcre2_code_free(code); }
};

namespace {

std::string pcre2_message(int code) {
  PCRE2_UCHAR buf[256];
  const int n = pcre2_get_error_message(code, buf, sizeof buf);
  // A code PCRE2 has no text for is reported by its number.
  if (n < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

struct MatchData {
  pcre2_match_data* data;
  // Sized from the pattern: one offset pair for the whole match and one per group.
  explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {
    if (!data) throw std::bad_alloc();
  }
  ~MatchData() { pcre2_match_data_free(data); }
};

std::string valid_utf8(std::string_view text) {
  if (base::is_valid_utf8(text)) return std::string(text);
  return base::encode_utf8(base::decode_utf8(text));
}

}  // namespace

UnicodeRegex::UnicodeRegex(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
  if (!impl_->code)
    throw std::invalid_argument("pattern " + std::string(pattern) + " does not compile at offset " +
                                std::to_string(offset) + ": " + pcre2_message(error));
}

UnicodeRegex::~UnicodeRegex() = default;

std::optional<std::vector<std::string>> UnicodeRegex::search(std::string_view text) const {
  // Invalid text gives no match instead of the UTF error pcre2_match would raise on it.
  if (!base::is_valid_utf8(text)) return std::nullopt;
  MatchData md(impl_->code);
  const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                             md.data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) throw std::runtime_error("regular expression match failed: " + pcre2_message(rc));
  std::uint32_t groups = 0;
  pcre2_pattern_info(impl_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i <= groups; ++i) {
    // rc is one more than the highest group set, so later groups and unset ones become empty:
    // (a)|(b) on "b" gives rc 3 and "b", "", "b".
    if (static_cast<int>(i) >= rc || ov[2 * i] == PCRE2_UNSET) {
      out.emplace_back();
      continue;
    }
    out.emplace_back(text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
  }
  return out;
}

std::string UnicodeRegex::replace_all(std::string_view input, std::string_view replacement) const {
  const std::string text = valid_utf8(input);
  std::string out(text.size() + 16, '\0');
  for (;;) {
    PCRE2_SIZE out_len = out.size();
    const int rc = pcre2_substitute(
        impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr,
        nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &out_len);
    // With OVERFLOW_LENGTH the call reports the length it needs in out_len, so the buffer grows to
    // that and the whole substitution reruns.
    if (rc == PCRE2_ERROR_NOMEMORY) {
      out.assign(out_len + 1, '\0');
      continue;
    }
    if (rc < 0) throw std::runtime_error("regular expression replace failed: " + pcre2_message(rc));
    // On success out_len leaves out the terminating zero, so this trims the spare room.
    out.resize(out_len);
    return out;
  }
}

}  // namespace sf9::logic
