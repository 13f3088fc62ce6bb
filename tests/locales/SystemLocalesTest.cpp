/*
 * Exercises the locale table file from single lines up to the stored table, and the defaults of an
 * editable locale. Locales are filled from the system, written as tab-separated lines of 72 fields
 * and parsed back in both UTF-16 byte orders and in an 8-bit code page. The table tests then work
 * on a real file in a directory of their own, where an update has to respect locales marked as
 * custom. The last test points the converter at a small look-up file, a process-wide setting it
 * has to undo.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "locales/EditLocale.h"
#include "locales/SystemLocaleTable.h"
#include "model/LocaleConverter.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "storage/LocaleLine.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

class SystemLocalesTest : public ::testing::Test {
 protected:
  // The directory carries the running test's name, so tests do not share files. It is removed
  // first because an aborted run may have left one behind, and the creation test needs the table
  // to be missing.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("pd_gfl_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const char* name) { return (dir_ / name).string(); }
  fs::path dir_;
};

// Builds an identifier's locale as the system describes it, then fills the gaps. The expectation
// does not stop the test, so an unknown identifier is reported here and the caller goes on with an
// incomplete locale.
TVxLocale Of(platform::LCID id) {
  TVxLocale l;
  EXPECT_TRUE(l.FillFromSystem(id));
  l.FillDefaults();
  return l;
}

TEST_F(SystemLocalesTest, LocaleFileRoundTripsInUtf16AndReadsEightBitLines) {
  // 0x0C07 is sub-language 3 of primary language 7, as 3 * 1024 + 7, which is German (Austria).
  TVxLocale japanese = Of(0x0411), german = Of(0x0C07);
  german.CurrencySymbol = "a\tb";  // a tab in a text is escaped
  german.CountryName = "#C and ##";  // so is what would read as an escape
  german.Flag = 1;
  const std::vector<TVxLocale> locales{japanese, german};
  const std::string bytes = LocaleFileBytes(locales);
  // FF FE is the UTF-16 byte order mark for little-endian, the order written when no second
  // argument is given.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  for (const bool big : {false, true}) {
    const std::vector<TVxLocale> back = ParseLocaleFile(LocaleFileBytes(locales, big), "pdesk.gfl");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].NativeLanguageName, "日本語");
    EXPECT_EQ(back[0].LongMonthNames[0], japanese.LongMonthNames[0]);
    EXPECT_EQ(back[1].CurrencySymbol, "a\tb");
    EXPECT_EQ(back[1].CountryName, "#C and ##");
    EXPECT_EQ(back[1].Flag, 1);
    // Writing back in the default order gives the same bytes whichever order was read, so the
    // round trip loses nothing in the other fields either.
    EXPECT_EQ(LocaleFileBytes(back), bytes);
  }
  // The tab inside the currency symbol would make a 73rd field if it were written unescaped.
  EXPECT_EQ(SplitLocaleLine(WriteLocaleLine(german)).size(), 72u);
  // An empty line ends nothing: the table is read whole.
  const std::string gap = WriteLocaleLine(japanese) + "\r\n\r\n" + WriteLocaleLine(german) + "\n";
  EXPECT_EQ(ParseLocaleFile(gap, "gap.gfl").size(), 2u);

  // An 8-bit line holds its texts in the locale's code page.
  TVxLocale russian = Of(0x0419);
  // The line has no byte order mark and the parser is not told 1251, so it has to find the code
  // page from the locale the line describes.
  const std::string line = platform::CodePage::FromUtf8(WriteLocaleLine(russian), 1251) + "\r\n";
  const std::vector<TVxLocale> read = ParseLocaleFile(line, "old.gfl");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].NativeLanguageName, russian.NativeLanguageName);
  EXPECT_EQ(read[0].LongDayNames, russian.LongDayNames);
}

TEST_F(SystemLocalesTest, BadLinesAreRefusedNamingFileLineAndField) {
  const std::string good = WriteLocaleLine(Of(0x0409));
  std::vector<std::string> fields = SplitLocaleLine(good);
  // Takes field numbers counted from 1, as the messages do, and changes one field in a copy, so
  // the cases do not affect each other.
  const auto with = [&](int field, const std::string& value) {
    std::vector<std::string> f = fields;
    f[static_cast<std::size_t>(field - 1)] = value;
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "\t" : "") + f[i];
    return line;
  };
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      {with(1, "1033"), "t.gfl, line 2: Field 1: 1033 is outside 0 to 1023"},
      {with(2, "64"), "t.gfl, line 2: Field 2: 64 is outside 0 to 63"},
      {with(8, "x"), "t.gfl, line 2: Field 8: 'x' is not a number"},
      {with(15, "300"), "t.gfl, line 2: Field 15: 300 is outside 0 to 255"},
      {"9\t1\t1033", "t.gfl, line 2: 3 fields of 72"},
  };
  for (const Case& c : cases) {
    try {
      ParseLocaleFile(good + "\r\n" + c.line + "\r\n", "t.gfl");
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Fields 66 to 72 may be missing: an old-format line.
  fields.resize(65);
  std::string old;
  for (std::size_t i = 0; i < fields.size(); ++i) old += (i ? "\t" : "") + fields[i];
  bool oldFormat = false;
  const auto locales = ParseLocaleFile(old, "t.gfl", &oldFormat);
  EXPECT_TRUE(oldFormat);
  ASSERT_EQ(locales.size(), 1u);
  EXPECT_EQ(locales[0].Flag, 0);
  EXPECT_EQ(locales[0].LongMonthNames[11], "December");
}

TEST_F(SystemLocalesTest, MadeWhenMissingAndUpdatedTwiceKeepingCustomLocales) {
  TSystemLocaleTable table(File("pdesk.gfl"));
  // Only the first call finds no file and makes one; the second leaves the existing file alone and
  // says so by returning false.
  EXPECT_TRUE(table.CreateIfMissing());
  EXPECT_FALSE(table.CreateIfMissing());
  const std::vector<TVxLocale> made = table.Load();
  ASSERT_GT(made.size(), 100u);
  const std::string bytes = platform::ReadFileBytes(File("pdesk.gfl"));
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");

  // A custom German and one the user took out.
  std::vector<TVxLocale> edited = made;
  for (TVxLocale& l : edited)
    if (l.Id() == 0x0407) {
      // Flag 1 marks the locale as custom, which is what keeps the DM symbol through the update
      // below.
      l.Flag = 1;
      l.CurrencySymbol = "DM";
    }
  std::erase_if(edited, [](const TVxLocale& l) { return l.Id() == 0x040C; });
  table.Save(edited);
  TLocaleUpdate update = table.Update(true);
  EXPECT_EQ(update.Added, 1);
  // Two locales are not counted as updated: the custom German, which is kept, and French 0x040C,
  // which was taken out and so counts as added.
  EXPECT_EQ(update.Updated, static_cast<int>(made.size()) - 2);
  ASSERT_TRUE(table.Find(0x0407));
  EXPECT_EQ(table.Find(0x0407)->CurrencySymbol, "DM");
  update = table.Update(false);
  EXPECT_EQ(update.Added, 0);
  EXPECT_EQ(update.Updated, 0);
  EXPECT_EQ(table.Load().size(), made.size());

  TVxLocale custom = Of(0x0409);
  custom.CurrencySymbol = "US$";
  // Store replaces the entry with the same identifier, so the table does not grow.
  table.Store(custom);
  EXPECT_EQ(table.Find(0x0409)->CurrencySymbol, "US$");
  EXPECT_EQ(table.Load().size(), made.size());
}

TEST(EditLocale, FillDefaultsTakesCodesAndShortNames) {
  TVxEditLocale locale;
  locale.PrimaryLanguage = 7;
  locale.SubLanguage = 3;
  locale.FillDefaults();
  EXPECT_EQ(locale.EnglishCountryName, "Austria");
  EXPECT_EQ(locale.LanguageCode, "");  // a failed look-up leaves it empty
  EXPECT_EQ(locale.AbbreviatedLanguageName, "DEA");
  EXPECT_FALSE(locale.CountryName.empty());
  const fs::path table = fs::temp_directory_path() / "pd_editlocale_isotonls.txt";
  platform::WriteFileAtomic(table.string(), "de 07 DE 01 German;Germany\nde 07 AT 03 German;Austria\n");
  // The table file is a process-wide setting. It is reset before the file is removed, so that
  // later look-ups are not sent to a path that is gone.
  TVxLocaleConverter::SetTableFile(table.string());
  locale.FillDefaults();
  TVxLocaleConverter::SetTableFile("");
  fs::remove(table);
  EXPECT_EQ(locale.LanguageCode, "de");
  EXPECT_EQ(locale.CountryCode, "AT");
  std::unique_ptr<TVxLocale> copy = locale.Clone();
  // The copy is held through the base type, so only the cast shows that Clone kept the derived
  // class.
  EXPECT_NE(dynamic_cast<TVxEditLocale*>(copy.get()), nullptr);
  EXPECT_EQ(copy->CountryName, locale.CountryName);
}

}  // namespace
}  // namespace pd
