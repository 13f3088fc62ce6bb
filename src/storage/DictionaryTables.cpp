/*
 * Saves a dictionary to a language, a translation and an optional locale table, and loads it back.
 * Columns are read by position, so the field lists, the row builders and the row readers must keep
 * the same order. SaveDictionaryTables checks names and lengths, then creates, fills and indexes:
 * inside a transaction where the database can undo definitions, otherwise in temporary tables that
 * are renamed once filled. The order of the language records is also the order of the text columns
 * in the translation table, and LoadDictionaryTables relies on this to match texts to languages.
 */
#include "storage/DictionaryTables.h"

#include <algorithm>
#include <strings.h>

#include "model/Translate.h"
#include "storage/SqlNames.h"

namespace pd {
namespace {

// Put before a table's own name by TempName. Leftover tables with such names are dropped when the
// next save to the same tables begins.
constexpr const char* kTempPrefix = "VxMlTemp";
// Must match the length of LanguageTableFields and LanguageRow; Insert gets it as the number of
// placeholders.
constexpr int kLanguageColumns = 13;
// 27 leading fields, 38 month and day names and 7 closing fields. LocaleTableFields, LocaleRow and
// ReadLocaleRow have to change together with it.
constexpr int kLocaleColumns = 72;
constexpr int kMaxSmallInt = 32767;

// Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx: "é" is two
// bytes and counts as one.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

TVxFieldDef Str(const char* name, int size, bool fixed = false) { return {name, vxftString, size, fixed}; }
TVxFieldDef Small(const char* name) { return {name, vxftSmallInt, 0, false}; }
TVxFieldDef Int(const char* name) { return {name, vxftInteger, 0, false}; }

TVxValue Text(const std::string& text) { return text; }
// Widens smaller integers to long long, the integer type a TVxValue holds.
TVxValue Number(long long n) { return n; }

// A column past the end reads as empty, and as 0 in Integer below. Tables with fewer columns can
// thus be loaded by the same row readers.
std::string Column(const TVxTableReader& row, int column) {
  return column < row.ColumnCount() ? row.Text(column) : std::string();
}
long long Integer(const TVxTableReader& row, int column) {
  return column < row.ColumnCount() ? row.Integer(column) : 0;
}

// The prefix goes after the first dot, so the temporary table stays in the same schema:
// "dbo.Words" becomes "dbo.VxMlTempWords", and plain "Words" becomes "VxMlTempWords".
std::string TempName(const std::string& table) {
  const std::size_t dot = table.find('.');
  if (dot == std::string::npos) return kTempPrefix + table;
  return table.substr(0, dot + 1) + kTempPrefix + table.substr(dot + 1);
}

// Identifies a row in an error message by its native text, shortened to 60 bytes; empty when the
// row has no texts.
std::string RowLabel(const TVxDictionaryTableData::TRow& row) {
  std::string native = row.Texts.empty() ? std::string() : row.Texts[0];
  if (native.size() > 60) native = native.substr(0, 60) + "...";
  return native;
}

}  // namespace

// The positions here are the ones LanguageRow fills and ReadLanguageRow reads. The size of 32 is
// also the limit that SaveDictionaryTables checks before writing.
std::vector<TVxFieldDef> LanguageTableFields() {
  // New tables keep code pages in INTEGER columns: 65001 does not fit a SMALLINT.
  return {Str("EnglishName", 32),  Str("NativeName", 32), Small("PrimaryId"),   Str("SubIds", 32),
          Small("DefaultSubId"),   Str("FontName", 32),   Small("FontSize"),    Small("Options"),
          Small("Charset"),        Int("CodePage"),       Str("ISOLanguage", 2, true), Str("ISOCountries", 32),
          Str("ISODefaultCountry", 2, true)};
}

// Builds the 72 locale columns: the fixed fields, then the numbered month and day names, then the
// fields from Win16LanguageName on. A new column in the middle would shift the indexes in
// ReadLocaleRow.
std::vector<TVxFieldDef> LocaleTableFields() {
  std::vector<TVxFieldDef> f = {Small("PrimaryId"),
                                Small("SubId"),
                                Int("LocaleId"),
                                Str("EnglishLanguageName", 32),
                                Str("NativeLanguageName", 32),
                                Str("EnglishCountryName", 32),
                                Str("NativeCountryName", 32),
                                Int("CodePage"),
                                Small("MeasurementSystem"),
                                Str("CurrencyString", 8),
                                Small("CurrencyFormat"),
                                Small("NegCurrFormat"),
                                Str("ThousandSeparator", 1, true),
                                Str("DecimalSeparator", 1, true),
                                Small("CurrencyDecimals"),
                                Str("DateSeparator", 1, true),
                                Str("ShortDateFormat", 16),
                                Str("LongDateFormat", 32),
                                Str("TimeSeparator", 1, true),
                                Str("TimeAMString", 8),
                                Str("TimePMString", 8),
                                Small("TimeLeadingZeros"),
                                Small("TimeFormat"),
                                Small("CalendarType"),
                                Small("OptionalCalendarType"),
                                Small("FirstDayOfWeek"),
                                Small("FirstWeekOfYear")};
  // The names do not depend on any input, so they are built once, on the first call.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 12; ++i) n.push_back("ShortMonth" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) n.push_back("LongMonth" + std::to_string(i));
    for (int i = 1; i <= 7; ++i) n.push_back("ShortDay" + std::to_string(i));
    for (int i = 1; i <= 7; ++i) n.push_back("LongDay" + std::to_string(i));
    return n;
  }();
  for (int i = 0; i < 38; ++i) {
    // Indexes 12 to 23 are the long months and 31 to 37 the long days, which get 16 characters;
    // the short names at 0 to 11 and 24 to 30 get 8.
    const bool longName = (i >= 12 && i < 24) || i >= 31;
    f.push_back({names[i], vxftString, longName ? 16 : 8, false});
  }
  f.push_back(Str("Win16LanguageName", 32));
  f.push_back(Str("Win16CountryName", 32));
  f.push_back(Small("TimeMarkPosition"));
  f.push_back(Str("ISOLanguage", 2, true));
  f.push_back(Str("ISOCountry", 2, true));
  f.push_back(Small("IsCustom"));
  f.push_back(Small("Charset"));
  return f;
}

