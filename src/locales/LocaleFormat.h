#pragma once
// Numbers, money, dates and times formatted by one locale's own values, not by the
// program's formatting settings: the samples of the locale dialog.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "model/Locale.h"

namespace pd {

// Grouped by three with the locale's separators, "-" in front of a negative number.
std::string FormatLocaleNumber(const TVxLocale& locale, double value, int decimals);
// The currency symbol placed by the positive or the negative currency format.
std::string FormatLocaleCurrency(const TVxLocale& locale, double value);

struct TDateTimeParts {
  int Year = 2000, Month = 1, Day = 1;
  int WeekDay = 0;  // 0 Monday .. 6 Sunday
  int Hour = 0, Minute = 0, Second = 0;
};
TDateTimeParts DateTimeParts(std::chrono::system_clock::time_point time);

// A date picture: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g gg (era), '...' literal text.
std::string FormatLocaleDate(const TVxLocale& locale, std::string_view picture, const TDateTimeParts& when);
// A time picture as the dictionary builds it: h or hh, mm, ss, ":" the time separator,
// "AMPM" the morning or afternoon string; with AMPM the hours count to twelve.
std::string FormatLocaleTime(const TVxLocale& locale, std::string_view picture, const TDateTimeParts& when);
// "AMPM h:mm", "hh:mm:ss" ... from time format, marker position and leading zeros.
std::string ShortTimePicture(const TVxLocale& locale);
std::string LongTimePicture(const TVxLocale& locale);

struct TLocaleSamples {
  std::string MorningTime, EveningTime, Now;  // 9:15:10 and 19:15:10 short, now long
  std::string ShortDate, LongDate;            // today
  std::string Currency, NegativeCurrency;     // 10.9, -10.9
  std::string Number;                         // -14500.9 with two decimals
};
using TClock = std::function<std::chrono::system_clock::time_point()>;
TLocaleSamples LocaleSamples(const TVxLocale& locale, const TClock& clock = std::chrono::system_clock::now);

}  // namespace pd
