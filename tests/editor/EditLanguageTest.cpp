#include "editor/EditLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/LocaleConverter.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Codes only the table knows, so that the result shows where it came from.
TEST(EditLanguage, ResetTakesTheCodesFromTheLocaleTable) {
  const fs::path file = fs::temp_directory_path() / "pd_editlanguage_isotonls.txt";
  std::ofstream(file, std::ios::binary) << "qd 07 QA 01 German;Qatar\nqd 07 QB 02 German;Qbland\n";
  TVxLocaleConverter::SetTableFile(file.string());

  TVxEditLanguage byId;
  byId.PrimaryLanguage = 7;
  byId.SubLanguage = 2;
  byId.Reset();
  EXPECT_EQ(byId.LanguageCode, "qd");
  EXPECT_EQ(byId.CountryCode, "QB");

  TVxEditLanguage byCode;
  byCode.LanguageCode = "qd";
  byCode.CountryCode = "QB";
  byCode.Reset();
  EXPECT_EQ(byCode.PrimaryLanguage, 7);
  EXPECT_EQ(byCode.SubLanguage, 2);

  // A language the table lacks, or no table at all: the system's records.
  TVxEditLanguage french;
  french.PrimaryLanguage = 12;
  french.Reset();
  EXPECT_EQ(french.LanguageCode, "fr");
  TVxLocaleConverter::SetTableFile("");
  TVxEditLanguage austrian;
  austrian.LanguageCode = "de";
  austrian.CountryCode = "AT";
  austrian.Reset();
  EXPECT_EQ(austrian.PrimaryLanguage, 7);
  EXPECT_EQ(austrian.SubLanguage, 3);
  fs::remove(file);
}

}  // namespace
}  // namespace pd