// Works out the translation table's columns: the native text, then Form and Component if the
// context mode has them, then the other languages and the test languages. FillTables must supply
// its values in this same order.
std::vector<TVxFieldDef> TranslationTableFields(const TVxTableDatabase& db, const TVxDictionaryTableData& data,
                                                int fieldWidth) {
  const std::size_t languages = data.Languages.size(), tests = data.TestLanguages.size();
  // One width per text column, test languages after the normal ones. A row may have fewer texts
  // than that; texts beyond the last column are not measured.
  std::vector<std::size_t> widths(languages + tests, 0);
  std::size_t form = 0, component = 0;
  // A text has no more characters than bytes: only one longer than the widest so far is counted.
  auto widen = [](std::size_t& width, const std::string& text) {
    if (text.size() > width) width = std::max(width, Characters(text));
  };
  for (const auto& row : data.Rows) {
    for (std::size_t i = 0; i < row.Texts.size() && i < widths.size(); ++i) widen(widths[i], row.Texts[i]);
    widen(form, row.Context1);
    widen(component, row.Context2);
  }
  // With a field width of 50, a translation column whose longest text has 30 characters gets 50,
  // and one with 80 gets 80. No column is made narrower than 2, even when it has no text at all.
  const std::size_t width = static_cast<std::size_t>(std::max(fieldWidth, 2));
  std::vector<std::string> names;
  std::vector<std::size_t> sizes;
  std::vector<std::string> reserved;
  // Bit 1 of the mode stands for Form and bit 2 for Component. Their names are reserved so that a
  // language of the same name gets a different column name.
  if (data.ContextMode & 1) reserved.push_back("Form");
  if (data.ContextMode & 2) reserved.push_back("Component");
  for (std::size_t i = 0; i < languages + tests; ++i) {
    names.push_back(i < languages ? data.Languages[i].Name : data.TestLanguages[i - languages].Name);
    // The native column is as wide as its longest text; the others are at least FieldWidth
    // wide, and wider when their texts (generated test texts grow) need it.
    sizes.push_back(std::max<std::size_t>(i == 0 ? widths[i] : std::max(widths[i], width), 2));
  }
  std::vector<std::string> columns;
  if (db.SqlColumnNames()) {
    // The result is used side by side with sizes, so it has to keep one name per language in the
    // same order.
    columns = UniqueSqlColumnNames(names, reserved);
  } else {
    // Desktop tables keep the names; only repeats are told apart.
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string name = names[i].empty() ? "Column" : names[i];
      std::string candidate = name;
      auto taken = [&](const std::string& c) {
        // Compared without regard to case because SQLite treats column names that way: "english"
        // after "English" counts as a repeat.
        auto same = [&](const std::string& n) { return strcasecmp(n.c_str(), c.c_str()) == 0; };
        return std::any_of(columns.begin(), columns.end(), same) || std::any_of(reserved.begin(), reserved.end(), same);
      };
      // Numbers start at 2 and rise until the name is free: a second "English" becomes
      // "English_2", a third "English_3".
      for (int n = 2; taken(candidate); ++n) candidate = name + "_" + std::to_string(n);
      columns.push_back(candidate);
    }
  }
  std::vector<TVxFieldDef> fields;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    fields.push_back({columns[i], vxftString, static_cast<int>(sizes[i]), false});
    // The context columns follow the native one directly; TranslationContextMode looks at column 1
    // to tell them apart.
    if (i == 0) {
      if (data.ContextMode & 1) fields.push_back({"Form", vxftString, static_cast<int>(std::max<std::size_t>(form, 2)), false});
      if (data.ContextMode & 2)
        fields.push_back({"Component", vxftString, static_cast<int>(std::max<std::size_t>(component, 2)), false});
    }
  }
  return fields;
}

