/*
 * Formats numbers, money, dates and times from the fields of one TVxLocale. Numbers go through
 * Magnitude, which leaves the sign to its callers. Dates and times are first split into
 * TDateTimeParts and then written by walking a picture from left to right, one run of equal
 * characters at a time. LocaleSamples ties these together, building its time pictures from the
 * locale's settings and taking its date pictures from the locale.
 */
#include "locales/LocaleFormat.h"

#include <cmath>
#include <cstdint>

#include "model/Format.h"

namespace pd {
namespace {

// Pads on the left and never cuts: 5 with width 2 gives "05", 2005 with width 2 stays "2005".
std::string Digits(std::uint64_t v, std::size_t width = 0) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// The absolute value rounded to the decimals, with groups and the decimal separator.
std::string Magnitude(const TVxLocale& l, double value, int decimals) {
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const auto units = static_cast<std::uint64_t>(std::llround(std::fabs(value) * scale));
  const std::uint64_t whole = units / static_cast<std::uint64_t>(scale);
  const std::uint64_t fraction = units % static_cast<std::uint64_t>(scale);
  const std::string digits = Digits(whole);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes where the digits still to come are a multiple of three: in 14500 that is at
    // i = 2, giving 14, separator, 500. The test on i keeps one from leading a number such as 145.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += l.ThousandSeparator;
    out += digits[i];
  }
  // The fraction is padded to the number of decimals, or 10.05 with its fraction 5 would read as
  // 10.5.
  if (decimals > 0) out += (l.DecimalSeparator.empty() ? std::string(".") : l.DecimalSeparator) +
                           Digits(fraction, static_cast<std::size_t>(decimals));
  return out;
}

bool StartsWith(std::string_view s, std::size_t at, std::string_view what) { return s.substr(at, what.size()) == what; }

// Counts the character at the given position too, so the result is at least 1 and the callers'
// loops always advance. The position must lie inside the text.
std::size_t RunOf(std::string_view s, std::size_t at) {
  std::size_t n = 1;
  while (at + n < s.size() && s[at + n] == s[at]) ++n;
  return n;
}

}  // namespace

std::string FormatLocaleNumber(const TVxLocale& locale, double value, int decimals) {
  const std::string magnitude = Magnitude(locale, value, decimals);
  // The sign is decided on the rounded text: -0.001 with two decimals gives "0.00", which has
  // nothing but zeros and a point, and so gets no minus.
  return value < 0 && magnitude.find_first_not_of("0.,") != std::string::npos ? "-" + magnitude : magnitude;
}

// The amount goes in without a sign; PlaceCurrency is told separately that it is negative, as the
// negative format decides how that is shown.
std::string FormatLocaleCurrency(const TVxLocale& l, double value) {
  return PlaceCurrency(Magnitude(l, value, l.CurrencyDigits), l.CurrencySymbol, value < 0, l.CurrencyFormat,
                       l.NegativeCurrencyFormat);
}

TDateTimeParts DateTimeParts(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor and not a plain cast, which rounds towards zero: a time before 1970 then still falls on
  // its own day, with a time of day that is not negative.
  const auto days = floor<std::chrono::days>(time);
  const year_month_day ymd(days);
  const hh_mm_ss hms(floor<seconds>(time - days));
  TDateTimeParts p;
  p.Year = static_cast<int>(ymd.year());
  p.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // c_encoding counts from Sunday as 0; adding 6 modulo 7 turns Sunday into 6 and Monday into 0.
  p.WeekDay = static_cast<int>((weekday(days).c_encoding() + 6) % 7);
  p.Hour = static_cast<int>(hms.hours().count());
  p.Minute = static_cast<int>(hms.minutes().count());
  p.Second = static_cast<int>(hms.seconds().count());
  return p;
}

