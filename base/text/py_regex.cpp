/*
 * Wraps a compiled PCRE2 pattern in a move-only Regex that holds the code as void*, cast back by
 * as_code. The constructor compiles once with UTF and UCP and throws on a bad pattern. search
 * builds fresh match data on each call and copies out offsets and groups. replace_all runs a
 * global literal substitution and grows its output buffer once if PCRE2 reports it too small.
 * Every PCRE2 failure becomes an exception whose text comes from error_text.
 */
#include "base/text/py_regex.h"
#include "base/text/utf8.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace sf9::base {
namespace {

pcre2_code* as_code(void* p) { return static_cast<pcre2_code*>(p); }

std::string error_text(int code) {
  PCRE2_UCHAR buf[256];
  // A negative result means the code is unknown or the buffer too small, so the bare number is
  // used instead.
  const int n = pcre2_get_error_message(code, buf, sizeof buf);
  return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

struct MatchDataFree {
  void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

}  // namespace

Regex::Regex(std::string_view pattern) {
  int err = 0;
  PCRE2_SIZE offset = 0;
  // MATCH_INVALID_UTF: text from a workbook or the page may hold broken UTF-8,
  // which must simply not match instead of failing the call.
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                        PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &err, &offset, nullptr);
  if (code_ == nullptr) {
    throw std::invalid_argument("regular expression '" + std::string(pattern) + "' does not compile: " +
                                error_text(err) + " at offset " + std::to_string(offset));
  }
}

Regex::~Regex() { pcre2_code_free(as_code(code_)); }

// The moved-from object keeps a null code, which its destructor passes to pcre2_code_free.
Regex::Regex(Regex&& other) noexcept : code_(other.code_) { other.code_ = nullptr; }

Regex& Regex::operator=(Regex&& other) noexcept {
  if (this != &other) {
    // The old code is freed before the other's is taken over; the self check keeps this from
    // freeing the code it is about to keep.
    pcre2_code_free(as_code(code_));
    code_ = other.code_;
    other.code_ = nullptr;
  }
  return *this;
}

std::optional<Regex::Match> Regex::search(std::string_view text) const {
  // Match data sized from the pattern has one offset pair per capturing group plus one for the
  // whole match. The unique_ptr frees it on every return and throw.
  std::unique_ptr<pcre2_match_data, MatchDataFree> md(pcre2_match_data_create_from_pattern(as_code(code_), nullptr));
  if (!md) throw std::bad_alloc();
  const int rc = pcre2_match(as_code(code_), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, md.get(), nullptr);
  // No match is the only negative result that means "nothing found"; any other negative code is a
  // real failure.
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) throw std::runtime_error("regular expression match failed: " + error_text(rc));
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
  const std::uint32_t pairs = pcre2_get_ovector_count(md.get());
  Match m{ov[0], ov[1], {}};
  for (std::uint32_t i = 1; i < pairs; ++i) {
    // A group that took no part keeps its slot as an empty string, so groups[i - 1] stays group i:
    // "a(x)?b" on "zab" gives one empty group.
    if (ov[2 * i] == PCRE2_UNSET) {
      m.groups.emplace_back();
      continue;
    }
    m.groups.emplace_back(text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
  }
  return m;
}

std::string Regex::replace_all(std::string_view raw, std::string_view replacement) const {
  // PCRE2 refuses invalid UTF-8; stray bytes become U+FFFD first, so a
  // replacement never fails on text from outside.
  const std::string repaired = is_valid_utf8(raw) ? std::string() : encode_utf8(decode_utf8(raw));
  const std::string_view text = repaired.empty() ? raw : std::string_view(repaired);
  const uint32_t opts = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  // Sixteen spare bytes cover a small growth; a longer result takes the second pass.
  std::string out(text.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE len = out.size();
    const int rc = pcre2_substitute(as_code(code_), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, opts,
                                    nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()),
                                    replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &len);
    if (rc >= 0) {
      out.resize(len);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) throw std::runtime_error("regular expression replace failed: " + error_text(rc));
    // With OVERFLOW_LENGTH, a buffer that is too small makes PCRE2 store the needed size in len.
    // Example: replacing "a" in "aaaa" with ten digits needs 41 bytes against a first buffer of
    // 20. The second pass fits, and resize trims the result to 40.
    out.assign(len, '\0');  // len now holds the size needed, terminator included
  }
  throw std::runtime_error("regular expression replace failed: the result kept growing");
}

}  // namespace sf9::base
