/*
 * Follows a translator from binding to a dictionary, through translation, to the dictionary's
 * destruction. The dictionary drives it: opening calls Translate on the bound translator.
 * TranslateSystemMenu then rewrites captions in place, from the dictionary's rows or the
 * translator's own records.
 */
#include "model/CustomTranslator.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "support/MemoryDictionary.h"

namespace pd {
namespace {

class CountingTranslator : public TVxCustomTranslator {
 public:
  using TVxCustomTranslator::TVxCustomTranslator;
  void Translate(bool languageChanged, bool localeChanged) override {
    ++calls;
    lastLanguage = languageChanged;
  }
  int calls = 0;
  bool lastLanguage = false;
};

TEST(CustomTranslator, BindsTranslatesAndDetaches) {
  platform::Locale::SetUserDefault(0x0409);
  auto d = std::make_unique<testing::MemoryDictionary>("Main");
  d->AddLanguage(9, 1);
  d->AddLanguage(7, 1);
  d->AddRow("&Close", {"&Close", "&Schließen"});

  CountingTranslator designed(/*designing=*/true);  // binds to the first dictionary
  EXPECT_EQ(designed.Dictionary(), d.get());
  EXPECT_TRUE(designed.Attached());

  // Without the designing flag nothing is bound until a dictionary name is set.
  CountingTranslator t;
  EXPECT_EQ(t.Dictionary(), nullptr);
  t.SetDictionaryName("Main");
  // Choosing the language before Open leads to a single Translate call, which reports the language
  // as changed.
  d->SetLanguage(1);
  d->Open();
  EXPECT_EQ(t.calls, 1);
  EXPECT_TRUE(t.lastLanguage);

  std::vector<TSystemMenuItem> menu = {{0xF060, "&Close\tAlt+F4"}, {0xF120, "&Restore"}, {0, "Custom"}};
  t.SetTranslationRecords({{"&Restore", "&Wiederherstellen"}});
  t.TranslateSystemMenu(menu);
  EXPECT_EQ(menu[0].Caption, "&Schließen\tAlt+F4");  // accelerator text kept
  EXPECT_EQ(menu[1].Caption, "&Wiederherstellen");  // from the translator's own records
  // A caption found in neither source stays as it was.
  EXPECT_EQ(menu[2].Caption, "Custom");

  d.reset();  // destroying the dictionary detaches its translators
  EXPECT_EQ(t.Dictionary(), nullptr);
  EXPECT_FALSE(t.Attached());
  platform::Locale::SetUserDefault(0);
}

}  // namespace
}  // namespace pd
