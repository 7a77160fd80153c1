/*
 * Checks the value conversions the card builders use: String() text, Number() reading, truthiness,
 * HTML escaping, the CSS value filter and the tolerant map and list readers. Short builders (J, S,
 * F, I) make values, and expect_same_number compares numbers by kind as well as value. Most tests
 * are tables of worked cases run in a loop, each failure labelled with its case.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "card_render/values.h"

namespace sf9::card_render {
namespace {

// Values the case tables compare against; the NaN comparisons go through expect_same_number.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double POSITIVE_INFINITY = std::numeric_limits<double>::infinity();

// A JSON text that fails to parse records a failure and yields null, so the remaining cases still
// run.
JsonValue J(std::string_view json) {
  auto parsed = base::parse_json(json);
  EXPECT_TRUE(parsed) << json;
  return parsed ? parsed.value() : JsonValue();
}
JsonValue S(std::string text) { return JsonValue::string(std::move(text)); }
JsonValue F(double d) { return JsonValue::number(d); }
JsonValue I(std::int64_t i) { return JsonValue::integer(i); }

// Same kind and same number; NaN equals NaN, and the sign of a zero counts.
void expect_same_number(const JsonValue& got, const JsonValue& want, const std::string& label) {
  // Kinds must match first: the text "12" reads as F(12.0) while "0x1F" reads as I(31), and equal
  // numbers of different kinds would otherwise pass.
  ASSERT_EQ(got.kind(), want.kind()) << label;
  if (want.kind() == JsonValue::Kind::Float) {
    // NaN never compares equal to itself, so it is checked with isnan.
    if (std::isnan(want.as_float())) {
      EXPECT_TRUE(std::isnan(got.as_float())) << label;
      return;
    }
    EXPECT_EQ(got.as_float(), want.as_float()) << label;
    // EXPECT_EQ treats -0.0 and 0.0 as equal; signbit tells a read "-0" apart.
    EXPECT_EQ(std::signbit(got.as_float()), std::signbit(want.as_float())) << label;
    return;
  }
  EXPECT_EQ(got, want) << label;
}

// Each value goes through all three conversions. Notable pairs: -0.0 prints "0" but keeps its sign
// and is falsy. The text "0" is truthy though it reads as 0.0. An empty list prints "" yet reads
// as NaN. A 26-digit literal stays a BigInt with every digit.
TEST(Values, WorkedConversions) {
  const std::string digits26 = "12345678901234567890123456";
  const struct {
    const char* label;
    JsonValue value;
    std::string text;
    JsonValue number;
    bool truthy;
  } cases[] = {
      {"null", JsonValue(), "", I(0), false},
      {"true", JsonValue::boolean(true), "true", I(1), true},
      {"false", JsonValue::boolean(false), "false", I(0), false},
      {"int 0", I(0), "0", I(0), false},
      {"int 85", I(85), "85", I(85), true},
      {"float 85.0", F(85.0), "85", F(85.0), true},
      {"float -0.0", F(-0.0), "0", F(-0.0), false},
      {"float 89.5", F(89.5), "89.5", F(89.5), true},
      {"0.1+0.2", F(0.1 + 0.2), "0.30000000000000004", F(0.1 + 0.2), true},
      {"0.00012", F(0.00012), "0.00012", F(0.00012), true},
      {"0.000012", F(0.000012), "1.2e-05", F(0.000012), true},
      {"1e20", F(1e20), "100000000000000000000", F(1e20), true},
      {"1e21", F(1e21), "1e+21", F(1e21), true},
      {"NaN", F(NOT_A_NUMBER), "NaN", F(NOT_A_NUMBER), false},
      {"-inf", F(-POSITIVE_INFINITY), "-Infinity", F(-POSITIVE_INFINITY), true},
      {"26 digits", J(digits26), digits26, JsonValue::big_integer(digits26), true},
      {"empty text", S(""), "", I(0), false},
      {"spaced 12", S("  12 "), "  12 ", F(12.0), true},
      {"text 0", S("0"), "0", F(0.0), true},
      {"text false", S("false"), "false", F(NOT_A_NUMBER), true},
      {"text 0x1F", S("0x1F"), "0x1F", I(31), true},
      {"text 1_000", S("1_000"), "1_000", F(NOT_A_NUMBER), true},
      {"text -Infinity", S("-Infinity"), "-Infinity", F(-POSITIVE_INFINITY), true},
      {"text inf", S("inf"), "inf", F(NOT_A_NUMBER), true},
      {"text 1e400", S("1e400"), "1e400", F(NOT_A_NUMBER), true},
      {"text 12px", S("12px"), "12px", F(NOT_A_NUMBER), true},
      {"empty list", J("[]"), "", F(NOT_A_NUMBER), true},
      {"nested list", J(R"([1, null, "a", [2, 3.0]])"), "1,,a,2,3", F(NOT_A_NUMBER), true},
      {"empty map", J("{}"), "[object Object]", F(NOT_A_NUMBER), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_js_str(c.value), c.text) << c.label;
    expect_same_number(_num(c.value), c.number, c.label);
    EXPECT_EQ(_truthy(c.value), c.truthy) << c.label;
  }
}

// Whole doubles below 1e21 print every digit, so 2^60 is not rounded. Fractions use the shortest
// round-trip digits, with a two-digit exponent below 1e-4 ("1e-07"). 5e-324, the smallest double,
// still prints.
TEST(Values, FloatTextFollowsThePage) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1152921504606846976.0, "1152921504606846976"},  // 2^60: its exact digits
      {0.0001, "0.0001"},
      {1e-7, "1e-07"},
      {1.5e22, "1.5e+22"},
      {-1.5e22, "-1.5e+22"},
      {1e16, "10000000000000000"},
      {-85.0, "-85"},
      {POSITIVE_INFINITY, "Infinity"},
      {123456789012345.67, "123456789012345.67"},
      {5e-324, "5e-324"},
      {-0.5, "-0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(_js_str(F(c.value)), c.text) << c.text;
}

// Trimming includes no-break and ideographic spaces. Underflow reads as a zero with its sign kept,
// but overflow ("1000e306") is NaN, not Infinity. Hex has no sign, and 0x7fffffffffffffff stays an
// Int while one bit more becomes a BigInt. Text that trims to nothing reads as I(0).
TEST(Values, NumberFromText) {
  const struct {
    const char* text;
    JsonValue number;
  } cases[] = {
      {"\xC2\xA0 7.5\t\n", F(7.5)},  // no-break space and line breaks trim too
      {"\xE3\x80\x80" "3", F(3.0)},  // ideographic space
      {"-12", F(-12.0)},
      {"+12", F(12.0)},
      {"-0", F(-0.0)},
      {"1.", F(1.0)},
      {".5", F(0.5)},
      {"1e3", F(1000.0)},
      {"1E+3", F(1000.0)},
      {"2.5e-1", F(0.25)},
      {"1e-400", F(0.0)},  // underflow is a zero, only overflow is no number
      {"-1e-400", F(-0.0)},
      {"0.0000001e-400", F(0.0)},
      {"1000e306", F(NOT_A_NUMBER)},
      {"0X1f", I(31)},
      {"0xFFFFFFFFFFFFFFFF", JsonValue::big_integer("18446744073709551615")},
      {"0x100000000000000000000", JsonValue::big_integer("1208925819614629174706176")},
      {"0x7fffffffffffffff", I(9223372036854775807)},
      {"0x", F(NOT_A_NUMBER)},
      {"0x1g", F(NOT_A_NUMBER)},
      {"-0x10", F(NOT_A_NUMBER)},
      {"0b101", F(NOT_A_NUMBER)},
      {"0o17", F(NOT_A_NUMBER)},
      {".", F(NOT_A_NUMBER)},
      {"1e", F(NOT_A_NUMBER)},
      {"e5", F(NOT_A_NUMBER)},
      {"1 2", F(NOT_A_NUMBER)},
      {"--1", F(NOT_A_NUMBER)},
      {"Infinity", F(POSITIVE_INFINITY)},
      {"+Infinity", F(POSITIVE_INFINITY)},
      {"infinity", F(NOT_A_NUMBER)},
      {"INF", F(NOT_A_NUMBER)},
      {"NaN", F(NOT_A_NUMBER)},
      {"nan", F(NOT_A_NUMBER)},
      {"\xD9\xA1", F(NOT_A_NUMBER)},  // Arabic-Indic one: only ASCII digits are read
      {"   ", I(0)},
  };
  for (const auto& c : cases) expect_same_number(_num(S(c.text)), c.number, c.text);

  // Long hexadecimal texts: exact below 2^1024, Infinity from there on (as
  // the page reads them), leading zeros free; none of them slow.
  const struct {
    // Built with std::string so the million-character cases can be made by repetition.
    std::string text;
    JsonValue number;
  } long_hex[] = {
      {"0x1" + std::string(255, '0'), JsonValue::big_integer("11235582092889474423308157442431404585112356118389416079589380072358292237843810195794279832650471001320007117491962084853674360550901038905802964414967132773610493339054092829768888725077880882465817684505312860552384417646403930092119569408801702322709406917786643639996702871154982269052209770601514008576")},
      {"0x1" + std::string(256, '0'), F(POSITIVE_INFINITY)},
      {"0x" + std::string(1000000, 'f'), F(POSITIVE_INFINITY)},
      {"0x" + std::string(1000000, '0') + "1f", I(31)},
      {"0x" + std::string(1000000, 'f') + "g", F(NOT_A_NUMBER)},
  };
  // The label keeps only eight characters so a million-character text stays out of the failure
  // message.
  for (const auto& c : long_hex) expect_same_number(_num(S(c.text)), c.number, c.text.substr(0, 8));
}

// _nz replaces only null. Falsy values such as 0, false and a list come back as the very same
// object, which the address comparisons prove.
TEST(Values, NzKeepsKinds) {
  EXPECT_EQ(_nz(JsonValue()), S(""));
  const JsonValue zero = I(0), off = JsonValue::boolean(false), list = J("[1]");
  EXPECT_EQ(&_nz(zero), &zero);
  EXPECT_EQ(&_nz(off), &off);
  EXPECT_EQ(&_nz(list), &list);
}

// Element escaping leaves both quote kinds. Attribute escaping adds '"' as &quot; and leaves
// apostrophes. Existing entities are escaped again, not kept. Lists are flattened to their text
// first, and a map's text holds nothing to escape.
TEST(Values, Escaping) {
  const struct {
    const char* label;
    JsonValue value;
    const char* element;
    const char* attribute;
  } cases[] = {
      {"null", JsonValue(), "", ""},
      {"markup", S("a<b & c>d"), "a&lt;b &amp; c&gt;d", "a&lt;b &amp; c&gt;d"},
      {"quotes", S("say \"hi\" 'you'"), "say \"hi\" 'you'", "say &quot;hi&quot; 'you'"},
      {"entity shown", S("&nbsp;"), "&amp;nbsp;", "&amp;nbsp;"},
      {"entity twice", S("&amp;"), "&amp;amp;", "&amp;amp;"},
      {"no-break space", S("a\xC2\xA0" "b"), "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"number", F(12.0), "12", "12"},
      {"list of texts", J(R"(["<a>", "\""])"), "&lt;a&gt;,\"", "&lt;a&gt;,&quot;"},
      {"map", J(R"({"<": 1})"), "[object Object]", "[object Object]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(esc(c.value), c.element) << c.label;
    EXPECT_EQ(_attr(c.value), c.attribute) << c.label;
    // The text overloads must agree with the value forms for the same string.
    if (c.value.is_string()) {
      EXPECT_EQ(esc(std::string_view(c.value.as_string())), c.element) << c.label;
      EXPECT_EQ(_attr(std::string_view(c.value.as_string())), c.attribute) << c.label;
    }
  }
  // The append forms extend a buffer that already holds text. A C string goes to the text overload
  // of append_esc.
  std::string out = "x";
  append_attr(out, S("\"&"));
  append_esc(out, "<");
  EXPECT_EQ(out, "x&quot;&amp;&lt;");
}

// nullopt for an empty result and for ";", braces, "<", ">", a backslash or a control character
// such as tab, line break or NUL. DEL is admitted. "&" and '"' come back as entities, and maps and
// NaN pass as their String() text.
TEST(Values, CssValueFilter) {
  const struct {
    const char* label;
    JsonValue value;
    std::optional<std::string> want;
  } cases[] = {
      {"null", JsonValue(), std::nullopt},
      {"empty text", S(""), std::nullopt},
      {"empty list", J("[]"), std::nullopt},
      {"integer", I(12), "12"},
      {"quoted family", S("\"Old English\", serif"), "&quot;Old English&quot;, serif"},
      {"ampersand", S("a&b"), "a&amp;b"},
      {"semicolon", S("red; x"), std::nullopt},
      {"open brace", S("a{"), std::nullopt},
      {"close brace", S("a}"), std::nullopt},
      {"less than", S("a<"), std::nullopt},
      {"greater than", S("a>"), std::nullopt},
      {"backslash", S("\\61"), std::nullopt},
      {"tab", S("a\tb"), std::nullopt},
      {"line break", S("a\nb"), std::nullopt},
      {"nul", S(std::string("a\0b", 3)), std::nullopt},
      {"delete admitted", S("a\x7F"), "a\x7F"},
      {"url", S("url(x)"), std::nullopt},
      {"URL", S("UrL(x)"), std::nullopt},
      {"url with space", S("url (x)"), std::nullopt},
      {"map", J("{}"), "[object Object]"},
      {"NaN", F(NOT_A_NUMBER), "NaN"},
      {"single space", S(" "), " "},
      {"kept punctuation", S("rgb(1, 2, 3) !important 'x':"), "rgb(1, 2, 3) !important 'x':"},
  };
  for (const auto& c : cases) EXPECT_EQ(_css_value(c.value), c.want) << c.label;
}

// Every name is tried lowercase, uppercase and with only its last letter raised. Each spelling is
// placed bare, with spaces or a comment before the parenthesis, and after other words. Every form
// must be refused.
TEST(Values, CssValueRefusesEveryFunctionThatLoadsOrRuns) {
  const std::string remote = "\"http://127.0.0.1:9/x.png\")";
  std::vector<std::string> refused;
  for (const std::string name : {"url", "image-set", "-webkit-image-set", "image", "cross-fade", "-webkit-cross-fade",
                                 "element", "-moz-element", "src", "expression"}) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string mixed = name;
    // Raising only the last letter gives a mixed spelling that a lowercase-only match would miss.
    mixed[mixed.size() - 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed.back())));
    for (const std::string& spelled : {name, upper, mixed}) {
      refused.push_back(spelled + "(" + remote);
      refused.push_back(spelled + "  (" + remote);
      refused.push_back(spelled + "/* x */(" + remote);
      refused.push_back(spelled + " /**/ (" + remote);
      refused.push_back("red " + spelled + "(" + remote);
      refused.push_back("x, " + spelled + "(" + remote);
    }
  }
  // CSS escapes and character references spell nothing: the backslash is
  // refused, and "&" reaches the style attribute as "&amp;".
  refused.push_back("\\75 rl(" + remote);
  refused.push_back("u\\rl(" + remote);
  refused.push_back("image-set(" + remote + " 1x)");
  refused.push_back("cross-fade(url(a), url(b), 50%)");
  refused.push_back("expression(alert(1))");
  refused.push_back("EXPRESSION (alert(1))");
  // Unclosed calls and comments are refused too.
  refused.push_back("url(" );
  refused.push_back("image(/* unclosed");
  for (const auto& text : refused) EXPECT_EQ(_css_value(S(text)), std::nullopt) << text;

  // What the filter admitted before still passes unchanged.
  for (const char* text : {"rgb(1, 2, 3)", "rgba(0,0,0,.5)", "hsl(120 50% 50%)", "#0a0b0c", "calc(100% - 2px)",
                           "var(--ink)", "linear-gradient(red, blue)", "\'Old English Text MT\', serif",
                           "Image Sans", "source", "elements", "url", "12pt", "bold !important", "a/* note */b",
                           "attr(title)", "format(x)"}) {
    EXPECT_EQ(_css_value(S(text)), std::optional<std::string>(text)) << text;
  }
  // A character reference cannot spell "(": its "&" comes out as "&amp;".
  EXPECT_EQ(_css_value(S("&#40url&#x28")), "&amp;#40url&amp;#x28");
}

