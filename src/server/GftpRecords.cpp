/*
 * Writes and reads the language and locale records as flat runs of fields. The fields carry no
 * names, so position alone gives them meaning: a writer and its reader must list the same fields
 * in the same order, and a change to one needs the same change in the other. The record's code
 * page travels ahead of its native texts, since the reader needs it to decode them. Integers are
 * narrowed to the width of the member that takes them.
 */
#include "server/GftpRecords.h"

#include "platform/Strings.h"

namespace pd {

namespace {

// Folds zero and negative code pages into 0, so the codec is never handed a negative page.
int RecordCodePage(int codePage) { return codePage > 0 ? codePage : 0; }

}  // namespace

// The chain sends the raw CodePage, while the native name is encoded with the folded one; the
// reader folds the received number the same way and so arrives at the same page.
void WriteLanguageRecord(TGftpWriter& w, const TVxLanguage& l) {
  const int native = RecordCodePage(l.CodePage);
  w.Int(l.PrimaryLanguage).Text(l.SubLanguagesText()).Int(l.SubLanguage).Text(l.LanguageCode);
  w.Text(l.CountriesText()).Text(l.CountryCode).Int(l.CodePage).Text(l.Name).Text(l.NativeName, native);
  w.Text(l.FontName).Int(l.FontSize).Int(l.Flags & 3).Int(l.Charset);
}

TVxLanguage ReadLanguageRecord(TGftpReader& r) {
  TVxLanguage l;
  l.PrimaryLanguage = static_cast<int>(r.Int());
  l.SetSubLanguagesText(r.Text());
  l.SubLanguage = static_cast<int>(r.Int());
  // The current sublanguage is not in the record; it starts out equal to the default one just
  // read.
  l.CurrentSubLanguage = l.SubLanguage;
  l.LanguageCode = r.Text();
  l.SetCountriesText(r.Text());
  l.CountryCode = r.Text();
  l.CodePage = static_cast<int>(r.Int());
  l.Name = r.Text();
  l.NativeName = r.Text(RecordCodePage(l.CodePage));
  l.FontName = r.Text();
  l.FontSize = static_cast<int>(r.Int());
  // Just the two low bits travel, masked on both sides: a flag value of 7 arrives as 3.
  l.Flags = static_cast<std::uint8_t>(r.Int() & 3);
  l.Charset = static_cast<std::uint8_t>(r.Int());
  return l;
}

void WriteLocaleRecord(TGftpWriter& w, const TVxLocale& l) {
  const int n = RecordCodePage(l.CodePage);
  w.Int(l.PrimaryLanguage).Int(l.SubLanguage).Text(l.LanguageCode).Text(l.CountryCode).Int(l.CodePage);
  w.Bool(l.Flag != 0).Text(l.EnglishLanguageName).Text(l.EnglishCountryName).Text(l.NativeLanguageName, n);
  w.Text(l.NativeCountryName, n).Text(l.AbbreviatedLanguageName).Text(l.CountryName).Int(l.Measure);
  w.Text(l.CurrencySymbol, n).Int(l.CurrencyFormat).Int(l.NegativeCurrencyFormat).Int(l.CurrencyDigits);
  w.Text(l.ThousandSeparator).Text(l.DecimalSeparator).Text(l.DateSeparator).Text(l.ShortDateFormat, n);
  w.Text(l.LongDateFormat, n).Text(l.TimeSeparator).Text(l.TimeAMString, n).Text(l.TimePMString, n);
  w.Bool(l.LeadingZero != 0).Int(l.TimeFormat).Int(l.TimeMarkerPosition).Int(l.CalendarType);
  w.Int(l.OptionalCalendar).Int(l.FirstDayOfWeek).Int(l.FirstWeekOfYear);
  for (const auto& s : l.ShortMonthNames) w.Text(s, n);
  for (const auto& s : l.LongMonthNames) w.Text(s, n);
  for (const auto& s : l.ShortDayNames) w.Text(s, n);
  for (const auto& s : l.LongDayNames) w.Text(s, n);
}

TVxLocale ReadLocaleRecord(TGftpReader& r) {
  TVxLocale l;
  // Keeps the low eight bits of the number, so 256 would arrive as 0. One statement per field also
  // fixes the order in which the reader advances.
  auto byte = [&] { return static_cast<std::uint8_t>(r.Int()); };
  l.PrimaryLanguage = static_cast<int>(r.Int());
  l.SubLanguage = static_cast<int>(r.Int());
  l.LanguageCode = r.Text();
  l.CountryCode = r.Text();
  l.CodePage = static_cast<int>(r.Int());
  const int n = RecordCodePage(l.CodePage);
  l.Flag = r.Bool() ? 1 : 0;
  l.EnglishLanguageName = r.Text();
  l.EnglishCountryName = r.Text();
  l.NativeLanguageName = r.Text(n);
  l.NativeCountryName = r.Text(n);
  l.AbbreviatedLanguageName = r.Text();
  l.CountryName = r.Text();
  l.Measure = byte();
  l.CurrencySymbol = r.Text(n);
  l.CurrencyFormat = byte();
  l.NegativeCurrencyFormat = byte();
  l.CurrencyDigits = byte();
  l.ThousandSeparator = r.Char();
  l.DecimalSeparator = r.Char();
  l.DateSeparator = r.Char();
  l.ShortDateFormat = r.Text(n);
  l.LongDateFormat = r.Text(n);
  l.TimeSeparator = r.Char();
  l.TimeAMString = r.Text(n);
  l.TimePMString = r.Text(n);
  l.LeadingZero = r.Bool() ? 1 : 0;
  l.TimeFormat = byte();
  l.TimeMarkerPosition = byte();
  l.CalendarType = byte();
  l.OptionalCalendar = byte();
  l.FirstDayOfWeek = byte();
  l.FirstWeekOfYear = byte();
  for (auto& s : l.ShortMonthNames) s = r.Text(n);
  for (auto& s : l.LongMonthNames) s = r.Text(n);
  for (auto& s : l.ShortDayNames) s = r.Text(n);
  for (auto& s : l.LongDayNames) s = r.Text(n);
  // The optional Charset: 0 when missing or no number.
  long long charset = 0;
  // A record that ends after the day names is accepted. The conversion flag is tested last because
  // the call that decodes the field sets it.
  bool ok = true;
  if (!r.AtEnd() && TryParseInt(AsciiOfWire(r.Field(), r.Type(), ok), charset) && ok)
    l.Charset = static_cast<std::uint8_t>(charset);
  return l;
}

}  // namespace pd
