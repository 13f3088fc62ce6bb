#pragma once
// The process-wide formatting settings that an open dictionary updates when its locale
// changes; the UI layer reads them to format numbers, money, dates and times.
#include <array>
#include <string>

#include "platform/Locale.h"

namespace pd {

struct TSysLocale {
  platform::LCID DefaultLCID = platform::LANG_ENGLISH_US;
  int PriLangID = 9;
  int SubLangID = 1;
  bool FarEast = false;
  bool MiddleEast = false;
};

struct TFormatSettings {
  platform::LCID ThreadLocale = platform::LANG_ENGLISH_US;
  TSysLocale SysLocale;
  std::string CurrencyString = "$";
  int CurrencyFormat = 0;
  int NegCurrFormat = 0;
  std::string ThousandSeparator = ",";
  std::string DecimalSeparator = ".";
  int CurrencyDecimals = 2;
  std::string DateSeparator = "/";
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string TimeSeparator = ":";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};  // Sunday first
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
};

// The one record of the process. Everything runs on one thread.
TFormatSettings& FormatSettings();

}  // namespace pd
