/*
 * Gives each storage test a directory of its own and one fixed sample dictionary. WriteSample
 * joins the pieces: it takes the sample languages, rows and locale and passes them to the writer
 * between BeginWrite and Commit. Texts stay UTF-8 in the samples and are converted to code-page
 * bytes just before a row is added. Texts and languages are matched by position alone, so their
 * order must change together.
 */
#pragma once
// Sample dictionaries and temporary directories for the storage tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/Language.h"
#include "model/Locale.h"
#include "platform/CodePage.h"
#include "storage/WriteableGFDFile.h"

namespace pd::testing {

// Owns the directory: it is deleted with the object, so a copy would delete it under the original.
class TempDir {
 public:
  // Must run inside a test, because current_test_info() is null elsewhere. The name comes from
  // suite and test, so a second TempDir in the same test needs its own suffix, or it would empty
  // the first.
  explicit TempDir(const std::string& suffix = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("pd_storage_") + info->test_suite_name() + "_" + info->name() + suffix;
    // Names of parameterized tests contain slashes, which would otherwise become nested
    // directories.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears what an interrupted run of the same test may have left, so that FileCount starts from
    // 0.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }
  // Counts direct entries without descending: a subdirectory counts as 1, whatever it holds.
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  std::filesystem::path path_;
};

inline TVxLanguage MakeLanguage(int primary, int sub, const char* code, const char* country, int codePage, int charset,
                                const char* name, const char* nativeName) {
  TVxLanguage l;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  l.CurrentSubLanguage = sub;
  l.LanguageCode = code;
  l.CountryCode = country;
  l.CodePage = codePage;
  l.Charset = static_cast<std::uint8_t>(charset);
  l.Name = name;
  l.NativeName = nativeName;
  l.FontName = "Tahoma";
  l.FontSize = 8;
  return l;
}

// English native, German and Russian, so that two code pages meet in one file.
inline std::vector<TVxLanguage> SampleLanguages() {
  auto en = MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English");
  en.SetSubLanguagesText("1,2");
  en.SetCountriesText("GB,IE");
  auto de = MakeLanguage(7, 1, "de", "DE", 1252, 0, "German", "Deutsch");
  de.SetSubLanguagesText("1,3");
  // German departs from MakeLanguage's defaults in flags and font size, so language records that
  // get mixed up can be told apart.
  de.Flags = vxlfCodePageIndependent;
  de.FontSize = 9;
  auto ru = MakeLanguage(25, 1, "ru", "RU", 1251, 204, "Russian", "Русский");
  return {en, de, ru};
}

// texts[i] belongs to language i. AnsiRow looks up languages[i] without a check, so a row may not
// have more texts than there are languages.
struct SampleRow {
  std::vector<std::string> texts;  // UTF-8, one per language
  std::string context1, context2;
};

// "Close" occurs twice with different translations, so only the context tells those rows apart.
// The last row has empty translations and no context.
inline std::vector<SampleRow> SampleRows() {
  return {{{"Close", "Schließen", "Закрыть"}, "MainForm", "CloseButton.Caption"},
          {{"Open", "Öffnen", "Открыть"}, "MainForm", "OpenButton.Caption"},
          {{"Close", "Beenden", "Выход"}, "MainForm", "FileExit.Caption"},
          {{"Untranslated", "", ""}, "", ""}};
}

inline TVxLocale SampleLocale() {
  TVxLocale l;
  l.PrimaryLanguage = 7;
  l.SubLanguage = 3;
  l.LanguageCode = "de";
  l.CountryCode = "AT";
  l.CodePage = 1252;
  l.Flag = 1;
  l.Charset = 0;
  l.EnglishLanguageName = "German";
  l.EnglishCountryName = "Austria";
  l.NativeLanguageName = "Deutsch";
  l.NativeCountryName = "Österreich";
  l.AbbreviatedLanguageName = "DEA";
  l.CountryName = "Österreich";
  l.Measure = 0;
  l.CurrencySymbol = "€";
  l.CurrencyFormat = 2;
  l.NegativeCurrencyFormat = 9;
  l.CurrencyDigits = 2;
  l.ThousandSeparator = ".";
  l.DecimalSeparator = ",";
  l.DateSeparator = ".";
  l.ShortDateFormat = "dd.MM.yyyy";
  l.LongDateFormat = "dddd, d. MMMM yyyy";
  l.TimeSeparator = ":";
  l.TimeAMString = "vorm.";
  l.TimePMString = "nachm.";
  l.LeadingZero = 1;
  l.TimeFormat = 1;
  l.TimeMarkerPosition = 0;
  l.CalendarType = 1;
  l.OptionalCalendar = 0;
  l.FirstDayOfWeek = 0;
  l.FirstWeekOfYear = 2;
  static const char* months[12] = {"Jänner", "Februar", "März",     "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  static const char* days[7] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
  for (int i = 0; i < 12; ++i) {
    // substr counts bytes, not characters: "Jänner" gives "Jä" and "März" gives "Mä", since ä
    // takes two bytes in UTF-8. A new name must not have a character cut at byte 3.
    l.LongMonthNames[static_cast<size_t>(i)] = months[i];
    l.ShortMonthNames[static_cast<size_t>(i)] = std::string(months[i]).substr(0, 3);
  }
  for (int i = 0; i < 7; ++i) {
    l.LongDayNames[static_cast<size_t>(i)] = days[i];
    l.ShortDayNames[static_cast<size_t>(i)] = std::string(days[i]).substr(0, 2);
  }
  return l;
}

// 8-bit strings of a row, each in its language's code page, as the editor's tables hold them.
inline std::vector<AnsiString> AnsiRow(const SampleRow& row, const std::vector<TVxLanguage>& languages) {
  std::vector<AnsiString> out;
  for (std::size_t i = 0; i < row.texts.size(); ++i)
    out.push_back(platform::CodePage::FromUtf8(row.texts[i], languages[i].CodePage));
  return out;
}

// Contexts belong to no language, so they use code page 1252 for every row.
inline TVxContext AnsiContext(const SampleRow& row) {
  return {platform::CodePage::FromUtf8(row.context1, 1252), platform::CodePage::FromUtf8(row.context2, 1252)};
}

inline void WriteSample(const std::string& path, int version, int byteOrder, bool ansi, int contextMode = 3,
                        bool withLocale = true) {
  const auto languages = SampleLanguages();
  TVxWriteableGFDFile w;
  // A fixed time keeps the clock of the machine out of the sample.
  w.SetSaveTime({2026, 12, 22, 1, 2, 3});
  w.BeginWrite(path, byteOrder, version, contextMode, ansi);
  for (const auto& l : languages) w.AddLanguage(l);
  for (const auto& r : SampleRows()) w.AddRow(AnsiRow(r, languages), AnsiContext(r));
  // The locale has to follow the rows: once it is added, the writer refuses further rows and
  // languages.
  if (withLocale) w.AddLocale(SampleLocale());
  w.WriteInfo("Sample dictionary", "", {});
  w.Commit();
}

}  // namespace pd::testing
