/*
 * Pins the rich-text sanitizer and the HTML tokenizer beneath it through tables of input and
 * expected output. The rich cases cover plain text without "<", reference decoding, nesting
 * repair, dropped and inert elements, broken markup and the style filter. The Recorder handler
 * turns each tokenizer event into bracketed text so the event stream can be compared as one
 * string. The last test checks decode_char_refs and named_char_ref directly, including the legacy
 * names that need no ";".
 */
#include <gtest/gtest.h>

#include "card_render/html_tokenizer.h"
#include "card_render/rich_text.h"

namespace sf9::card_render {
namespace {

// Each entry pairs a label, shown on failure, with an input and the exact markup rich must return
// for it.
TEST(RichText, EdgeCases) {
  const struct {
    const char* label;
    std::string input;
    std::string output;
  } cases[] = {
      // Without "<" nothing is tokenized: references stay visible.
      {"plain text", "A &amp; B", "A &amp;amp; B"},
      {"plain no-break space", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"plain quotes", "say \"hi\"", "say \"hi\""},
      // With any tag the references are decoded, then escaped again.
      {"reference with a tag", "A &amp; B<b>x</b>", "A &amp; B<b>x</b>"},
      {"lone less-than", "a < b", "a &lt; b"},
      {"no-break space after tokenizing", "<b>a&nbsp;b\xC2\xA0" "c</b>", "<b>a&nbsp;b&nbsp;c</b>"},
      {"references with and without ;", "<i>&lt;&gt &copy &#65;&#x42&#X43;</i>", "<i>&lt;&gt; \xC2\xA9 ABC</i>"},
      {"legacy prefix", "<u>&notit; &notin;</u>", "<u>\xC2\xAC" "it; \xE2\x88\x89</u>"},
      {"unknown reference", "<u>&bogus; &#xZZ; &#;</u>", "<u>&amp;bogus; &amp;#xZZ; &amp;#;</u>"},
      {"numeric repairs", "<b>&#0;&#x80;&#1114112;&#xD800;&#1;</b>", "<b>\xEF\xBF\xBD\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD</b>"},
      {"capital names, other attributes dropped", "<B CLASS=\"x\" id=y>bold</B>", "<b>bold</b>"},
      {"blocks run together", "<div>one</div><div>two</div>", "onetwo"},
      {"misnested", "<b>x<i>y</b>z</i>", "<b>x<i>y</i></b>z"},
      {"closed by a paragraph", "<p><u>a</p>b", "<u>a</u>b"},
      {"never closed", "<b>a<i>b", "<b>a<i>b</i></b>"},
      {"self-closing break", "<p>one<br/>two</p>", "one<br>two"},
      {"end tag of a break", "a</br>b", "ab"},
      {"break attributes dropped", "<br class=x style=\"color:red\">", "<br>"},
      {"self-closing span stays open", "<span/>a<b>b</b>", "<span>a<b>b</b></span>"},
      {"void elements vanish", "a<img src=x><input value=y><hr>b", "ab"},
      {"comment vanishes", "a<!-- <b>no</b> -->b", "ab"},
      {"doctype and instruction vanish", "<!DOCTYPE html><?xml x?>a<b>b</b>", "a<b>b</b>"},
      {"office conditional", "<![if !supportLists]>- <![endif]><b>x</b>", "- <b>x</b>"},
      {"cdata section dropped", "<b>a<![CDATA[<i>x</i>]]>b</b>", "<b>ab</b>"},
      {"stray end tag", "</span>a", "a"},
      {"unfinished tag is text", "a<b", "a&lt;b"},
      {"unfinished comment is text", "a<!-- b", "a&lt;!-- b"},
      // Runs of broken markup: each piece is searched for its close once,
      // and later good markup still comes through.
      {"stray end tags inside open elements", "<b><p>x</q></q></p>y</b></i>z", "<b>xy</b>z"},
      {"unfinished comments in a row", "<!--a><!--b><b>c</b>", "&lt;!--a&gt;&lt;!--b&gt;<b>c</b>"},
      {"unfinished conditionals in a row", "<![if a>x<![if b>y<b>z</b>", "&lt;![if a&gt;x&lt;![if b&gt;y<b>z</b>"},
      {"unfinished cdata in a row", "<![CDATA[a>x<![CDATA[b><b>c</b>", "&lt;![CDATA[a&gt;x&lt;![CDATA[b&gt;<b>c</b>"},
      {"tags cut by an unclosed quote", R"(<i y=">" <i y=">" z="<b>ok</b>)",
       R"(&lt;i y="&gt;" &lt;i y="&gt;" z="<b>ok</b>)"},
      {"unfinished tags without any >", "<a <a <a", "&lt;a &lt;a &lt;a"},
      {"instructions and end tags without >", "<?a<?b</a<b", "&lt;?a&lt;?b&lt;/a&lt;b"},
      // Script and event handlers come out inert.
      {"script text", "<script>alert('x')</script>ok", "alert('x')ok"},
      {"script with markup", "<script>if (a<b) x='<b>'</script>", "if (a&lt;b) x='&lt;b&gt;'"},
      {"unclosed script", "<b>a</b><script>evil()", "<b>a</b>evil()"},
      {"style element", "<style>b{color:red}</style>x", "b{color:red}x"},
      {"event handler", "<b onclick=\"alert(1)\" onmouseover=x>y</b>", "<b>y</b>"},
      {"image onerror", "<img src=x onerror=alert(1)>", ""},
      {"javascript link", "<a href=\"javascript:alert(1)\">x</a>", "x"},
      {"encoded script", "&lt;script&gt;<b></b>", "&lt;script&gt;<b></b>"},
      {"svg", "<svg><script>x</script></svg>", "x"},
      // Styles.
      {"style order and case", "<span style=\"COLOR : Red; font-size:12pt; margin: 0\">t</span>",
       "<span style=\"font-size: 12pt; color: Red;\">t</span>"},
      {"repeated style attributes", "<span style=\"color: red\" style=\"font-style: italic\">t</span>",
       "<span style=\"font-style: italic;\">t</span>"},
      {"empty later style ignored", "<span style=\"color: red\" style=\"\" style>t</span>",
       "<span style=\"color: red;\">t</span>"},
      {"later declaration refused", "<b style=\"color: red; color: url(x)\">t</b>", "<b>t</b>"},
      {"empty declaration ignored", "<b style=\"color: red; color:\">t</b>", "<b style=\"color: red;\">t</b>"},
      {"important dropped", "<b style=\"font-weight: bold !IMPORTANT\">t</b>", "<b style=\"font-weight: bold;\">t</b>"},
      {"quoted family", "<span style='font-family: \"Old English\"'>t</span>",
       "<span style=\"font-family: &quot;Old English&quot;;\">t</span>"},
      {"nothing kept", "<span style=\"margin: 0; position: fixed\">t</span>", "<span>t</span>"},
      {"expression() is refused, as every function that runs or loads",
       "<span style=\"color: expression(alert(1)); font-size: 9pt\">t</span>", "<span style=\"font-size: 9pt;\">t</span>"},
      {"a style naming a server keeps only the rest",
       "<span style=\"font-family: x, image-set('http://127.0.0.1:9/a' 1x); color: red\">t</span>",
       "<span style=\"color: red;\">t</span>"},
      {"escaping out of the attribute", "<span style='color: x\"><img src=y onerror=z>'>t</span>",
       "<span>t</span>"},
      {"all six in order",
       "<span style=\"text-decoration: underline; font-style: italic; font-weight: 700; color: #333; "
       "font-size: 11pt; font-family: Arial\">t</span>",
       "<span style=\"font-family: Arial; font-size: 11pt; color: #333; font-weight: 700; font-style: italic; "
       "text-decoration: underline;\">t</span>"},
      {"reference in a style value", "<b style=\"color: &quot;red&quot;\">t</b>", "<b style=\"color: &quot;red&quot;;\">t</b>"},
  };
  for (const auto& c : cases) {
    // Every case runs through both entry points, once as plain text and once wrapped in a JSON
    // string, and both must agree.
    EXPECT_EQ(rich(c.input), c.output) << c.label;
    EXPECT_EQ(rich(JsonValue::string(c.input)), c.output) << c.label;
  }
}

// Values that are not strings are first turned into text the way JavaScript's String() does, and
// are then sanitized like any other text.
TEST(RichText, NonTextValues) {
  EXPECT_EQ(rich(JsonValue()), "");
  EXPECT_EQ(rich(JsonValue::number(85.0)), "85");
  EXPECT_EQ(rich(JsonValue::boolean(false)), "false");
  auto list = base::parse_json(R"(["<b>x", "y</b>"])");
  ASSERT_TRUE(list);
  // The list is joined to "<b>x,y</b>" before sanitizing, so a tag opened in one item is closed by
  // the next.
  EXPECT_EQ(rich(list.value()), "<b>x,y</b>");
  std::string out = "[";
  // append_rich adds to the end of an existing buffer and closes the tags its own value left open,
  // here the i before "]".
  append_rich(out, JsonValue::string("<i>a"));
  out += "]";
  EXPECT_EQ(out, "[<i>a</i>]");
}

// _rich_style rebuilds a style attribute from a tag's attributes; it gives an empty string when no
// declaration survives.
TEST(RichText, StyleAttributeRebuilt) {
  using A = std::vector<HtmlAttribute>;
  EXPECT_EQ(_rich_style(A{}), "");
  EXPECT_EQ(_rich_style(A{{"style", std::nullopt}}), "");
  EXPECT_EQ(_rich_style(A{{"style", "color:red"}, {"class", "x"}}), " style=\"color: red;\"");
  // Declarations with no colon, or with nothing around it, are dropped, so nothing is left and no
  // attribute is written.
  EXPECT_EQ(_rich_style(A{{"style", "a;b;;color"}}), "");
  // Non-breaking and ideographic spaces around the name and the value are trimmed, and the
  // property name is lowercased.
  EXPECT_EQ(_rich_style(A{{"style", "\xC2\xA0" "Color\xE3\x80\x80:\tblue\xC2\xA0"}}), " style=\"color: blue;\"");
  // Only the first colon separates name from value, so "a:b" stays whole as the value.
  EXPECT_EQ(_rich_style(A{{"style", "color: a:b"}}), " style=\"color: a:b;\"");
}

// Records every event as text, to check what the tokenizer reports.
class Recorder final : public HtmlTokenHandler {
 public:
  std::string log;
  // A self-closing tag such as "<br/>" reports through start_end_tag and not through start_tag.
  void start_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) override { tag("start", name, attrs); }
  void start_end_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) override {
    tag("startend", name, attrs);
  }
  void end_tag(std::string_view name) override { log += "[end " + std::string(name) + "]"; }
  void text(std::string_view text) override { log += "[text " + std::string(text) + "]"; }

 private:
  void tag(const char* kind, std::string_view name, const std::vector<HtmlAttribute>& attrs) {
    log += "[";
    log += kind;
    log += " ";
    log += name;
    // An attribute without a value is logged as its bare name, and one with a value as name=value.
    for (const auto& a : attrs) log += " " + a.name + (a.value ? "=" + *a.value : "");
    log += "]";
  }
};

