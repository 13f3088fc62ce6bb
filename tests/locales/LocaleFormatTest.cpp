/*
 * Compares the program's number, currency, date and time formatting with ICU's, and then with
 * results written out by hand. For a list of system locales, the same values go through
 * LocaleSamples and through ICU, with the locale's own pictures translated into ICU's pattern
 * letters. A second test fills a locale by hand to reach settings and edge cases directly. The
 * clock is passed in, so no result depends on the time of the run.
 */
#include "locales/LocaleFormat.h"

#include <gtest/gtest.h>
#include <unicode/udat.h>
#include <unicode/unum.h>

#include <string>

#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;
using namespace std::chrono;

// What ICU's formatters give for the same values, opened with the locale's name and the
// locale's own date and time pictures in ICU's syntax. No-break spaces count as spaces.
std::string Spaces(std::u16string s) {
  // Both sides of each comparison pass through here, so a different kind of space is no failure.
  for (char16_t& c : s)
    if (c == 0x00A0 || c == 0x202F) c = u' ';
  return cp::WideToUtf8(s);
}

std::string IcuNumber(const std::string& locale, UNumberFormatStyle style, double value) {
  UErrorCode err = U_ZERO_ERROR;
  UNumberFormat* f = unum_open(style, nullptr, 0, locale.c_str(), nullptr, &err);
  // Only plain numbers are held to two decimals. Currencies keep the number of digits ICU has for
  // the locale.
  if (style == UNUM_DECIMAL) {
    unum_setAttribute(f, UNUM_MIN_FRACTION_DIGITS, 2);
    unum_setAttribute(f, UNUM_MAX_FRACTION_DIGITS, 2);
  }
  UChar buf[128];
  const int32_t n = unum_formatDouble(f, value, buf, 128, nullptr, &err);
  unum_close(f);
  // ICU's calls do nothing once err holds a failure, so one check at the end covers them all, and
  // "error" then fails the comparison.
  return U_SUCCESS(err) ? Spaces(std::u16string(buf, static_cast<std::size_t>(n))) : "error";
}

std::string IcuDate(const std::string& locale, const std::u16string& pattern, system_clock::time_point when) {
  UErrorCode err = U_ZERO_ERROR;
  // The time zone is fixed to UTC because the test's time is built in UTC; the machine's own zone
  // would shift the hours and perhaps the day.
  UDateFormat* f = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), u"UTC", -1,
                             reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.size()), &err);
  UChar buf[256];
  // ICU takes a date as a double counting milliseconds since 1970.
  const double ms = static_cast<double>(duration_cast<milliseconds>(when.time_since_epoch()).count());
  const int32_t n = udat_format(f, ms, buf, 256, nullptr, &err);
  udat_close(f);
  return U_SUCCESS(err) ? Spaces(std::u16string(buf, static_cast<std::size_t>(n))) : "error";
}

// Our date pictures in ICU's letters: the day names are E, the full month name the
// stand-alone one, the rest is shared.
std::u16string IcuDatePattern(const std::string& picture) {
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    // Works on runs of equal letters, since the length decides the meaning: "d" stays a day
    // number, while "dddd" becomes "EEEE", the day's name.
    std::size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == picture[i]) ++n;
    if (picture[i] == 'd' && n >= 3) out += n == 3 ? "EEE" : "EEEE";
    else if (picture[i] == 'y' && n == 1) out += "yy";
    // A locale keeps one set of month names, the nominative ones: no genitive after a day.
    else if (picture[i] == 'M' && n == 4) out += "LLLL";
    else out.append(n, picture[i]);
    i += n;
  }
  return cp::Utf8ToWide(out);
}

std::u16string IcuTimePattern(const TVxLocale& l, const std::string& picture) {
  // Looked up in the whole picture first, because the marker may follow the hours, whose letter
  // depends on it.
  const bool twelve = picture.find("AMPM") != std::string::npos;
  std::u16string out;
  for (std::size_t i = 0; i < picture.size();) {
    // Must be tested before the single letters, or the marker would be copied as an A, an M and so
    // on.
    if (picture.compare(i, 4, "AMPM") == 0) {
      out += u"a";
      i += 4;
    } else if (picture[i] == 'h') {
      out += twelve ? u"h" : u"H";
      ++i;
    } else if (picture[i] == ':') {
      // Quoted so that ICU takes the separator as plain text: with "." as separator, "h:mm"
      // becomes "H'.'mm".
      out += u"'" + cp::Utf8ToWide(l.TimeSeparator.empty() ? ":" : l.TimeSeparator) + u"'";
      ++i;
    } else {
      out += static_cast<char16_t>(picture[i++]);
    }
  }
  return out;
}