// Values of the wrong kind, NaN and true among them, give the shared empty map, empty list or
// null. The address checks show the readers hand back the payload's own objects.
TEST(Values, TolerantReaders) {
  const JsonValue list = J(R"([10, "b", null])");
  const JsonValue map = J(R"({"a": 1, "b": [2]})");
  const JsonValue wrong[] = {JsonValue(), S("x"), I(3), F(NOT_A_NUMBER), JsonValue::boolean(true)};

  EXPECT_EQ(&_dict(map), &map);
  EXPECT_EQ(&_list(list), &list.as_array());
  EXPECT_TRUE(_dict(list).is_object());
  EXPECT_TRUE(_dict(list).as_object().empty());
  EXPECT_TRUE(_list(map).empty());
  for (const auto& w : wrong) {
    EXPECT_TRUE(_dict(w).as_object().empty());
    EXPECT_TRUE(_list(w).empty());
    EXPECT_TRUE(_at(w, 0).is_null());
    EXPECT_TRUE(_get(w, "a").is_null());
  }

  EXPECT_EQ(_at(list, 0), I(10));
  EXPECT_EQ(&_at(list, 1), &list.as_array()[1]);
  EXPECT_TRUE(_at(list, 2).is_null());
  EXPECT_TRUE(_at(list, 3).is_null());   // the length itself
  EXPECT_TRUE(_at(list, -1).is_null());  // never counts from the end
  EXPECT_TRUE(_at(list, INT64_MIN).is_null());
  EXPECT_EQ(_get(map, "a"), I(1));
  EXPECT_TRUE(_get(map, "A").is_null());  // letter case counts
  EXPECT_EQ(_at(_get(map, "b"), 0), I(2));
}

// 100000 levels of nesting flatten through the explicit stack without deep recursion.
TEST(Values, DeepListsFlattenWithoutRecursion) {
  // Built directly: JSON text this deep is refused before it becomes a value.
  JsonValue deep = JsonValue::integer(7);
  for (int i = 0; i < 100000; ++i) deep = JsonValue::array({deep});
  EXPECT_EQ(_js_str(deep), "7");
  // Empty lists add no text, but the commas between items remain. [[], 1, [[]], [2, [3, []]]]
  // gives "", ",1", ",", ",2", ",3", "," in turn: ",1,,2,3,".
  EXPECT_EQ(_js_str(J("[[], 1, [[]], [2, [3, []]]]")), ",1,,2,3,");
}

}  // namespace
}  // namespace sf9::card_render
