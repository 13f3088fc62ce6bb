#include "glossary/BaseGlossary.h"
#include "glossary/GlossaryText.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(GlossaryText, NormalizeTakesOffHotkeyColonAndDots) {
  const struct { std::u16string_view in, out; } cases[] = {
      {u"&Open...", u"Open"}, {u"Name:", u"Name"},        {u"a:b:", u"a:b:"},
      {u"Save &&As", u"Save &&As"}, {u"Wait..", u"Wait"}, {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeText(c.in), c.out);
}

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