// Values in the column order of LanguageTableFields. Of the flags just the two lowest bits are
// stored; ReadLanguageRow restores those two and leaves the others alone.
std::vector<TVxValue> LanguageRow(const TVxLanguage& l) {
  return {Text(l.Name),
          Text(l.NativeName),
          Number(l.PrimaryLanguage),
          Text(l.SubLanguagesText()),
          Number(l.SubLanguage),
          Text(l.FontName),
          Number(l.FontSize),
          Number(l.Flags & 3),
          Number(l.Charset),
          Number(l.CodePage),
          Text(l.LanguageCode),
          Text(l.CountriesText()),
          Text(l.CountryCode)};
}

// Values in the column order of LocaleTableFields. The third one, the locale id, is written for
// other readers of the table: ReadLocaleRow does not read it back.
std::vector<TVxValue> LocaleRow(const TVxLocale& l) {
  std::vector<TVxValue> v = {Number(l.PrimaryLanguage),
                             Number(l.SubLanguage),
                             Number(static_cast<long long>(l.Id())),
                             Text(l.EnglishLanguageName),
                             Text(l.NativeLanguageName),
                             Text(l.EnglishCountryName),
                             Text(l.NativeCountryName),
                             Number(l.CodePage),
                             Number(l.Measure),
                             Text(l.CurrencySymbol),
                             Number(l.CurrencyFormat),
                             Number(l.NegativeCurrencyFormat),
                             Text(l.ThousandSeparator),
                             Text(l.DecimalSeparator),
                             Number(l.CurrencyDigits),
                             Text(l.DateSeparator),
                             Text(l.ShortDateFormat),
                             Text(l.LongDateFormat),
                             Text(l.TimeSeparator),
                             Text(l.TimeAMString),
                             Text(l.TimePMString),
                             Number(l.LeadingZero ? 1 : 0),
                             Number(l.TimeFormat),
                             Number(l.CalendarType),
                             Number(l.OptionalCalendar),
                             Number(l.FirstDayOfWeek),
                             Number(l.FirstWeekOfYear)};
  // These four loops must add 12, 12, 7 and 7 values, as the fields after them are read from fixed
  // positions starting at 65.
  for (const auto& s : l.ShortMonthNames) v.push_back(Text(s));
  for (const auto& s : l.LongMonthNames) v.push_back(Text(s));
  for (const auto& s : l.ShortDayNames) v.push_back(Text(s));
  for (const auto& s : l.LongDayNames) v.push_back(Text(s));
  v.push_back(Text(l.AbbreviatedLanguageName));
  v.push_back(Text(l.CountryName));
  v.push_back(Number(l.TimeMarkerPosition));
  v.push_back(Text(l.LanguageCode));
  v.push_back(Text(l.CountryCode));
  v.push_back(Number(l.Flag ? 1 : 0));
  v.push_back(Number(l.Charset));
  return v;
}

