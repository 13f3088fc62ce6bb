/*
 * Checks the generators that turn a native text into a test translation, the parameter strings
 * that describe them, and the language made from one. A table pairs each generator setting with
 * its exact output for ten natives; the output is then run through the format check and real
 * formatters. Random texts repeat those checks without fixed results, and the code-page test
 * compares encoded bytes. Throughout, format specifiers and hotkey markers must survive while the
 * text around them changes. The parameter tests turn strings into generators and back, including
 * an older form.
 */
#include "model/Test.h"

#include <gtest/gtest.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "editor/FormatCheck.h"
#include "model/Format.h"
#include "model/Language.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Copies the UTF-8 bytes into the plain string type that the code-page functions take.
std::string U8(std::u8string_view s) { return std::string(s.begin(), s.end()); }
WideString W(std::u8string_view s) { return cp::Utf8ToWide(U8(s)); }

// Tells which formatter reads a native and with it which arguments are fed in; sxNone texts are
// not formatted.
enum TSyntax { sxNone, sxPrintf, sxDelphi, sxBrace };

struct TNative {
  const char16_t* Text;
  TSyntax Syntax;
};

// The order matters: the texts in each row of kRows are matched to these by position.
const TNative kNatives[] = {
    {u"Open", sxNone},
    {u"&File", sxNone},
    {u"Load && Go", sxNone},
    {u"100%", sxNone},
    {u"%s: %-10.2f%% of %*d", sxPrintf},
    {u"%0:-10.2f for %1:s (%*d)", sxDelphi},
    {u"{0} file(s) in {1,number,#.##} s, it''s", sxBrace},
    {u"Cr\u00e8me br\u00fbl\u00e9e", sxNone},  // a 1252 accented word
    {u"\u30d5\u30a1\u30a4\u30eb(&F)", sxNone},  // a 932 native with its hotkey
    {u"", sxNone},
};
constexpr std::size_t kNativeCount = std::size(kNatives);

// One generator setting with its results. In Singlebyte strings (type 3) the five digits switch
// expansion, braces, alternate case, diacritics and upper case. Then come the fill character, the
// last character, six percentages and the code page. "Open" has 4 characters and the first
// percentage is 200, so 8 are added: seven "_" and an "X". With braces on, the two brackets count
// among the 8.
struct TRow {
  int Type;
  const char* Parameters;
  // One text per native. A native added without a text in each row would leave a null pointer
  // here, which W cannot read.
  const char8_t* Expected[kNativeCount];
};

