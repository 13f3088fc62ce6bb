#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace pd::platform {
namespace {

using namespace CodePage;

// Restores the ANSI code page setting a test changed.
class AnsiCodePageGuard {
 public:
  AnsiCodePageGuard() : saved_(SystemAnsiCodePage()) {}
  ~AnsiCodePageGuard() { SetSystemAnsiCodePage(saved_); }

 private:
  int saved_;
};

struct Sample {
  int codePage;
  std::u16string wide;
  std::string bytes;
};

// Byte values as the Windows code pages have them.
const Sample kSamples[] = {
    {1252, u"Gr\u00f6\u00dfe \u20ac\u0178", "Gr\xf6\xdf" "e \x80\x9f"},
    {1250, u"\u0141\u00f3d\u017a", "\xa3\xf3" "d\x9f"},
    {1251, u"\u041f\u0440\u0438\u0432\u0435\u0442", "\xcf\xf0\xe8\xe2\xe5\xf2"},
    {1253, u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", "\xc5\xeb\xeb\xdc\xe4\xe1"},
    {1254, u"\u0130\u011fd\u0131r", "\xdd\xf0" "d\xfdr"},
    {1255, u"\u05e9\u05dc\u05d5\u05dd", "\xf9\xec\xe5\xed"},
    {1256, u"\u0645\u0631\u062d\u0628\u0627", "\xe3\xd1\xcd\xc8\xc7"},
    {1257, u"\u0104\u017euolas", "\xc0\xfe" "uolas"},
    {874, u"\u0e44\u0e17\u0e22", "\xe4\xb7\xc2"},
    {932, u"\u65e5\u672c\u8a9e\u2460", "\x93\xfa\x96\x7b\x8c\xea\x87\x40"},
    {936, u"\u4e2d\u6587", "\xd6\xd0\xce\xc4"},
    {949, u"\ud55c\uad6d\uc5b4\ub620", "\xc7\xd1\xb1\xb9\xbe\xee\x8c\x63"},  // U+B620 only in the unified Hangul code
    {950, u"\u4e2d\u6587", "\xa4\xa4\xa4\xe5"},
    {1258, u"Vi\u00ea\u0323t", "Vi\xea\xf2t"},
    {65001, u"\u20ac\U0001F600", "\xe2\x82\xac\xf0\x9f\x98\x80"},
};

TEST(CodePage, ConvertsBothWaysInEveryWindowsCodePage) {
  for (const auto& s : kSamples) {
    EXPECT_EQ(FromWide(s.wide, s.codePage), s.bytes) << s.codePage;
    EXPECT_EQ(ToWide(s.bytes, s.codePage), s.wide) << s.codePage;
    // The ASCII fast path and the converter must agree when both are in one text.
    EXPECT_EQ(FromWide(u"abc " + s.wide + u" xyz", s.codePage), "abc " + s.bytes + " xyz") << s.codePage;
  }
}

TEST(CodePage, EmptyInEmptyOut) {
  for (const int cp : {0, 1252, 932, 65001}) {
    EXPECT_EQ(FromWide(u"", cp), "");
    EXPECT_EQ(ToWide("", cp), u"");
  }
  EXPECT_EQ(WideToUtf8(u""), "");
  EXPECT_EQ(Utf8ToWide(""), u"");
}

TEST(CodePage, AsciiAndControlCharactersPassUnchanged) {
  std::u16string wide;
  std::string bytes;
  for (int c = 0; c < 128; ++c) {
    wide += static_cast<char16_t>(c);
    bytes += static_cast<char>(c);
  }
  for (const auto& s : kSamples) {
    EXPECT_EQ(FromWide(wide, s.codePage), bytes) << s.codePage;
    EXPECT_EQ(ToWide(bytes, s.codePage), wide) << s.codePage;
    // Also beside text that needs the converter.
    EXPECT_EQ(FromWide(s.wide + wide + s.wide, s.codePage), s.bytes + bytes + s.bytes) << s.codePage;
    EXPECT_EQ(ToWide(s.bytes + bytes + s.bytes, s.codePage), s.wide + wide + s.wide) << s.codePage;
  }
}

TEST(CodePage, EveryDefinedByteOfTheSingleBytePagesRoundTrips) {
  for (const int cp : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::u16string wide = ToWide(all, cp);
    ASSERT_EQ(wide.size(), 256u) << cp;
    for (int b = 0; b < 256; ++b) {
      if (wide[b] == 0xFFFD) continue;  // undefined in this code page
      EXPECT_EQ(FromWide(wide.substr(b, 1), cp), all.substr(b, 1)) << cp << " byte " << b;
    }
    EXPECT_EQ(ToWide(all.substr(0x80, 0x80), cp), wide.substr(0x80)) << cp;
  }
  EXPECT_EQ(ToWide("\x81\x8d", 1252), u"\u0081\u008d");  // as Windows reads the gaps of 1252
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  struct Case {
    int codePage;
    std::u16string wide;
    std::string bytes;
  } cases[] = {
      {1252, u"\u0416x\u65e5", "?x?"},       // Cyrillic and CJK in Western
      {1251, u"\u00e9\u20ac", "?\x88"},      // é has no place, the euro has
      {932, u"\u20ac\u0416", "?\x84\x47"},   // no euro in Shift-JIS, but Cyrillic
      {1250, u"a\u0101b", "a?b"},            // ā has no canonical equivalent in 1250
      {1252, u"\u212b", "\xc5"},             // ANGSTROM SIGN is canonically Å
      {1252, u"x\xd800y", "x?y"},            // a lone surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(FromWide(c.wide, c.codePage), c.bytes) << c.codePage;
}

TEST(CodePage, UndefinedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(ToWide("a\xff", 932), u"a\ufffd");          // no Shift-JIS byte
  EXPECT_EQ(ToWide("\x93", 932), u"\ufffd");            // a lead byte without its trail
  EXPECT_EQ(ToWide("a\xc3(", 65001), u"a\ufffd(");      // broken UTF-8
}

TEST(CodePage, VietnameseGoesOutDecomposed) {
  // windows-1258 holds tone marks as combining characters; precomposed letters are
  // written as their base letter (precomposed where the page has it) plus the marks.
  EXPECT_EQ(FromWide(u"Vi\u1ec7t Nam", 1258), "Vi\xea\xf2t Nam");
  EXPECT_EQ(FromWide(u"\u1ea0\u00c0", 1258), "A\xf2\xc0");
  EXPECT_EQ(ToWide("Vi\xea\xf2t", 1258), u"Vi\u00ea\u0323t");
  EXPECT_EQ(FromWide(u"\u0416", 1258), "?");
}

TEST(CodePage, WellFormedUtf8) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"Caf\xC3\xA9 \xE3\x83\x95\xE3\x82\xA9 \xF0\x9F\x98\x80", true},
      {"Caf\xE9", false},                  // code page 1252
      {"\xC3", false},                     // cut short
      {"\xC0\xAF", false},                 // overlong
      {"\xED\xA0\x80", false},            // a surrogate
      {"\xF4\x90\x80\x80", false},        // past U+10FFFF
      {"\xE3\x83", false},
      {std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePage::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(CodePage, Utf8Helpers) {
  EXPECT_EQ(WideToUtf8(u"Gr\u00f6\u00dfe"), "Gr\xc3\xb6\xc3\x9f" "e");
  EXPECT_EQ(WideToUtf8(u"a\xdc00" "b"), "a\xef\xbf\xbd" "b");  // lone surrogate
  EXPECT_EQ(Utf8ToWide("\xf0\x9f\x98\x80"), u"\U0001F600");
  EXPECT_EQ(ToUtf8("\xcf\xf0\xe8", 1251), "\xd0\x9f\xd1\x80\xd0\xb8");
  EXPECT_EQ(FromUtf8("\xd0\x9f\xd1\x80\xd0\xb8", 1251), "\xcf\xf0\xe8");
  EXPECT_EQ(ToUtf8("plain", 932), "plain");
  EXPECT_EQ(FromUtf8("\xe2\x82\xac", 1252), "\x80");
}

TEST(CodePage, EmbeddedNulsSurvive) {
  const std::u16string wide(u"\u00e4\0b", 3);
  const std::string bytes("\xe4\0b", 3);
  EXPECT_EQ(FromWide(wide, 1252), bytes);
  EXPECT_EQ(ToWide(bytes, 1252), wide);
}

TEST(CodePage, CodePageZeroFollowsTheAnsiSetting) {
  AnsiCodePageGuard guard;
  EXPECT_EQ(SystemAnsiCodePage(), 1252);
  EXPECT_EQ(FromWide(u"\u00e9", CP_ACP), "\xe9");
  SetSystemAnsiCodePage(1251);
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
  EXPECT_EQ(FromWide(u"\u0416", CP_ACP), "\xc6");
  EXPECT_EQ(ToWide("\xc6", CP_ACP), u"\u0416");
  SetSystemAnsiCodePage(0);  // back to the default
  EXPECT_EQ(SystemAnsiCodePage(), 1252);
}

TEST(CodePage, JohabIsNotInstalled) {
  EXPECT_FALSE(IsAvailable(1361));
  try {
    FromWide(u"\ud55c", 1361);
    FAIL() << "no exception";
  } catch (const ECodePageNotInstalled& e) {
    EXPECT_STREQ(e.what(), "Code page 1361 is not installed");
    EXPECT_EQ(e.CodePage(), 1361);
  }
  EXPECT_THROW(ToWide("a", 1361), EConvertError);
  EXPECT_THROW(ToWide("a", 12345), ECodePageNotInstalled);
}

TEST(CodePage, InstalledCodePagesListsTheConverters) {
  const std::vector<int> pages = InstalledCodePages();
  EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
  EXPECT_EQ(std::adjacent_find(pages.begin(), pages.end()), pages.end());
  for (const int cp : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001}) {
    EXPECT_NE(std::find(pages.begin(), pages.end(), cp), pages.end()) << cp;
    EXPECT_TRUE(IsAvailable(cp)) << cp;
  }
  for (const int cp : {1361, 1200, 1201})  // no Johab; UTF-16 is no 8-bit code page
    EXPECT_EQ(std::find(pages.begin(), pages.end(), cp), pages.end()) << cp;
  EXPECT_TRUE(IsAvailable(CP_ACP));
}

TEST(CodePage, ThreadsConvertIndependently) {
  // Converters are per thread; interleaved conversions in other code pages must not mix.
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        const Sample& s = kSamples[(t * 3 + i) % std::size(kSamples)];
        if (FromWide(s.wide, s.codePage) != s.bytes || ToWide(s.bytes, s.codePage) != s.wide) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << t;
}

TEST(CodePage, IsAscii) {
  EXPECT_TRUE(IsAscii(std::string_view("")));
  EXPECT_TRUE(IsAscii(std::string_view("abc\x7f")));
  EXPECT_FALSE(IsAscii(std::string_view("ab\x80")));
  EXPECT_TRUE(IsAscii(std::u16string_view(u"abc")));
  EXPECT_FALSE(IsAscii(std::u16string_view(u"a\u0100")));
}

}  // namespace
}  // namespace pd::platform