// Fills a language from the current row, with columns the table lacks read as empty or 0.
// FillDefaults comes last so that it works on the values just read.
void ReadLanguageRow(const TVxTableReader& row, TVxLanguage& l) {
  l.Name = Column(row, 0);
  l.NativeName = Column(row, 1);
  l.PrimaryLanguage = static_cast<int>(Integer(row, 2));
  l.SetSubLanguagesText(Column(row, 3));
  l.SubLanguage = static_cast<int>(Integer(row, 4));
  l.FontName = Column(row, 5);
  l.FontSize = static_cast<int>(Integer(row, 6));
  // Replaces the two stored bits and keeps whatever other flags l already had.
  l.Flags = static_cast<std::uint8_t>((l.Flags & ~3) | (Integer(row, 7) & 3));
  l.Charset = static_cast<std::uint8_t>(Integer(row, 8));
  l.CodePage = static_cast<int>(Integer(row, 9));
  // A charset of 0 next to a code page is taken as not set. The probe carries nothing but the code
  // page, so the charset it gets does not depend on the language's other fields.
  if (l.Charset == 0 && l.CodePage != 0) {
    TVxLanguage probe;
    probe.CodePage = l.CodePage;
    probe.FillDefaults();
    l.Charset = probe.Charset;
  }
  l.LanguageCode = Column(row, 10);
  l.SetCountriesText(Column(row, 11));
  l.CountryCode = Column(row, 12);
  l.FillDefaults();
}

// Fills a locale from the current row by fixed position: 27 to 38 short months, 39 to 50 long
// months, 51 to 57 short days, 58 to 64 long days. Column 2, the locale id, is skipped.
void ReadLocaleRow(const TVxTableReader& row, TVxLocale& l) {
  // A separator is one whole UTF-8 character. An empty column gives a space, and a longer text is
  // cut after its first character: a no-break space, bytes C2 A0, keeps both bytes.
  auto sep = [&](int column) {
    std::string text = Column(row, column);
    if (text.empty()) return std::string(" ");
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(0, n);
  };
  auto u8 = [&](int column) { return static_cast<std::uint8_t>(Integer(row, column)); };
  l.PrimaryLanguage = static_cast<int>(Integer(row, 0));
  l.SubLanguage = static_cast<int>(Integer(row, 1));
  l.EnglishLanguageName = Column(row, 3);
  l.NativeLanguageName = Column(row, 4);
  l.EnglishCountryName = Column(row, 5);
  l.NativeCountryName = Column(row, 6);
  l.CodePage = static_cast<int>(Integer(row, 7));
  l.Measure = u8(8);
  l.CurrencySymbol = Column(row, 9);
  l.CurrencyFormat = u8(10);
  l.NegativeCurrencyFormat = u8(11);
  l.ThousandSeparator = sep(12);
  l.DecimalSeparator = sep(13);
  l.CurrencyDigits = u8(14);
  l.DateSeparator = sep(15);
  l.ShortDateFormat = Column(row, 16);
  l.LongDateFormat = Column(row, 17);
  l.TimeSeparator = sep(18);
  l.TimeAMString = Column(row, 19);
  l.TimePMString = Column(row, 20);
  // True for exactly 1, the value LocaleRow writes; any other number reads as false, and the same
  // holds for Flag.
  l.LeadingZero = Integer(row, 21) == 1;
  l.TimeFormat = u8(22);
  l.CalendarType = u8(23);
  l.OptionalCalendar = u8(24);
  l.FirstDayOfWeek = u8(25);
  l.FirstWeekOfYear = u8(26);
  for (int i = 0; i < 12; ++i) l.ShortMonthNames[i] = Column(row, 27 + i);
  for (int i = 0; i < 12; ++i) l.LongMonthNames[i] = Column(row, 39 + i);
  for (int i = 0; i < 7; ++i) l.ShortDayNames[i] = Column(row, 51 + i);
  for (int i = 0; i < 7; ++i) l.LongDayNames[i] = Column(row, 58 + i);
  l.AbbreviatedLanguageName = Column(row, 65);
  l.CountryName = Column(row, 66);
  l.TimeMarkerPosition = u8(67);
  l.LanguageCode = Column(row, 68);
  l.CountryCode = Column(row, 69);
  l.Flag = Integer(row, 70) == 1;
  l.Charset = u8(71);
  l.FillDefaults();
}

