#include "locales/LanguageMenuRules.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

// Each row: the state, then the menu's enabled items and the popup's visible ones as
// letters: T translate, L language, U sub-languages, F font, A default language (shown),
// C checked, E test, R revert, I IME mode; popup also S show native and this, H hide.
TEST(LanguageMenuRules, ByTable) {
  struct Case {
    TProjectMode mode;
    bool bundle;
    int column, primary;
    bool editFont;
    int ime, shown;
    const char* menu;
    const char* popup;
  } cases[] = {
      {pmProject, false, 0, 0, false, 0, 3, "TLFE", "TLFES"},
      {pmProject, false, 1, 7, false, 0, 2, "TUFE", "TUFEH"},
      {pmProject, false, 2, 17, true, 6, 4, "TUFERI", "TUFERISH"},
      {pmProject, true, 1, 7, false, 0, 3, "TFACE", "TFACESH"},  // bundles: no sub-languages, a default language
      {pmProject, true, 2, 7, false, 0, 3, "TFAE", "TFAESH"},
      {pmDictionaryFile, false, 1, 9, false, 0, 3, "TUFE", "UESH"},  // translate and font in projects only
      {pmGlossary, false, 0, 0, false, 0, 2, "T", ""},
      {pmGlossary, false, 1, 9, true, 0, 2, "TUR", "URH"},
      {pmCsvGlossary, false, 1, 9, true, 9, 3, "R", "RSH"},  // read only
      {pmCsvGlossary, true, 0, 0, false, 0, 2, "", ""},
  };
  for (const Case& c : cases) {
    TLanguageMenuState s;
    s.Mode = c.mode;
    s.BundleProject = c.bundle;
    s.Column = c.column;
    s.DefaultLanguage = 1;
    s.PrimaryLanguage = c.primary;
    s.HasEditFont = c.editFont;
    s.ImeMode = c.ime;
    s.ShownColumns = c.shown;
    const TLanguageMenuRules m = LanguageMenuRules(s);
    std::string menu;
    if (m.Translate) menu += 'T';
    if (m.NativeLanguage) menu += 'L';
    if (m.SubLanguages) menu += 'U';
    if (m.Font) menu += 'F';
    if (m.DefaultLanguageVisible) menu += 'A';
    if (m.DefaultLanguageVisible && m.DefaultLanguageChecked) menu += 'C';
    if (m.Test) menu += 'E';
    if (m.Revert) menu += 'R';
    if (m.DefaultImeMode) menu += 'I';
    EXPECT_EQ(menu, c.menu) << c.mode << " column " << c.column;
    EXPECT_TRUE(m.EditFont);
    const TLanguagePopupRules p = LanguagePopupRules(s);
    std::string popup;
    if (p.Translate) popup += 'T';
    if (p.NativeLanguage) popup += 'L';
    if (p.SubLanguages) popup += 'U';
    if (p.Font) popup += 'F';
    if (p.DefaultLanguage) popup += 'A';
    if (p.DefaultLanguage && p.DefaultLanguageChecked) popup += 'C';
    if (p.Test) popup += 'E';
    if (p.Revert) popup += 'R';
    if (p.DefaultImeMode) popup += 'I';
    if (p.ShowNativeAndThis) popup += 'S';
    if (p.Hide) popup += 'H';
    EXPECT_EQ(popup, c.popup) << c.mode << " column " << c.column;
    // Edit Font is always there, so the separator before its group shows with any group above.
    EXPECT_EQ(p.Separator4, p.ShowNativeAndThis || p.Hide);
    EXPECT_EQ(p.Separator1, p.Translate);
  }
}

}  // namespace
}  // namespace pd
