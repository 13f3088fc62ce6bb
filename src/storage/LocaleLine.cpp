/*
 * Converts TVxLocale records to and from tab-separated text, one locale per line and one fixed
 * field number per member. Reading goes from ParseLocaleFile, which settles the encoding and cuts
 * the text into lines, through SplitLocaleLine to ReadLocaleFields, which unescapes, range-checks
 * and stores the fields. Writing takes the opposite path: WriteLocaleLine escapes and joins the
 * fields, and LocaleFileBytes turns the lines into UTF-16 with a byte order mark. The field
 * numbers appear separately in the writer, the reader and IsTextField, so the three have to change
 * together.
 */
#include "storage/LocaleLine.h"

#include <charconv>

#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Works byte by byte, which suits UTF-8 because the bytes of a multi-byte character are never
// ASCII. With tabs and line breaks replaced, no text can split a field or a line. For example,
// "a#T" becomes "a##T", while "#1" stays as it is.
std::string Encode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == '\t') out += "#T";
    else if (c == '\n') out += "#C";
    else if (c == '\r') out += "#L";
    // A "#" that would read as an escape is doubled, so that every text reads back.
    else if (c == '#' && (next == 'T' || next == 'C' || next == 'L' || next == '#')) out += "##";
    else out += c;
  }
  return out;
}

std::string Decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A "#" that ends the text has no partner and stands for itself.
    if (s[i] != '#' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char next = s[i + 1];
    if (next == 'C') out += '\n';
    else if (next == 'L') out += '\r';
    else if (next == 'T') out += '\t';
    else if (next == '#') out += '#';
    else out += {'#', next};
    // Both characters of the pair are used up, so in "a##T" the second "#" cannot start another
    // escape and the result is "a#T". An unknown pair such as "#1" is copied unchanged.
    ++i;
  }
  return out;
}

// Fields of the texts, 1-based; the others are numbers.
bool IsTextField(int n) {
  // ParseLocaleFile converts just these fields from the code page; a text field missing here would
  // keep its 8-bit bytes in the locale.
  return (n >= 4 && n <= 7) || n == 10 || n == 13 || n == 14 || n == 16 || n == 17 || n == 18 || n == 19 || n == 20 ||
         n == 21 || (n >= 28 && n <= 67) || n == 69 || n == 70;
}

// Gives access to split fields by 1-based number. It keeps a reference, so the vector must outlive
// the reader.
class TFieldReader {
 public:
  explicit TFieldReader(const std::vector<std::string>& fields) : fields_(fields) {}
  bool Has(int n) const { return n <= static_cast<int>(fields_.size()); }
  std::string Text(int n) const { return Has(n) ? Decode(fields_[static_cast<std::size_t>(n - 1)]) : std::string(); }
  // A field beyond the end of the line yields 0 without a range check, but a field that is present
  // and empty raises. The whole field must be digits with an optional minus: "12x", " 12" and a
  // value too large for long long are all rejected as not a number.
  int Number(int n, int low, int high) const {
    if (!Has(n)) return 0;
    const std::string& f = fields_[static_cast<std::size_t>(n - 1)];
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (f.empty() || ec != std::errc() || ptr != f.data() + f.size())
      throw EConvertError(FormatText("Field %d: '%s' is not a number", {n, f}));
    if (v < low || v > high)
      throw EConvertError(FormatText("Field %d: %s is outside %d to %d", {n, f, low, high}));
    return static_cast<int>(v);
  }
  // The cast loses nothing as long as high is at most 255.
  std::uint8_t Byte(int n, int high = 255) const { return static_cast<std::uint8_t>(Number(n, 0, high)); }

 private:
  const std::vector<std::string>& fields_;
};

}  // namespace

