/*
 * A table of inputs to rich(), each paired with the exact HTML it is to return, read by the
 * EdgeCases test, which checks every entry and names a failing one by its label. The entries cover
 * text without "<", character references, repairs of nesting, void and vanishing markup, and
 * broken markup that falls back to escaped text. They also cover script that comes out inert and
 * the rebuilding of style attributes. A change to the sanitiser that alters any output here needs
 * the matching entry changed with it.
 */
#pragma once
// The rich-text cases that the text form and the card's value form answer
// alike: each input with the sanitised HTML it prints.
#include <string>

namespace sf9::base::html {

// One expectation: rich(input) is to equal output byte for byte.
struct RichCase {
  // Streamed beside a failed comparison in EdgeCases, so that the failing entry can be found.
  const char* label;
  // Held as std::string, so that an entry can carry raw bytes such as the UTF-8 pair of a no-break
  // space.
  std::string input;
  std::string output;
};

// Traced through RichParser: in "misnested", the end tag of b finds b at stack depth 0, so
// close_down_to(0) writes </i></b> before z. The later </i> then finds its open count at zero and
// writes nothing. In "self-closing span stays open", start_end_tag opens the span as start_tag
// does, and finish() closes it. In "plain text" there is no "<", so append_esc escapes the "&"
// again and "&amp;" becomes "&amp;amp;". In "important dropped", the match is case-blind and the
// ten characters of "!important" are cut before trimming.
inline const RichCase RICH_CASES[] = {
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

}  // namespace sf9::base::html
