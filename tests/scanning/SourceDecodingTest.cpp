/*
 * Checks how the bytes of a source file become text with a code page number, and how double-byte
 * characters affect the search for a final backslash. The functions are called directly, except in
 * the last test, which reads a file through a scanner.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "scanning/DelphiScanner.h"
#include "scanning/SourceDecoding.h"
#include "ScanResults.h"

namespace pd {
namespace {

TEST(SourceDecoding, MarksAndDetection) {
  // Code page 65001 is UTF-8, and UTF-16 input is converted to it: E9 00 becomes C3 A9. Plain
  // ASCII yields 0 unless a mark comes before it.
  struct Case {
    const char* name;
    std::string bytes;
    AnsiString text;
    int codePage;
  } const cases[] = {
      {"UTF-8 mark dropped", "\xEF\xBB\xBFs = \"\xC3\xA9\"", "s = \"\xC3\xA9\"", 65001},
      {"UTF-8 mark, ASCII only", "\xEF\xBB\xBFx", "x", 65001},
      {"UTF-16 LE", std::string("\xFF\xFEx\0\xE9\0", 6), "x\xC3\xA9", 65001},
      {"UTF-16 BE", std::string("\xFE\xFF\0x\0\xE9", 6), "x\xC3\xA9", 65001},
      {"valid UTF-8 without mark", "\xC3\xA9", "\xC3\xA9", 65001},
      {"ASCII", "abc", "abc", 0},
      {"invalid UTF-8: system code page", "\xE9t\xE9", "\xE9t\xE9", 0},
      {"NUL bytes stay", std::string("a\0b", 3), std::string("a\0b", 3), 0},
      {"empty", "", "", 0},
  };
  for (const auto& c : cases) {
    const TDecodedSource d = DecodeSourceBytes(c.bytes);
    EXPECT_EQ(d.Text, c.text) << c.name;
    EXPECT_EQ(d.CodePage, c.codePage) << c.name;
  }
}

TEST(SourceDecoding, DoubleByteCodePages) {
  EXPECT_TRUE(IsLeadByte(932, 0x95));
  EXPECT_FALSE(IsLeadByte(932, 0xA5));  // half-width katakana
  EXPECT_TRUE(IsLeadByte(936, 0xA5));
  EXPECT_FALSE(IsLeadByte(1252, 0x95));
  // In code page 932 the byte 95 leads a pair, so the 5C after it is half a character. In 1252 the
  // same 5C is a real backslash.
  EXPECT_FALSE(EndsWithBackslash("// \x95\x5C", 932));
  EXPECT_TRUE(EndsWithBackslash("// \x95\x5C\\", 932));
  EXPECT_TRUE(EndsWithBackslash("// \x95\x5C", 1252));
}

TEST(SourceDecoding, DelphiScannerTakesTheMark) {
  testing::ScanTempDir dir;
  TDelphiScanner scanner;
  EXPECT_EQ(testing::ScanText(scanner, dir.Put("u.pas", "\xEF\xBB\xBFs := '\xC3\xA9';"), {}),
            (std::vector<testing::Found>{{1, "\xC3\xA9"}}));
  EXPECT_EQ(scanner.CodePage(), 65001);
}

}  // namespace
}  // namespace pd
