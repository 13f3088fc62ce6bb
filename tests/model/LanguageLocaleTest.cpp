/*
 * Covers the language and locale records and the tables of code pages, charsets and keyboards
 * beneath them. A language is given a few numbers and fills in the rest from the system, while a
 * locale is filled whole from an identifier. Identifiers join a primary language in the low ten
 * bits with a sub-language above them, and many expected values follow from that. The keyboard
 * layouts are process-wide state, so their test sets the installed list before using it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "model/Charset.h"
#include "model/Dictionary.h"
#include "model/Language.h"
#include "model/Locale.h"
#include "platform/Error.h"

namespace pd {
namespace {

using namespace std::chrono;

TEST(Language, FillDefaultsFromTheSystem) {
  // Zero or an empty text stands for a value to be filled in. The two Chinese cases differ only in
  // code page, and that alone decides between Traditional (950) and Simplified (936).
  struct Case {
    int primary, sub, codePage;
    const char* subLanguages;
    const char* name;
    const char* languageCode;
    int wantCodePage, charset;
  } cases[] = {
      {7, 1, 0, "", "German", "de", 1252, 0},
      {25, 0, 0, "", "Russian", "ru", 1251, 204},
      {4, 0, 950, "", "Chinese, Traditional", "zh", 950, 136},
      {4, 0, 936, "", "Chinese, Simplified", "zh", 936, 134},
      {10, 1, 0, "", "Spanish", "es", 1252, 0},
      {20, 0, 0, "1,2", "Norwegian", "nb", 1252, 0},
      {17, 1, 0, "", "Japanese", "ja", 932, 128},
  };
  for (const auto& c : cases) {
    TVxLanguage l;
    l.PrimaryLanguage = c.primary;
    l.SubLanguage = c.sub;
    l.CodePage = c.codePage;
    l.SetSubLanguagesText(c.subLanguages);
    l.FillDefaults();
    EXPECT_EQ(l.Name, c.name) << c.primary;
    EXPECT_EQ(l.LanguageCode, c.languageCode) << c.primary;
    EXPECT_EQ(l.CodePage, c.wantCodePage) << c.primary;
    EXPECT_EQ(l.Charset, c.charset) << c.primary;
    // A sub-language of 0 does not survive for a real language, so an identifier built from it
    // names a definite locale.
    EXPECT_GE(l.SubLanguage, 1);
    EXPECT_EQ(l.CurrentSubLanguage, l.SubLanguage);
  }

  TVxLanguage native;
  // A negative primary language is taken as 0, the native column, which then loses its
  // sub-language 3 as well.
  native.PrimaryLanguage = -4;
  native.SubLanguage = 3;
  native.FillDefaults();
  EXPECT_EQ(native.PrimaryLanguage, 0);
  EXPECT_EQ(native.SubLanguage, 0);
  EXPECT_EQ(native.Name, "Native");
  EXPECT_TRUE(native.IsCodePageIndependent());
}

TEST(Language, ListsAndIdentifiers) {
  TVxLanguage l;
  l.PrimaryLanguage = 7;
  l.SubLanguage = 1;
  l.SetSubLanguagesText(" 2, x, 0, 3,,-1 ");
  EXPECT_EQ(l.SubLanguagesText(), "2,3");  // only numbers of 1 or more
  // 3 is in the list already and is not added twice; 5 is new and goes to the end.
  l.AddSubLanguage(3);
  l.AddSubLanguage(5);
  EXPECT_EQ(l.SubLanguagesText(), "2,3,5");
  l.SetCountriesText("AT,CH");
  // Country codes are compared without regard to case, so ch counts as the CH already listed.
  l.AddCountry("ch");
  EXPECT_EQ(l.CountriesText(), "AT,CH");
  EXPECT_EQ(l.FirstCountry(), "AT");
  // The default locale uses the language's own sub-language: 1 * 1024 + 7 is 0x0407. The language
  // identifier uses the first of the list instead: 2 * 1024 + 7 is 0x0807.
  EXPECT_EQ(l.DefaultLocale(), 0x0407u);
  EXPECT_EQ(l.LanguageId(), 0x0807u);
  l.SelectSubLanguage(3);
  EXPECT_EQ(l.CurrentLocale(), 0x0C07u);
  l.SelectSubLanguage(4);  // not the language's: its own sub-language
  EXPECT_EQ(l.CurrentLocale(), 0x0407u);
  l.SubLanguages.clear();  // still German: a column without list must not match every other
  EXPECT_EQ(l.LanguageId(), 0x0007u);

  // The variant in brackets moves behind a comma, the same form as the Chinese names above.
  EXPECT_EQ(ShortLanguageName(18, 1361, "Korean (Johab)"), "Korean, Johab");
  EXPECT_EQ(SubLanguageName(20, 2), "Nynorsk");
  TVxLanguage arabic;
  arabic.PrimaryLanguage = 1;
  EXPECT_EQ(arabic.ScriptKind(), 2);
}

TEST(Locale, EuroSignByDateAndMode) {
  TVxLocale austria;
  ASSERT_TRUE(austria.FillFromSystem(0x0C07));
  const auto date = [](int y, unsigned m, unsigned d) { return year_month_day{year{y}, month{m}, day{d}}; };
  austria.CurrencySymbol = "S";  // as a locale stored before the changeover has it
  // The day and the mode decide together. On 1 June 2000 the normal mode still gives the stored S
  // and the business mode the euro sign; in 2002 the normal mode gives the euro sign too. Ignoring
  // the euro returns the stored symbol even then.
  struct Case {
    year_month_day today;
    TVxEuro mode;
    bool euro;
  } cases[] = {
      {date(1998, 12, 31), vxeBusiness, false}, {date(2000, 6, 1), vxeNormal, false},
      {date(2000, 6, 1), vxeBusiness, true},    {date(2002, 3, 1), vxeNormal, true},
      {date(2002, 7, 1), vxeNormal, true},      {date(2002, 7, 1), vxeIgnore, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(austria.CurrencyString(c.mode, c.today), c.euro ? kEuroSign : "S") << static_cast<int>(c.today.year()) << " mode " << c.mode;
  }
  EXPECT_EQ(austria.EuroState(date(2001, 1, 1)), 2);

  TVxLocale us;
  ASSERT_TRUE(us.FillFromSystem(0x0409));
  // State 0 means the euro does not concern this locale, so the next call can leave out the date.
  EXPECT_EQ(us.EuroState(date(2010, 1, 1)), 0);
  EXPECT_EQ(us.CurrencyString(vxeNormal), "$");
}

TEST(Locale, FillFromSystemAndNames) {
  TVxLocale l;
  ASSERT_TRUE(l.FillFromSystem(0x0407));
  EXPECT_EQ(l.Id(), 0x0407u);
  EXPECT_EQ(l.LanguageCode, "de");
  EXPECT_EQ(l.CountryCode, "DE");
  EXPECT_EQ(l.CodePage, 1252);
  EXPECT_EQ(l.DecimalSeparator, ",");
  EXPECT_EQ(l.LongMonthNames[0], "Januar");
  EXPECT_EQ(l.LongDayNames[0], "Montag");  // Monday first
  EXPECT_EQ(l.Flag, 0);
  // Argument 0 gives the names in English, 1 those in the locale's own language.
  EXPECT_EQ(l.GetDisplayName(0), "German (Germany)");
  EXPECT_EQ(l.GetDisplayName(1), "Deutsch (Deutschland)");

  TVxLocale croatian;
  ASSERT_TRUE(croatian.FillFromSystem(0x041A));
  EXPECT_EQ(croatian.GetDisplayName(0), "Croatian (Croatia)");
  EXPECT_EQ(croatian.CodePage, 1250);

  TVxLocale unknown;
  // An unknown identifier is reported by the return value, not by an exception.
  EXPECT_FALSE(unknown.FillFromSystem(0x7FFF));
}

TEST(Charset, CodePagesOfLocalesAndCharsets) {
  struct Case {
    LCID lcid;
    int codePage;
  } cases[] = {
      {0x0407, 1252}, {0x0419, 1251}, {0x0411, 932},  {0x0404, 950},  {0x0804, 936},
      {0x0412, 949},  {0x041E, 874},  {0x0401, 1256}, {0x040D, 1255}, {0x041F, 1254},
      {0x0408, 1253}, {0x0425, 1257}, {0x0405, 1250}, {0x042A, 1258},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePageOfLocale(c.lcid), c.codePage) << std::hex << c.lcid;

  EXPECT_EQ(CharsetOfCodePage(1252), 0);
  EXPECT_EQ(CharsetOfCodePage(1250), 238);
  EXPECT_EQ(CharsetOfCodePage(1361), 130);
  // Code page 1361 has a charset here and yet is not installed below, so the charset table does
  // not tell what can be used.
  EXPECT_EQ(CharsetOfCodePage(437), 1);
  EXPECT_EQ(CharsetOfLocale(0x0419), 204);
  EXPECT_EQ(CharsetOfLocale(0x0411), 128);
  EXPECT_THROW(CharsetEntry(32), ERangeError);

  EXPECT_TRUE(IsCodePageInstalled(0));
  EXPECT_TRUE(IsCodePageInstalled(1251));
  EXPECT_FALSE(IsCodePageInstalled(1361));
}

TEST(Charset, KeyboardActivationByLocale) {
  // None of the locales requested below is in this list, so each call has to fall back. The first
  // entry is the layout active at start.
  SetInstalledKeyboardLayouts({0x0409, 0x0407, 0x0C0C});
  ActivateKeyboard(0x0C07);  // no Austrian layout: the German one by primary language
  EXPECT_EQ(ActiveKeyboardLayout(), 0x0407u);
  ActivateKeyboard(0x040C);  // low byte 0x0C matches the Canadian French layout
  EXPECT_EQ(ActiveKeyboardLayout(), 0x0C0Cu);
  ActivateKeyboard(0x0411);
  EXPECT_EQ(ActiveKeyboardLayout(), 0x0409u);  // back to the layout active at start
}

}  // namespace
}  // namespace pd