// Each case gives an input and the bracketed event log it must produce, names lowercased and
// references in attributes decoded.
TEST(HtmlTokenizer, ReportsEvents) {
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
  // A fresh Recorder per case keeps each log apart from the others.
  for (const auto& c : cases) {
    Recorder r;
    tokenize_html(c.input, r);
    EXPECT_EQ(r.log, c.events) << c.input;
  }
  Recorder nul;
  // An explicit length is needed because the input holds a NUL, which ends the tag name and turns
  // the tag into text. The expected log, 19 bytes long, carries the NUL too.
  tokenize_html(std::string_view("<b\0x>", 5), nul);
  EXPECT_EQ(nul.log, std::string("[text <b][text \0x>]", 19));
}

// Each case feeds decode_char_refs one input and compares the decoded UTF-8 it appends.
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
  // The output starts empty for each case, since decode_char_refs appends to it.
  for (const auto& c : cases) {
    std::string out;
    decode_char_refs(c.input, out);
    EXPECT_EQ(out, c.output) << c.input;
  }
  // named_char_ref takes the name after "&", with its ";" if present, and gives nothing for an
  // unknown name.
  EXPECT_EQ(named_char_ref("amp;"), "&");
  EXPECT_EQ(named_char_ref("zwnj;"), "\xE2\x80\x8C");
  EXPECT_EQ(named_char_ref("zwnj"), std::nullopt);  // only the legacy names stand without ";"
  EXPECT_EQ(named_char_ref("AElig"), "\xC3\x86");
}

}  // namespace
}  // namespace sf9::card_render
