/*
 * Checks how glossary texts are compared and how answers get their marks back, from tables of
 * inputs and expected outputs. NormalizeText strips a text to its bare words, and
 * DecorateTranslation gives a translation the marks its native has. MatchEntry compares a query's
 * key with an entry at the query's level and leaves a match in Results; AddResult, which keeps
 * that list, is tried on its own.
 */
#include "glossary/BaseGlossary.h"
#include "glossary/GlossaryText.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace pd {
namespace {

std::string U8(std::u16string_view s) { return platform::CodePage::WideToUtf8(s); }

// A doubled ampersand is text, so "Tom && &Jerry" loses only the third one. The colon goes before
// the dots, which turns "Wait...:" into "Wait", while "a:b:" keeps its last colon because another
// stands inside.
TEST(GlossaryText, NormalizeTakesOffOneHotkeyAClosingColonAndClosingDots) {
  const struct { std::u16string_view in, out; } cases[] = {
      {u"&Open...", u"Open"},   {u"Name:", u"Name"},           {u"a:b:", u"a:b:"},
      {u"Save &&As", u"Save &&As"}, {u"Wait..", u"Wait"},      {u"", u""},
      {u"Open\u2026", u"Open"}, {u"Name\uFF1A", u"Name"},      {u"_No", u"No"},
      {u"Save _As", u"Save As"}, {u"file_name", u"file_name"}, {u"a __ b", u"a __ b"},
      {u"&No", u"No"},          {u"Tom && &Jerry", u"Tom && Jerry"}, {u"A&", u"A&"},
      {u"Wait...:", u"Wait"},   {u"&Save _As", u"Save _As"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(NormalizeText(c.in)), U8(c.out)) << U8(c.in);
}

// Dots go in before a colon the translation already has: "Warte:" becomes "Warte...:".
TEST(GlossaryText, DecorationPutsBackOnlyWhatTheNativeLostInItsForm) {
  const struct { std::u16string_view native, translation, out; } cases[] = {
      {u"&Open...", u"Avaa", u"&Avaa..."},
      {u"Tom && Jerry", u"Tom und Jerry", u"Tom und Jerry"},
      {u"a:b", u"x", u"x"},                        // a colon inside is no decoration
      {u"Name:", u"Nimi", u"Nimi:"},
      {u"Name\uFF1A", u"\u540D\u524D", u"\u540D\u524D\uFF1A"},
      {u"Open...", u"\u00D6ffnen\u2026", u"\u00D6ffnen\u2026"},  // has its own dots
      {u"Open\u2026", u"Avaa", u"Avaa\u2026"},
      {u"see ... here", u"katso", u"katso"},
      {u"_Save", u"Tallenna", u"_Tallenna"},
      {u"&Save", u"Ta&llenna", u"Ta&llenna"},      // has its own hotkey
      {u"&Save", u"Speichern _unter", u"Speichern _unter"},
      {u"Wait...:", u"Warte:", u"Warte...:"},
      {u"file_name", u"tiedosto", u"tiedosto"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(DecorateTranslation(c.native, c.translation)), U8(c.out)) << U8(c.native);
}

TEST(GlossaryText, MatchEntryCountsCaseAtLevelOneAndFoldsFullyAtTwo) {
  struct : TBaseGlossary {
    void Lookup(TGlossaryString&) override {}
  } g;
  TGlossaryString q;
  const auto ask = [&](int level, std::u16string_view key, std::u16string_view native) {
    // Without this, an earlier match would make every later question answer true.
    q.Results.clear();
    q.MatchLevel = level;
    q.Key = std::u16string(key);
    g.MatchEntry(q, native, u"x");
    return !q.Results.empty();
  };
  EXPECT_TRUE(ask(0, u"&Open...", u"&Open..."));
  EXPECT_FALSE(ask(0, u"Open", u"&Open..."));
  EXPECT_TRUE(ask(1, u"Open", u"&Open..."));
  EXPECT_FALSE(ask(1, u"Open", u"OPEN"));
  EXPECT_TRUE(ask(2, u"\u00E4rger", u"\u00C4RGER"));
  EXPECT_FALSE(ask(2, u"filename", u"file_name"));
}

// Empty answers and exact repeats are dropped; a difference in case alone makes a new answer.
TEST(GlossaryText, AnswersAreKeptOnceInTheOrderFound) {
  TGlossaryString q;
  q.AddResult(u"Öffnen", nullptr);
  q.AddResult(u"", nullptr);
  q.AddResult(u"Öffnen", nullptr);
  q.AddResult(u"öffnen", nullptr);
  ASSERT_EQ(q.Results.size(), 2u);
  EXPECT_EQ(q.Results[1].Text, u"öffnen");
}

}  // namespace
}  // namespace pd