// Every generator and option set, by its parameter string, and what it makes of each native.
const TRow kRows[] = {
    {0, "",
     {u8"Open", u8"&File", u8"Load && Go", u8"100%", u8"%s: %-10.2f%% of %*d", u8"%0:-10.2f for %1:s (%*d)",
      u8"{0} file(s) in {1,number,#.##} s, it''s", u8"Crème brûlée", u8"ファイル(&F)", u8""}},
    {1, ".",
     {u8"....", u8"&....", u8".....&&...", u8"...%", u8"%s..%-10.2f%% o..%*d", u8"%0:-10.2f.....%1:s..%*d.",
      u8"{0}............{1,number,#.##}......''.", u8"............", u8".....&..", u8""}},
    {1, "#",
     {u8"####", u8"&####", u8"#####&&###", u8"###%", u8"%s##%-10.2f%% o##%*d", u8"%0:-10.2f#####%1:s##%*d#",
      u8"{0}############{1,number,#.##}######''#", u8"############", u8"#####&##", u8""}},
    {2, "",
     {u8"O", u8"&F", u8"L&&", u8"1%", u8":%s%-10.2f%% o%*d", u8"f%0:-10.2f%1:s%*d", u8"f{0}{1,number,#.##}''s", u8"C",
      u8"&フ", u8""}},
    {2, "x",
     {u8"x", u8"&x", u8"x&&", u8"x%", u8"x%s%-10.2f%% o%*d", u8"x%0:-10.2f%1:s%*d", u8"x{0}{1,number,#.##}''s", u8"x",
      u8"&x", u8""}},
    {3, "10000_X200;100;70;50;30;20;1252",
     {u8"Open_______X", u8"&File_________X", u8"Load && Go_________X", u8"100_______X%",
      u8"%s: %-10.2f%% of %*d_____________X", u8"%0:-10.2f for %1:s (%*d)___________X",
      u8"{0} file(s) in {1,number,#.##} s, it''s__________X", u8"Crème brûlée_______X", u8"ファイル(&F)_______X", u8"X"}},
    {3, "11000_X200;100;70;50;30;20;1252",
     {u8"[Open_____X]", u8"[&File_______X]", u8"[Load && Go_______X]", u8"[100_____X]%",
      u8"[%s: %-10.2f%% of %*d___________X]", u8"[%0:-10.2f for %1:s (%*d)_________X]",
      u8"[{0} file(s) in {1,number,#.##} s, it''s________X]", u8"[Crème brûlée_____X]", u8"[ファイル(&F)_____X]", u8"[X]"}},
    {3, "00100_X200;100;70;50;30;20;1252",
     {u8"OpEn", u8"&FiLe", u8"LoAd && Go", u8"100%", u8"%s: %-10.2f%% oF %*d", u8"%0:-10.2f fOr %1:s (%*d)",
      u8"{0} fIlE(S) iN {1,number,#.##} s, It''S", u8"CrÈmE BrÛlÉe", u8"ファイル(&f)", u8""}},
    {3, "00001_X200;100;70;50;30;20;1252",
     {u8"OPEN", u8"&FILE", u8"LOAD && GO", u8"100%", u8"%s: %-10.2f%% oF %*d", u8"%0:-10.2f FOR %1:s (%*d)",
      u8"{0} FILE(S) IN {1,number,#.##} S, IT''S", u8"CRèME BRûLéE", u8"ファイル(&F)", u8""}},
    {3, "00010_X200;100;70;50;30;20;1252",
     {u8"Öpên", u8"&Fïlê", u8"Löäd && Gö", u8"100%", u8"%s: %-10.2f%% of %*d", u8"%0:-10.2f för %1:s (%*d)",
      u8"{0} fïlê(s) ïn {1,number,#.##} s, ït''s", u8"Crèmê brûléê", u8"ファイル(&F)", u8""}},
    {3, "00010_X200;100;70;50;30;20;1250",
     {u8"Öpęn", u8"&Fîlę", u8"Löäd && Gö", u8"100%", u8"%s: %-10.2f%% of %*d", u8"%0:-10.2f för %1:s (%*d)",
      u8"{0} fîlę(s) în {1,number,#.##} s, ît''s", u8"Crèmę brûléę", u8"ファイル(&F)", u8""}},
    {3, "00000_X200;100;70;50;30;20;1251",
     {u8"Опдн", u8"&Еилд", u8"Лоаг && Жо", u8"100%", u8"%s: %-10.2f%% oе %*d", u8"%0:-10.2f еос %1:s (%*d)",
      u8"{0} еилд(т) ин {1,number,#.##} т, иу''т", u8"Всèмд бсûлéд", u8"ファイル(&Е)", u8""}},
    {3, "00000_X200;100;70;50;30;20;1253",
     {u8"Οπεξ", u8"&Ζιμε", u8"Μοαδ && Ηο", u8"100%", u8"%s: %-10.2f%% oζ %*d", u8"%0:-10.2f ζος %1:s (%*d)",
      u8"{0} ζιμε(σ) ιξ {1,number,#.##} σ, ιτ''σ", u8"Γςèνε βςûμéε", u8"ファイル(&Ζ)", u8""}},
    {3, "11111_X200;100;70;50;30;20;1252",
     {u8"[ÖPÊN_____X]", u8"[&FÏLÊ_______X]", u8"[LÖÄD && GÖ_______X]", u8"[100_____X]%",
      u8"[%s: %-10.2f%% oF %*d___________X]", u8"[%0:-10.2f FÖR %1:s (%*d)_________X]",
      u8"[{0} FÏLÊ(S) ÏN {1,number,#.##} S, ÏT''S________X]", u8"[CRÈMÊ BRÛLÉÊ_____X]", u8"[ファイル(&F)_____X]", u8"[X]"}},
    {3, "00000_X200;100;70;50;30;20;1252",
     {u8"Open", u8"&File", u8"Load && Go", u8"100%", u8"%s: %-10.2f%% of %*d", u8"%0:-10.2f for %1:s (%*d)",
      u8"{0} file(s) in {1,number,#.##} s, it''s", u8"Crème brûlée", u8"ファイル(&F)", u8""}},
    {4, "932;1",
     {u8"Ｏｐｅｎ", u8"&Ｆｉｌｅ", u8"Ｌｏａｄ && Ｇｏ", u8"１００%", u8"%s： %-10.2f%% oｆ %*d", u8"%0:-10.2f ｆｏｒ %1:s （%*d）",
      u8"{0} ｆｉｌｅ（ｓ） ｉｎ {1,number,#.##} ｓ， ｉｔ''ｓ", u8"Ｃｒèｍｅ ｂｒûｌéｅ", u8"ファイル（&Ｆ）", u8""}},
    {4, "936;1",
     {u8"Ｏｐｅｎ", u8"&Ｆｉｌｅ", u8"Ｌｏａｄ　&&　Ｇｏ", u8"１００%", u8"%s：　%-10.2f%% oｆ　%*d", u8"%0:-10.2f　ｆｏｒ　%1:s　（%*d）",
      u8"{0}　ｆｉｌｅ（ｓ）　ｉｎ　{1,number,#.##}　ｓ，　ｉｔ''ｓ", u8"Ｃｒèｍｅ　ｂｒûｌéｅ", u8"ファイル（&Ｆ）", u8""}},
    {4, "949;1",
     {u8"Ｏｐｅｎ", u8"&Ｆｉｌｅ", u8"Ｌｏａｄ　&&　Ｇｏ", u8"１００%", u8"%s：　%-10.2f%% oｆ　%*d", u8"%0:-10.2f　ｆｏｒ　%1:s　（%*d）",
      u8"{0}　ｆｉｌｅ（ｓ）　ｉｎ　{1,number,#.##}　ｓ，　ｉｔ''ｓ", u8"Ｃｒèｍｅ　ｂｒûｌéｅ", u8"ファイル（&Ｆ）", u8""}},
    {4, "950;1",
     {u8"Ｏｐｅｎ", u8"&Ｆｉｌｅ", u8"Ｌｏａｄ　&&　Ｇｏ", u8"１００%", u8"%s：　%-10.2f%% oｆ　%*d", u8"%0:-10.2f　ｆｏｒ　%1:s　（%*d）",
      u8"{0}　ｆｉｌｅ（ｓ）　ｉｎ　{1,number,#.##}　ｓ﹐　ｉｔ''ｓ", u8"Ｃｒèｍｅ　ｂｒûｌéｅ", u8"ファイル（&Ｆ）", u8""}},
    {4, "932;0",
     {u8"Open", u8"&File", u8"Load && Go", u8"100%", u8"%s: %-10.2f%% of %*d", u8"%0:-10.2f for %1:s (%*d)",
      u8"{0} file(s) in {1,number,#.##} s, it''s", u8"Crème brûlée", u8"ファイル(&F)", u8""}},
    {5, "1255",
     {u8"מןהם", u8"&וטכה", u8"כמאד && זמ", u8"100%", u8"%s: %-10.2f%% oו %*d", u8"%0:-10.2f ומס %1:s (%*d)",
      u8"{0} וטכה(ע) טם {1,number,#.##} ע, טף''ע", u8"גסèלה בסûכéה", u8"ファイル(&ו)", u8""}},
    {5, "1256",
     {u8"دذإخ", u8"&ئةجإ", u8"جدءؤ && اد", u8"100%", u8"%s: %-10.2f%% oئ %*d", u8"%0:-10.2f ئدز %1:s (%*d)",
      u8"{0} ئةجإ(س) ةخ {1,number,#.##} س, ةش''س", u8"أزèحإ آزûجéإ", u8"ファイル(&ئ)", u8""}},
};

