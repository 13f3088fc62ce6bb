/*
 * Pascal source is written to a temporary unit, scanned by TDelphiScanner, and the strings found
 * are compared with expected pairs of line number and text. Most tests are tables of small sources
 * run through ScanPascal with default settings, under which literals are reported without needing
 * a function name or tag. One table supplies its own settings to check how functions and tags
 * select lines. The order of the results counts, and a string joined over several lines carries
 * the number of the line where its last part stands.
 */
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "scanning/DelphiScanner.h"
#include "ScanResults.h"

namespace pd {
namespace {

using testing::Found;
using testing::ScanSettings;
using testing::ScanTempDir;

// A new directory and a new scanner are made for each call, so an unclosed comment or literal in
// one case cannot affect the next.
std::vector<Found> ScanPascal(const std::string& text, const ScanSettings& settings = {}) {
  ScanTempDir dir;
  TDelphiScanner scanner;
  return testing::ScanText(scanner, dir.Put("Unit1.pas", text), settings);
}

// Lines count from 1. The text is a std::string rather than a pointer so that a source may contain
// NUL bytes.
struct Case {
  const char* name;
  std::string text;
  std::vector<Found> found;
};

TEST(DelphiScanner, Literals) {
  // #$41 is hex for 65 and #66 is decimal, giving "AB". A decimal code takes at most three digits,
  // so #0651 reads 065, which is "A", and leaves the 1 as code. #321 wraps to 321 - 256 = 65,
  // again "A". An unclosed literal ends with its line, so the next line starts clean.
  const Case cases[] = {
      {"doubled quote", "s := 'It''s';", {{1, "It's"}}},
      {"only quotes", "s := '''';", {{1, "'"}}},
      {"codes joined with literals", "s := 'Line'#13#10'Two';", {{1, "Line\r\nTwo"}}},
      {"hex and decimal codes", "c := #$41#66;", {{1, "AB"}}},
      {"one hex digit, then text", "c := #$9'x';", {{1, "\tx"}}},
      {"three decimal digits at most", "c := #0651;", {{1, "A"}}},
      {"code modulo 256", "c := #321;", {{1, "A"}}},
      {"code alone is a string", "if c = #13 then", {{1, "\r"}}},
      {"empty literal not reported", "s := '';", {}},
      {"unclosed literal ends at the line", "s := 'abc\nt := 'd';", {{1, "abc"}, {2, "d"}}},
      {"two strings on a line", "f('a', 'b');", {{1, "a"}, {1, "b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanPascal(c.text), c.found) << c.name;
}

TEST(DelphiScanner, Joins) {
  const Case cases[] = {
      {"plus on one line", "s := 'One' + 'Two';", {{1, "OneTwo"}}},
      {"plus at the end of a line", "s := 'One' +\n  'Two';", {{2, "OneTwo"}}},
      {"plus after a comment at the end", "s := 'One' + // more\n  'Two';", {{2, "OneTwo"}}},
      {"plus at the start of the next line", "s := 'One'\n  + 'Two';", {{2, "OneTwo"}}},
      {"string-constant unit layout",
       "  SNoCode = 'Please select some '\n    +'code in the editor.';\n  SNext = 'Next';",
       {{2, "Please select some code in the editor."}, {3, "Next"}}},
      {"plus at the start over several lines", "s := 'A'\n + 'B'\n\t+#13\n + 'C';", {{4, "AB\rC"}}},
      {"plus at the start after a comment", "s := 'A' // first part\n + 'B';", {{2, "AB"}}},
      {"plus at the start, then code", "s := 'A'\n + IntToStr(1) + 'B';", {{1, "A"}, {2, "B"}}},
      {"next line without plus is its own", "s := 'A'\n'B'\n", {{1, "A"}, {2, "B"}}},
      {"plus at the start of the last line", "s := 'A'\n+", {{1, "A"}}},
      {"plus then code", "s := 'One' + IntToStr(1);", {{1, "One"}}},
      {"comment before the plus", "s := 'A' { note }+ 'B';", {{1, "AB"}}},
      {"blank after a comment ends it", "s := 'A'{ note } + 'B';", {{1, "A"}, {1, "B"}}},
      {"codes after plus", "s := 'A' + #13#10;", {{1, "A\r\n"}}},
      {"plus at the end of the file", "s := 'A' +", {{1, "A"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanPascal(c.text), c.found) << c.name;
}

TEST(DelphiScanner, Comments) {
  const Case cases[] = {
      {"brace", "{ 'no' } s := 'yes';", {{1, "yes"}}},
      {"parenthesis star", "(* 'no' *) s := 'yes';", {{1, "yes"}}},
      {"double slash", "s := 'yes'; // 'no'", {{1, "yes"}}},
      {"brace over lines", "{ 'no'\n 'no' } s := 'yes';\n'z'", {{2, "yes"}, {3, "z"}}},
      {"parenthesis star over lines", "(* 'no'\n} 'no' *) 'yes'", {{2, "yes"}}},
      {"star paren does not end a brace", "{ *) 'no' } 'yes'", {{1, "yes"}}},
      {"markers inside literals", "s := '{ // (*'; t := '}';", {{1, "{ // (*"}, {1, "}"}}},
      {"directive", "{$R *.res} {$IFDEF X} s := 'a'; {$ENDIF}", {{1, "a"}}},
      {"unclosed brace at the end", "s := 'a'; { 'b'\n 'c'", {{1, "a"}}},
      {"unclosed paren star at the end", "s := 'a'; (* 'b'", {{1, "a"}}},
      {"lone slash and paren are code", "x := a / b; f(1); s := 'a';", {{1, "a"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanPascal(c.text), c.found) << c.name;
}

TEST(DelphiScanner, FunctionsAndTags) {
  struct RuleCase {
    const char* name;
    std::string text;
    ScanSettings settings;
    std::vector<Found> found;
  };
  // The first list names functions, the second tags. The third value reverses the choice: when
  // true, untagged lines are reported and tagged ones left out.
  const ScanSettings translate{{"Translate"}, {"vxpd"}, false, false, false};
  const ScanSettings tr{{"tr"}, {}, false};
  const ScanSettings allButTagged{{}, {"vxpd"}, true, false, false};
  const RuleCase cases[] = {
      {"default settings", "a := Translate('x');\nb := 'y';\nc := 'z'; // vxpd", translate, {{1, "x"}, {3, "z"}}},
      {"name without regard to case", "a := TRANSLATE('x');", translate, {{1, "x"}}},
      {"argument and appended literal", "Caption := tr('One') + 'Two';", tr, {{1, "One"}, {1, "Two"}}},
      {"longer identifier ending in the name", "Caption := Str('One');", tr, {}},
      {"tag in a comment marks its line", "s := 'a'; { vxpd }", translate, {{1, "a"}}},
      {"tag in a literal marks its line", "s := 'vxpd a';", translate, {{1, "vxpd a"}}},
      {"all but tagged", "s := 'a'; // VxPd\nt := 'b';", allButTagged, {{2, "b"}}},
      {"joined line not tested again", "s := Translate('a' +\n 'b'); // vxpd", translate, {{2, "ab"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanPascal(c.text, c.settings), c.found) << c.name;
}

TEST(DelphiScanner, NumberSignsThatStartNoCodeAreCode) {
  // Octal 101 and binary 1000001 are both 65, "A". Octal codes stop after three digits and binary
  // ones after eight, so #&1012 leaves a 2 and #%010000011 leaves a 1 as code. Without a valid
  // digit the sign is plain code and the scan goes on. Assembler operands get no special
  // treatment: #$10 is reported as character 16.
  const Case cases[] = {
      {"octal code", "c := #&101#&12;", {{1, "A\n"}}},
      {"binary code", "c := #%1000001'b';", {{1, "Ab"}}},
      {"digits past one byte's are code", "c := #&1012; d := #%010000011;", {{1, "A"}, {1, "A"}}},
      {"sign alone", "x := #;\ns := 'ok';", {{2, "ok"}}},
      {"sign before a letter", "x := #a; s := 'ok';", {{1, "ok"}}},
      {"hex sign without a digit", "x := #$G; y := #$", {}},
      {"octal and binary signs without a digit", "x := #&8 + #%2 + #& + #%; s := 'ok';", {{1, "ok"}}},
      {"sign at the end of a line", "s := 'a' + #\nt := 'b';", {{1, "a"}, {2, "b"}}},
      {"script line", "#!/usr/bin/env instantfpc\nbegin\n  WriteLn('Hello');\nend.", {{3, "Hello"}}},
      {"assembler", "asm\n  move.w #X, d0\n  move.l #$10, d1\nend;\ns := 'after';", {{3, "\x10"}, {5, "after"}}},
      {"preprocessor lines in a branch",
       "{$ifdef CPP}\n#include <stdio.h>\n#define NAME \"x\"\n{$endif}\ns := 'Pascal';",
       {{5, "Pascal"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanPascal(c.text), c.found) << c.name;
}

TEST(DelphiScanner, BadInputScansToTheEnd) {
  const std::string big(10 * 1024 * 1024, 'x');
  // The NUL case passes its length, 23, because a plain C string would end at the first NUL. In
  // the line of quotes, the outer two of the 2^20 delimit the literal and the rest pair up, giving
  // 2^19 - 1 quotes. The large comment is never closed, so 'no' on the second line is still inside
  // it.
  const Case cases[] = {
      {"NUL bytes", std::string("s := 'a\0b';\0\0\nt := 'c';", 23), {{1, std::string("a\0b", 3)}, {2, "c"}}},
      {"unterminated literal at the end", "s := 'abc", {{1, "abc"}}},
      {"ten megabyte code line", "s := " + big + " 'end';\n'next'", {{1, "end"}, {2, "next"}}},
      {"ten megabyte literal", "s := '" + big + "';", {{1, big}}},
      {"ten megabyte comment line", "{" + big + "\n'no'", {}},
      {"a line of quotes", std::string(1 << 20, '\''), {{1, std::string((1 << 19) - 1, '\'')}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanPascal(c.text), c.found) << c.name;
}

}  // namespace
}  // namespace pd