TEST(LocaleFormat, SamplesEqualIcusFormatting) {
  // An evening hour tells the 12-hour clock from the 24-hour one, 7 from 19, and day 22 can't be
  // mistaken for a month.
  const auto when = sys_days{year{2026} / December / 22} + hours{19} + minutes{15} + seconds{10};
  const TClock clock = [when] { return when; };
  for (const char* name : {"en_US", "en_GB", "de_DE", "de_CH", "fr_FR", "it_IT", "es_ES", "nl_NL", "pt_BR", "ja_JP",
                           "zh_CN", "ko_KR", "ru_RU", "pl_PL", "tr_TR", "cs_CZ"}) {
    SCOPED_TRACE(name);
    TVxLocale l;
    ASSERT_TRUE(l.FillFromSystem(platform::Locale::FromName(name)));
    const TLocaleSamples s = LocaleSamples(l, clock);
    // The values given to ICU must be the ones LocaleSamples uses itself; changing a sample there
    // means changing it here.
    EXPECT_EQ(Spaces(cp::Utf8ToWide(s.Number)), IcuNumber(name, UNUM_DECIMAL, -14500.9));
    EXPECT_EQ(Spaces(cp::Utf8ToWide(s.Currency)), IcuNumber(name, UNUM_CURRENCY, 10.9));
    EXPECT_EQ(Spaces(cp::Utf8ToWide(s.NegativeCurrency)), IcuNumber(name, UNUM_CURRENCY, -10.9));
    EXPECT_EQ(Spaces(cp::Utf8ToWide(s.ShortDate)), IcuDate(name, IcuDatePattern(l.ShortDateFormat), when));
    EXPECT_EQ(Spaces(cp::Utf8ToWide(s.LongDate)), IcuDate(name, IcuDatePattern(l.LongDateFormat), when));
    EXPECT_EQ(Spaces(cp::Utf8ToWide(s.EveningTime)), IcuDate(name, IcuTimePattern(l, ShortTimePicture(l)), when));
    EXPECT_EQ(Spaces(cp::Utf8ToWide(s.Now)), IcuDate(name, IcuTimePattern(l, LongTimePicture(l)), when));
  }
}

TEST(LocaleFormat, FormatsByTheLocalesValues) {
  TVxLocale l;
  l.ThousandSeparator = ".";
  l.DecimalSeparator = ",";
  l.CurrencySymbol = "KD";
  l.CurrencyDigits = 3;
  l.CurrencyFormat = 3;
  l.NegativeCurrencyFormat = 15;
  l.TimeSeparator = ".";
  l.TimeAMString = "vm";
  l.TimePMString = "nm";
  // The day names start with Monday, so WeekDay 1 below is Tuesday, "dinsdag". Months also count
  // from 0, which puts December at 11.
  l.LongDayNames = {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"};
  l.LongMonthNames[11] = "december";
  const TDateTimeParts w = DateTimeParts(sys_days{year{2026} / December / 22} + hours{9} + minutes{5});
  EXPECT_EQ(w.WeekDay, 1);
  // Three currency digits fill 10.9 up to 10,900, and the negative format puts brackets round the
  // amount and the symbol instead of a minus.
  EXPECT_EQ(FormatLocaleCurrency(l, -10.9), "(10,900 KD)");
  EXPECT_EQ(FormatLocaleNumber(l, -1234567.891, 2), "-1.234.567,89");
  // The value rounds to zero, and a zero shows no minus sign.
  EXPECT_EQ(FormatLocaleNumber(l, -0.001, 2), "0,00");
  // Quoted text is copied without its quotes, so the m in 'om' isn't read as a picture letter, and
  // a doubled quote gives a single one.
  EXPECT_EQ(FormatLocaleDate(l, "dddd d MMMM yyyy 'om' ''", w), "dinsdag 22 december 2026 om '");
  l.TimeFormat = 0;
  // Puts the marker before the time, giving "vm 9.05" rather than "9.05 vm".
  l.TimeMarkerPosition = 1;
  EXPECT_EQ(FormatLocaleTime(l, ShortTimePicture(l), w), "vm 9.05");
  // The leading zero turns 9 into 09, and with TimeFormat 1 the marker is gone although both
  // marker strings are still set.
  l.LeadingZero = 1;
  l.TimeFormat = 1;
  EXPECT_EQ(FormatLocaleTime(l, LongTimePicture(l), w), "09.05.00");
}

}  // namespace
}  // namespace pd
