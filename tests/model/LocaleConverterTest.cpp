/*
 * Tests the converter between ISO codes and numeric language identifiers, which reads its answers
 * from a text table. Most tests write a small table, set its path and compare look-ups in both
 * directions. Others replace, remove or damage the table to show when it is read again and how far
 * a bad line reaches. The last one feeds in the generated table and compares it with ICU. The path
 * is shared by the whole process, so it is cleared again once a test is done.
 */
#include "model/LocaleConverter.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

#include "model/IsoLocaleTable.h"
#include "platform/Error.h"
#include "platform/Locale.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Two lines of German, English under 09 with one country listed under 07 too, a line
// without a country name and one in upper case that no lower-case look-up finds.
constexpr const char* kTable =
    "de 07 DE 01 German;Germany\r\n"
    "de 07 AT 03 German;Austria\r\n"
    "en 09 US 01 English;United States\r\n"
    "en 09 GB 02 English;United Kingdom\r\n"
    "EN 0A ES 01 Spanish;Spain\n"
    "fi 0B FI 01 Finnish\n"
    "\n"
    "sv 1d se 01 Swedish;Sweden\n";

class LocaleConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pd_converter_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    file_ = (dir_ / "isotonls.txt").string();
    Write(kTable);
    TVxLocaleConverter::SetTableFile(file_);
  }
  void TearDown() override {
    // The path is cleared before the directory goes, so that no later look-up is sent to a deleted
    // table.
    TVxLocaleConverter::SetTableFile("");
    fs::remove_all(dir_);
  }
  void Write(const std::string& text) {
    // A new file renamed over the old one, as an editor or an update replaces it.
    const std::string temp = file_ + ".new";
    // The stream is a temporary and closes at the end of this statement, so the text is complete
    // before the rename. Binary mode keeps the mix of line ends as written.
    std::ofstream(temp, std::ios::binary) << text;
    fs::rename(temp, file_);
  }

  fs::path dir_;
  std::string file_;
};

TEST_F(LocaleConverterTest, LooksUpByTheFieldsItNamesFirstLineFirst) {
  using C = TVxLocaleConverter;
  EXPECT_EQ(C::IsoLanguageCode(7), "de");
  EXPECT_EQ(C::IsoLanguageCode(0x1D), "sv");  // lower-case hex
  // Two question marks mean that no line matches. Two spaces, further down, mean that the number
  // was 0 and there was nothing to look up.
  EXPECT_EQ(C::IsoLanguageCode(0x0C), "??");
  EXPECT_EQ(C::PrimaryFromIso("en"), 9);
  // Codes are compared with case, so EN finds only the upper-case Spanish line, and De finds none.
  EXPECT_EQ(C::PrimaryFromIso("EN"), 0x0A);
  EXPECT_EQ(C::PrimaryFromIso("De"), 0);
  EXPECT_EQ(C::PrimaryFromIso("xx"), 0);
  EXPECT_EQ(C::IsoCountryCode(7, 3), "AT");
  EXPECT_EQ(C::IsoCountryCode(7, 2), "??");
  EXPECT_EQ(C::IsoCountryCode(7, 0), "  ");
  EXPECT_EQ(C::IsoCountryCode(0, 1), "  ");
  EXPECT_EQ(C::SubFromIso(9, "GB"), 2);
  EXPECT_EQ(C::SubFromIso(9, "AT"), 0);  // listed under German only
  EXPECT_EQ(C::SubFromIso(9, "gb"), 0);
  EXPECT_EQ(C::IsoCountryList(7, "1,0,2,3"), "DE,??,AT");
  EXPECT_EQ(C::IsoCountryList(7, ""), "");
  // An unknown country keeps its place as 0, so the numbers still line up with the codes passed
  // in.
  EXPECT_EQ(C::SubLanguageList(9, "US,XX,GB"), "1,0,2");
  EXPECT_EQ(C::LanguageName(9), "English");
  EXPECT_EQ(C::LanguageName(0x0C), "");
  EXPECT_EQ(C::LocaleName(7, 3), "German (Austria)");
  // The Finnish line has no semicolon and so no country, which leaves the brackets empty. A pair
  // without a line gives an empty text instead.
  EXPECT_EQ(C::LocaleName(0x0B, 1), "Finnish ()");
  EXPECT_EQ(C::LocaleName(7, 2), "");
  EXPECT_THROW(C::IsoCountryList(7, "1,x"), EConvertError);
}

