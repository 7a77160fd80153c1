#include "base/html/html_tokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/html/html_entities.h"
#include "base/text/number_scan.h"
#include "base/text/text_scan.h"
#include "base/text/utf8.h"

namespace sf9::base::html {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return base::is_ascii_digit(c); }
bool is_hex(char c) { return base::hex_digit_value(c) >= 0; }
bool is_alnum(char c) { return is_alpha(c) || is_digit(c); }

constexpr std::size_t npos = std::string_view::npos;

// Characters that end a reference name.
bool ends_ref_name(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == ' ' || c == '<' || c == '&' || c == '#' || c == ';';
}

// Decodes the reference after the "&" at text[amp]; answers the position after it.
std::size_t decode_one_ref(std::string_view text, std::size_t amp, std::string& out) {
  const std::size_t n = text.size();
  std::size_t p = amp + 1;
  if (p < n && text[p] == '#') {
    std::size_t q = p + 1;
    int base = 10;
    if (q + 1 < n && (text[q] == 'x' || text[q] == 'X') && is_hex(text[q + 1])) {
      base = 16;
      ++q;
    } else if (q >= n || !is_digit(text[q])) {
      out += '&';  // "&#" without digits is plain text
      return p;
    }
    std::uint32_t value = 0;
    for (; q < n && (base == 16 ? is_hex(text[q]) : is_digit(text[q])); ++q) {
      const auto d = static_cast<std::uint32_t>(base::hex_digit_value(text[q]));
      value = value > 0x10FFFF ? value : value * base + d;  // saturates past the last code point
    }
    if (q < n && text[q] == ';') ++q;
    append_html_numeric_ref(out, value);
    return q;
  }
  // A name is up to 32 characters that cannot end it, then an optional ";".
  std::size_t q = p;
  std::size_t chars = 0;
  while (q < n && chars < 32 && !ends_ref_name(text[q])) {
    q += scan::decode_at(text, q).len;
    ++chars;
  }
  if (chars == 0) {
    out += '&';
    return p;
  }
  std::size_t end = q;
  if (end < n && text[end] == ';') ++end, ++chars;
  const std::string_view name = text.substr(p, end - p);
  if (const auto value = named_char_ref(name)) {
    out += *value;
    return end;
  }
  // The longest known name at the start of the run, shorter than the run and
  // of two characters at least: a legacy name written without ";" ("&notit;").
  std::size_t ascii = 0;
  while (ascii < name.size() && is_alnum(name[ascii])) ++ascii;
  for (std::size_t len = std::min(ascii, chars - 1); len >= 2; --len) {
    if (const auto value = named_char_ref(name.substr(0, len))) {
      out += *value;
      out.append(name.substr(len));
      return end;
    }
  }
  out += '&';
  out.append(name);
  return end;
}

// Separator between attributes: white space, or "/" not followed by ">".
std::size_t separator_at(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == '/') return i + 1 < s.size() && s[i + 1] == '>' ? 0 : 1;
  return scan::space_at(s, i);
}

std::size_t skip_separators(std::string_view s, std::size_t i) {
  for (std::size_t len; (len = separator_at(s, i)) != 0;) i += len;
  return i;
}

// Ends a tag name: the white space of HTML's tag-name state, "/", ">" and NUL.
bool ends_tag_name(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ' ' || c == '/' || c == '>' || c == '\0';
}

// End of a tag name starting at i (which holds its first letter).
std::size_t tag_name_end(std::string_view s, std::size_t i) {
  while (i < s.size() && !ends_tag_name(s[i])) ++i;
  return i;
}