// The formatted native and test text, each made by the native's own formatter.
std::string Formatted(TSyntax syntax, const WideString& pattern) {
  const std::string p = cp::WideToUtf8(pattern);
  switch (syntax) {
    case sxPrintf: {
      char buffer[512];
      // The "*" takes 3 as its width and 7 is the number, which gives "  7" at the end.
      const int n = std::snprintf(buffer, sizeof buffer, p.c_str(), "disk", 12.5, 3, 7);
      EXPECT_GE(n, 0) << p;
      return n < 0 ? std::string() : std::string(buffer);
    }
    // "%0:" and "%1:" pick 2.5 and "tea" by index; "%*d" goes on from there with width 4 and value
    // 3.
    case sxDelphi: return Format(p, {2.5, "tea", 4, 3});
    case sxBrace: {
      UErrorCode status = U_ZERO_ERROR;
      // The length is passed along because the pattern is a counted string; ICU copies the units
      // into its own string.
      const icu::UnicodeString u(reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.size()));
      icu::MessageFormat format(u, icu::Locale::getUS(), status);
      EXPECT_TRUE(U_SUCCESS(status)) << p << ": " << u_errorName(status);
      // Argument 0 fills {0} and argument 1 the number pattern, where 2.5 stays "2.5".
      const icu::Formattable args[] = {icu::Formattable(int32_t{3}), icu::Formattable(2.5)};
      icu::UnicodeString out;
      icu::FieldPosition pos;
      format.format(args, 2, out, pos, status);
      EXPECT_TRUE(U_SUCCESS(status)) << p << ": " << u_errorName(status);
      std::string s;
      out.toUTF8String(s);
      return s;
    }
    default: return p;
  }
}

// What the arguments turn into in each syntax: every one must appear in the test text too.
std::vector<std::string> ArgumentTexts(TSyntax syntax) {
  switch (syntax) {
    // The middle text shows that the padding to width 10 and the doubled percent sign behind it
    // both survived.
    case sxPrintf: return {"disk", "12.50     %", "  7"};
    case sxDelphi: return {"2.50      ", "tea", "   3"};
    // The apostrophe comes from the doubled one in the pattern; a single one would begin quoted
    // text and vanish.
    case sxBrace: return {"3", "2.5", "'"};
    default: return {};
  }
}

// The hotkey markers of a text: each "&" not doubled and not last.
std::vector<std::size_t> Accelerators(std::u16string_view s) {
  std::vector<std::size_t> found;
  // Stops one short of the end, since an "&" with nothing after it marks no hotkey.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != u'&') continue;
    // Steps over the second half of a doubled "&", which would otherwise count as a marker: "Load
    // && Go" yields nothing and "&File" yields position 0.
    if (s[i + 1] == u'&') ++i;
    else found.push_back(i);
  }
  return found;
}

// Says whether hotkey markers must stay at the same position. Minimum drops text in front of them,
// and an opening brace moves them by one.
bool KeepsLength(const TVxTest& test) {
  if (test.TestType() == vxttMinimum) return false;
  if (test.TestType() != vxttSinglebyte) return true;
  // The cast is valid because the line above has let through Singlebyte generators alone.
  const auto& s = static_cast<const TVxSinglebyteTest&>(test);
  return !s.Has(vxsoExpand) && !s.Has(vxsoBraces);
}

