#include <gtest/gtest.h>

#include "model/Translate.h"
#include "platform/Locale.h"
#include "storage/BinaryDictionary.h"

namespace pd {
namespace {

// The dictionary the build makes from i18n/ for the program's own user interface.
TEST(UiDictionary, ShippedDictionaryTranslatesTheUserInterface) {
  TVxBinaryDictionary d("UiDictionary");
  d.SetFileName(PD_UI_GFD);
  d.SetCheckLevel(vxclNone);
  ASSERT_EQ(d.GetLanguageCount(), 2);
  EXPECT_EQ(d.Languages(0).PrimaryLanguage, 9);
  EXPECT_EQ(d.Languages(1).Name, "German");

  platform::Locale::SetUserDefault(0x0407);
  d.Open();
  EXPECT_EQ(d.SelectedLanguageIndex(), 1);
  EXPECT_EQ(TranslateText("&File"), "&Datei");
  EXPECT_EQ(FormatText("%d %% done", {40}), "40 % erledigt");
  EXPECT_EQ(TranslateText("Not a text of the program"), "Not a text of the program");

  d.SetLanguage(0);  // the native column gives the texts as they are
  EXPECT_EQ(TranslateText("&File"), "&File");
  platform::Locale::SetUserDefault(0);
}

}  // namespace
}  // namespace pd
