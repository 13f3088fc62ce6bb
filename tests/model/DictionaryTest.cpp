/*
 * Follows an in-memory dictionary from opening to closing: which language column it selects, which
 * columns the code page check refuses, and what a look-up returns when a translation is missing.
 * Opening or switching a language also writes the process-wide format settings, and opening can
 * redirect resource strings to the dictionary. User locale, system locale and code page are
 * process-wide too, so the fixture sets them before a test and restores them afterwards. The last
 * tests cover the registry that names the dictionaries and picks the default one.
 */
#include "model/Dictionary.h"

#include <gtest/gtest.h>

#include "model/Dictionaries.h"
#include "model/Exceptions.h"
#include "model/FormatSettings.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "support/MemoryDictionary.h"

namespace pd {
namespace {

using testing::MemoryDictionary;
namespace loc = platform::Locale;

// Pins the defaults that the environment would otherwise decide.
class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override { Pin(0x0409, 1252); }
  // Runs after the test's own dictionaries are destroyed. The format settings are reset as well,
  // since an opened dictionary leaves the separators and names of its locale in them.
  void TearDown() override {
    loc::SetUserDefault(0);
    loc::SetSystemDefault(0);
    platform::CodePage::SetSystemAnsiCodePage(1252);
    FormatSettings() = TFormatSettings();
  }
  // User and system locale are set alike, while the code page is separate, so a test can pair an
  // English user with code page 1251.
  static void Pin(LCID user, int ansi) {
    loc::SetUserDefault(user);
    loc::SetSystemDefault(user);
    platform::CodePage::SetSystemAnsiCodePage(ansi);
  }
  // Neutral native column, then German and French.
  static void FillNeutralGermanFrench(MemoryDictionary& d) {
    d.AddLanguage(0, 0);
    d.AddLanguage(7, 1);
    d.AddLanguage(12, 1);
    // Texts stand in the order of the AddLanguage calls. The row Empty exists but has blank
    // translations, which the look-up treats differently from a word without a row.
    d.AddRow("Cancel", {"Cancel", "Abbrechen", "Annuler"});
    d.AddRow("Empty", {"Empty", "", ""});
  }
};

TEST_F(DictionaryTest, OpensInTheUsersLanguage) {
  // 0x040C is sub-language 1 of primary language 12, which matches the third column, index 2.
  Pin(0x040C, 1252);  // a French user
  MemoryDictionary d;
  FillNeutralGermanFrench(d);
  d.Open();
  EXPECT_EQ(d.SelectedLanguageIndex(), 2);
  EXPECT_EQ(d.GetTranslation("Cancel"), "Annuler");
  EXPECT_EQ(d.ResolvedLocale(), 0x040Cu);
  EXPECT_EQ(d.ComparisonLocale(), 0x040Cu);

  // A user whose language the dictionary lacks gets the first supported one after native.
  d.Close();
  Pin(0x0411, 1252);
  d.SetCheckLevel(vxclNone);
  d.Open();
  EXPECT_EQ(d.SelectedLanguageIndex(), 1);
}

TEST_F(DictionaryTest, LanguageMatchingPrefersSubLanguageThenBareThenPrimary) {
  MemoryDictionary d;
  d.AddLanguage(9, 1);                                     // 0 English (US)
  d.AddLanguage(7, 1).SetSubLanguagesText("1,2");          // 1 German, DE and CH
  d.AddLanguage(7, 3).SetSubLanguagesText("3");            // 2 German (Austria)
  d.AddLanguage(12, 2);                                    // 3 French (Belgium)
  d.AddLanguage(12, 1);                                    // 4 French, no list
  // The sub-language is the identifier divided by 1024. 0x0807 is 2 and in the list of column 1,
  // 0x0C07 is 3 and in that of column 2. 0x1007 is 4 and in neither, so the first German column
  // wins. 0x080C finds Belgium by the column's own sub-language, identifier 0 gives column 0, and
  // a language without a column gives -1.
  struct Case {
    LCID lcid;
    int index;
  } cases[] = {
      {0x0000, 0}, {0x0407, 1}, {0x0807, 1}, {0x0C07, 2}, {0x1007, 1},  // German (Luxembourg): first German
      {0x080C, 3}, {0x040C, 4}, {0x0C0C, 3},  // French (Canada): the first French without a list
      {0x0419, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(d.MatchLanguage(c.lcid), c.index) << std::hex << c.lcid;
}

TEST_F(DictionaryTest, CheckLevelRejectsLanguagesOfOtherCodePages) {
  MemoryDictionary d;
  d.AddLanguage(25, 1);  // Russian, 1251
  d.AddLanguage(9, 1);
  d.SetLanguage(0);
  try {
    d.Open();
    FAIL() << "Russian opened on code page 1252";
  } catch (const EVxMulti& e) {
    EXPECT_STREQ(e.what(), "Russian is not supported by the code page");
  }
  EXPECT_FALSE(d.Active());  // a failed open leaves the dictionary closed

  d.SetLanguage(1);  // English passes on any code page
  // The code page changes to 1251 while the language is English, which shows that English does not
  // depend on the page.
  Pin(0x0409, 1251);
  d.SetCheckLevel(vxclCodePage);
  d.SetBinding(vxbiNone);
  d.SetPrimaryLanguage(9);
  d.Open();
  EXPECT_TRUE(d.Active());
  // Closed first, so that the next Open runs the check again with the new level and language.
  d.Close();

  d.SetCheckLevel(vxclSystem);  // every code page here is installed
  d.SetLanguage(0);
  EXPECT_NO_THROW(d.Open());
}

TEST_F(DictionaryTest, NoSupportedLanguageIsAnError) {
  MemoryDictionary d;
  d.AddLanguage(25, 1);
  d.AddLanguage(8, 1);  // Greek, 1253
  try {
    // No language was set, so Open looks for a column itself. Neither 1251 nor 1253 fits the
    // pinned 1252, and the message is about the whole dictionary instead of one language.
    d.Open();
    FAIL();
  } catch (const EVxMulti& e) {
    EXPECT_STREQ(e.what(), "System does not support any language of the dicitonary!");
  }
}

TEST_F(DictionaryTest, MissingTranslationRule) {
  MemoryDictionary d;
  FillNeutralGermanFrench(d);
  d.SetLanguage(1);
  d.Open();
  // The mode only matters when there is no text to return: Cancel gives Abbrechen even with
  // tagging on. A missing row and a blank translation are both tagged, but raise different
  // messages.
  struct Case {
    TVxMissingTranslation mode;
    const char* native;
    const char* result;  // nullptr: raises
    const char* message;
  } cases[] = {
      {vxmtUseNative, "Missing", "Missing", nullptr},
      {vxmtUseNull, "Missing", "", nullptr},
      {vxmtTagNative, "Cancel", "Abbrechen", nullptr},
      {vxmtTagNative, "Empty", "@Empty@", nullptr},
      {vxmtTagNative, "Missing", "@Missing@", nullptr},
      {vxmtRaiseException, "Missing", nullptr, "Dictionary does not contain a translation for the word \"Missing\""},
      {vxmtRaiseException, "Empty", nullptr, "Translation for the word \"Empty\" is missing"},
  };
  for (const auto& c : cases) {
    // The mode is changed while the dictionary is open and counts from the next look-up.
    d.SetMissingTranslation(c.mode);
    if (c.result) {
      EXPECT_EQ(d.GetTranslation(c.native), c.result) << c.native;
    } else {
      try {
        d.GetTranslation(c.native);
        ADD_FAILURE() << c.native;
      } catch (const EVxMulti& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

TEST_F(DictionaryTest, LanguageSwitchWhileActive) {
  MemoryDictionary d;
  FillNeutralGermanFrench(d);
  int languageEvents = 0, localeEvents = 0;
  d.OnLanguageChange = [&](TVxDictionary&) { ++languageEvents; };
  d.OnLocaleChange = [&](TVxDictionary&) { ++localeEvents; };
  d.SetLanguage(1);
  d.Open();
  // Choosing the language beforehand and then opening raise each event once in all, not once per
  // step.
  EXPECT_EQ(languageEvents, 1);
  EXPECT_EQ(localeEvents, 1);
  EXPECT_EQ(FormatSettings().DecimalSeparator, ",");

  // Switching while open takes translations, locale and format settings along together, without
  // closing.
  d.SetLanguage(2);
  EXPECT_EQ(d.GetTranslation("Cancel"), "Annuler");
  EXPECT_EQ(d.ResolvedLocale(), 0x040Cu);
  EXPECT_EQ(FormatSettings().ThreadLocale, 0x040Cu);
  EXPECT_EQ(languageEvents, 2);
  EXPECT_EQ(localeEvents, 2);
  d.SetLanguage(2);  // unchanged: no event
  EXPECT_EQ(languageEvents, 2);

  // There are three columns, so 3 is the first index past the end.
  for (int bad : {-3, 3}) {
    try {
      d.SetLanguage(bad);
      ADD_FAILURE() << bad;
    } catch (const ERangeError& e) {
      EXPECT_EQ(std::string(e.what()), "Language index " + std::to_string(bad) + " is out of range");
    }
  }
  EXPECT_THROW(d.Languages(3), ERangeError);
  // No locale was added, so even index 0 is out of range.
  EXPECT_THROW(d.Locales(0), ERangeError);
}

TEST_F(DictionaryTest, LanguageFollowsRequestedLocale) {
  MemoryDictionary d;
  FillNeutralGermanFrench(d);
  // With this binding the requested locale decides the column, so no language index is set. The
  // column only has to match the primary language; the resolved locale keeps the requested
  // sub-language.
  d.SetBinding(vxbiLanguageToLocale);
  d.SetPrimaryLanguage(7);
  d.SetSubLanguage(3);  // German (Austria): the German column, Austrian conventions
  d.Open();
  EXPECT_EQ(d.SelectedLanguageIndex(), 1);
  EXPECT_EQ(d.ResolvedLocale(), 0x0C07u);
  EXPECT_EQ(d.ComparisonLocale(), 0x0C07u);
  // A new primary language moves an open dictionary to another column at once.
  d.SetPrimaryLanguage(12);
  EXPECT_EQ(d.SelectedLanguageIndex(), 2);
}

TEST_F(DictionaryTest, FormatSettingsFollowTheLocale) {
  MemoryDictionary d;
  d.AddLanguage(9, 1);
  d.AddLanguage(7, 1);
  d.SetLanguage(0);
  d.Open();
  // A reference to the live settings, so the checks after the language switch see the new values
  // without fetching them again.
  const auto& fs = FormatSettings();
  EXPECT_EQ(fs.ShortTimeFormat, "h:mm AMPM");
  EXPECT_EQ(fs.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(fs.ShortDateFormat.find("yyyy") != std::string::npos, true);  // widened
  // Day names start with Sunday here, whereas TVxLocale keeps them from Monday.
  EXPECT_EQ(fs.LongDayNames[0], "Sunday");
  EXPECT_EQ(fs.LongDayNames[1], "Monday");
  EXPECT_EQ(fs.CurrencyString, "$");

  d.SetLanguage(1);
  EXPECT_EQ(fs.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(fs.LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(fs.DecimalSeparator, ",");
  EXPECT_EQ(fs.CurrencyString, kEuroSign);
  EXPECT_EQ(fs.LongMonthNames[2], "März");
  EXPECT_EQ(fs.LongDayNames[0], "Sonntag");
}

TEST_F(DictionaryTest, UnnamedDictionariesAreNumbered) {
  // The numbering below needs an empty registry, so dictionaries of earlier tests must have left
  // it when they were destroyed.
  ASSERT_EQ(TVxDictionaries::Instance().Count(), 0);
  MemoryDictionary a, b;
  EXPECT_EQ(a.DictionaryName(), "Dictionary1");
  EXPECT_EQ(b.DictionaryName(), "Dictionary2");
  EXPECT_EQ(TVxDictionaries::Instance().Find("Dictionary2"), &b);
  // The default is the dictionary registered first.
  EXPECT_EQ(TVxDictionaries::Instance().Default(), &a);
  {
    MemoryDictionary named("Named");
    EXPECT_EQ(named.DictionaryName(), "Named");
  }
  // Leaving the block destroyed the dictionary, and the registry must not keep a pointer to it.
  EXPECT_EQ(TVxDictionaries::Instance().Find("Named"), nullptr);
}

TEST_F(DictionaryTest, DefaultDictionaryTranslatesTextsAndRedirectsResourceStrings) {
  EXPECT_EQ(TranslateText("Cancel"), "Cancel");  // no dictionary: unchanged
  MemoryDictionary d;
  FillNeutralGermanFrench(d);
  d.AddRow("Ctrl+", {"Ctrl+", "Strg+", ""});
  d.SetLanguage(1);
  EXPECT_EQ(TranslateText("Cancel"), "Cancel");  // not open yet
  EXPECT_EQ(KeyName("Ctrl+"), "Ctrl+");
  d.Open();
  EXPECT_EQ(TranslateText("Cancel"), "Abbrechen");
  EXPECT_EQ(LoadResString("Cancel"), "Abbrechen");
  EXPECT_EQ(KeyName("Ctrl+"), "Strg+");
  // Only the format text is looked up. The argument Cancel goes in unchanged, although it has a
  // translation.
  EXPECT_EQ(FormatText("%s: %d", {"Cancel", 3}), "Cancel: 3");

  // A second dictionary does not redirect again; closing the first undoes it.
  MemoryDictionary other;
  other.AddLanguage(9, 1);
  other.Open();
  d.Close();
  // The redirection belongs to the dictionary that set it up, so it ends here although the other
  // one is still open.
  EXPECT_FALSE(TVxDictionaries::Instance().Redirected());
  EXPECT_EQ(KeyName("Ctrl+"), "Ctrl+");

  d.SetOptions({vxdoUpdateLocaleVariables});
  d.Open();
  EXPECT_EQ(TranslateText("Cancel"), "Abbrechen");
  EXPECT_EQ(KeyName("Ctrl+"), "Ctrl+");  // opened without vxdoTranslateResourceStrings
}

}  // namespace
}  // namespace pd