TEST(TestGeneratorTable, EveryGeneratorAndNative) {
  for (const TRow& row : kRows) {
    const auto test = TestFromParameters(row.Type, row.Parameters);
    ASSERT_EQ(test->TestType(), row.Type);
    // Generators that report code page 0 are compared in 1252.
    const int codePage = test->CodePage() ? test->CodePage() : 1252;
    for (std::size_t k = 0; k < kNativeCount; ++k) {
      const TNative& native = kNatives[k];
      const std::u16string_view text = native.Text;
      const WideString out = test->Transform(text);
      SCOPED_TRACE(std::to_string(row.Type) + ":" + row.Parameters + " on \"" + cp::WideToUtf8(text) + "\" gave \"" +
                   cp::WideToUtf8(out) + "\"");
      EXPECT_EQ(out, W(row.Expected[k]));
      // The same bytes in the generator's code page, where it holds the native.
      const std::string nativeBytes = cp::FromWide(text, codePage);
      // Holds when the native survives the trip to bytes and back. The Japanese text does not in
      // 1252, and a comparison of its bytes would prove nothing.
      if (cp::ToWide(nativeBytes, codePage) == text) {
        EXPECT_EQ(cp::FromWide(out, codePage), cp::FromWide(W(row.Expected[k]), codePage));
      }
      for (int applicationType : {1, 5}) {
        // The native is first checked against itself. If the check already objects to that, the
        // result for the test text says nothing about the generator.
        if (!CheckFormat(text, text, true, applicationType, "Test").Failed()) {
          EXPECT_FALSE(CheckFormat(text, out, true, applicationType, "Test").Failed()) << applicationType;
        }
      }
      if (native.Syntax != sxNone) {
        const std::string formatted = Formatted(native.Syntax, out);
        // An argument lost or reordered by the generator would be missing from the formatted text
        // or padded differently.
        for (const std::string& argument : ArgumentTexts(native.Syntax))
          EXPECT_NE(formatted.find(argument), std::string::npos) << formatted << " lacks " << argument;
      }
      const auto nativeKeys = Accelerators(text), outKeys = Accelerators(out);
      EXPECT_EQ(nativeKeys.size(), outKeys.size());
      // The number of markers must match for all generators, their positions just where the text
      // is not shortened or shifted.
      if (KeepsLength(*test)) {
        EXPECT_EQ(nativeKeys, outKeys);
      }
    }
  }
}

// Counts characters and not units: a low surrogate directly after a high one is skipped, so "a"
// with one emoji is three units but 2. An unpaired surrogate counts as one.
std::size_t CodePoints(std::u16string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(i > 0 && s[i] >= 0xDC00 && s[i] <= 0xDFFF && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF)) ++n;
  return n;
}

