#pragma once
// One locale of a dictionary: its names, currency, number, date and time conventions.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Locale.h"

namespace pd {

using platform::LCID;
class TVxDictionary;
enum TVxEuro : int;

class TVxLocale {
 public:
  int PrimaryLanguage = 0;
  int SubLanguage = 0;
  int SortId = 0;
  std::string LanguageCode;
  std::string CountryCode;
  int CodePage = 0;
  std::uint8_t Flag = 0;  // 0 for a locale taken from the system
  std::uint8_t Charset = 0;
  std::string EnglishLanguageName;
  std::string EnglishCountryName;
  std::string NativeLanguageName;
  std::string NativeCountryName;
  std::string AbbreviatedLanguageName;
  std::string CountryName;
  std::string CurrencySymbol;
  std::uint8_t CurrencyFormat = 0;
  std::uint8_t NegativeCurrencyFormat = 0;
  std::uint8_t CurrencyDigits = 0;
  std::string ThousandSeparator;  // one character, UTF-8
  std::string DecimalSeparator;
  std::string DateSeparator;
  std::string ShortDateFormat;
  std::string LongDateFormat;
  std::string TimeSeparator;
  std::string TimeAMString;
  std::string TimePMString;
  std::uint8_t LeadingZero = 0;
  std::uint8_t TimeFormat = 0;  // 0 12-hour, 1 24-hour
  std::uint8_t TimeMarkerPosition = 0;
  std::uint8_t Measure = 0;
  std::uint8_t CalendarType = 0;
  std::uint8_t OptionalCalendar = 0;
  std::uint8_t FirstDayOfWeek = 0;
  std::uint8_t FirstWeekOfYear = 0;
  std::array<std::string, 12> ShortMonthNames;  // January first
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames;  // Monday first
  std::array<std::string, 7> LongDayNames;

  virtual ~TVxLocale() = default;
  virtual void Assign(const TVxLocale& other);
  virtual std::unique_ptr<TVxLocale> Clone() const;
  virtual void FillDefaults();
  virtual std::string GetDisplayName(int kind, TVxDictionary* dictionary = nullptr) const;

  LCID Id() const;
  void SetId(LCID lcid);
  // Fills every field from the system's locale data; false when the system has no
  // English language name for the identifier.
  bool FillFromSystem(LCID lcid);

  // 0 outside the euro zone, else 1..4 by the date of the changeover.
  int EuroState(std::chrono::year_month_day today) const;
  int EuroState() const;
  std::string CurrencyString(TVxEuro euro, std::chrono::year_month_day today) const;
  std::string CurrencyString(TVxEuro euro) const;
};

inline constexpr const char* kEuroSign = "\xE2\x82\xAC";  // U+20AC

}  // namespace pd
