/*
 * Checks that json_text writes byte for byte what nlohmann's dump() writes, both with strict
 * handling of bad UTF-8 and with replacement. Each sample text is placed after zero to sixteen
 * filler bytes and before either nothing or thirty-two more bytes, so its bytes fall at every
 * offset of a sixteen-byte block. Numbers, literals and nested containers are compared as well.
 * Texts that are not UTF-8 must either be replaced as dump() replaces them or fail with dump()'s
 * own type_error message.
 */
#include "base/json/json_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace sf9::base {
namespace {
using Json = nlohmann::ordered_json;
}
namespace {

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Texts that are UTF-8, placed at every offset of the sixteen-byte blocks
// the writer reads in bulk, with and without a block after them.
const std::vector<std::string> kTexts = {
    "",
    "plain",
    "exactly8",
    "<p class=\"card\">Dela Cruz &amp; \\ back</p>",
    std::string("nul\0inside", 10),
    "\x01\x07\b\t\n\v\f\r\x1b\x1f \x7f",
    "Pi\xc3\xb1" "a \xe2\x80\x94 \xf0\x9f\x93\x9a \xef\xbf\xbd",
    "\xed\x9f\xbf \xee\x80\x80 \xf4\x8f\xbf\xbf",
    "\"\"\"\"\"\"\"\"\\\\\n\n\x01\x02\"",
    "caf\xc3\xa9 \"ni\xc3\xb1o\"\t\xe2\x80\x94\"",
    repeated("\"\x01\\\n", 300),  // grows past any room made beforehand
    repeated("\"", 70),
    repeated("\\", 70),
    repeated("Learning Area 7 <td style=\"x\">90</td>\n", 40),
};

// Byte sequences that are not UTF-8: stray continuation, overlong forms,
// surrogates, past U+10FFFF, cut short at the end.
const std::vector<std::string> kBadTexts = {
    "\x80", "a\xbf" "b", "\xc0\xaf", "\xc1\xbf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf0\x80\x80\xaf",
    "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "end \xc3", "end \xe2\x80", repeated("long text ", 5) + "\xe2(",
};

TEST(JsonText, WritesWhatDumpWrites) {
  for (const std::string& text : kTexts) {
    // Seventeen shifts run from zero to sixteen filler bytes; the last puts a whole block ahead of
    // the text.
    for (std::size_t shift = 0; shift < 17; ++shift) {
      // Thirty-two trailing bytes are two sixteen-byte blocks, so the text's own bytes are also
      // read while blocks still follow.
      for (const std::string& after : {std::string(), std::string(32, 'y')}) {
        const Json value = std::string(shift, 'x') + text + after;
        EXPECT_EQ(json_text(value), value.dump()) << text;
        EXPECT_EQ(json_text(value, BadUtf8::Replace), value.dump(-1, ' ', false, Json::error_handler_t::replace));
      }
    }
  }
  // These are edge numbers whose text must match dump(): both ends of the 64-bit ranges, negative
  // zero, a huge exponent, a decimal with no exact binary form, and 3.0, which keeps its fraction.
  Json values = Json::array({nullptr, true, false, 0, -1, 7, 18446744073709551615ULL, -9223372036854775807LL - 1,
                             0.5, -0.0, 1e300, 87.17, 3.0, Json::array(), Json::object(), Json::array({Json::object()})});
  // dump() writes a non-finite double as null, so json_text must do the same.
  values.push_back(std::numeric_limits<double>::infinity());
  Json map = Json::object();
  // Each text also serves as a key, including the empty text and the one with a NUL inside.
  for (const std::string& text : kTexts) map[text] = Json::array({text, 1, {{"k", text}}});
  values.push_back(map);
  EXPECT_EQ(json_text(values), values.dump());
  EXPECT_EQ(json_text(map, BadUtf8::Replace), map.dump(-1, ' ', false, Json::error_handler_t::replace));
}

TEST(JsonText, TextThatIsNotUtf8FailsOrIsReplacedAsDumpDoes) {
  for (const std::string& bad : kBadTexts) {
    const Json answer = {{"ok", true}, {"html", "<p>" + bad + "</p>"}, {bad, bad}};
    EXPECT_EQ(json_text(answer, BadUtf8::Replace), answer.dump(-1, ' ', false, Json::error_handler_t::replace))
        << bad;
    // This stays empty if dump() does not throw; a json_text failure would then mismatch on the
    // message below.
    std::string dump_failure;
    try {
      (void)answer.dump();
    } catch (const Json::type_error& e) {
      dump_failure = e.what();
    }
    // json_text must throw, and with the very message dump() gave, or the case fails.
    try {
      (void)json_text(answer);
      ADD_FAILURE() << "no failure for " << bad;
    } catch (const Json::type_error& e) {
      EXPECT_EQ(e.what(), dump_failure);
    }
  }
}

}  // namespace
}  // namespace sf9::base
