#pragma once
// Windows-style locale records from ICU's locale data. A locale identifier (LCID) is
// language | sort << 16, a language identifier primary | sub << 10.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd::platform {

using LCID = std::uint32_t;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;
inline constexpr LCID LANG_ENGLISH_US = 0x0409;

constexpr int PrimaryLangId(LCID id) { return static_cast<int>(id & 0x3FF); }
constexpr int SubLangId(LCID id) { return static_cast<int>((id >> 10) & 0x3F); }
constexpr int SortId(LCID id) { return static_cast<int>((id >> 16) & 0xF); }
constexpr LCID MakeLangId(int primary, int sub) {
  return static_cast<LCID>((primary & 0x3FF) | ((sub & 0x3F) << 10));
}
constexpr LCID MakeLcid(LCID langId, int sort) { return (langId & 0xFFFF) | (static_cast<LCID>(sort & 0xF) << 16); }

// What GetLocaleInfo would tell about one locale. Texts are UTF-8. Formats use the
// Windows picture syntax ("dd.MM.yyyy", "dddd, d MMMM yyyy", "HH:mm:ss").
struct LocaleData {
  LCID lcid = 0;
  std::string icuName;  // "de_AT"

  std::string englishLanguageName;  // "German"
  std::string englishCountryName;   // "Austria"
  std::string nativeLanguageName;   // "Deutsch"
  std::string nativeCountryName;    // "Österreich"
  std::string abbreviatedLanguageName;  // three letters: ISO 639 two letters + sub-language letter ("DEA")
  std::string countryName;          // the country name in the locale's own language (LOCALE_SCOUNTRY)
  std::string isoLanguageName;      // ISO 639 ("de")
  std::string isoCountryName;       // ISO 3166 ("AT")

  int ansiCodePage = 0;  // 0 for Unicode-only locales
  int oemCodePage = 0;
  std::uint32_t codePageSignature = 0;  // code-page bits of the font signature

  std::string currencySymbol;
  int currencyFormat = 0;          // ICURRENCY 0..3
  int negativeCurrencyFormat = 0;  // INEGCURR 0..15
  int currencyDigits = 2;

  std::string thousandSeparator;
  std::string decimalSeparator;
  std::string dateSeparator;
  std::string timeSeparator;
  std::string shortDateFormat;
  std::string longDateFormat;
  std::string timeFormat;
  std::string amString;
  std::string pmString;
  int leadingZero = 1;         // ITLZERO: hours with a leading zero
  int time24 = 1;              // ITIME: 1 24-hour, 0 12-hour
  int timeMarkerPosition = 0;  // ITIMEMARKPOSN: 0 after, 1 before the time
  int measure = 0;             // IMEASURE: 0 metric, 1 US
  int calendarType = 1;        // ICALENDARTYPE: 1 Gregorian
  int optionalCalendar = 0;
  int firstDayOfWeek = 0;      // IFIRSTDAYOFWEEK: 0 Monday .. 6 Sunday
  int firstWeekOfYear = 0;     // IFIRSTWEEKOFYEAR: 0 containing Jan 1, 1 first full week, 2 first 4-day week

  std::array<std::string, 12> shortMonthNames;  // January first
  std::array<std::string, 12> longMonthNames;
  std::array<std::string, 7> shortDayNames;  // Monday first
  std::array<std::string, 7> longDayNames;
};

namespace Locale {

// The record of a locale identifier; nullopt when ICU cannot map it. 0x400 and 0x800
// resolve to the user's and the system's default locale first.
std::optional<LocaleData> Get(LCID lcid);

// Every LCID that ICU can map (with a language name), ascending, no duplicates.
const std::vector<LCID>& SystemLocales();

// From LC_ALL, LC_MESSAGES, LANG in that order; 0x0409 when unset, "C" or "POSIX".
LCID UserDefault();
// The system's default: the same environment unless SetSystemDefault overrode it.
LCID SystemDefault();
// Tests and the settings pin the defaults; 0 returns to the environment.
void SetUserDefault(LCID lcid);
void SetSystemDefault(LCID lcid);

// Resolves 0x400/0x800; other identifiers come back unchanged.
LCID Resolve(LCID lcid);

// "de_AT", "de-AT", "de_AT.UTF-8@euro" → 0x0C07; 0 when unknown.
LCID FromName(std::string_view name);
// 0x0C07 → "de_AT"; empty when unknown.
std::string ToName(LCID lcid);

}  // namespace Locale
}  // namespace pd::platform
