#pragma once
// One pass over the JSON texts the page writes, shared by the readers of
// nlohmann values and of JsonValue: each keeps its own reading for the rest.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/json/json_scan.h"
#include "base/text/number_scan.h"
#include "base/text/utf8.h"

namespace sf9::base {

// The text of a string, for a tree that keeps none.
struct SkippedText {
  void append(const char*, const char*) {}
  SkippedText& operator+=(char) { return *this; }
};
inline void append_utf8(SkippedText&, char32_t) {}

// The JSON texts the page writes (JSON.stringify: no lone surrogates, no
// integer past 18 digits) read in one pass, to exactly the value nlohmann's
// reading gives. Anything else, bad text included, answers nothing, to be
// read by nlohmann itself, which also says what is wrong with it. Tree says
// how values are made (see NlohmannTree in outside_json.cpp); a tree with a
// value_text(value, text) member is also told where each value's text lies,
// and one with a closed(value) member when a list or map that got members
// has been read whole.
template <typename Tree>
class PlainJsonReader {
 public:
  using Value = typename Tree::Value;

  PlainJsonReader(std::string_view text, std::size_t max_depth)
      : p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

  Tree& tree() { return tree_; }

  std::optional<Value> read() {
    Value root;
    std::vector<Value*> open;  // each is the last member of the one below: none moves while open
    std::vector<const char*> starts;  // of the open ones' texts, for a tree told of them
    Value* slot = &root;
    for (;;) {
      skip_blanks();
      if (p_ == end_) return std::nullopt;
      const char* start = p_;
      if (*p_ == '{' || *p_ == '[') {
        if (open.size() >= max_depth_) return std::nullopt;
        const char closer = *p_ == '{' ? '}' : ']';
        if (closer == '}') tree_.object(*slot);
        else tree_.array(*slot);
        ++p_;
        skip_blanks();
        if (p_ != end_ && *p_ == closer) {
          ++p_;
        } else {
          open.push_back(slot);
          if constexpr (kTellsTexts) starts.push_back(start);
          if (!(slot = next_slot(*slot))) return std::nullopt;
          continue;
        }
      } else if (!scalar(*slot)) {
        return std::nullopt;
      }
      if constexpr (kTellsTexts) tree_.value_text(*slot, std::string_view(start, p_));
      // After a value: close what ends here, then on to the next member.
      for (;;) {
        skip_blanks();
        if (open.empty()) return p_ == end_ ? std::optional<Value>(std::move(root)) : std::nullopt;
        if (p_ == end_) return std::nullopt;
        if (*p_ == (tree_.is_object(*open.back()) ? '}' : ']')) {
          ++p_;
          if constexpr (kTellsClosing) tree_.closed(*open.back());
          if constexpr (kTellsTexts) {
            tree_.value_text(*open.back(), std::string_view(starts.back(), p_));
            starts.pop_back();
          }
          open.pop_back();
          continue;
        }
        if (*p_ != ',') return std::nullopt;
        ++p_;
        break;
      }
      if (!(slot = next_slot(*open.back()))) return std::nullopt;
    }
  }

 private:
  static constexpr bool kTellsTexts = requires(Tree t, Value& v, std::string_view text) { t.value_text(v, text); };
  static constexpr bool kTellsClosing = requires(Tree t, Value& v) { t.closed(v); };
  static constexpr bool keeps_numbers() {
    if constexpr (requires { Tree::kKeepsNumbers; }) return Tree::kKeepsNumbers;
    else return true;
  }

  void skip_blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // Where the next member's value goes: a new item, or the key's value.
  Value* next_slot(Value& container) {
    if (!tree_.is_object(container)) return tree_.item(container);
    skip_blanks();
    std::string key;
    if (p_ == end_ || *p_ != '"' || !string(key)) return nullptr;
    skip_blanks();
    if (p_ == end_ || *p_ != ':') return nullptr;
    ++p_;
    return tree_.member(container, std::move(key));
  }

  bool scalar(Value& into) {
    switch (*p_) {
      case '"': {
        typename Tree::Text text;
        if (!string(text)) return false;
        tree_.string(into, std::move(text));
        return true;
      }
      case 't': return word("true") && (tree_.boolean(into, true), true);
      case 'f': return word("false") && (tree_.boolean(into, false), true);
      case 'n': return word("null") && (tree_.null(into), true);
      default: return number(into);
    }
  }

  bool word(std::string_view w) {
    if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  // At the opening quote.
  template <typename Text>
  bool string(Text& out) {
    ++p_;
    const char* run = p_;
    for (;;) {
      while (end_ - p_ >= 8 && json_scan::plain(json_scan::word_at(p_))) p_ += 8;
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const std::size_t len = utf8_sequence_length(std::string_view(p_, end_ - p_), 0);
        if (len == 0) return false;
        p_ += len;
        continue;
      }
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, p_);
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned unit = 0;
          if (end_ - p_ < 5) return false;
          for (int k = 1; k <= 4; ++k) {
            const int v = hex_digit_value(p_[k]);
            if (v < 0) return false;
            unit = unit * 16 + static_cast<unsigned>(v);
          }
          if (unit >= 0xD800 && unit <= 0xDFFF) return false;  // pairs and lone halves: nlohmann's way
          append_utf8(out, unit);
          p_ += 4;
          break;
        }
        default: return false;
      }
      run = ++p_;
    }
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: integers exactly, other
  // numbers as strtod reads them.
  bool number(Value& into) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* digits = p_;
    if (p_ == end_ || !is_ascii_digit(*p_)) return false;
    if (*p_ == '0') ++p_;
    else
      while (p_ != end_ && is_ascii_digit(*p_)) ++p_;
    const std::size_t int_digits = static_cast<std::size_t>(p_ - digits);
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      if (++p_ == end_ || !is_ascii_digit(*p_)) return false;
      while (p_ != end_ && is_ascii_digit(*p_)) ++p_;
    }
    const bool exponent = p_ != end_ && (*p_ == 'e' || *p_ == 'E');
    if (exponent) {
      whole = false;
      if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_ascii_digit(*p_)) return false;
      while (p_ != end_ && is_ascii_digit(*p_)) ++p_;
    }
    if (whole) {
      if (int_digits > 18) return false;
      std::uint64_t v = 0;
      for (const char* d = digits; d != p_; ++d) v = v * 10 + static_cast<unsigned>(*d - '0');
      tree_.integer(into, negative, v);
      return true;
    }
    // A tree that keeps no numbers is spared reading those whose reading
    // cannot fail: without an exponent, twenty characters stay in range.
    if constexpr (!keeps_numbers()) {
      if (!exponent && p_ - digits <= 20) {
        tree_.number(into, 0);
        return true;
      }
    }
    double d = 0;
    const auto [end, error] = std::from_chars(start, p_, d);
    if (error != std::errc() || end != p_) return false;  // out of range: nlohmann's reading
    tree_.number(into, d);
    return true;
  }

  const char* p_;
  const char* end_;
  std::size_t max_depth_;
  Tree tree_;
};

}  // namespace sf9::base