// Finds the context columns by counting: with 2 languages, 2 columns mean none, 3 mean one and 4
// or more mean both. For a single one the name of column 1 decides, and anything but "Component"
// counts as Form. The language count must include the test languages, since they have columns too.
int TranslationContextMode(const TVxTableReader& table, int languageCount) {
  const int extra = table.ColumnCount() - languageCount;
  if (extra <= 0) return 0;
  if (extra == 1) return strcasecmp(table.ColumnName(1).c_str(), "Component") == 0 ? 2 : 1;
  return 3;
}

namespace {

// Words the error for a writer that sends several rows at once. First counts from 1, hence the - 1
// for the index; First 101 with Count 50 is told as rows 101 to 150.
EVxError BatchFailure(const TVxDictionaryTableData& data, const EVxBatchError& e) {
  if (e.Count == 1)
    return EVxError(FormatText(UiText("The row %d (\"%s\") could not be written:\r\n%s"),
                               {e.First, RowLabel(data.Rows.at(static_cast<std::size_t>(e.First - 1))), e.what()}));
  return EVxError(FormatText(UiText("One of the rows %d (\"%s\") to %d could not be written:\r\n%s"),
                             {e.First, RowLabel(data.Rows.at(static_cast<std::size_t>(e.First - 1))),
                              e.First + e.Count - 1, e.what()}));
}

// Writes the rows into tables that already exist. The table function maps a final name to the one
// written now, either itself or its temporary name, and step is called after each row for
// progress. Each writer has its own block, so it is finished and released before the next one
// starts.
void FillTables(TVxTableDatabase& db, const TVxTableNames& names, const TVxDictionaryTableData& data,
                const std::function<std::string(const std::string&)>& table, std::size_t columnCount,
                const std::function<void()>& step) {
  auto advance = [&] {
    if (step) step();
  };
  {
    auto writer = db.Insert(table(names.Language), kLanguageColumns);
    for (const TVxLanguage& l : data.Languages) {
      writer->Add(LanguageRow(l));
      advance();
    }
    // Taken by value so that the test flag goes into the stored row and not into the caller's
    // data. Test languages come after the normal ones, as their text columns do.
    for (TVxLanguage l : data.TestLanguages) {
      l.Flags |= vxlfTest;
      writer->Add(LanguageRow(l));
      advance();
    }
    writer->Finish();
  }
  {
    auto writer = db.Insert(table(names.Translation), static_cast<int>(columnCount));
    for (std::size_t r = 0; r < data.Rows.size(); ++r) {
      const auto& row = data.Rows[r];
      std::vector<TVxValue> values;
      values.reserve(columnCount);
      const std::size_t texts = data.Languages.size() + data.TestLanguages.size();
      for (std::size_t i = 0; i < texts; ++i) {
        static const std::string none;
        // A reference to the row's own text (a temporary would be a copy the view outlives).
        const std::string& text = i < row.Texts.size() ? row.Texts[i] : none;
        // The rows outlive the writer: their texts go to it as views, not copies.
        if (text.empty())
          values.emplace_back(std::monostate());
        else
          values.emplace_back(std::string_view(text));
        // The context values go right after the native text, matching TranslationTableFields.
        if (i == 0) {
          if (data.ContextMode & 1)
            values.emplace_back(row.Context1.empty() ? TVxValue() : TVxValue(std::string_view(row.Context1)));
          if (data.ContextMode & 2)
            values.emplace_back(row.Context2.empty() ? TVxValue() : TVxValue(std::string_view(row.Context2)));
        }
      }
      try {
        writer->Add(std::move(values));
        advance();
      } catch (const EVxBatchError& e) {
        throw BatchFailure(data, e);
      } catch (const EVxError& e) {
        throw EVxError(FormatText(UiText("The row %d (\"%s\") could not be written:\r\n%s"),
                                  {static_cast<int>(r + 1), RowLabel(row), e.what()}));
      }
    }
    try {
      // A writer that collects rows may send the last of them here, so Finish can fail on a row
      // just as Add can.
      writer->Finish();
    } catch (const EVxBatchError& e) {
      throw BatchFailure(data, e);
    }
  }
  // With no locales the table has still been created by CreateTables and simply stays empty.
  if (!names.Locale.empty() && !data.Locales.empty()) {
    auto writer = db.Insert(table(names.Locale), kLocaleColumns);
    for (const TVxLocale& l : data.Locales) {
      try {
        writer->Add(LocaleRow(l));
        advance();
      } catch (const EVxError& e) {
        throw EVxError(FormatText(UiText("The locale %s could not be written:\r\n%s"), {l.EnglishLanguageName, e.what()}));
      }
    }
    try {
      writer->Finish();
    } catch (const EVxBatchError& e) {
      // First counts from 1 here as well; the message names the first locale of the failed batch.
      const TVxLocale& first = data.Locales.at(static_cast<std::size_t>(e.First - 1));
      throw EVxError(FormatText(UiText("The locale %s could not be written:\r\n%s"), {first.EnglishLanguageName, e.what()}));
    }
  }
}

void CreateTables(TVxTableDatabase& db, const TVxTableNames& names, const std::vector<TVxFieldDef>& translation,
                  const std::function<std::string(const std::string&)>& table) {
  db.CreateTable(table(names.Language), LanguageTableFields());
  db.CreateTable(table(names.Translation), translation);
  if (!names.Locale.empty()) db.CreateTable(table(names.Locale), LocaleTableFields());
}

// Takes the final table names, so in the temporary-table way it can run after the renames and not
// before.
void CreateIndexes(TVxTableDatabase& db, const TVxTableNames& names, const TVxDictionaryTableData& data,
                   const std::vector<TVxFieldDef>& translation, const TVxTableSaveOptions& options) {
  // The native column's name comes from the field list because it may differ from the language's
  // name, for example after a repeat was numbered. With both contexts the key is native text,
  // Form, Component.
  std::vector<std::string> key = {translation[0].Name};
  if (data.ContextMode & 1) key.push_back("Form");
  if (data.ContextMode & 2) key.push_back("Component");
  // Not unique: the same native text may occur in several rows.
  db.CreateIndex(names.Translation, "Native", key, false);
  if (!names.Locale.empty() && options.UniqueLocaleIndex)
    db.CreateIndex(names.Locale, "Locale", {"PrimaryId", "SubId"}, true);
}

}  // namespace

