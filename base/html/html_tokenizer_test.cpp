/*
 * Checks tokenize_html by recording every handler call in call order as a bracketed entry in one
 * string, then comparing that string with the expected log. decode_char_refs and named_char_ref
 * are checked by their output alone. Most cases exercise recovery: unclosed quotes, stray
 * characters, broken end tags, the raw text of script and style, and comments and sections that
 * are dropped.
 */
#include <gtest/gtest.h>

#include "base/html/html_tokenizer.h"

namespace sf9::base::html {
namespace {

// Records every event as text, to check what the tokenizer reports.
class Recorder final : public HtmlTokenHandler {
 public:
  // Each case builds a fresh Recorder, so the log holds that input's events only.
  std::string log;
  void start_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) override { tag("start", name, attrs); }
  void start_end_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) override {
    tag("startend", name, attrs);
  }
  void end_tag(std::string_view name) override { log += "[end " + std::string(name) + "]"; }
  void text(std::string_view text) override { log += "[text " + std::string(text) + "]"; }

 private:
  // Format "[kind name a=v b]": a bare attribute gets no "=", so "x" (no value) and "x=" (empty
  // value) stay distinct in the log.
  void tag(const char* kind, std::string_view name, const std::vector<HtmlAttribute>& attrs) {
    log += "[";
    log += kind;
    log += " ";
    log += name;
    for (const auto& a : attrs) log += " " + a.name + (a.value ? "=" + *a.value : "");
    log += "]";
  }
};

TEST(HtmlTokenizer, ReportsEvents) {
  // In "<b x = 'y>" the quote never closes and a blank stands before it, so x gets an empty value
  // and scanning steps back to that blank, making "'y" the next attribute name.
  const struct {
    const char* input;
    const char* events;
  } cases[] = {
      {"<SPAN Style='a' STYLE=\"b\" x>t</Span>", "[start span style=a style=b x][text t][end span]"},
      {"<a href=x&amp;y title=\"&lt;\">", "[start a href=x&y title=<]"},
      {"<br/><p / >", "[startend br][start p]"},
      {"<b x = 'y>", "[start b x= 'y]"},           // an unclosed quote: empty value, then a name
      {"<b x=='y>", "[start b x=='y]"},             // one "=" given back to the bare value
      {"<b x='y>", "[text <b x='y>]"},             // nothing to give back: the tag is text
      {"<b\x01>", "[start b\x01]"},                // the name runs up to a blank, "/", ">" or NUL
      {"</ B >x</b junk>", "[end b][text x][end b]"},
      {"</>a</3>b", "[text a][text b]"},
      {"a&amp;b<i>c", "[text a&b][start i][text c]"},
      {"<script>a&amp;<b></script >c", "[start script][text a&amp;<b>][end script][text c]"},
      {"<STYLE>x</sTyle>", "[start style][text x][end style]"},
      {"<!-- a -- >b", "[text b]"},
      {"<![CDATA[x]]>y", "[text y]"},
      {"<![bogus x>y", "[text y]"},
      {"< b>", "[text <][text  b>]"},
  };
  for (const auto& c : cases) {
    Recorder r;
    tokenize_html(c.input, r);
    EXPECT_EQ(r.log, c.events) << c.input;
  }
  // The NUL ends the tag name. It does not follow a gap and is neither a letter nor "=", so "<b"
  // becomes text and the scan resumes at the NUL. The lengths 5 and 19 keep the NUL inside both
  // strings.
  Recorder nul;
  tokenize_html(std::string_view("<b\0x>", 5), nul);
  EXPECT_EQ(nul.log, std::string("[text <b][text \0x>]", 19));
}

TEST(HtmlTokenizer, DecodesReferences) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"&amp;&AMP;&amp", "&&&"},
      {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},  // two code points
      {"&ampx", "&x"},
      {"&am", "&am"},
      {"&#38;&#x26;&#X26", "&&&"},
      {"&#000065;", "A"},
      {"&#99999999999999999999;", "\xEF\xBF\xBD"},
      {"&#x9F;&#x81;", "\xC5\xB8\xC2\x81"},
      {"&#13;", "\r"},
      {"&#xFFFE;&#x10FFFF;&#xB;", ""},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"& x &; &#x; &#a", "& x &; &#x; &#a"},
      {"&lt;&lt", "<<"},
  };
  // decode_char_refs appends, so each case starts from an empty string.
  for (const auto& c : cases) {
    std::string out;
    decode_char_refs(c.input, out);
    EXPECT_EQ(out, c.output) << c.input;
  }
  EXPECT_EQ(named_char_ref("amp;"), "&");
  EXPECT_EQ(named_char_ref("zwnj;"), "\xE2\x80\x8C");
  EXPECT_EQ(named_char_ref("zwnj"), std::nullopt);  // only the legacy names stand without ";"
  // "AElig" is a legacy name, so it is found without ";".
  EXPECT_EQ(named_char_ref("AElig"), "\xC3\x86");
}

}  // namespace
}  // namespace sf9::base::html