// The order of the calls below defines the field numbers that ReadLocaleFields uses; inserting one
// in the middle shifts all later fields.
std::string WriteLocaleLine(const TVxLocale& l) {
  std::vector<std::string> f;
  f.reserve(kLocaleLineFields);
  const auto num = [&](long long v) { f.push_back(std::to_string(v)); };
  const auto text = [&](const std::string& s) { f.push_back(Encode(s)); };
  num(l.PrimaryLanguage);
  num(l.SubLanguage);
  // Written as field 3 but not read back: ReadLocaleFields takes the two language parts from
  // fields 1 and 2 instead.
  num(l.Id());
  text(l.EnglishLanguageName);
  text(l.NativeLanguageName);
  text(l.EnglishCountryName);
  text(l.NativeCountryName);
  num(l.CodePage);
  num(l.Measure);
  text(l.CurrencySymbol);
  num(l.CurrencyFormat);
  num(l.NegativeCurrencyFormat);
  text(l.ThousandSeparator);
  text(l.DecimalSeparator);
  num(l.CurrencyDigits);
  text(l.DateSeparator);
  text(l.ShortDateFormat);
  text(l.LongDateFormat);
  text(l.TimeSeparator);
  text(l.TimeAMString);
  text(l.TimePMString);
  num(l.LeadingZero);
  num(l.TimeFormat);
  num(l.CalendarType);
  num(l.OptionalCalendar);
  num(l.FirstDayOfWeek);
  num(l.FirstWeekOfYear);
  for (const auto& s : l.ShortMonthNames) text(s);
  for (const auto& s : l.LongMonthNames) text(s);
  for (const auto& s : l.ShortDayNames) text(s);
  for (const auto& s : l.LongDayNames) text(s);
  text(l.AbbreviatedLanguageName);
  text(l.CountryName);
  num(l.TimeMarkerPosition);
  text(l.LanguageCode);
  text(l.CountryCode);
  num(l.Flag ? 1 : 0);
  num(l.Charset);
  std::string line;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i) line += '\t';
    line += f[i];
  }
  return line;
}