bool starts_with_nocase(std::string_view s, std::size_t i, std::string_view word) {
  if (s.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (scan::ascii_lower(s[i + k]) != word[k]) return false;
  return true;
}

// First "]" [space] ("]" [space] when `twice`) ">" at or after i; answers its end.
std::size_t find_section_close(std::string_view s, std::size_t i, bool twice) {
  for (std::size_t k = s.find(']', i); k != npos; k = s.find(']', k + 1)) {
    std::size_t p = scan::skip_spaces(s, k + 1);
    if (twice) {
      if (p >= s.size() || s[p] != ']') continue;
      p = scan::skip_spaces(s, p + 1);
    }
    if (p < s.size() && s[p] == '>') return p + 1;
  }
  return npos;
}

class Tokenizer {
 public:
  Tokenizer(std::string_view input, HtmlTokenHandler& handler)
      : s_(input), h_(handler), last_gt_(input.rfind('>')) {}

  void run() {
    const std::size_t n = s_.size();
    std::size_t i = 0;
    while (i < n) {
      if (!raw_elem_.empty()) {
        i = raw_text(i);
        continue;
      }
      std::size_t j = s_.find('<', i);
      if (j == npos) j = n;
      if (i < j) decoded_text(s_.substr(i, j - i));
      i = j;
      if (i == n) break;
      std::size_t k;
      if (i + 1 < n && is_alpha(s_[i + 1])) {
        k = start_tag(i);
      } else if (s_.compare(i, 2, "</") == 0) {
        k = end_tag(i);
      } else if (s_.compare(i, 4, "<!--") == 0) {
        k = comment(i);
      } else if (s_.compare(i, 2, "<?") == 0) {
        k = skip_past_gt(i + 2);
      } else if (s_.compare(i, 2, "<!") == 0) {
        k = declaration(i);
      } else {
        h_.text("<");  // a "<" that opens nothing is text
        k = i + 1;
      }
      if (k == npos) {
        // Markup that never completes: it is text, up to and with the next
        // ">" (or up to the next "<", or the "<" alone).
        k = find_gt(i + 1);
        if (k != npos) {
          ++k;
        } else {
          k = s_.find('<', i + 1);
          if (k == npos) k = i + 1;
        }
        decoded_text(s_.substr(i, k - i));
      }
      i = k;
    }
  }

 private:
  void decoded_text(std::string_view raw) {
    if (raw.find('&') == npos) {
      h_.text(raw);
      return;
    }
    buf_.clear();
    decode_char_refs(raw, buf_);
    h_.text(buf_);
  }

  // Markup that never completes is searched for its close once, not once
  // per "<" that follows it: a failed search from one place fails from every
  // later place, so a long run of broken markup costs one pass, not a pass
  // per piece.
  std::size_t find_gt(std::size_t from) const {
    return last_gt_ == npos || from > last_gt_ ? npos : s_.find('>', from);
  }

  std::size_t skip_past_gt(std::size_t from) const {
    const std::size_t k = find_gt(from);
    return k == npos ? npos : k + 1;
  }

  std::size_t section_close(std::size_t from, bool twice) {
    std::size_t& fails_from = twice ? section_fails_from_[1] : section_fails_from_[0];
    if (from >= fails_from) return npos;
    const std::size_t k = find_section_close(s_, from, twice);
    if (k == npos) fails_from = from;
    return k;
  }

  // Content of "script" or "style": text as written up to its end tag,
  // which may have blanks inside and any letter case. Without an end tag the
  // rest of the input is that text.
  std::size_t raw_text(std::size_t i) {
    for (std::size_t k = s_.find("</", i); k != npos; k = s_.find("</", k + 1)) {
      std::size_t p = scan::skip_spaces(s_, k + 2);
      if (!starts_with_nocase(s_, p, raw_elem_)) continue;
      p = scan::skip_spaces(s_, p + raw_elem_.size());
      if (p >= s_.size() || s_[p] != '>') continue;
      if (i < k) h_.text(s_.substr(i, k - i));
      h_.end_tag(raw_elem_);
      raw_elem_ = {};
      return p + 1;
    }
    h_.text(s_.substr(i));
    raw_elem_ = {};
    return s_.size();
  }

  std::size_t comment(std::size_t i) {
    // Closed by "--", optional white space, ">".
    if (i + 4 >= comment_fails_from_) return npos;
    for (std::size_t k = s_.find("--", i + 4); k != npos; k = s_.find("--", k + 1)) {
      const std::size_t p = scan::skip_spaces(s_, k + 2);
      if (p < s_.size() && s_[p] == '>') return p + 1;
    }
    comment_fails_from_ = i + 4;
    return npos;
  }

  std::size_t declaration(std::size_t i) {
    if (s_.compare(i, 3, "<![") == 0) {
      // Marked sections: CDATA and the like close with "]]>", the
      // conditional comments of office suites ("<![if ...]>") with "]>".
      // Their content is dropped.
      std::size_t p = i + 3;
      if (p < s_.size() && is_alpha(s_[p])) {
        const std::size_t start = p;
        while (p < s_.size() && (is_alnum(s_[p]) || s_[p] == '-' || s_[p] == '_' || s_[p] == '.')) ++p;
        std::string keyword;
        scan::assign_lower(keyword, s_.substr(start, p - start));
        if (scan::skip_spaces(s_, p) == s_.size()) return npos;
        if (keyword == "temp" || keyword == "cdata" || keyword == "ignore" || keyword == "include" ||
            keyword == "rcdata")
          return section_close(i + 3, true);
        if (keyword == "if" || keyword == "else" || keyword == "endif") return section_close(i + 3, false);
      }
      return skip_past_gt(i + 2);  // an unknown section reads as a bogus comment
    }
    if (starts_with_nocase(s_, i, "<!doctype")) return skip_past_gt(i + 9);
    return skip_past_gt(i + 2);
  }

  std::size_t end_tag(std::size_t i) {
    const std::size_t gt = find_gt(i + 1);
    if (gt == npos) return npos;
    // "</" [space] name [space] ">", name of letters, digits and "-.:_".
    std::size_t p = scan::skip_spaces(s_, i + 2);
    if (p < gt && is_alpha(s_[p])) {
      const std::size_t start = p;
      while (p < gt && (is_alnum(s_[p]) || s_[p] == '-' || s_[p] == '.' || s_[p] == ':' || s_[p] == '_')) ++p;
      const std::size_t name_end = p;
      if (scan::skip_spaces(s_, p) == gt) {
        scan::assign_lower(name_, s_.substr(start, name_end - start));
        h_.end_tag(name_);
        return gt + 1;
      }
    }
    // Otherwise the name runs as in a start tag and the rest up to ">" is ignored.
    if (i + 2 < s_.size() && is_alpha(s_[i + 2])) {
      const std::size_t name_end = tag_name_end(s_, i + 2);
      scan::assign_lower(name_, s_.substr(i + 2, name_end - (i + 2)));
      h_.end_tag(name_);
      return s_.find('>', skip_separators(s_, name_end)) + 1;
    }
    if (s_.compare(i, 3, "</>") == 0) return i + 3;
    return skip_past_gt(i + 2);  // a bogus comment
  }

  // Value of an attribute after its name ends at p: [space] "="+ [space]
  // then a quoted or a bare value, with the fallbacks a backtracking reader
  // of that pattern takes when a quote is never closed. Answers whether there
  // is a value, with `p` moved past it.
  bool attribute_value(std::size_t& p, std::string_view& value) {
    const std::size_t n = s_.size();
    const std::size_t eq = scan::skip_spaces(s_, p);
    if (eq >= n || s_[eq] != '=') return false;
    std::size_t eq_end = eq;
    while (eq_end < n && s_[eq_end] == '=') ++eq_end;
    const std::size_t v = scan::skip_spaces(s_, eq_end);
    if (v < n && (s_[v] == '"' || s_[v] == '\'')) {
      const std::size_t close = s_.find(s_[v], v + 1);
      if (close != npos) {
        value = s_.substr(v + 1, close - v - 1);
        p = close + 1;
        return true;
      }
      if (v > eq_end) {  // give back the last blank: an empty bare value stands before it
        value = {};
        p = scan::start_before(s_, v);
        return true;
      }
      if (eq_end - eq >= 2) {  // give back one "=": the bare value starts with it
        std::size_t e = eq_end - 1;
        while (e < n && s_[e] != '>' && !scan::space_at(s_, e)) e += scan::decode_at(s_, e).len;
        value = s_.substr(eq_end - 1, e - (eq_end - 1));
        p = e;
        return true;
      }
      return false;
    }
    std::size_t e = v;
    while (e < n && s_[e] != '>' && !scan::space_at(s_, e)) e += scan::decode_at(s_, e).len;
    value = s_.substr(v, e - v);
    p = e;
    return true;
  }

  std::size_t start_tag(std::size_t i) {
    const std::size_t n = s_.size();
    const std::size_t name_end = tag_name_end(s_, i + 1);
    attrs_count_ = 0;
    std::size_t p = skip_separators(s_, name_end);
    visited_.clear();
    while (true) {
      // From here on the scan depends on p alone, so a place from which an
      // earlier tag already ran into the end fails at once: "<a" pieces inside
      // one long unfinished tag are not each scanned to the end again.
      if (p >= n || (!tag_fails_at_.empty() && tag_fails_at_[p])) return tag_failed();
      visited_.push_back(p);
      if (s_[p] == '>') return emit_start(i, name_end, false, p + 1);
      if (s_[p] == '/') return emit_start(i, name_end, true, p + 2);  // "/>": other slashes are separators
      // An attribute name follows a quote, a blank or "/" only.
      const std::size_t prev = scan::start_before(s_, p);
      const bool after_gap = s_[prev] == '"' || s_[prev] == '\'' || s_[prev] == '/' || scan::space_at(s_, prev);
      if (!after_gap) {
        if (is_alpha(s_[p]) || s_[p] == '=') return tag_failed();
        h_.text(s_.substr(i, p - i));  // "<name" before a stray character is text
        return p;
      }
      const std::size_t attr_start = p;
      p += scan::decode_at(s_, p).len;  // the first character may be "="
      while (p < n && s_[p] != '/' && s_[p] != '=' && s_[p] != '>' && !scan::space_at(s_, p))
        p += scan::decode_at(s_, p).len;
      HtmlAttribute& attr = next_attribute();
      scan::assign_lower(attr.name, s_.substr(attr_start, p - attr_start));
      std::string_view value;
      if (attribute_value(p, value)) {
        attr.value.emplace();
        if (value.find('&') == npos)
          attr.value->assign(value);
        else
          decode_char_refs(value, *attr.value);
      } else {
        attr.value.reset();
      }
      p = skip_separators(s_, p);
    }
  }

  std::size_t tag_failed() {
    if (tag_fails_at_.empty()) tag_fails_at_.resize(s_.size());
    for (std::size_t p : visited_) tag_fails_at_[p] = true;
    return npos;
  }

  std::size_t emit_start(std::size_t i, std::size_t name_end, bool self_closing, std::size_t end) {
    scan::assign_lower(name_, s_.substr(i + 1, name_end - i - 1));
    attrs_.resize(attrs_count_);
    if (self_closing) {
      h_.start_end_tag(name_, attrs_);
      return end;
    }
    h_.start_tag(name_, attrs_);
    if (name_ == "script" || name_ == "style") raw_elem_ = name_ == "script" ? "script" : "style";
    return end;
  }

  // Attribute slots are reused from tag to tag, so their strings keep their buffers.
  HtmlAttribute& next_attribute() {
    if (attrs_count_ == attrs_.size()) attrs_.emplace_back();
    HtmlAttribute& attr = attrs_[attrs_count_++];
    attr.name.clear();
    return attr;
  }

  std::string_view s_;
  HtmlTokenHandler& h_;
  std::string_view raw_elem_;
  std::string name_;
  std::string buf_;
  std::vector<HtmlAttribute> attrs_;
  std::size_t attrs_count_ = 0;
  const std::size_t last_gt_;                  // the last ">" of the input, or npos
  std::size_t comment_fails_from_ = npos;      // no comment close at or after this
  std::size_t section_fails_from_[2] = {npos, npos};  // likewise for "]>" and "]]>"
  std::vector<std::size_t> visited_;           // places the current start tag passed
  std::vector<bool> tag_fails_at_;             // places from which a start tag fails
};

}  // namespace

std::optional<std::string_view> named_char_ref(std::string_view name) { return find_html_entity(name); }

void decode_char_refs(std::string_view text, std::string& out) {
  std::size_t pos = 0;
  for (std::size_t amp = text.find('&'); amp != npos; amp = text.find('&', pos)) {
    out.append(text.substr(pos, amp - pos));
    pos = decode_one_ref(text, amp, out);
  }
  out.append(text.substr(pos));
}

void tokenize_html(std::string_view input, HtmlTokenHandler& handler) { Tokenizer(input, handler).run(); }

}  // namespace sf9::base::html