bool Formats(const WideString& text) {
  try {
    // Mixed argument types, so that some random texts format and others fail on a type or a
    // missing argument.
    Format(cp::WideToUtf8(text), {7, "tea", 2.5, 3, 4});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Parses(const WideString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString u(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
  // Building the format parses the pattern; no arguments are needed to learn whether it is valid.
  icu::MessageFormat format(u, icu::Locale::getUS(), status);
  return U_SUCCESS(status);
}

// Random texts of specifier and hotkey pieces: every generator keeps what the checks and
// the formats read, whatever the mix.
TEST(TestGeneratorTable, RandomTextsKeepTheirSpecifiersAndHotkeys) {
  // Holds whole specifiers as well as loose parts. Joined at random, "%" and "1" or "{" and "a"
  // give the cut and half-open forms that are hard to list by hand.
  static const char16_t* const kPieces[] = {u"a", u"Z", u" ", u"&", u"&&", u"%", u"%%", u"%d", u"%1:s", u"%-5.2f",
                                            u"%*d", u"{", u"}", u"{0}", u"{1,number}", u"'", u"''", u".", u"...",
                                            u"\u00e9", u"\u30d5", u"\U0001F600", u"1", u"(", u"$"};
  std::vector<std::unique_ptr<TVxTest>> tests;
  // Uses the same settings as the fixed table, so a row added there is tried on random texts too.
  for (const TRow& row : kRows) tests.push_back(TestFromParameters(row.Type, row.Parameters));
  std::mt19937 rng(11);
  for (int n = 0; n < 3000; ++n) {
    WideString text;
    // From 0 to 11 pieces, so the empty text occurs as well.
    const int count = static_cast<int>(rng() % 12);
    for (int k = 0; k < count; ++k) text += kPieces[rng() % std::size(kPieces)];
    for (const auto& test : tests) {
      const WideString out = test->Transform(text);
      // Names the generator by its parameter string, enough to build the same one again from a
      // failure message.
      SCOPED_TRACE(TestToParameters(*test) + " on \"" + cp::WideToUtf8(text) + "\" gave \"" + cp::WideToUtf8(out) + "\"");
      for (int applicationType : {1, 5}) {
        if (!CheckFormat(text, text, true, applicationType, "Test").Failed()) {
          EXPECT_FALSE(CheckFormat(text, out, true, applicationType, "Test").Failed()) << applicationType;
        }
      }
      EXPECT_EQ(Accelerators(text).size(), Accelerators(out).size());
      // Cover puts one character in place of one, so the count must hold even where a surrogate
      // pair becomes a single unit.
      if (test->TestType() == vxttCover) {
        EXPECT_EQ(CodePoints(out), CodePoints(text));
      }
      // What formats as a Delphi or a message format still does.
      if (Formats(text)) {
        EXPECT_TRUE(Formats(out));
      }
      if (Parses(text)) {
        EXPECT_TRUE(Parses(out));
      }
    }
  }
}

// The code-page tables, checked as the bytes each character turns into in its code page.
TEST(TestGeneratorTable, CodePageBytes) {
  // Transforms one character and encodes the result in the generator's own code page, which makes
  // the expected values simple sums on the character code.
  auto bytesOf = [](const TVxTest& test, char c) {
    return cp::FromWide(test.Transform(std::u16string(1, static_cast<char16_t>(c))), test.CodePage());
  };
  auto b = [](int x) { return std::string(1, static_cast<char>(x)); };
  auto bb = [](int x, int y) { return std::string{static_cast<char>(x), static_cast<char>(y)}; };
  const TVxSinglebyteTest cyrillic(1251, 0), greek(1253, 0);
  for (char c = 'A'; c <= 'Z'; ++c) {
    // "A" is 65, and 65 + 127 = 192, or 0xC0, where the Cyrillic capitals of 1251 begin. The small
    // letters use the same offset from 97 and begin at 0xE0.
    EXPECT_EQ(bytesOf(cyrillic, c), b(c + 127)) << c;
    // R + 128 is not a character of windows-1253.
    EXPECT_EQ(bytesOf(greek, c), b(c == 'R' ? 0xD1 : c + 128)) << c;
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_EQ(bytesOf(cyrillic, c), b(c + 127)) << c;
    EXPECT_EQ(bytesOf(greek, c), b(c + 128)) << c;
  }
  const TVxSinglebyteTest western(1252, vxsoDiacritics), eastern(1250, vxsoDiacritics);
  const std::string vowels = "AEIOUYaeiouy";
  // Both byte lists run in the order of the vowels string. The code pages differ for I, U and Y in
  // both cases: 1252 has 0x9F for "Y" where 1250 has 0xDD.
  const int westernBytes[] = {0xC4, 0xCA, 0xCF, 0xD6, 0xDC, 0x9F, 0xE4, 0xEA, 0xEF, 0xF6, 0xFC, 0xFF};
  const int easternBytes[] = {0xC4, 0xCA, 0xCE, 0xD6, 0xDA, 0xDD, 0xE4, 0xEA, 0xEE, 0xF6, 0xFA, 0xFD};
  for (std::size_t i = 0; i < vowels.size(); ++i) {
    EXPECT_EQ(bytesOf(western, vowels[i]), b(westernBytes[i]));
    EXPECT_EQ(bytesOf(eastern, vowels[i]), b(easternBytes[i]));
  }
  EXPECT_EQ(bytesOf(western, 'B'), "B");
  // Diacritics are asked for, but this code page has no replacement for the letter, so it stays
  // plain.
  EXPECT_EQ(bytesOf(TVxSinglebyteTest(1254, vxsoDiacritics), 'A'), "A");

  const TVxMultibyteTest japanese(932), chinese(936), korean(949), taiwan(950);
  for (char c = '0'; c <= '9'; ++c) {
    // For "0" this is 48 + 31 = 0x4F after the lead byte 0x82.
    EXPECT_EQ(bytesOf(japanese, c), bb(0x82, c + 31));
    EXPECT_EQ(bytesOf(taiwan, c), bb(0xA2, c + 127));
  }
  for (char c = 'A'; c <= 'Z'; ++c) {
    EXPECT_EQ(bytesOf(japanese, c), bb(0x82, c + 31));
    EXPECT_EQ(bytesOf(taiwan, c), bb(0xA2, c + 142));
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    // The offset is 32 here and 31 for capitals: small letters begin at 0x81, so "a" is 97 + 32 =
    // 129.
    EXPECT_EQ(bytesOf(japanese, c), bb(0x82, c + 32));
    // "v" gives 118 + 136 = 254, the last second byte in this row. The letters from "w" on
    // continue under lead byte 0xA3 at 0x40.
    EXPECT_EQ(bytesOf(taiwan, c), c <= 'v' ? bb(0xA2, c + 136) : bb(0xA3, 0x40 + (c - 'w')));
  }
  // 936 and 949: printable characters (but those kept for formats) go to A3, c + 128.
  for (char c = 0x21; c <= 0x7E; ++c) {
    // These characters carry specifiers, hotkeys or quoting and stay in their narrow form.
    if (c == '%' || c == '&' || c == '{' || c == '}' || c == '\'') continue;
    EXPECT_EQ(bytesOf(chinese, c), bb(0xA3, c + 128)) << c;
    EXPECT_EQ(bytesOf(korean, c), bb(0xA3, c + 128)) << c;
  }
  EXPECT_EQ(bytesOf(chinese, ' '), bb(0xA1, 0xA1));
  // The Japanese generator leaves the space narrow, whereas the Chinese and Korean ones widen it.
  EXPECT_EQ(bytesOf(japanese, ' '), " ");
  const struct {
    char c;
    // The 932 bytes share the lead byte 0x81, so one number is enough; in 950 the lead byte
    // changes between entries and both are listed.
    int sjis, big5a, big5b;
  } punctuation[] = {{'!', 0x49, 0xA1, 0x54}, {'"', 0x8D, 0xA1, 0xA7}, {'#', 0x94, 0xA1, 0xAD}, {'$', 0x90, 0xA2, 0x43},
                     {'(', 0x69, 0xA1, 0x5D}, {')', 0x6A, 0xA1, 0x5E}, {'*', 0x96, 0xA1, 0xAF}, {'+', 0x7B, 0xA1, 0xCF},
                     {',', 0x43, 0xA1, 0x4D}, {'-', 0x7C, 0xA1, 0xDF}, {'.', 0x44, 0xA1, 0x4F}, {'/', 0x5E, 0xA2, 0x41},
                     {':', 0x46, 0xA1, 0x47}, {';', 0x47, 0xA1, 0x46}, {'<', 0x71, 0xA1, 0xD5}, {'=', 0x81, 0xA1, 0xD7},
                     {'>', 0x72, 0xA1, 0xD6}, {'?', 0x48, 0xA1, 0x48}, {'@', 0x97, 0xA2, 0x4E}, {'[', 0x6D, 0xA1, 0xA3},
                     {'\\', 0x5F, 0xA2, 0x42}, {']', 0x6E, 0xA1, 0xA4}, {'^', 0x4F, 0xA1, 0x6F}, {'_', 0x51, 0xA1, 0xC5},
                     {'`', 0x4D, 0xA1, 0x42}, {'|', 0x62, 0xA1, 0x55}, {'~', 0x60, 0xA1, 0x5C}};
  for (const auto& p : punctuation) {
    EXPECT_EQ(bytesOf(japanese, p.c), bb(0x81, p.sjis)) << p.c;
    EXPECT_EQ(bytesOf(taiwan, p.c), bb(p.big5a, p.big5b)) << p.c;
  }
  EXPECT_EQ(bytesOf(taiwan, ' '), bb(0xA1, 0x40));

  const TVxBidirectionalTest hebrew(1255), arabic(1256);
  for (char c = 'a'; c <= 'z'; ++c) {
    // "a" gives 97 + 127 = 224, and "A" below gives 65 + 159 = 224 as well: both cases map to one
    // letter, as Hebrew has no capitals.
    EXPECT_EQ(bytesOf(hebrew, c), b(c + 127));
    // w + 96 is the multiplication sign: a letter instead.
    EXPECT_EQ(bytesOf(arabic, c), b(c == 'w' ? 0xDB : c + 96));
  }
  for (char c = 'A'; c <= 'Z'; ++c) {
    EXPECT_EQ(bytesOf(hebrew, c), b(c + 159));
    // "W" gives 87 + 128 = 215, the same sign that "w" would reach, so it gets the same
    // substitute.
    EXPECT_EQ(bytesOf(arabic, c), b(c == 'W' ? 0xDB : c + 128));
  }
  // With a code page that has no right-to-left letters the text is left alone.
  EXPECT_EQ(bytesOf(TVxBidirectionalTest(1252), 'a'), "a");
}

// Bytes of another code page are never copied: the 1252 accented word stays itself in 932.
TEST(TestGeneratorTable, CharactersNotBytes) {
  const WideString out = TVxMultibyteTest(932).Transform(u"caf\u00e9 ok");
  EXPECT_EQ(out, u"\uff43\uff41\uff46\u00e9 \uff4f\uff4b");
  // The accented letter is changed to upper case as a character, and the "t" between takes the
  // lower-case turn.
  EXPECT_EQ(TVxSinglebyteTest(1252, vxsoAlternateCase).Transform(u"\u00e9t\u00e9"), u"\u00c9t\u00c9");
}

TEST(TestGenerator, EdgeCases) {
  // The space takes a turn too: "w" is at position 6, an even one, and becomes a capital.
  EXPECT_EQ(TVxSinglebyteTest(1252, vxsoAlternateCase).Transform(u"hello world"), u"HeLlO WoRlD");
  EXPECT_EQ(cp::FromWide(TVxSinglebyteTest(1251, 0).Transform(u"Abc"), 1251), "\xC0\xE1\xE2");
  const TVxSinglebyteTest expand(1252, vxsoExpand);
  const WideString sixty(60, u'a');
  // Sixty characters fall under the last percentage, 20, so 12 are added: eleven "_" and the "X".
  EXPECT_EQ(expand.Transform(sixty), sixty + WideString(11, u'_') + u"X");
  // One character at 200 percent gains two.
  EXPECT_EQ(expand.Transform(u"a"), u"a_X");
  EXPECT_EQ(cp::FromWide(TVxMultibyteTest(936).Transform(u"A1 "), 936), "\xA3\xC1\xA3\xB1\xA1\xA1");
  EXPECT_EQ(cp::FromWide(TVxMultibyteTest(950).Transform(u"wxyz"), 950), "\xA3\x40\xA3\x41\xA3\x42\xA3\x43");
  // A lone "&" stays; a specifier cut by the end is not completed by what is appended.
  EXPECT_EQ(TVxMinimumTest().Transform(u"&"), u"&");
  EXPECT_EQ(TVxMinimumTest().Transform(u"OK"), u"O");
  // The filler goes in front of the "&". Behind it, the first "_" would turn the lone sign into a
  // hotkey marker. Six characters at 100 percent give six more.
  EXPECT_EQ(expand.Transform(u"Save &"), u"Save _____X&");
  // The unfinished specifier stays last for the same reason; eight characters gain eight.
  EXPECT_EQ(expand.Transform(u"Done %-1"), u"Done _______X%-1");
  // Minimum keeps every specifier in order, the Delphi and printf forms with arguments.
  EXPECT_EQ(TVxMinimumTest().Transform(u"%1$-10.2ls and %d items"), u"a%1$-10.2ls%d");
  EXPECT_EQ(TVxCoverTest(u'.').Transform(u"Open..."), u".......");
  // A brace that never closes is read up to the next "}", as the format check reads it.
  EXPECT_EQ(TVxMultibyteTest(932).Transform(u"{5,ab{55}0"), u"{5,ab{55}\uff10");
  // Unclosed braces stay as they are, read in one pass.
  const WideString braces = WideString(50000, u'{') + u"a}";
  EXPECT_EQ(TVxCoverTest(u'.').Transform(braces), braces);
  // A character outside the basic plane is one character; a lone surrogate is one too.
  EXPECT_EQ(TVxCoverTest(u'.').Transform(u"a\U0001F600b\xD800"), u"....");
  // A cover other than a dot shows that the closing "..." is kept and just the four letters are
  // replaced.
  EXPECT_EQ(TVxCoverTest(u'#').Transform(u"Open..."), u"####...");
}

TEST(TestGenerator, ExpandBounded) {
  TVxSinglebyteTest test(1252, vxsoExpand);
  // The percentages are public fields, so Transform has to limit them itself: at most 1000 percent
  // of two characters is 20.
  test.ExpandPercents.fill(1000000000);
  EXPECT_EQ(test.Transform(u"ab").size(), 2u + 20u);
  const auto read = TestFromParameters(vxttSinglebyte, "10000_X1000000000;100;70;50;30;20;1252");
  EXPECT_EQ(static_cast<const TVxSinglebyteTest&>(*read).ExpandPercents[0], kMaxExpandPercent);
  // The limit is also applied when a string is read, so the reduced value is what gets written
  // back.
  EXPECT_EQ(TestToParameters(*read), "10000_X1000;100;70;50;30;20;1252");
}

// Casting to a reference throws when the generator is of another type, so a wrong type fails the
// test instead of giving wrong fields.
const TVxSinglebyteTest& Single(const std::unique_ptr<TVxTest>& t) {
  return dynamic_cast<const TVxSinglebyteTest&>(*t);
}

TEST(TestParameters, SinglebyteForms) {
  const auto current = TestFromParameters(vxttSinglebyte, "10000_X200;100;70;50;30;20;1252");
  EXPECT_EQ(Single(current).Options, vxsoExpand);
  // A default generator writes the same string as the one read above, which ties the defaults to
  // the text form.
  EXPECT_EQ(TestToParameters(TVxSinglebyteTest()), "10000_X200;100;70;50;30;20;1252");
  EXPECT_EQ(TestToParameters(*current), "10000_X200;100;70;50;30;20;1252");

  // Older form: no upper-case flag, no 6..10 (it takes 1..5's value).
  const auto older = TestFromParameters(vxttSinglebyte, "1011-#150;60;40;25;10;1250");
  const auto& o = Single(older);
  // Four digits, 1011, stand for expansion, alternate case and diacritics; the braces digit is 0.
  EXPECT_EQ(o.Options, vxsoExpand | vxsoAlternateCase | vxsoDiacritics);
  EXPECT_EQ(o.ExpandChar, u'-');
  EXPECT_EQ(o.LastChar, u'#');
  // Five percentages become six by using 150 for the first two.
  EXPECT_EQ(o.ExpandPercents, (std::array<int, 6>{150, 150, 60, 40, 25, 10}));
  EXPECT_EQ(o.CodePage(), 1250);

  // An older string whose expand character is "0" reads by its count of numbers.
  const auto zero = TestFromParameters(vxttSinglebyte, "10000X150;60;40;25;10;1251");
  // Six numbers mean the older form: digits 1000, then "0" and "X" as characters. Read as the
  // current form, the fill character would have been "X" and the last one "1".
  EXPECT_EQ(Single(zero).ExpandChar, u'0');
  EXPECT_EQ(Single(zero).LastChar, u'X');
  EXPECT_EQ(Single(zero).ExpandPercents, (std::array<int, 6>{150, 150, 60, 40, 25, 10}));
  EXPECT_EQ(Single(zero).CodePage(), 1251);
  // Seven numbers mean the current form: digits 10011, then "1" as fill character and "X" as last
  // one.
  const auto one = TestFromParameters(vxttSinglebyte, "100111X150;90;60;40;25;10;1251");
  EXPECT_TRUE(Single(one).Has(vxsoUpperCase));
  EXPECT_EQ(Single(one).ExpandChar, u'1');
  EXPECT_EQ(Single(one).ExpandPercents[1], 90);

  // A cut string keeps what was read and defaults for the rest.
  const auto cut = TestFromParameters(vxttSinglebyte, "01001*!300;1x;70");
  const auto& c = Single(cut);
  EXPECT_EQ(c.Options, vxsoBraces | vxsoUpperCase);
  EXPECT_EQ(c.ExpandChar, u'*');
  EXPECT_EQ(c.LastChar, u'!');
  // "1x" is not a number, so its place keeps the default 100. The 70 after it is still read, and
  // 50, 30 and 20 are defaults.
  EXPECT_EQ(c.ExpandPercents, (std::array<int, 6>{300, 100, 70, 50, 30, 20}));
  EXPECT_EQ(c.CodePage(), 1252);
  // Two digits are enough: the options after them count as off.
  EXPECT_EQ(Single(TestFromParameters(vxttSinglebyte, "10")).Options, vxsoExpand);
  // Characters that would make specifiers or hotkeys take their defaults.
  const auto reserved = TestFromParameters(vxttSinglebyte, "10000%&200;100;70;50;30;20;1252");
  EXPECT_EQ(Single(reserved).ExpandChar, u'_');
  EXPECT_EQ(Single(reserved).LastChar, u'X');
  EXPECT_EQ(dynamic_cast<TVxCoverTest&>(*TestFromParameters(vxttCover, "&")).Cover, u'.');
  // The braces are dropped and what remains is used, so the fixed text cannot open a format
  // argument.
  EXPECT_EQ(dynamic_cast<TVxMinimumTest&>(*TestFromParameters(vxttMinimum, "{x}")).FixedText, u"x");
}

TEST(TestParameters, EveryGeneratorRoundTrips) {
  TVxSinglebyteTest single(1253, vxsoBraces | vxsoUpperCase | vxsoDiacritics);
  // Six different values reveal a mix-up of places, and 1000 is the highest that is read back
  // unchanged.
  single.ExpandPercents = {1, 2, 3, 4, 5, 1000};
  // A character outside ASCII must survive being written into the parameter string.
  single.ExpandChar = u'\u00b7';
  single.LastChar = u'Z';
  const std::unique_ptr<TVxTest> tests[] = {
      std::make_unique<TVxTest>(),          std::make_unique<TVxCoverTest>(u'\u00a4'),
      std::make_unique<TVxMinimumTest>(),   std::make_unique<TVxMinimumTest>(u"x"),
      single.Clone(),                       std::make_unique<TVxMultibyteTest>(950, true),
      std::make_unique<TVxMultibyteTest>(932, false), std::make_unique<TVxBidirectionalTest>(1255)};
  for (const auto& t : tests) {
    const std::string p = TestToParameters(*t);
    const auto back = TestFromParameters(t->TestType(), p);
    // Compares the actual classes behind the base pointers, so a generator read back as its base
    // class would be noticed.
    EXPECT_EQ(typeid(*back), typeid(*t)) << p;
    EXPECT_EQ(TestToParameters(*back), p);
    EXPECT_EQ(back->CodePage(), t->CodePage()) << p;
    // A copy made through the base pointer must keep both the class and the settings.
    const auto copy = t->Clone();
    EXPECT_EQ(typeid(*copy), typeid(*t));
    EXPECT_EQ(TestToParameters(*copy), p);
  }
  EXPECT_EQ(TestToParameters(*TestFromParameters(vxttBidirectional, "")), "0");
  // An unknown type number yields the plain generator and not an error or a null pointer.
  EXPECT_EQ(TestFromParameters(9, "x")->TestType(), vxttNone);
  EXPECT_EQ(TestFromParameters(vxttCover, "")->Transform(u"ab"), u"..");
}

TEST(TestLanguage, FromGenerator) {
  // Pairs a generator with the language it should produce. Each case owns its generator, as the
  // array is filled with newly made ones.
  struct Case {
    std::unique_ptr<TVxTest> Test;
    const char* Name;
    int Primary, Sub, CodePage;
    // In these cases vxlfCodePageIndependent goes with settings that map no letters to a code
    // page: Cover, 874 with expansion alone, and 949 with its conversion off. That last one also
    // loses its language name and becomes "Test (Multibyte)".
    std::uint8_t Flags;
  };
  Case cases[] = {
      {std::make_unique<TVxCoverTest>(), "Test (Cover)", 9, 0, 1252, vxlfTest | vxlfCodePageIndependent},
      {std::make_unique<TVxSinglebyteTest>(1251, 0), "Test (Singlebyte)", 9, 0, 1251, vxlfTest},
      {std::make_unique<TVxSinglebyteTest>(1253, vxsoExpand), "Test (Singlebyte)", 9, 0, 1253, vxlfTest},
      {std::make_unique<TVxSinglebyteTest>(1250, vxsoDiacritics), "Test (Singlebyte)", 11, 0, 1250, vxlfTest},
      {std::make_unique<TVxSinglebyteTest>(874, vxsoExpand), "Test (Singlebyte)", 9, 0, 874,
       vxlfTest | vxlfCodePageIndependent},
      {std::make_unique<TVxMultibyteTest>(932), "Test (Japanese)", 17, 0, 932, vxlfTest},
      {std::make_unique<TVxMultibyteTest>(950), "Test (Traditional Chinese)", 4, 3, 950, vxlfTest},
      {std::make_unique<TVxMultibyteTest>(949, false), "Test (Multibyte)", 9, 0, 949,
       vxlfTest | vxlfCodePageIndependent},
      {std::make_unique<TVxBidirectionalTest>(1255), "Test (Bidirectional)", 9, 0, 1255, vxlfTest},
      {std::make_unique<TVxBidirectionalTest>(1256), "Test (Bidirectional)", 9, 0, 1256, vxlfTest},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so that no field can be left over from the one before.
    TVxLanguage language;
    LanguageFromTest(*c.Test, language);
    EXPECT_EQ(language.Name, c.Name);
    EXPECT_EQ(language.NativeName, c.Name);
    EXPECT_EQ(language.PrimaryLanguage, c.Primary) << c.Name;
    EXPECT_EQ(language.SubLanguage, c.Sub) << c.Name;
    // Cover has no code page of its own and still gives the language 1252.
    EXPECT_EQ(language.CodePage, c.CodePage) << c.Name;
    EXPECT_EQ(language.Flags, c.Flags) << c.Name << " " << c.CodePage;
  }
}

}  // namespace
}  // namespace pd
