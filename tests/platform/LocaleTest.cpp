/*
 * Checks the locale records that are built from ICU data but expressed in Windows terms: numeric
 * identifiers, code pages, format pictures and numbered layouts. Table-driven tests look up a
 * record by identifier and compare its fields, while others cover the list of system locales and
 * the conversion between names and identifiers. The last group changes environment variables and
 * process-wide overrides, so it runs in a fixture that restores both. Identifiers pack the primary
 * language into the low ten bits, the sublanguage into the next six and the sort order above them.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace pd::platform {
namespace {

TEST(Locale, UnitedStatesRecord) {
  const auto d = Locale::Get(0x0409);
  // An assertion, not an expectation: the lines below dereference the result, which is empty for
  // an unknown identifier.
  ASSERT_TRUE(d);
  EXPECT_EQ(d->lcid, 0x0409u);
  EXPECT_EQ(d->icuName, "en_US");
  EXPECT_EQ(d->englishLanguageName, "English");
  EXPECT_EQ(d->englishCountryName, "United States");
  EXPECT_EQ(d->abbreviatedLanguageName, "ENU");
  EXPECT_EQ(d->isoLanguageName, "en");
  EXPECT_EQ(d->isoCountryName, "US");
  EXPECT_EQ(d->ansiCodePage, 1252);
  EXPECT_EQ(d->oemCodePage, 437);
  EXPECT_EQ(d->codePageSignature, 1u);

  EXPECT_EQ(d->thousandSeparator, ",");
  EXPECT_EQ(d->decimalSeparator, ".");
  EXPECT_EQ(d->dateSeparator, "/");
  EXPECT_EQ(d->timeSeparator, ":");
  EXPECT_EQ(d->shortDateFormat, "M/d/yy");
  EXPECT_EQ(d->longDateFormat, "dddd, MMMM d, yyyy");
  EXPECT_EQ(d->timeFormat, "h:mm:ss tt");
  EXPECT_EQ(d->amString, "AM");
  EXPECT_EQ(d->pmString, "PM");
  // Follows the hour in the time picture: a single h has no leading zero, and its lower case means
  // the 12-hour clock, so time24 is 0 too.
  EXPECT_EQ(d->leadingZero, 0);
  EXPECT_EQ(d->time24, 0);
  // Zero puts the AM or PM text after the time, as the tt at the end of the picture does.
  EXPECT_EQ(d->timeMarkerPosition, 0);

  EXPECT_EQ(d->currencySymbol, "$");
  EXPECT_EQ(d->currencyFormat, 0);          // $1
  EXPECT_EQ(d->negativeCurrencyFormat, 1);  // -$1
  EXPECT_EQ(d->currencyDigits, 2);

  // 1 is the United States system of measurement, 0 the metric one.
  EXPECT_EQ(d->measure, 1);
  EXPECT_EQ(d->calendarType, 1);
  // Days count from Monday as 0, the same order as in the day name arrays below.
  EXPECT_EQ(d->firstDayOfWeek, 6);  // Sunday
  EXPECT_EQ(d->firstWeekOfYear, 0);
  EXPECT_EQ(d->longMonthNames[0], "January");
  EXPECT_EQ(d->shortMonthNames[11], "Dec");
  EXPECT_EQ(d->longDayNames[0], "Monday");
  EXPECT_EQ(d->longDayNames[6], "Sunday");
  EXPECT_EQ(d->shortDayNames[0], "Mon");
}

TEST(Locale, EuropeanAndAsianRecords) {
  struct Case {
    LCID lcid;
    const char* icu;
    const char* language;
    const char* country;
    // Native names are UTF-8 bytes. The French literal is split after \xa7 because a hex escape
    // takes in all hex digits that follow, and the a of "ais" is one.
    const char* nativeLanguage;
    const char* nativeCountry;
    const char* abbreviation;
    int codePage;
    const char* decimal;
    const char* shortDate;
    int firstDay;
    // 0 means the week that holds January 1, 2 the first week with at least four days in the new
    // year.
    int firstWeek;
  } cases[] = {
      {0x0407, "de_DE", "German", "Germany", "Deutsch", "Deutschland", "DEU", 1252, ",", "dd.MM.yy", 0, 2},
      {0x0C07, "de_AT", "German", "Austria", "Deutsch", "\xc3\x96sterreich", "DEA", 1252, ",", "dd.MM.yy", 0, 2},
      {0x040C, "fr_FR", "French", "France", "fran\xc3\xa7" "ais", "France", "FRA", 1252, ",", "dd/MM/yyyy", 0, 2},
      {0x0419, "ru_RU", "Russian", "Russia", "\xd1\x80\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9",
       "\xd0\xa0\xd0\xbe\xd1\x81\xd1\x81\xd0\xb8\xd1\x8f", "RUS", 1251, ",", "dd.MM.yyyy", 0, 2},
      {0x0411, "ja_JP", "Japanese", "Japan", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xe6\x97\xa5\xe6\x9c\xac", "JPN",
       932, ".", "yyyy/MM/dd", 6, 0},
  };
  for (const auto& c : cases) {
    const auto d = Locale::Get(c.lcid);
    ASSERT_TRUE(d) << std::hex << c.lcid;
    EXPECT_EQ(d->icuName, c.icu);
    EXPECT_EQ(d->englishLanguageName, c.language);
    EXPECT_EQ(d->englishCountryName, c.country);
    EXPECT_EQ(d->nativeLanguageName, c.nativeLanguage);
    EXPECT_EQ(d->nativeCountryName, c.nativeCountry);
    // The plain country name is the native one, not the English one.
    EXPECT_EQ(d->countryName, c.nativeCountry);
    EXPECT_EQ(d->abbreviatedLanguageName, c.abbreviation);
    EXPECT_EQ(d->ansiCodePage, c.codePage);
    EXPECT_EQ(d->decimalSeparator, c.decimal);
    EXPECT_EQ(d->shortDateFormat, c.shortDate);
    EXPECT_EQ(d->firstDayOfWeek, c.firstDay);
    EXPECT_EQ(d->firstWeekOfYear, c.firstWeek);
    EXPECT_EQ(d->measure, 0);
  }
}

// The primary language alone does not decide the code page. 0x081A and 0x0C1A share the language
// part 0x1A but need 1250 for Latin and 1251 for Cyrillic script, and 0x0804 and 0x0404 share 0x04
// but need 936 and 950.
TEST(Locale, CodePagesAndSignaturesByLanguage) {
  struct Case {
    LCID lcid;
    int ansi;
    // One bit per code page, numbered as in Windows font signatures. The last two rows have no
    // ANSI code page at all, so both values are 0.
    std::uint32_t signature;
  } cases[] = {
      {0x0409, 1252, 1u << 0},  {0x0405, 1250, 1u << 1},  {0x0415, 1250, 1u << 1},  {0x081A, 1250, 1u << 1},
      {0x0419, 1251, 1u << 2},  {0x0C1A, 1251, 1u << 2},  {0x0408, 1253, 1u << 3},  {0x041F, 1254, 1u << 4},
      {0x040D, 1255, 1u << 5},  {0x0401, 1256, 1u << 6},  {0x0429, 1256, 1u << 6},  {0x0425, 1257, 1u << 7},
      {0x0426, 1257, 1u << 7},  {0x0427, 1257, 1u << 7},  {0x041E, 874, 1u << 16},  {0x0411, 932, 1u << 17},
      {0x0804, 936, 1u << 18},  {0x1004, 936, 1u << 18},  {0x0412, 949, 1u << 19},  {0x0404, 950, 1u << 20},
      {0x0C04, 950, 1u << 20},  {0x042A, 1258, 1u << 22}, {0x0439, 0, 0},          {0x0437, 0, 0},
  };
  for (const auto& c : cases) {
    const auto d = Locale::Get(c.lcid);
    ASSERT_TRUE(d) << std::hex << c.lcid;
    EXPECT_EQ(d->ansiCodePage, c.ansi) << std::hex << c.lcid;
    EXPECT_EQ(d->codePageSignature, c.signature) << std::hex << c.lcid;
  }
}

TEST(Locale, FormatsDerivedFromIcuPatterns) {
  struct Case {
    LCID lcid;
    // Numbers of the Windows currency layouts. The positive and negative lists are numbered
    // separately, so 3 and 8 both put the symbol after the amount with a space.
    int currencyFormat, negativeCurrencyFormat, currencyDigits;
    // ICU letters are translated to Windows ones, such as EEEE to dddd for the day name. The
    // Japanese literal is split before each d, which would otherwise be read as part of the hex
    // escape.
    const char* longDate;
    const char* time;
    // These follow from the time picture: HH:mm:ss gives 1, 1, 0, while H:mm:ss gives 0, 1, 0 and
    // tt h:mm:ss gives 0, 0, 1.
    int leadingZero, time24, markerBefore;
  } cases[] = {
      // "#,##0.00 ¤": 1,1 € and -1,1 €
      {0x0407, 3, 8, 2, "dddd, d. MMMM yyyy", "HH:mm:ss", 1, 1, 0},
      // "¤ #,##0.00": € 1,1 and -€ 1,1
      {0x0C07, 2, 9, 2, "dddd, d. MMMM yyyy", "HH:mm:ss", 1, 1, 0},
      // "¤ #,##0.00;¤ -#,##0.00": € -1,1
      {0x0413, 2, 12, 2, "dddd d MMMM yyyy", "HH:mm:ss", 1, 1, 0},
      // quoted literals stay quoted
      {0x0816, 3, 8, 2, "dddd, d 'de' MMMM 'de' yyyy", "HH:mm:ss", 1, 1, 0},
      {0x0419, 3, 8, 2, "dddd, d MMMM yyyy '\xd0\xb3'.", "HH:mm:ss", 1, 1, 0},
      // the yen has no minor unit; hours without a leading zero
      {0x0411, 0, 1, 0, "yyyy\xe5\xb9\xb4M\xe6\x9c\x88" "d\xe6\x97\xa5" "dddd", "H:mm:ss", 0, 1, 0},
      // Korean puts the day period first
      {0x0412, 0, 1, 0, "yyyy\xeb\x85\x84 M\xec\x9b\x94 d\xec\x9d\xbc dddd", "tt h:mm:ss", 0, 0, 1},
  };
  for (const auto& c : cases) {
    const auto d = Locale::Get(c.lcid);
    ASSERT_TRUE(d) << std::hex << c.lcid;
    EXPECT_EQ(d->currencyFormat, c.currencyFormat) << std::hex << c.lcid;
    EXPECT_EQ(d->negativeCurrencyFormat, c.negativeCurrencyFormat) << std::hex << c.lcid;
    EXPECT_EQ(d->currencyDigits, c.currencyDigits) << std::hex << c.lcid;
    EXPECT_EQ(d->longDateFormat, c.longDate) << std::hex << c.lcid;
    EXPECT_EQ(d->timeFormat, c.time) << std::hex << c.lcid;
    EXPECT_EQ(d->leadingZero, c.leadingZero) << std::hex << c.lcid;
    EXPECT_EQ(d->time24, c.time24) << std::hex << c.lcid;
    EXPECT_EQ(d->timeMarkerPosition, c.markerBefore) << std::hex << c.lcid;
  }
  // Canadian French writes "HH 'h' mm"; the words are no time separator.
  EXPECT_EQ(Locale::Get(0x0C0C)->timeSeparator, ":");
  // Right-to-left patterns lose their direction marks.
  EXPECT_EQ(Locale::Get(0x0401)->shortDateFormat.find("\xe2\x80\x8f"), std::string::npos);
  // The separator must be the bare slash, without a direction mark taken along from the pattern.
  EXPECT_EQ(Locale::Get(0x0401)->dateSeparator, "/");
}

TEST(Locale, UnknownIdentifiersHaveNoRecord) {
  // The rejected values fail in different parts. 0x4407 is German (0x07) with the unassigned
  // sublanguage 17, and the last one is the valid 0x0427 with a sort order of 9, so the bits above
  // the language must be checked as well.
  for (const LCID id : {0x0000u, 0x4407u, 0x7F3Fu, 0x0427u | (9u << 16)}) {
    EXPECT_FALSE(Locale::Get(id)) << std::hex << id;
    EXPECT_EQ(Locale::ToName(id), "") << std::hex << id;
  }
}

TEST(Locale, SystemLocalesAreSpecificSortedAndComplete) {
  const auto& all = Locale::SystemLocales();
  // The addresses are compared, not the contents: both calls must return the same list object.
  EXPECT_EQ(&all, &Locale::SystemLocales());  // computed once
  EXPECT_GT(all.size(), 150u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // Finds equal neighbours, which proves the absence of duplicates because the list is sorted. The
  // binary searches below depend on the same order.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  for (const LCID id : {0x0407u, 0x0C07u, 0x0409u, 0x040Cu, 0x0411u, 0x0419u, 0x0804u, 0x0404u, 0x0401u, 0x040Du})
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), id)) << std::hex << id;
  for (const LCID id : all) {
    // For example 0x0007, German without a country, has sublanguage 0 and must not be listed.
    EXPECT_NE(SubLangId(id), 0) << std::hex << id;  // no neutral languages
    const auto d = Locale::Get(id);
    ASSERT_TRUE(d) << std::hex << id;
    EXPECT_FALSE(d->englishLanguageName.empty()) << std::hex << id;
    EXPECT_FALSE(d->shortDateFormat.empty()) << std::hex << id;
    // The last month and the last day are tested because a table filled only in part would leave
    // them empty.
    EXPECT_FALSE(d->longMonthNames[11].empty()) << std::hex << id;
    EXPECT_FALSE(d->longDayNames[6].empty()) << std::hex << id;
  }
}

TEST(Locale, NamesBothWays) {
  // Hyphens and underscores are both accepted, and a character set or @euro has no effect. Other
  // modifiers count: @latin selects a different Serbian identifier, and the phonebook collation
  // sets sort order 1, which turns 0x0407 into 0x10407. An unknown or empty name gives 0.
  struct Case {
    const char* name;
    LCID lcid;
  } cases[] = {
      {"de_AT", 0x0C07},           {"de-AT", 0x0C07},      {"de_AT.UTF-8@euro", 0x0C07}, {"de_DE.UTF-8", 0x0407},
      {"ja_JP.eucJP", 0x0411},     {"zh-Hant-TW", 0x0404}, {"zh_TW", 0x0404},            {"zh_CN", 0x0804},
      {"sr_RS@latin", 0x241A},     {"sr_RS", 0x281A},      {"ca_ES@valencia", 0x0803},   {"iw_IL", 0x040D},
      {"de_DE@collation=phonebook", 0x10407},              {"de", 0x0007},               {"xx_YY", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Locale::FromName(c.name), c.lcid) << c.name;
  EXPECT_EQ(Locale::ToName(0x0C07), "de_AT");
  // The conversion does not restore the input spelling: zh_TW and zh-Hant-TW share one identifier,
  // and the name that comes back includes the script.
  EXPECT_EQ(Locale::ToName(0x0404), "zh_Hant_TW");
  EXPECT_EQ(Locale::ToName(0x10407), "de_DE@collation=phonebook");
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : kVars) {
      const char* v = std::getenv(var);
      // The value is copied because the pointer from getenv need not survive the unsetenv below.
      // An empty optional marks a variable that was not set, which differs from one set to an
      // empty text when it is restored.
      saved_.emplace_back(var, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(var);
    }
  }
  void TearDown() override {
    for (const auto& [var, value] : saved_) {
      if (value) setenv(var.c_str(), value->c_str(), 1);
      else unsetenv(var.c_str());
    }
    // Zero removes an override. The overrides belong to the process, so one left in place would
    // change the defaults in later tests.
    Locale::SetUserDefault(0);
    Locale::SetSystemDefault(0);
  }
  static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LocaleEnvironment, DefaultsFollowTheEnvironment) {
  // LC_ALL comes before LC_MESSAGES, and that before LANG. The first non-empty variable decides
  // even when it names no real language: POSIX in LC_ALL gives 0x0409 although LANG says German.
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    LCID expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, 0x0409},
      {nullptr, nullptr, "de_DE.UTF-8", 0x0407},
      {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", 0x040C},
      {"ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", 0x0419},
      {"", "", "ja_JP.UTF-8", 0x0411},  // empty counts as unset
      {nullptr, nullptr, "C", 0x0409},
      {nullptr, nullptr, "C.UTF-8", 0x0409},
      {"POSIX", nullptr, "de_DE.UTF-8", 0x0409},
      {nullptr, nullptr, "de", 0x0407},  // a bare language means its main country
      {nullptr, nullptr, "xx_YY.UTF-8", 0x0409},
  };
  for (const auto& c : cases) {
    // Each row starts from unset variables, or a value from the row before could take precedence.
    // The defaults must follow these changes, so they cannot be kept from the first call.
    for (const char* var : kVars) unsetenv(var);
    if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
    if (c.lcMessages) setenv("LC_MESSAGES", c.lcMessages, 1);
    if (c.lang) setenv("LANG", c.lang, 1);
    EXPECT_EQ(Locale::UserDefault(), c.expected) << (c.lang ? c.lang : "-");
    EXPECT_EQ(Locale::SystemDefault(), c.expected) << (c.lang ? c.lang : "-");
  }
}

TEST_F(LocaleEnvironment, OverridesAndResolve) {
  setenv("LANG", "de_DE.UTF-8", 1);
  // The two overrides are independent: setting the system default leaves the user default with the
  // environment's German.
  Locale::SetSystemDefault(0x0C07);
  EXPECT_EQ(Locale::UserDefault(), 0x0407u);
  EXPECT_EQ(Locale::SystemDefault(), 0x0C07u);
  Locale::SetUserDefault(0x040C);
  EXPECT_EQ(Locale::Resolve(LOCALE_USER_DEFAULT), 0x040Cu);
  EXPECT_EQ(Locale::Resolve(LOCALE_SYSTEM_DEFAULT), 0x0C07u);
  EXPECT_EQ(Locale::Resolve(0x0411), 0x0411u);
  // Get resolves the placeholder itself, and the record carries the real identifier instead of the
  // placeholder.
  EXPECT_EQ(Locale::Get(LOCALE_USER_DEFAULT)->lcid, 0x040Cu);
  // With the override gone, the environment counts again.
  Locale::SetUserDefault(0);
  EXPECT_EQ(Locale::Resolve(LOCALE_USER_DEFAULT), 0x0407u);
}

}  // namespace
}  // namespace pd::platform
