/*
 * Decides whether a text is an older plain-JSON document by walking it once, without building any
 * values. Scanner keeps a position into the borrowed text and a stack of the containers still
 * open. value() reads a scalar or opens a container, and the loop in scan() then reads separators,
 * closers and, inside objects, the next key and colon. The flag opened_ passes control from
 * value() back to that loop, and marked_ records a top-level key equal to the marker. The answer
 * is yes only when the text is one object, every byte is consumed and that key was seen.
 */
#include "doc_store/legacy_json.h"

#include <string>
#include <vector>

#include "base/text/number_scan.h"

namespace sf9::doc_store {
namespace {

constexpr std::u32string_view kMarker = U"parvela_sf9";

using base::hex_digit_value;
using base::is_ascii_digit;

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  bool scan() {
    skip_space();
    if (peek() != '{') return false;  // only an object can carry the marker
    bool expect_value = true;
    for (;;) {
      if (expect_value) {
        skip_space();
        if (!value()) return false;
        expect_value = opened_;  // a container just opened wants its first entry (or its close)
        if (opened_) {
          opened_ = false;
          continue;
        }
      }
      // Once the stack is empty the outermost object has closed, and only white space may follow,
      // so "{} x" fails here.
      if (stack_.empty()) {
        skip_space();
        return i_ == s_.size() && marked_;
      }
      skip_space();
      const char c = peek();
      // Inside an object a comma must be followed by the next key and its colon, read right here,
      // so the value comes on the next pass; "{"a":1,}" fails in member_key().
      if (stack_.back() == '{') {
        if (c == '}') {
          ++i_;
          stack_.pop_back();
          continue;
        }
        if (c != ',') return false;
        ++i_;
        skip_space();
        if (!member_key()) return false;
      } else {
        if (c == ']') {
          ++i_;
          stack_.pop_back();
          continue;
        }
        if (c != ',') return false;
        ++i_;
      }
      expect_value = true;
    }
  }

 private:
  // At the end peek() gives '\0', which matches no expected character, so each check fails instead
  // of reading past the text.
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  bool at_end() const { return i_ >= s_.size(); }

  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  bool take(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  // One value; a container is only opened here (its entries follow in scan()).
  bool value() {
    if (at_end()) return false;
    switch (peek()) {
      case '{':
        ++i_;
        stack_.push_back('{');
        skip_space();
        if (peek() == '}') {
          ++i_;
          stack_.pop_back();
          return true;
        }
        if (!member_key()) return false;
        opened_ = true;
        return true;
      case '[':
        ++i_;
        stack_.push_back('[');
        skip_space();
        if (peek() == ']') {
          ++i_;
          stack_.pop_back();
          return true;
        }
        opened_ = true;
        return true;
      case '"':
        return string(nullptr);
      case 'n': return take("null");
      case 't': return take("true");
      case 'f': return take("false");
      case 'N': return take("NaN");
      case 'I': return take("Infinity");
      case '-':
        if (take("-Infinity")) return true;
        return number();
      default:
        return number();
    }
  }

  // A key, its colon, and the note of a top-level marker.
  bool member_key() {
    if (peek() != '"') return false;
    std::u32string key;
    // Depth 1 means a key of the outermost object; a marker key nested deeper is not decoded and
    // does not count.
    const bool top = stack_.size() == 1;
    if (!string(top ? &key : nullptr)) return false;
    if (top && key == kMarker) marked_ = true;
    skip_space();
    if (peek() != ':') return false;
    ++i_;
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][-+]?[0-9]+)?
  bool number() {
    if (peek() == '-') ++i_;
    // A leading zero ends the integer part, so "01" reads as 0 followed by a stray digit, and the
    // scan then fails.
    if (peek() == '0') {
      ++i_;
    } else if (peek() >= '1' && peek() <= '9') {
      while (is_ascii_digit(peek())) ++i_;
    } else {
      return false;
    }
    // The point is taken only with a digit after it, so in "1." the point is left to fail as a
    // stray character.
    if (peek() == '.' && i_ + 1 < s_.size() && is_ascii_digit(s_[i_ + 1])) {
      ++i_;
      while (is_ascii_digit(peek())) ++i_;
    }
    if (peek() == 'e' || peek() == 'E') {
      const std::size_t start = i_;
      ++i_;
      if (peek() == '+' || peek() == '-') ++i_;
      if (!is_ascii_digit(peek())) {
        i_ = start;  // "1e" is the number 1 followed by a stray letter
        return true;
      }
      while (is_ascii_digit(peek())) ++i_;
    }
    return true;
  }

  // A string at '"'. Code points go to `out` when asked for; UTF-8 has been
  // checked before, so only the lead byte of each sequence matters here.
  bool string(std::u32string* out) {
    ++i_;
    for (;;) {
      if (at_end()) return false;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        if (out != nullptr) append_code_point(*out);
        else ++i_;
        continue;
      }
      if (++i_ >= s_.size()) return false;
      char32_t cp;
      switch (s_[i_]) {
        case '"': cp = '"'; break;
        case '\\': cp = '\\'; break;
        case '/': cp = '/'; break;
        case 'b': cp = '\b'; break;
        case 'f': cp = '\f'; break;
        case 'n': cp = '\n'; break;
        case 'r': cp = '\r'; break;
        case 't': cp = '\t'; break;
        case 'u': {
          if (i_ + 4 >= s_.size()) return false;
          cp = 0;
          for (int k = 1; k <= 4; ++k) {
            const int h = hex_digit_value(s_[i_ + k]);
            if (h < 0) return false;
            cp = cp * 16 + static_cast<char32_t>(h);
          }
          i_ += 4;
          break;
        }
        default:
          return false;
      }
      ++i_;
      // Surrogate halves stay as they are: no key made of them can equal the
      // marker, and Python keeps them too.
      if (out != nullptr) out->push_back(cp);
    }
  }

  void append_code_point(std::u32string& out) {
    const auto lead = static_cast<unsigned char>(s_[i_]);
    // For example, é is C3 A9: len is 2, cp starts as 0xC3 & 0x1F = 3, and 3 << 6 | (0xA9 & 0x3F)
    // gives 0xE9.
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? lead : len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < len && i_ + k < s_.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(s_[i_ + k]) & 0x3F);
    out.push_back(cp);
    i_ += len;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  // Holds the kinds of the open containers, '{' or '['. It lives on the heap, so depth costs no
  // call stack.
  std::vector<char> stack_;
  bool opened_ = false;
  bool marked_ = false;
};

}  // namespace

bool has_legacy_marker(std::string_view text) { return Scanner(text).scan(); }

}  // namespace sf9::doc_store