// Cuts at every tab without unescaping, so n tabs give n + 1 fields; an empty line gives one empty
// field, and a trailing tab adds an empty last one.
std::vector<std::string> SplitLocaleLine(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// Returns false for an accepted line that is shorter than kLocaleLineFields. Fields are stored as
// they are read, so an exception midway leaves l partly overwritten.
bool ReadLocaleFields(const std::vector<std::string>& fields, TVxLocale& l) {
  if (static_cast<int>(fields.size()) < kOldLocaleLineFields)
    throw EConvertError(FormatText("%d fields of %d", {static_cast<int>(fields.size()), kLocaleLineFields}));
  const TFieldReader r(fields);
  // The limits are the largest values of 10 and 6 bits.
  l.PrimaryLanguage = r.Number(1, 0, 1023);
  l.SubLanguage = r.Number(2, 0, 63);
  l.EnglishLanguageName = r.Text(4);
  l.NativeLanguageName = r.Text(5);
  l.EnglishCountryName = r.Text(6);
  l.NativeCountryName = r.Text(7);
  l.CodePage = r.Number(8, 0, 65535);
  l.Measure = r.Byte(9);
  l.CurrencySymbol = r.Text(10);
  l.CurrencyFormat = r.Byte(11);
  l.NegativeCurrencyFormat = r.Byte(12);
  l.ThousandSeparator = r.Text(13);
  l.DecimalSeparator = r.Text(14);
  l.CurrencyDigits = r.Byte(15);
  l.DateSeparator = r.Text(16);
  l.ShortDateFormat = r.Text(17);
  l.LongDateFormat = r.Text(18);
  l.TimeSeparator = r.Text(19);
  l.TimeAMString = r.Text(20);
  l.TimePMString = r.Text(21);
  l.LeadingZero = r.Byte(22, 1);
  l.TimeFormat = r.Byte(23);
  l.CalendarType = r.Byte(24);
  l.OptionalCalendar = r.Byte(25);
  l.FirstDayOfWeek = r.Byte(26);
  l.FirstWeekOfYear = r.Byte(27);
  for (int i = 0; i < 12; ++i) l.ShortMonthNames[static_cast<std::size_t>(i)] = r.Text(28 + i);
  for (int i = 0; i < 12; ++i) l.LongMonthNames[static_cast<std::size_t>(i)] = r.Text(40 + i);
  for (int i = 0; i < 7; ++i) l.ShortDayNames[static_cast<std::size_t>(i)] = r.Text(52 + i);
  for (int i = 0; i < 7; ++i) l.LongDayNames[static_cast<std::size_t>(i)] = r.Text(59 + i);
  l.AbbreviatedLanguageName = r.Text(66);
  l.CountryName = r.Text(67);
  l.TimeMarkerPosition = r.Byte(68);
  l.LanguageCode = r.Text(69);
  l.CountryCode = r.Text(70);
  l.Flag = r.Byte(71, 1);
  l.Charset = r.Byte(72);
  // Runs after all the assignments, when fields missing from a short line are already empty text
  // or 0.
  l.FillDefaults();
  return r.Has(kLocaleLineFields);
}

bool ReadLocaleLine(std::string_view line, TVxLocale& locale) { return ReadLocaleFields(SplitLocaleLine(line), locale); }

// A byte order mark selects UTF-16 in either byte order; without one the text is taken as 8-bit.
// One bad line raises for the whole file, so no partial list is returned.
std::vector<TVxLocale> ParseLocaleFile(std::string_view bytes, const std::string& name, bool* oldFormat) {
  if (oldFormat) *oldFormat = false;
  std::string text;
  bool wide = false;
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    const bool big = bytes[0] == '\xFE';
    if (bytes.size() % 2 != 0) throw EInOutError(FormatText("%s: the UTF-16 text ends in half a character", {name}));
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      // Without the unsigned casts, a byte from 0x80 up could sign-extend and spoil the other half
      // of the unit. Little-endian bytes 41 04 give 0x0441.
      const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      units.push_back(static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a)));
    }
    text = cp::WideToUtf8(units);
    wide = true;
  } else {
    text.assign(bytes);
  }
  std::vector<TVxLocale> locales;
  std::size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    ++number;
    start = end;
    while (start < text.size() && (text[start] == '\r' || text[start] == '\n')) {
      if (text[start] == '\n') {
        ++start;
        break;
      }
      ++start;
    }
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitLocaleLine(line);
    try {
      if (!wide) {
        // 8-bit texts are in the locale's own code page.
        int codePage = 0;
        // The code page is needed before the texts can be converted, so field 8 is read ahead
        // here. If it does not parse, codePage stays 0 and 1252 is used; ReadLocaleFields then
        // reports the bad number.
        if (fields.size() >= 8) std::from_chars(fields[7].data(), fields[7].data() + fields[7].size(), codePage);
        for (std::size_t i = 0; i < fields.size(); ++i)
          if (IsTextField(static_cast<int>(i) + 1)) fields[i] = cp::ToUtf8(fields[i], codePage > 0 ? codePage : 1252);
      }
      TVxLocale locale;
      // One short line is enough to set the flag, and later complete lines do not clear it.
      if (!ReadLocaleFields(fields, locale) && oldFormat) *oldFormat = true;
      locales.push_back(std::move(locale));
    } catch (const EVxError& e) {
      throw EConvertError(FormatText("%s, line %d: %s", {name, number, std::string(e.what())}));
    }
  }
  return locales;
}

std::vector<TVxLocale> ReadLocaleFile(const std::string& path, bool* oldFormat) {
  return ParseLocaleFile(platform::ReadFileBytes(path), path, oldFormat);
}

// Every line, the last included, ends in CR LF; an empty list gives the byte order mark alone. The
// letter A is stored as 41 00, or as 00 41 with bigEndian.
std::string LocaleFileBytes(const std::vector<TVxLocale>& locales, bool bigEndian) {
  std::u16string units;
  for (const TVxLocale& l : locales) {
    units += cp::Utf8ToWide(WriteLocaleLine(l));
    units += u"\r\n";
  }
  std::string bytes = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
  bytes.reserve(2 + units.size() * 2);
  for (const char16_t u : units) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

void WriteLocaleFile(const std::string& path, const std::vector<TVxLocale>& locales, bool bigEndian) {
  // The bytes are complete before the write begins, so an exception during conversion leaves the
  // existing file untouched.
  platform::WriteFileAtomic(path, LocaleFileBytes(locales, bigEndian));
}

}  // namespace pd
