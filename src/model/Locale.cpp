/*
 * Implements a locale record that loads its conventions from the system and composes display names
 * and currency symbols. FillFromSystem stores the identifier, copies the fields and ends with
 * FillDefaults, which derives what is still empty. EuroState turns a date into a changeover phase
 * and CurrencyString picks the symbol by it; the overloads without a date use the current day.
 */
#include "model/Locale.h"

#include "model/Charset.h"
#include "model/Dictionary.h"
#include "model/Language.h"
#include "model/Translate.h"

namespace pd {
namespace {

// The pairs are Windows primary and sub-language numbers: 7 with 1, 3 or 4 is German in Germany,
// Austria or Luxembourg, while 7 with 2, Switzerland, is outside.
bool InEuroZone(int primary, int sub) {
  switch (primary) {
    case 7: return sub == 1 || sub == 3 || sub == 4;
    case 9: return sub == 6;
    case 10: case 11: case 16: return sub == 1;
    case 12: return sub == 1 || sub == 2 || sub == 5;
    case 19: return sub == 1 || sub == 2;
    case 22: case 29: return sub == 2;
    default: return false;
  }
}

std::chrono::year_month_day Today() {
  // Flooring the system clock to days gives the calendar day in UTC, not in local time.
  return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

}  // namespace

void TVxLocale::Assign(const TVxLocale& other) {
  if (this != &other) *this = other;
}

std::unique_ptr<TVxLocale> TVxLocale::Clone() const { return std::make_unique<TVxLocale>(*this); }

LCID TVxLocale::Id() const {
  return platform::MakeLcid(platform::MakeLangId(PrimaryLanguage, SubLanguage), SortId);
}

void TVxLocale::SetId(LCID lcid) {
  PrimaryLanguage = platform::PrimaryLangId(lcid);
  SubLanguage = platform::SubLangId(lcid);
  SortId = platform::SortId(lcid);
}

void TVxLocale::FillDefaults() {
  if (PrimaryLanguage != 0) {
    // The system is asked only when one of the four names is missing, and a name already set is
    // never replaced.
    if (EnglishLanguageName.empty() || NativeLanguageName.empty() || EnglishCountryName.empty() ||
        NativeCountryName.empty()) {
      if (const auto data = platform::Locale::Get(Id())) {
        if (EnglishLanguageName.empty()) EnglishLanguageName = data->englishLanguageName;
        if (NativeLanguageName.empty()) NativeLanguageName = data->nativeLanguageName;
        if (EnglishCountryName.empty()) EnglishCountryName = data->englishCountryName;
        if (NativeCountryName.empty()) NativeCountryName = data->nativeCountryName;
      }
    }
    if (CodePage == 0) CodePage = CodePageOfLocale(Id());
    if (CodePage == 0) CodePage = 1252;
  }
  // Runs for primary language 0 too, and goes by the locale identifier rather than the code page.
  if (Charset == 0) Charset = static_cast<std::uint8_t>(CharsetOfLocale(Id()));
}

bool TVxLocale::FillFromSystem(LCID lcid) {
  const auto d = platform::Locale::Get(lcid);
  // Leaves before any field is written, so a failed call keeps the record as it was.
  if (!d || d->englishLanguageName.empty()) return false;
  // Stores the resolved identifier, so Id() may differ from the lcid passed in.
  SetId(platform::Locale::Resolve(lcid));
  LanguageCode = d->isoLanguageName;
  CountryCode = d->isoCountryName;
  CodePage = d->ansiCodePage > 0 ? d->ansiCodePage : 1252;
  // Zero makes FillDefaults derive the charset again; otherwise a refilled record would keep the
  // one of its former locale.
  Charset = 0;
  EnglishLanguageName = d->englishLanguageName;
  EnglishCountryName = d->englishCountryName;
  NativeLanguageName = d->nativeLanguageName;
  NativeCountryName = d->nativeCountryName;
  AbbreviatedLanguageName = d->abbreviatedLanguageName;
  CountryName = d->countryName;
  CurrencySymbol = d->currencySymbol;
  CurrencyFormat = static_cast<std::uint8_t>(d->currencyFormat);
  NegativeCurrencyFormat = static_cast<std::uint8_t>(d->negativeCurrencyFormat);
  CurrencyDigits = static_cast<std::uint8_t>(d->currencyDigits);
  // An empty separator becomes a space, so these four fields always hold at least one character.
  const auto sep = [](const std::string& s) { return s.empty() ? std::string(" ") : s; };
  ThousandSeparator = sep(d->thousandSeparator);
  DecimalSeparator = sep(d->decimalSeparator);
  DateSeparator = sep(d->dateSeparator);
  TimeSeparator = sep(d->timeSeparator);
  ShortDateFormat = d->shortDateFormat;
  LongDateFormat = d->longDateFormat;
  TimeAMString = d->amString;
  TimePMString = d->pmString;
  LeadingZero = d->leadingZero != 0 ? 1 : 0;
  TimeFormat = static_cast<std::uint8_t>(d->time24);
  TimeMarkerPosition = static_cast<std::uint8_t>(d->timeMarkerPosition);
  Measure = static_cast<std::uint8_t>(d->measure);
  CalendarType = static_cast<std::uint8_t>(d->calendarType);
  OptionalCalendar = static_cast<std::uint8_t>(d->optionalCalendar);
  FirstDayOfWeek = static_cast<std::uint8_t>(d->firstDayOfWeek);
  FirstWeekOfYear = static_cast<std::uint8_t>(d->firstWeekOfYear);
  ShortMonthNames = d->shortMonthNames;
  LongMonthNames = d->longMonthNames;
  ShortDayNames = d->shortDayNames;
  LongDayNames = d->longDayNames;
  Flag = 0;
  FillDefaults();
  return true;
}

std::string TVxLocale::GetDisplayName(int kind, TVxDictionary* dictionary) const {
  const bool native = kind == 1;
  std::string language = native ? NativeLanguageName : EnglishLanguageName;
  if (!native) {
    if (PrimaryLanguage == 26) {
      // Croatian and Serbian share primary language 26, so the sub-language picks the name. Index
      // 0 only pads the array, and numbers outside 1 to 3 keep the system's name.
      static const char* const kSerboCroatian[] = {"", "Croatian", "Serbian-Latin", "Serbian"};
      if (SubLanguage >= 1 && SubLanguage <= 3) language = kSerboCroatian[SubLanguage];
    } else {
      language = ShortLanguageName(PrimaryLanguage, CodePage, language);
    }
  }
  std::string country = native ? NativeCountryName : EnglishCountryName;
  if (kind == 2) {
    // Language and country are translated separately before they are joined, so the dictionary
    // needs "German" and "Germany", not "German (Germany)".
    language = FindTranslation(dictionary, language);
    country = FindTranslation(dictionary, country);
  }
  if (SubLanguage != 0 && !country.empty()) language += " (" + country + ")";
  return language;
}

int TVxLocale::EuroState(std::chrono::year_month_day today) const {
  using namespace std::chrono;
  // Phase 1 is before 1999, 2 runs to the end of 2001, 3 covers January to June 2002 and 4 starts
  // on 1 July 2002. The tests must stay in date order, since each relies on the earlier ones
  // having failed.
  if (!InEuroZone(PrimaryLanguage, SubLanguage)) return 0;
  if (today < year_month_day{year{1999}, January, day{1}}) return 1;
  if (today < year_month_day{year{2002}, January, day{1}}) return 2;
  if (today < year_month_day{year{2002}, July, day{1}}) return 3;
  return 4;
}

int TVxLocale::EuroState() const { return EuroState(Today()); }

std::string TVxLocale::CurrencyString(TVxEuro euro, std::chrono::year_month_day today) const {
  if (euro != vxeIgnore) {
    const int state = EuroState(today);
    // In phase 2 the euro sign is for vxeBusiness only: a German locale on 1 May 2000 gives it
    // there and CurrencySymbol for other values. From phase 3 on, everything but vxeIgnore gets
    // it.
    if (state >= 3 || (state == 2 && euro == vxeBusiness)) return kEuroSign;
  }
  return CurrencySymbol;
}

std::string TVxLocale::CurrencyString(TVxEuro euro) const { return CurrencyString(euro, Today()); }

}  // namespace pd
