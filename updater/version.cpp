#include "updater/version.h"

#include <regex>

#include "base/text/pytext.h"

namespace sf9::updater {
namespace {

const std::regex& version_pattern() {
  static const std::regex* pattern = new std::regex(
      R"(^\s*v?)"
      R"((?:([0-9]+)!)?)"                                                       // 1 epoch
      R"(([0-9]+(?:\.[0-9]+)*))"                                                 // 2 release
      R"((?:[-_.]?(a|b|c|rc|alpha|beta|pre|preview)[-_.]?([0-9]+)?)?)"           // 3, 4 pre
      R"((?:-([0-9]+)|[-_.]?(post|rev|r)[-_.]?([0-9]+)?)?)"                      // 5, 6, 7 post
      R"((?:[-_.]?(dev)[-_.]?([0-9]+)?)?)"                                       // 8, 9 dev
      R"((?:\+([a-z0-9]+(?:[-_.][a-z0-9]+)*))?\s*$)",                           // 10 local
      std::regex::ECMAScript | std::regex::icase);
  return *pattern;
}

std::string digits(const std::string& text) {
  const auto first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Compares numbers written as digits without leading zeros, of any length.
int compare_numbers(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// Python's str.split on the three separators.
std::vector<std::string> split_local(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '.' || c == '-' || c == '_')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// Where a part stands among the others: a development release without a
// pre-release comes before every pre-release, a final release after them.
struct PartKey {
  int rank;  // -1 before everything, 0 with a value, 1 after everything
  int kind;
  std::string number;
};

int compare_part(const PartKey& a, const PartKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  return compare_numbers(a.number, b.number);
}

PartKey pre_key(const ReleaseVersion& v) {
  if (v.pre_kind == 0 && !v.has_post && v.has_dev) return {-1, 0, "0"};
  if (v.pre_kind == 0) return {1, 0, "0"};
  return {0, v.pre_kind, v.pre_number};
}

PartKey post_key(const ReleaseVersion& v) { return v.has_post ? PartKey{0, 0, v.post_number} : PartKey{-1, 0, "0"}; }

PartKey dev_key(const ReleaseVersion& v) { return v.has_dev ? PartKey{0, 0, v.dev_number} : PartKey{1, 0, "0"}; }

// A local label's parts: numbers after words, numbers by value, words by text;
// a label that is a prefix of another comes first.
int compare_local(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const bool an = all_digits(a[i]), bn = all_digits(b[i]);
    if (an != bn) return an ? 1 : -1;
    const int c = an ? compare_numbers(digits(a[i]), digits(b[i])) : a[i].compare(b[i]);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

}  // namespace

std::optional<ReleaseVersion> parse_release_version(std::string_view text) {
  // No release tag is this long; the bound keeps the matcher's recursion small
  // whatever the release service sends.
  if (text.size() > 200) return std::nullopt;
  const std::string input(text);
  std::smatch m;
  if (!std::regex_match(input, m, version_pattern())) return std::nullopt;
  ReleaseVersion v;
  v.epoch = m[1].matched ? digits(m[1].str()) : "0";
  std::string part;
  for (char c : m[2].str() + ".") {
    if (c != '.') {
      part += c;
      continue;
    }
    v.release.push_back(digits(part));
    part.clear();
  }
  while (!v.release.empty() && v.release.back() == "0") v.release.pop_back();
  if (m[3].matched) {
    const std::string letter = base::py_lower(m[3].str());
    v.pre_kind = letter == "a" || letter == "alpha" ? 1 : letter == "b" || letter == "beta" ? 2 : 3;
    v.pre_number = m[4].matched ? digits(m[4].str()) : "0";
  }
  if (m[5].matched || m[6].matched) {
    v.has_post = true;
    v.post_number = m[5].matched ? digits(m[5].str()) : m[7].matched ? digits(m[7].str()) : "0";
  }
  if (m[8].matched) {
    v.has_dev = true;
    v.dev_number = m[9].matched ? digits(m[9].str()) : "0";
  }
  if (m[10].matched) v.local = split_local(base::py_lower(m[10].str()));
  return v;
}

int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b) {
  if (int c = compare_numbers(a.epoch, b.epoch)) return c;
  for (std::size_t i = 0; i < a.release.size() || i < b.release.size(); ++i) {
    const std::string& x = i < a.release.size() ? a.release[i] : "0";
    const std::string& y = i < b.release.size() ? b.release[i] : "0";
    if (int c = compare_numbers(x, y)) return c;
  }
  if (int c = compare_part(pre_key(a), pre_key(b))) return c;
  if (int c = compare_part(post_key(a), post_key(b))) return c;
  if (int c = compare_part(dev_key(a), dev_key(b))) return c;
  if (a.local.empty() != b.local.empty()) return a.local.empty() ? -1 : 1;
  return compare_local(a.local, b.local);
}

}  // namespace sf9::updater
