/*
 * Runs TCPPScanner over small C and C++ sources and compares the string literals it reports with
 * the expected ones. Most tests are tables: ScanC puts a row's text into a temporary file, scans
 * it and returns pairs of line and text, and the loop names the row that fails. The line in a pair
 * is the one where the last joined literal ends. The code page tests create the scanner
 * themselves, because they also ask it for StringCodePage.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "scanning/CPPScanner.h"
#include "ScanResults.h"

namespace pd {
namespace {

using testing::Found;
using testing::ScanSettings;
using testing::ScanTempDir;

// A new directory and scanner for each call keep one row from affecting the next.
std::vector<Found> ScanC(const std::string& text, const ScanSettings& settings = {}) {
  ScanTempDir dir;
  TCPPScanner scanner;
  return testing::ScanText(scanner, dir.Put("main.cpp", text), settings);
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Found> found;
};

TEST(CPPScanner, Escapes) {
  // The raw literals carry their backslashes to the scanner unchanged, while found holds decoded
  // bytes. \1011 gives A1: octal 101 is 65, the letter A, and the fourth digit is plain text. The
  // expected string with a NUL states its length, because a C string would end there.
  const Case cases[] = {
      {"simple escapes", R"(s = "a\tb\n\"q\" \\ \? \'";)", {{1, "a\tb\n\"q\" \\ ? '"}}},
      {"octal", R"(s = "\101\60";)", {{1, "A0"}}},
      {"octal takes 0-7 only", R"(s = "\08";)", {{1, std::string("\0" "8", 2)}}},
      {"octal three digits at most", R"(s = "\1011";)", {{1, "A1"}}},
      {"hex", R"(s = "\x41\x4a!";)", {{1, "AJ!"}}},
      {"hex without digit keeps x", R"(s = "\xg";)", {{1, "xg"}}},
      {"\\u in a UTF-8 file", "s = \"\\u00e9 \xC3\xA9\";", {{1, "\xC3\xA9 \xC3\xA9"}}},
      {"\\U", R"(s = "\U00000041";)", {{1, "A"}}},
      {"unknown escape keeps its character", R"(s = "\d\q";)", {{1, "dq"}}},
      {"trigraphs are not replaced", "s = \"a?\?/b\";", {{1, "a?\?/b"}}},
      {"backslash at the line end continues", "s = \"One\\\nTwo\";", {{2, "OneTwo"}}},
      {"unclosed literal ends at the line", "s = \"abc\nt = 1;", {{1, "abc"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanC(c.text), c.found) << c.name;
}

TEST(CPPScanner, LiteralsAndCode) {
  // The quote in '"' must not open a string, or the code after it would be reported as text. FOOR
  // is one identifier, so its R starts no raw string and the parentheses stay in the text. A #
  // starts a directive only when it comes first on its line.
  const Case cases[] = {
      {"adjacent literals", R"(s = "One" "Two";)", {{1, "OneTwo"}}},
      {"adjacent over lines", "s = \"One\"\n    \"Two\";", {{2, "OneTwo"}}},
      {"adjacent with a comment between", "s = \"A\" /* x */ \"B\";", {{1, "AB"}}},
      {"prefixes", "a = L\"w\"; b = u8\"u\"; c = U\"U\" u\"u\";", {{1, "w"}, {1, "u"}, {1, "Uu"}}},
      {"character literal with a quote", "if (c == '\"') s = \"x\";", {{1, "x"}}},
      {"escaped quote in a character literal", "c = '\\''; s = \"x\";", {{1, "x"}}},
      {"digit separators", "n = 1'000'000; s = \"x\"; c = 'y';", {{1, "x"}}},
      {"hex float", "d = 0x1p-3; s = \"x\";", {{1, "x"}}},
      {"raw string", R"--(s = R"(a\d"b)";)--", {{1, "a\\d\"b"}}},
      {"raw string with a delimiter", R"--(s = R"xy(a)"b)xy";)--", {{1, "a)\"b"}}},
      {"raw string over lines", "s = R\"(one\n  two)\";", {{2, "one\n  two"}}},
      {"raw prefix only as a token", "s = FOOR\"(x)\";", {{1, "(x)"}}},
      {"encoded raw string", "s = u8R\"(a\\n)\";", {{1, "a\\n"}}},
      {"raw string open at the end", "s = R\"(one\ntwo", {{2, "one\ntwo"}}},
      {"#include is a file name", "#include \"x.h\"\n#  include \"y.h\"\n%:include \"z.h\"\n", {}},
      {"other directives keep their texts", "#define T \"text\"\n#pragma message(\"m\")", {{1, "text"}, {2, "m"}}},
      {"# not first on its line", "s = \"a\"; #include \"b\"", {{1, "a"}, {1, "b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanC(c.text), c.found) << c.name;
}

TEST(CPPScanner, Comments) {
  const Case cases[] = {
      {"block comment", "/* \"no\" */ s = \"yes\";", {{1, "yes"}}},
      {"block comment over lines", "/* \"no\"\n \"no\" */ s = \"yes\";", {{2, "yes"}}},
      {"line comment", "s = \"yes\"; // \"no\"", {{1, "yes"}}},
      {"comment markers inside a string", R"(s = "a // b /* c";)", {{1, "a // b /* c"}}},
      {"line comment continued by a backslash", "// note \\\n \"no\"\ns = \"yes\";", {{3, "yes"}}},
      {"block comment open at the end", "s = \"a\"; /* \"no\"", {{1, "a"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanC(c.text), c.found) << c.name;
}

TEST(CPPScanner, FunctionsTestAfterAnyNonIdentifierCharacter) {
  ScanSettings s;
  // With allButTagged off, the listed function decides; attr and xtr end in tr but are other
  // identifiers.
  s.functions = {"tr"};
  s.allButTagged = false;
  s.caseSensitive = true;
  const Case cases[] = {
      {"qualified", "QObject::tr(\"a\");", {{1, "a"}}},
      {"after =", "x=tr(\"b\");", {{1, "b"}}},
      {"after ,", "f(1,tr(\"c\"));", {{1, "c"}}},
      {"inside an identifier", "attr(\"d\"); xtr(\"e\");", {}},
      {"case-sensitive", "TR(\"f\");", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanC(c.text, s), c.found) << c.name;
}

TEST(CPPScanner, LineReadAheadPassesItsOwnTests) {
  ScanSettings s;
  s.functions = {"tr"};
  s.allButTagged = false;
  s.caseSensitive = true;
  // Line 2 is read to look for an adjacent literal; it starts with none, and must still be
  // taken (line 2) or left (line 4) by its own function test.
  EXPECT_EQ(ScanC("a = tr(\"One\");\nb = tr(\"Two\");\nc = tr(\"Three\")\n;d = \"no\";", s),
            (std::vector<Found>{{1, "One"}, {2, "Two"}, {3, "Three"}}));
  ScanSettings tagged;
  tagged.allButTagged = false;
  tagged.noTags = false;
  tagged.tags = {"vxpd"};
  EXPECT_EQ(ScanC("a = \"One\"; // vxpd\nb = \"Two\"; // vxpd\nc = \"Three\";", tagged),
            (std::vector<Found>{{1, "One"}, {2, "Two"}}));
}

TEST(CPPScanner, ShiftJisTrailBackslash) {
  ScanTempDir dir;
  // 0x95 0x5C is one character (whose trail byte is a backslash) in code page 932.
  const std::string text = "s = \"\x95\x5C\";\n// \x95\x5C\nt = \"x\";\n";
  const int saved = platform::CodePage::SystemAnsiCodePage();
  platform::CodePage::SetSystemAnsiCodePage(932);
  TCPPScanner scanner;
  std::vector<Found> found;
  // The code page outlives this test, so it is put back on both paths, also when the scan throws.
  try {
    found = testing::ScanText(scanner, dir.Put("sjis.c", text), {});
  } catch (...) {
    platform::CodePage::SetSystemAnsiCodePage(saved);
    throw;
  }
  platform::CodePage::SetSystemAnsiCodePage(saved);
  EXPECT_EQ(found, (std::vector<Found>{{1, "\x95\x5C"}, {3, "x"}}));
  EXPECT_EQ(scanner.StringCodePage(), 0);
}

TEST(CPPScanner, UnicodeEscapeBeyondTheFileCodePage) {
  // A 1252 file: \u4e2d has no byte there, so the string is UTF-8, and says so.
  ScanTempDir dir;
  TCPPScanner scanner;
  std::vector<std::pair<AnsiString, int>> found;
  scanner.SetFileName(dir.Put("a.c", "s = \"\xE9\\u4e2d\"; t = \"\xE9\\u00e9\";"));
  scanner.SetAllButTagged(true);
  // The code page can differ from string to string, so it is asked for inside the callback: 65001
  // for the first, 0 for the second, whose escape fits the file's code page as the byte E9.
  scanner.SetOnString([&](TCustomScanner& sender, const AnsiString& str, const std::string&) {
    found.emplace_back(str, sender.StringCodePage());
  });
  scanner.Open();
  scanner.Scan();
  EXPECT_EQ(found, (std::vector<std::pair<AnsiString, int>>{{"\xC3\xA9\xE4\xB8\xAD", 65001}, {"\xE9\xE9", 0}}));
}

}  // namespace
}  // namespace pd