// Replaces the dictionary's tables as a whole. Errors found by the checks at the top are raised
// before any table is touched; later ones are rolled back in the transactional way, or cost just
// the temporary tables while those are being filled.
void SaveDictionaryTables(TVxTableDatabase& db, const TVxTableNames& names, const TVxDictionaryTableData& data,
                          const TVxTableSaveOptions& options) {
  // Every name is checked before anything is written.
  db.TableReference(names.Language);
  // Called for the name check inside it; the quoted name it returns is not needed here.
  db.TableReference(names.Translation);
  if (!names.Locale.empty()) db.TableReference(names.Locale);
  // The user name is checked under the same condition as the grant at the end, so a bad one stops
  // the save before it starts.
  if (!options.GrantedUser.empty() && db.SqlColumnNames()) CheckUserName(options.GrantedUser);
  // The language table's texts have fixed sizes; a longer one is refused before writing,
  // never cut.
  auto checkLanguage = [](const TVxLanguage& l) {
    const std::pair<const char*, std::string> texts[] = {{"EnglishName", l.Name},
                                                         {"NativeName", l.NativeName},
                                                         {"SubIds", l.SubLanguagesText()},
                                                         {"FontName", l.FontName},
                                                         {"ISOCountries", l.CountriesText()}};
    // Counted in characters, not bytes: 32 accented letters fit although they take 64 bytes in
    // UTF-8.
    for (const auto& [column, text] : texts)
      if (Characters(text) > 32)
        throw EVxError(FormatText(UiText("The language %s cannot be stored: its %s is longer than 32 characters."),
                                  {l.Name, std::string(column)}));
  };
  for (const TVxLanguage& l : data.Languages) checkLanguage(l);
  for (const TVxLanguage& l : data.TestLanguages) checkLanguage(l);

  // Worked out once and used for creating, filling and indexing, so these steps agree on the
  // column names and their number.
  const std::vector<TVxFieldDef> translation = TranslationTableFields(db, data, options.FieldWidth);
  std::vector<std::string> tables = {names.Language, names.Translation};
  if (!names.Locale.empty()) tables.push_back(names.Locale);

  if (db.TransactionalDefinitions()) {
    auto same = [](const std::string& name) { return name; };
    db.StartTransaction();
    try {
      // The old tables are dropped inside the transaction, so the Rollback below brings them back
      // if a later step fails.
      for (const std::string& t : tables) db.DropTable(t);
      CreateTables(db, names, translation, same);
      FillTables(db, names, data, same, translation.size(), options.Step);
      // An index made over the filled table costs less than one kept up row by row.
      CreateIndexes(db, names, data, translation, options);
      db.Commit();
    } catch (...) {
      db.Rollback();
      throw;
    }
  } else {
    auto temp = [](const std::string& name) { return TempName(name); };
    // Failures are ignored, as a temporary table may well not exist, and an error here must not
    // hide the one that led to the cleanup.
    auto dropTemps = [&] {
      for (const std::string& t : tables) {
        try {
          db.DropTable(TempName(t));
        } catch (const EVxError&) {
        }
      }
    };
    // Removes what an interrupted earlier save may have left, so that creating the temporary
    // tables does not meet existing ones.
    dropTemps();
    try {
      CreateTables(db, names, translation, temp);
      FillTables(db, names, data, temp, translation.size(), options.Step);
    } catch (...) {
      // The old tables have not been touched yet, so removing the temporary ones restores the
      // state before the save.
      dropTemps();
      throw;
    }
    // Starts when every table is completely filled. Where a rename cannot replace an existing
    // table, the old one is dropped first to free its name; desktop tables are replaced directly.
    for (const std::string& t : tables) {
      if (!db.RenameReplaces()) db.DropTable(t);
      db.RenameTable(TempName(t), t);
    }
    // Made after the renames: an index keeps the name it was made with.
    CreateIndexes(db, names, data, translation, options);
  }

  // A grant that fails is told and the save goes on; after the commit it cannot undo it.
  if (!options.GrantedUser.empty() && db.SqlColumnNames()) {
    for (const std::string& t : tables) {
      try {
        db.GrantRead(t, options.GrantedUser);
      } catch (const EVxError&) {
        if (options.Inform)
          options.Inform(FormatText(UiText("Could not give %0:s the access right for the %1:s table!"),
                                    {options.GrantedUser, t}));
      }
    }
  }
}

