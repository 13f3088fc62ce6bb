/*
 * Tests the scanner whose quote and comment markers are given to its constructor, and the rules by
 * which functions and tags select lines. The tables hold a text and the strings expected from it,
 * with their line numbers; ScanCustom writes the text to a file, scans it and returns what was
 * reported. Most of the rule cases turn on whether a line is taken as a whole.
 */
#include <gtest/gtest.h>

#include "scanning/SourceScanner.h"
#include "ScanResults.h"

namespace pd {
namespace {

using testing::Found;
using testing::ScanSettings;
using testing::ScanTempDir;

std::vector<Found> ScanCustom(const std::string& text, const ScanSettings& settings = {}) {
  ScanTempDir dir;
  TSourceScanner scanner('"', "--", "/*", "*/");
  return testing::ScanText(scanner, dir.Put("src.txt", text), settings);
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Found> found;
};

TEST(SourceScanner, LiteralsAndComments) {
  const Case cases[] = {
      {"empty file", "", {}},
      {"last line without line end", "x = \"a\"", {{1, "a"}}},
      {"two literals on a line", "f(\"a\", \"b\")\n", {{1, "a"}, {1, "b"}}},
      {"no escape or doubling", "\"a\"\"b\"", {{1, "a"}, {1, "b"}}},
      {"unclosed literal ends at its line", "\"abc\n\"d\"", {{1, "abc"}, {2, "d"}}},
      {"line comment", "\"a\" -- \"b\"\n", {{1, "a"}}},
      {"block on one line, code after it scanned", "/* \"x\" */ \"y\"", {{1, "y"}}},
      {"block over lines", "\"a\" /* \"x\"\n\"z\" */ \"b\"\n\"c\"", {{1, "a"}, {2, "b"}, {3, "c"}}},
      {"unclosed block at the end", "\"a\" /* \"x\"\n\"y\"", {{1, "a"}}},
      {"markers inside literals", "\"--\" \"/*\" \"c\"", {{1, "--"}, {1, "/*"}, {1, "c"}}},
      {"empty literal not reported", "\"\" \"e\"", {{1, "e"}}},
      {"empty lines counted", "\n\n\"a\"\r\n\r\n\"b\"", {{3, "a"}, {5, "b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanCustom(c.text), c.found) << c.name;
}

// A plain search finds an empty string at any position, so an empty comment marker could swallow
// the text. Here "--" is ordinary code and 'c' after it is still found.
TEST(SourceScanner, EmptyMarkersNeverMatch) {
  ScanTempDir dir;
  TSourceScanner scanner('\'', "", "", "");
  EXPECT_EQ(testing::ScanText(scanner, dir.Put("s.txt", "a 'b' -- 'c'"), {}),
            (std::vector<Found>{{1, "b"}, {1, "c"}}));
}

TEST(CustomScanner, FunctionAndTagRules) {
  struct RuleCase {
    const char* name;
    std::string text;
    ScanSettings settings;
    std::vector<Found> found;
  };
  // The settings are given in the order functions, tags, allButTagged, caseSensitive, noTags.
  // Cases with a tag must set the last one to false, or ScanText passes a null pointer in place of
  // the list. A function name counts if a parenthesis follows and no identifier character precedes
  // it; for each name just the first occurrence on the line is tried, so "astr(" hides the later
  // "tr(".
  const RuleCase cases[] = {
      {"nothing asked: nothing taken", "\"a\"", {{}, {}, false}, {}},
      {"all but tagged, no tags: everything", "\"a\"\n\"b\"", {{}, {}, true}, {{1, "a"}, {2, "b"}}},
      {"tagged only", "\"a\" -- vxpd\n\"b\"", {{}, {"vxpd"}, false, false, false}, {{1, "a"}}},
      {"tag compared without case", "\"a\" -- VXPD\n\"b\"", {{}, {"vxpd"}, false, false, false}, {{1, "a"}}},
      {"all but tagged", "\"a\" -- vxpd\n\"b\"", {{}, {"vxpd"}, true, false, false}, {{2, "b"}}},
      {"function call takes the whole line", "\"x\" + tr(\"a\") + \"b\"\n\"c\"", {{"tr"}, {}, false},
       {{1, "x"}, {1, "a"}, {1, "b"}}},
      {"function name inside an identifier", "str(\"a\")\nx.tr(\"b\")\n>tr(\"c\")", {{"tr"}, {}, false},
       {{2, "b"}, {3, "c"}}},
      {"only the first occurrence counts", "astr(\"a\") tr(\"b\")", {{"tr"}, {}, false}, {}},
      {"name without a parenthesis", "tr \"a\"", {{"tr"}, {}, false}, {}},
      {"function case-insensitive", "TR(\"a\")", {{"tr"}, {}, false}, {{1, "a"}}},
      {"function case-sensitive", "TR(\"a\")\ntr(\"b\")", {{"tr"}, {}, false, true}, {{2, "b"}}},
      {"second name after the first fails", "_(\"a\")", {{"tr", "_"}, {}, false}, {{1, "a"}}},
      {"first occurrence in any case", "xTR(\"a\") tr(\"b\")", {{"tr"}, {}, false}, {}},
      {"tag after a near miss", "\"a\" -- vxp VXPd", {{}, {"vxpd"}, false, false, false}, {{1, "a"}}},
      {"function line not reported twice", "tr(\"a\")", {{"tr"}, {}, true}, {{1, "a"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanCustom(c.text, c.settings), c.found) << c.name;
}

TEST(CustomScanner, LineNumberStaysAfterTheScan) {
  ScanTempDir dir;
  TSourceScanner scanner('"', "--", "/*", "*/");
  testing::ScanText(scanner, dir.Put("s.txt", "a\nb\n/*\n"), {});
  // The text has three line ends and the last does not begin a fourth line. The block comment left
  // open changes nothing in the count.
  EXPECT_EQ(scanner.LineNumber(), 3);
}

}  // namespace
}  // namespace pd