TEST_F(LocaleConverterTest, PrimaryZeroNeedsNoFile) {
  TVxLocaleConverter::SetTableFile("");
  EXPECT_EQ(TVxLocaleConverter::IsoLanguageCode(0), "  ");
  EXPECT_EQ(TVxLocaleConverter::IsoCountryCode(0, 1), "  ");
  EXPECT_EQ(TVxLocaleConverter::IsoCountryCode(7, 0), "  ");
  // With a primary language other than 0 the table is needed, and an empty path raises.
  EXPECT_THROW(TVxLocaleConverter::IsoLanguageCode(7), EInOutError);
  TVxLocaleConverter::SetTableFile((dir_ / "missing.txt").string());
  try {
    TVxLocaleConverter::PrimaryFromIso("de");
    FAIL() << "a missing table was read";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
  }
}

TEST_F(LocaleConverterTest, AReplacedFileCountsFromTheNextLookUp) {
  EXPECT_EQ(TVxLocaleConverter::IsoLanguageCode(0x0C), "??");
  Write("fr 0C FR 01 French;France\n");
  EXPECT_EQ(TVxLocaleConverter::IsoLanguageCode(0x0C), "fr");
  // The new table replaces the old one entirely; German is not remembered from the first reading.
  EXPECT_EQ(TVxLocaleConverter::IsoLanguageCode(7), "??");
  fs::remove(file_);
  // Entries read earlier are not used once the table is gone, so even a code just found raises.
  EXPECT_THROW(TVxLocaleConverter::IsoLanguageCode(0x0C), EInOutError);
}

TEST_F(LocaleConverterTest, ABadLineFailsTheLookUpsThatReachItNamingFileAndLine) {
  // One bad hex digit and two lines that end too soon.
  for (const char* bad : {"it 1x IT 01 Italian;Italy\n", "it 10 IT\n", "it\n"}) {
    Write(std::string("de 07 DE 01 German;Germany\n") + bad + "en 09 US 01 English;United States\n");
    EXPECT_EQ(TVxLocaleConverter::IsoLanguageCode(7), "de") << bad;
    try {
      TVxLocaleConverter::IsoLanguageCode(9);
      ADD_FAILURE() << "read past " << bad;
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find("isotonls.txt, line 2"), std::string::npos) << e.what();
    }
  }
}

// The table we ship says what ICU says of each identifier, both ways.
TEST(LocaleConverterShipped, AgreesWithIcu) {
  // The process number keeps test runs at the same time from writing to one another's table.
  const fs::path file = fs::temp_directory_path() / ("pd_isotonls_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(file, std::ios::binary) << IsoLocaleTableText();
  TVxLocaleConverter::SetTableFile(file.string());
  std::istringstream lines(IsoLocaleTableText());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    const int primary = std::stoi(line.substr(3, 2), nullptr, 16);
    const int sub = std::stoi(line.substr(9, 2), nullptr, 16);
    const std::string name = line.substr(0, 2) + "_" + line.substr(6, 2);
    const platform::LCID id = platform::MakeLangId(primary, sub);
    char icu[ULOC_FULLNAME_CAPACITY];
    UErrorCode err = U_ZERO_ERROR;
    uloc_getLocaleForLCID(id, icu, sizeof icu, &err);
    ASSERT_TRUE(U_SUCCESS(err)) << line;
    char language[ULOC_LANG_CAPACITY], country[ULOC_COUNTRY_CAPACITY];
    // ICU calls return at once when the code passed in already holds an error, so it is cleared
    // before the next calls.
    err = U_ZERO_ERROR;
    uloc_getLanguage(icu, language, sizeof language, &err);
    uloc_getCountry(icu, country, sizeof country, &err);
    EXPECT_EQ(std::string(language) + "_" + country, name) << line << " ICU: " << icu;
    EXPECT_EQ(TVxLocaleConverter::IsoCountryCode(primary, sub), line.substr(6, 2)) << line;
    // ICU's identifier of the codes is this line's, unless an earlier line has the codes.
    if (TVxLocaleConverter::SubFromIso(primary, line.substr(6, 2)) == sub &&
        TVxLocaleConverter::PrimaryFromIso(line.substr(0, 2)) == primary) {
      // Only the primary language is compared, not the sub-language that ICU returns.
      EXPECT_EQ(platform::PrimaryLangId(uloc_getLCID(name.c_str())), primary) << line;
    }
  }
  // Without this an empty table would pass, since the loop would have compared nothing.
  EXPECT_GT(count, 100);
  TVxLocaleConverter::SetTableFile("");
  fs::remove(file);
}

}  // namespace
}  // namespace pd