// Adds languages to an existing language table without clearing it. The code pages are checked
// against the table's own column type before the first row is written, so a refused language
// leaves the table as it was.
void WriteLanguageRows(TVxTableDatabase& db, const std::string& table, const std::vector<TVxLanguage>& languages) {
  {
    auto reader = db.Select(table, {}, {});
    // Column 9 is the code page. In a table that declares it SMALLINT, 1252 fits but 65001 is
    // above 32767 and is refused. The block ends the reader before the writer opens.
    if (reader->ColumnCount() > 9 && reader->IsSmallInt(9))
      for (const TVxLanguage& l : languages)
        if (l.CodePage > kMaxSmallInt)
          throw EVxError(FormatText(UiText("The code page %d of %s does not fit the language table %s."),
                                    {l.CodePage, l.Name, table}));
  }
  auto writer = db.Insert(table, kLanguageColumns);
  for (const TVxLanguage& l : languages) writer->Add(LanguageRow(l));
  writer->Finish();
}

// Fills data from the tables and returns true if a table had fewer columns than are written now,
// so that missing values were filled in. Without a translation name just the languages are read,
// and without a locale name data.Locales is left as it is.
bool LoadDictionaryTables(TVxTableDatabase& db, const TVxTableNames& names, TVxDictionaryTableData& data,
                          const std::function<void()>& step) {
  auto advance = [&] {
    if (step) step();
  };
  bool converted = false;
  data.Languages.clear();
  data.TestLanguages.clear();
  data.Rows.clear();
  // Counts normal and test languages together, because both have text columns in the translation
  // table.
  int languageRecords = 0;
  {
    auto reader = db.Select(names.Language, {}, {});
    if (reader->ColumnCount() < kLanguageColumns) {
      // Too few columns is an error in an SQL database, while a desktop table is accepted and
      // reported as converted.
      if (db.SqlColumnNames())
        throw EVxError(FormatText(UiText("The language table %s has %d columns; %d are needed."),
                                  {names.Language, reader->ColumnCount(), kLanguageColumns}));
      converted = true;
    }
    while (reader->Next()) {
      ++languageRecords;
      TVxLanguage language;
      ReadLanguageRow(*reader, language);
      advance();
      if (language.IsTest())
        data.TestLanguages.push_back(language);
      else
        data.Languages.push_back(language);
    }
    if (languageRecords == 0)
      throw EVxError(TranslateText(UiText("The language table is empty. Can not load the dicitonary.")));
  }
  if (!names.Translation.empty()) {
    auto reader = db.Select(names.Translation, {}, {});
    // Needs the finished language count, which is why the language table is read first.
    data.ContextMode = TranslationContextMode(*reader, languageRecords);
    // Turns the mode bits into a number of columns: mode 3 gives 1 + 1 = 2, mode 2 gives 0 + 1 =
    // 1.
    const int contexts = (data.ContextMode & 1) + ((data.ContextMode & 2) >> 1);
    const int columns = reader->ColumnCount();
    while (reader->Next()) {
      TVxDictionaryTableData::TRow row;
      row.Texts.reserve(data.Languages.size());
      row.Texts.push_back(reader->TakeText(0));
      // Column 0 is the native text, so the context columns, if any, start at 1, Form before
      // Component.
      int column = 1;
      if (data.ContextMode & 1) row.Context1 = reader->TakeText(column++);
      if (data.ContextMode & 2) row.Context2 = reader->TakeText(column++);
      for (std::size_t i = 1; i < data.Languages.size(); ++i) {
        // Skips the context columns: with two of them, language 1 is in column 3. Test texts stand
        // behind the normal languages and are not loaded; a language without a column gets an
        // empty text, which keeps Texts as long as Languages.
        const int c = static_cast<int>(i) + contexts;
        row.Texts.push_back(c < columns ? reader->TakeText(c) : std::string());
      }
      data.Rows.push_back(std::move(row));
      advance();
    }
  }
  if (!names.Locale.empty()) {
    data.Locales.clear();
    auto reader = db.Select(names.Locale, {}, {});
    // Accepted for any kind of database: ReadLocaleRow reads the missing columns as empty or 0 and
    // then calls FillDefaults.
    if (reader->ColumnCount() < kLocaleColumns) converted = true;
    while (reader->Next()) {
      TVxLocale locale;
      ReadLocaleRow(*reader, locale);
      data.Locales.push_back(locale);
      advance();
    }
  }
  return converted;
}

}  // namespace pd
