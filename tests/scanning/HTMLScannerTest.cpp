// The units an HTML page reports, with their inner HTML as a translator sees it.
#include "scanning/HTMLScanner.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "scanning/ScanSink.h"
#include "scanning/ScannerKinds.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

using Units = std::vector<std::pair<std::string, std::string>>;  // tag, text

Units Scan(const std::string& page) {
  Units units;
  THTMLScanner scanner;
  scanner.SetOnString([&](const AnsiString& text, const std::string&, const AnsiString& tag) { units.emplace_back(tag, text); });
  scanner.ScanBytes(page, "page.html");
  return units;
}

TEST(HTMLScanner, Units) {
  struct Case {
    std::string page;
    Units units;
  };
  const Case cases[] = {
      {"<p>Hello <b>world</b></p>", {{"p", "Hello <b>world</b>"}}},
      {"<ul><li>One<li>Two</ul>", {{"li", "One"}, {"li", "Two"}}},
      {"<li>Item <p>para</p> more <b>bold</b></li>",
       {{"p", "para"}, {"li", "Item <p>para</p> more <b>bold</b>"}}},
      {"<table><tr><td>Cell</td></tr></table>", {}},
      {"<td><p>Cell</p></td>", {{"p", "Cell"}}},
      {"<title>T</title>", {}},
      {"<P>Text</P>", {{"p", "Text"}}},
      {"<p>x<!-- note -->y</p>", {{"p", "xy"}}},
      {"<p>a<p>b", {{"p", "a"}, {"p", "b"}}},
      {"<p>text<table><tr><td>x</table>", {{"p", "text"}}},
      {"<p><img src=\"a.png\" alt=\"An image\">after</p>", {{"p", "<img src=\"a.png\" alt=\"An image\">after"}}},
      // Lines join with a blank, also around inline elements, but not at a unit's ends.
      {"<p>\nClick\n<a href=\"x\">here</a>\nto continue\n</p>", {{"p", "Click <a href=\"x\">here</a> to continue"}}},
      {"<p>Hello\n   world</p>", {{"p", "Hello world"}}},
      {"<p><b>add(a,</b> <b>b)</b></p>", {{"p", "<b>add(a,</b> <b>b)</b>"}}},
      {"<pre class=\"x\">  a\n  b</pre>", {{"pre", "  a\r\n  b"}}},
      {"<PRE>  a\n  b</PRE>", {{"pre", "  a\r\n  b"}}},
      // References: numeric and named ones decode; a "&" of no reference stays.
      {"<p>a&amp;b &lt;c&gt; &copy;</p>", {{"p", "a&amp;b &lt;c&gt; \xA9"}}},
      {"<p>&Egrave;&#65;&#x42;</p>", {{"p", "\xC8" "AB"}}},
      {"<p>Q&A and &unknown; &</p>", {{"p", "Q&amp;A and &amp;unknown; &amp;"}}},
      {"<p>&mdash; &#8364; &#1046;</p>", {{"p", "\x97 \x80 &#1046;"}}},
      {"<p>a&nbsp;&nbsp;b</p>", {{"p", "a&nbsp;&nbsp;b"}}},
      // A stray end tag is ignored; void elements are empty.
      {"<div><p>Kept</p></div></div></body><p>Also</p>", {{"p", "Kept"}, {"p", "Also"}}},
      {"<p>Name: <input type=\"text\"> please<br/>next</p>", {{"p", "Name: <input type=\"text\"> please<br/>next"}}},
      // Script, style and server code are no markup.
      {"<p>a<script>if (x<y) { s = \"<p>no</p>\"; }</script>b</p><style>p>b{}</style>",
       {{"p", "a<script>if (x<y) { s = \"<p>no</p>\"; }</script>b"}}},
      {"<p>x<% if (a > b) { %>y<% } %></p>", {{"p", "x<% if (a > b) { %>y<% } %>"}}},
      {"<p title=\"a>b\">t</p><p>1 < 2</p>", {{"p", "t"}, {"p", "1 &lt; 2"}}},
      // Input that ends inside a construct.
      {"<p>open <b", {{"p", "open <b></b>"}}},
      {"<p>x<!-- never closed", {{"p", "x"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.page), c.units) << c.page;
}

TEST(HTMLScanner, EncodingsOfThePage) {
  // UTF-8 pages and pages that name their code page come out in the system code page.
  EXPECT_EQ(Scan("<p>Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xD0\x96</p>"), (Units{{"p", "Gr\xFC\xDF \x80 &#1046;"}}));
  EXPECT_EQ(Scan("<meta charset=\"windows-1251\"><p>\xC6</p>"), (Units{{"p", "&#1046;"}}));
}

TEST(HTMLScanner, DeepPagesDoNotExhaustTheStack) {
  std::string page = "<p>";
  for (int i = 0; i < 100000; ++i) page += "<x>";
  page += "deep";
  const Units units = Scan(page);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].second.size(), 100000 * 7 + 4);
  std::string divs;
  for (int i = 0; i < 100000; ++i) divs += "<div>";
  EXPECT_TRUE(Scan(divs + "<p>in</p>").size() == 1);
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

struct Sink : TScanSink {
  std::vector<std::string> Html;
  void AddSourceString(const AnsiString&, const std::string&) override {}
  void AddFormString(const AnsiString&, const std::string&, const AnsiString&, const AnsiString&, const AnsiString&,
                     const AnsiString&) override {}
  void AddResourceString(const AnsiString&, int, const AnsiString&, const std::string&) override {}
  void AddHtmlString(const AnsiString& text, const std::string&, const AnsiString&) override { Html.push_back(text); }
  void AddExeString(const AnsiString&) override {}
  void SelectForComponent(const AnsiString&) override {}
};

// A unit of 190,000 characters does not fit the dictionary: left out with a note naming
// the file and the length, and the page's other units are kept.
TEST(HTMLScanner, UnitsTooLongForTheDictionaryAreLeftOutWithANote) {
  testing::ScanTempDir dir;
  const std::string file = dir.Put("long.html", "<p>short</p><p>" + std::string(190000, 'x') + "</p><p>after</p>");
  Sink sink;
  TScanJob job;
  job.FileName = file;
  job.Sink = &sink;
  RunScanner(skHtml, job);
  EXPECT_EQ(sink.Html, (std::vector<std::string>{"short", "after"}));
  ASSERT_EQ(job.Notes.size(), 1u);
  EXPECT_NE(job.Notes[0].find("long.html: a text of 190000 characters"), std::string::npos) << job.Notes[0];
}

}  // namespace
}  // namespace pd
