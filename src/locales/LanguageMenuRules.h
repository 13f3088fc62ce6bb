#pragma once
// The rules of the Language menu and of the header's language popup, as functions of what
// they depend on, so that they are testable without a window.
#include "editor/ProjectState.h"

namespace pd {

struct TLanguageMenuState {
  TProjectMode Mode = pmProject;
  bool BundleProject = false;  // application type 9
  int Column = 0;
  int DefaultLanguage = 1;
  int PrimaryLanguage = 0;
  bool HasEditFont = false;  // a name or a size
  int ImeMode = 0;
  int ShownColumns = 0;
};

// The Language menu: enabled items, Default Language's visibility and check.
struct TLanguageMenuRules {
  bool Translate = false, NativeLanguage = false, SubLanguages = false, Font = false, Test = false;
  bool EditFont = true, Revert = false, DefaultImeMode = false;
  bool DefaultLanguageVisible = false, DefaultLanguageChecked = false;
};
TLanguageMenuRules LanguageMenuRules(const TLanguageMenuState& state);

// The popup shows what the menu would enable; its groups' separators show with them.
struct TLanguagePopupRules {
  bool Translate = false;
  bool NativeLanguage = false, SubLanguages = false, Font = false, DefaultLanguage = false;
  bool Test = false;
  bool EditFont = true, Revert = false, DefaultImeMode = false;
  bool ShowNativeAndThis = false, Hide = false;
  bool DefaultLanguageChecked = false;
  bool Separator1 = false, Separator2 = false, Separator3 = false, Separator4 = false;
};
TLanguagePopupRules LanguagePopupRules(const TLanguageMenuState& state);

}  // namespace pd