std::string FormatLocaleDate(const TVxLocale& l, std::string_view picture, const TDateTimeParts& w) {
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    // Quoted text is copied without reading its letters as fields, and a doubled quote inside it
    // gives one apostrophe: 'o''clock' yields o'clock. A quote that is never closed runs to the
    // end of the picture.
    if (c == '\'') {
      std::size_t j = i + 1;
      for (; j < picture.size(); ++j) {
        if (picture[j] != '\'') {
          out += picture[j];
        } else if (j + 1 < picture.size() && picture[j + 1] == '\'') {
          out += '\'';
          ++j;
        } else {
          break;
        }
      }
      if (j == i + 1 && j < picture.size()) out += '\'';  // '' outside a quote
      i = j + 1;
      continue;
    }
    // The length of the whole run selects the form, so dddd is one long day name and not four day
    // numbers.
    const std::size_t n = RunOf(picture, i);
    switch (c) {
      case 'd':
        if (n == 1) out += Digits(static_cast<std::uint64_t>(w.Day));
        else if (n == 2) out += Digits(static_cast<std::uint64_t>(w.Day), 2);
        else if (n == 3) out += l.ShortDayNames[static_cast<std::size_t>(w.WeekDay)];
        else out += l.LongDayNames[static_cast<std::size_t>(w.WeekDay)];
        break;
      // Months count from 1 but the name lists from 0, hence the - 1; the day names are indexed by
      // WeekDay as it is, so they start with Monday.
      case 'M':
        if (n == 1) out += Digits(static_cast<std::uint64_t>(w.Month));
        else if (n == 2) out += Digits(static_cast<std::uint64_t>(w.Month), 2);
        else if (n == 3) out += l.ShortMonthNames[static_cast<std::size_t>(w.Month - 1)];
        else out += l.LongMonthNames[static_cast<std::size_t>(w.Month - 1)];
        break;
      // For 2005, y gives 5, yy gives 05, and three or more give 2005.
      case 'y':
        if (n == 1) out += Digits(static_cast<std::uint64_t>(w.Year % 100));
        else if (n == 2) out += Digits(static_cast<std::uint64_t>(w.Year % 100), 2);
        else out += Digits(static_cast<std::uint64_t>(w.Year), 4);
        break;
      case 'g':
        out += "AD";
        break;
      default: out.append(n, c); break;
    }
    i += n;
  }
  return out;
}

std::string FormatLocaleTime(const TVxLocale& l, std::string_view picture, const TDateTimeParts& w) {
  // Looked up before the walk, because the marker may stand after the hours it affects, as in
  // "h:mm AMPM".
  const bool twelve = picture.find("AMPM") != std::string_view::npos;
  const std::string separator = l.TimeSeparator.empty() || l.TimeSeparator == " " ? ":" : l.TimeSeparator;
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    // Tested before the runs, or the letters of the marker would be copied out as plain text.
    if (StartsWith(picture, i, "AMPM")) {
      out += w.Hour < 12 ? l.TimeAMString : l.TimePMString;
      i += 4;
      continue;
    }
    const char c = picture[i];
    const std::size_t n = RunOf(picture, i);
    const auto two = [&](int v) { return Digits(static_cast<std::uint64_t>(v), n >= 2 ? 2 : 1); };
    switch (c) {
      case 'h': {
        int hour = w.Hour;
        // Hours 0 and 12 both show as 12, and 19 shows as 7.
        if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
        out += two(hour);
        break;
      }
      case 'm': out += two(w.Minute); break;
      case 's': out += two(w.Second); break;
      case ':': out += separator; break;
      default: out.append(n, c); break;
    }
    i += n;
  }
  return out;
}

namespace {

// A TimeFormat other than 0 gives a picture without a marker, which makes FormatLocaleTime count
// to 24. With TimeFormat 0, marker position 0 and no leading zero, the short picture is "h:mm
// AMPM", so 19:15 ends in "7:15" and the afternoon string.
std::string TimePicture(const TVxLocale& l, const char* rest) {
  const std::string hours = l.LeadingZero ? "hh" : "h";
  if (l.TimeFormat != 0) return hours + rest;
  return l.TimeMarkerPosition == 0 ? hours + rest + " AMPM" : "AMPM " + hours + rest;
}

}  // namespace

std::string ShortTimePicture(const TVxLocale& l) { return TimePicture(l, ":mm"); }
std::string LongTimePicture(const TVxLocale& l) { return TimePicture(l, ":mm:ss"); }

TLocaleSamples LocaleSamples(const TVxLocale& l, const TClock& clock) {
  // The clock is read once, so the time and both dates describe the same moment even around
  // midnight.
  const TDateTimeParts now = DateTimeParts(clock());
  TDateTimeParts morning = now, evening = now;
  morning.Hour = 9;
  morning.Minute = 15;
  morning.Second = 10;
  evening.Hour = 19;
  evening.Minute = 15;
  evening.Second = 10;
  TLocaleSamples s;
  s.MorningTime = FormatLocaleTime(l, ShortTimePicture(l), morning);
  s.EveningTime = FormatLocaleTime(l, ShortTimePicture(l), evening);
  s.Now = FormatLocaleTime(l, LongTimePicture(l), now);
  s.ShortDate = FormatLocaleDate(l, l.ShortDateFormat, now);
  s.LongDate = FormatLocaleDate(l, l.LongDateFormat, now);
  s.Currency = FormatLocaleCurrency(l, 10.9);
  s.NegativeCurrency = FormatLocaleCurrency(l, -10.9);
  s.Number = FormatLocaleNumber(l, -14500.9, 2);
  return s;
}

}  // namespace pd
