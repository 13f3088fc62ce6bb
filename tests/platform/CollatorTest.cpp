#include "platform/Collator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"

namespace pd::platform {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

int KeyOrder(const std::string& a, const std::string& b) {
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return Sign(c);
  return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

// Strings that stress the tie-break and the prefix rule: case, accents, canonical
// equivalents, ignorable characters, prefixes, the empty string and supplementary
// characters, which UTF-16 orders below U+E000..U+FFFF.
const std::vector<std::u16string> kTricky = {
    u"",          u"a",          u"A",           u"ab",          u"aB",        u"Ab",
    u"a\u00ad" "b", u"a\u0000",  u"\u00e9",      u"e\u0301",     u"E\u0301",   u"e",
    u"\u00c4pfel", u"Apfel",     u"apfel",       u"Bar",         u"\ufb01",    u"fi",
    u"\U0001F600", u"\uff21",    u"\ue000",      u"zz",          u"Z",         u"\u0416",
    u"a\u00ad",    u"a\u200b",    // ignorables whose code units differ in both bytes
};

TEST(Collator, FollowsTheLocalesAlphabet) {
  struct Case {
    LCID lcid;
    std::u16string a, b;
    int order;
  } cases[] = {
      {0x0407, u"\u00c4pfel", u"Bar", -1},    // German: Ä among the A
      {0x041D, u"\u00d6rn", u"Zebra", 1},     // Swedish: Ö after Z
      {0x0407, u"\u00d6rn", u"Zebra", -1},
      {0x0405, u"chata", u"hrad", 1},         // Czech: ch after h
      {0x0C0A, u"\u00f1u", u"nz", 1},         // Spanish: ñ after n
      {0x0407, u"Mufti", u"M\u00fcller", -1}, // German dictionary order: ü is u
      {0x10407, u"Mufti", u"M\u00fcller", 1}, // German phonebook sort: ü is ue
  };
  for (const auto& c : cases) {
    const Collator col(c.lcid, true);
    EXPECT_EQ(Sign(col.Compare(c.a, c.b)), c.order) << std::hex << c.lcid;
    EXPECT_EQ(Sign(col.Compare(c.b, c.a)), -c.order) << std::hex << c.lcid;
  }
}

TEST(Collator, CaseSensitiveNeverCallsDifferentStringsEqual) {
  const Collator col(0x0409, true);
  EXPECT_TRUE(col.CaseSensitive());
  EXPECT_LT(col.Compare(u"abc", u"ABC"), 0);        // lower case first at equal letters
  EXPECT_LT(col.Compare(u"ABC", u"abd"), 0);        // letters before case
  EXPECT_NE(col.Compare(u"\u00e9", u"e\u0301"), 0);  // canonically equal, still distinct
  EXPECT_NE(col.Compare(u"ab", u"a\u00ad" "b"), 0);  // an ignorable character still counts
  EXPECT_EQ(col.Compare(u"same", u"same"), 0);
  // Broken input reads as U+FFFD on both sides; the bytes still differ.
  EXPECT_NE(col.Compare("x\x81", "x\x82", 932), 0);
  EXPECT_NE(col.CompareUtf8("x\xff", "x\xfe"), 0);
  for (const auto& a : kTricky)
    for (const auto& b : kTricky) {
      EXPECT_EQ(col.Compare(a, b) == 0, a == b);
      EXPECT_EQ(Sign(col.Compare(a, b)), -Sign(col.Compare(b, a)));
    }
}

TEST(Collator, CaseInsensitiveIgnoresCaseButNotAccents) {
  const Collator col(0x0407, false);
  EXPECT_FALSE(col.CaseSensitive());
  EXPECT_EQ(col.Compare(u"abc", u"ABC"), 0);
  EXPECT_EQ(col.Compare(u"\u00e9", u"e\u0301"), 0);
  EXPECT_NE(col.Compare(u"\u00e9", u"e"), 0);
  EXPECT_EQ(col.SortKey(u"abc"), col.SortKey(u"ABC"));
}

TEST(Collator, SortKeysOrderAsCompareDoes) {
  for (const bool caseSensitive : {true, false}) {
    const Collator col(0x0407, caseSensitive);
    std::vector<std::string> keys;
    for (const auto& s : kTricky) keys.push_back(col.SortKey(s));
    for (size_t i = 0; i < kTricky.size(); ++i)
      for (size_t j = 0; j < kTricky.size(); ++j)
        EXPECT_EQ(KeyOrder(keys[i], keys[j]), Sign(col.Compare(kTricky[i], kTricky[j])))
            << caseSensitive << " " << CodePage::WideToUtf8(kTricky[i]) << " | "
            << CodePage::WideToUtf8(kTricky[j]);
  }
}

TEST(Collator, EightBitAndUtf8OverloadsAgreeWithUtf16) {
  const Collator col(0x0407, true);
  const std::vector<std::u16string> words = {u"\u00c4pfel", u"Apfel", u"apfel", u"Bar", u"b\u00e4r", u"", u"z"};
  for (const auto& a : words)
    for (const auto& b : words) {
      const int expected = Sign(col.Compare(a, b));
      EXPECT_EQ(Sign(col.Compare(CodePage::FromWide(a, 1252), CodePage::FromWide(b, 1252), 1252)), expected);
      EXPECT_EQ(Sign(col.CompareUtf8(CodePage::WideToUtf8(a), CodePage::WideToUtf8(b))), expected);
    }
  for (const auto& a : kTricky)  // includes characters outside the BMP
    for (const auto& b : kTricky)
      EXPECT_EQ(Sign(col.CompareUtf8(CodePage::WideToUtf8(a), CodePage::WideToUtf8(b))), Sign(col.Compare(a, b)));
  EXPECT_EQ(col.SortKey("\xc4pfel", 1252), col.SortKey(u"\u00c4pfel"));
  EXPECT_EQ(col.SortKey("\xcf\xf0\xe8", 1251), col.SortKey(u"\u041f\u0440\u0438"));
}

TEST(Collator, SortingByKeysMatchesSortingByCompare) {
  const Collator col(0x0409, true);
  std::vector<std::u16string> byCompare = kTricky;
  std::sort(byCompare.begin(), byCompare.end(), [&](const auto& a, const auto& b) { return col.Compare(a, b) < 0; });
  std::vector<std::pair<std::string, std::u16string>> byKey;
  for (const auto& s : kTricky) byKey.emplace_back(col.SortKey(s), s);
  std::sort(byKey.begin(), byKey.end());
  for (size_t i = 0; i < byCompare.size(); ++i) EXPECT_EQ(byKey[i].second, byCompare[i]) << i;
}

TEST(Collator, MovesAndFallsBack) {
  Collator a(0x041D, true);
  Collator b(std::move(a));
  EXPECT_EQ(b.Lcid(), 0x041Du);
  EXPECT_GT(b.Compare(u"\u00d6", u"Z"), 0);
  Collator c(0x0409, false);
  c = std::move(b);
  EXPECT_GT(c.Compare(u"\u00d6", u"Z"), 0);
  EXPECT_TRUE(c.CaseSensitive());
  // An identifier without locale data still gets a working order.
  const Collator unknown(0x7F3F, true);
  EXPECT_LT(unknown.Compare(u"a", u"b"), 0);
}

}  // namespace
}  // namespace pd::platform
