/*
 * Derives from one state record which language commands are offered, with no side effects.
 * LanguagePopupRules starts from the result of LanguageMenuRules, so a change to a shared
 * condition there reaches the popup too, which then adds its own limits and separators.
 */
#include "locales/LanguageMenuRules.h"

namespace pd {

TLanguageMenuRules LanguageMenuRules(const TLanguageMenuState& s) {
  const bool readOnly = IsReadOnlyMode(s.Mode);
  const bool glossary = s.Mode == pmGlossary;
  TLanguageMenuRules r;
  r.Translate = !readOnly;
  r.NativeLanguage = !readOnly && s.Column == 0 && !glossary;
  r.SubLanguages = !readOnly && !s.BundleProject && s.PrimaryLanguage != 0;
  r.Font = !readOnly && !glossary;
  r.DefaultLanguageVisible = s.BundleProject && !readOnly;
  // Set even when the default language item is hidden, so read it together with the visible flag.
  r.DefaultLanguageChecked = s.Column == s.DefaultLanguage;
  r.Test = !readOnly && !glossary;
  r.Revert = s.HasEditFont;
  r.DefaultImeMode = !readOnly && s.ImeMode != 0;
  return r;
}

TLanguagePopupRules LanguagePopupRules(const TLanguageMenuState& s) {
  const TLanguageMenuRules m = LanguageMenuRules(s);
  TLanguagePopupRules r;
  r.Translate = m.Translate && s.Mode == pmProject;
  r.NativeLanguage = m.NativeLanguage;
  r.SubLanguages = m.SubLanguages;
  r.Font = m.Font && s.Mode == pmProject;
  r.DefaultLanguage = m.DefaultLanguageVisible;
  r.DefaultLanguageChecked = m.DefaultLanguageChecked;
  r.Test = m.Test;
  r.EditFont = m.EditFont;
  r.Revert = m.Revert;
  r.DefaultImeMode = m.DefaultImeMode;
  r.ShowNativeAndThis = s.ShownColumns > 2;
  r.Hide = s.Column != 0;
  // The checked flag is left out, as it shows no item by itself.
  const bool group2 = r.NativeLanguage || r.SubLanguages || r.Font || r.DefaultLanguage;
  const bool group4 = r.EditFont || r.Revert || r.DefaultImeMode;
  const bool group5 = r.ShowNativeAndThis || r.Hide;
  // A separator stands between two visible groups.
  r.Separator1 = r.Translate && (group2 || r.Test || group4 || group5);
  // Each separator needs its own group and something after it. With only Translate and Hide
  // visible, Separator1 alone is set.
  r.Separator2 = group2 && (r.Test || group4 || group5);
  r.Separator3 = r.Test && (group4 || group5);
  r.Separator4 = group4 && group5;
  return r;
}

}  // namespace pd
