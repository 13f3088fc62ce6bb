#include "editor/EditLanguage.h"

#include "model/Dictionary.h"
#include "model/LocaleConverter.h"
#include "platform/Error.h"
#include "platform/Locale.h"

namespace pd {

TVxEditLanguage::TVxEditLanguage(bool reset) {
  if (reset) Reset();
}

TVxEditLanguage::TVxEditLanguage(const TVxLanguage& language) {
  PrimaryLanguage = language.PrimaryLanguage;
  SubLanguage = language.SubLanguage;
  CurrentSubLanguage = language.CurrentSubLanguage;
  SubLanguages = language.SubLanguages;
  Flags = language.Flags;
  Name = language.Name;
  NativeName = language.NativeName;
  CodePage = language.CodePage;
  Reset();
}

void TVxEditLanguage::Assign(const TVxLanguage& other) {
  if (this == &other) return;
  TVxLanguage::Assign(other);
  if (const auto* edit = dynamic_cast<const TVxEditLanguage*>(&other)) {
    DisplayName = edit->DisplayName;
    SecondDisplayName = edit->SecondDisplayName;
    EditFontName = edit->EditFontName;
    EditFontSize = edit->EditFontSize;
    Visible = edit->IsShown();
    Shown = true;
    Supported = edit->Supported;
    ImeMode = edit->ImeMode;
    FillTest = edit->FillTest;
    FilledTest = edit->FilledTest;
  }
}

std::unique_ptr<TVxLanguage> TVxEditLanguage::Clone() const { return CloneEdit(); }

std::unique_ptr<TVxEditLanguage> TVxEditLanguage::CloneEdit() const {
  auto copy = std::make_unique<TVxEditLanguage>();
  copy->Assign(*this);
  return copy;
}

void TVxEditLanguage::Reset() {
  // The codes come from the ISO locale table when it has them; without the table (or a
  // line for the language) the system's locale records fill in below.
  if (PrimaryLanguage > 0 && LanguageCode.empty()) {
    const std::string code = TVxLocaleConverter::KnownLanguageCode(PrimaryLanguage);
    if (!code.empty()) {
      LanguageCode = code;
      if (CountryCode.empty()) {
        const int sub = SubLanguages.empty() ? SubLanguage : FirstSubLanguage();
        CountryCode = TVxLocaleConverter::KnownCountryCode(PrimaryLanguage, sub);
      }
    }
  } else if (PrimaryLanguage == 0 && !LanguageCode.empty()) {
    // Known only by its ISO codes: the identifier comes from them, so that the defaults
    // below fill the rest from the locale.
    int primary = 0;
    int sub = 0;
    try {
      primary = TVxLocaleConverter::PrimaryFromIso(LanguageCode);
      if (primary > 0 && !CountryCode.empty()) sub = TVxLocaleConverter::SubFromIso(primary, CountryCode);
    } catch (const EVxError&) {
      primary = 0;
    }
    if (primary == 0) {
      std::string name = LanguageCode;
      if (!CountryCode.empty()) name += "_" + CountryCode;
      platform::LCID id = platform::Locale::FromName(name);
      if (id == 0) id = platform::Locale::FromName(LanguageCode);
      primary = platform::PrimaryLangId(id);
      sub = platform::SubLangId(id);
    }
    if (primary != 0) {
      PrimaryLanguage = primary;
      SubLanguage = sub;
    }
  }
  FillDefaults();
  EditFontName.clear();
  EditFontSize = 0;
  Visible = true;
  Shown = true;

  // Neutral, English and Indonesian text is plain ASCII or close to it.
  Supported = PrimaryLanguage == 0 || PrimaryLanguage == 9 || PrimaryLanguage == 33 || IsCodePageIndependent() ||
              TVxDictionary::LanguageSupportedBySystem(*this);
  switch (PrimaryLanguage) {
    case 4: ImeMode = imeChinese; break;
    case 17: ImeMode = imeHiragana; break;
    case 18: ImeMode = imeHangul; break;
    default: ImeMode = imeDisable; break;
  }
  DisplayName = Name;
  SecondDisplayName = NativeName;
  FillTest.Reset();
  FilledTest.Reset();
}

}  // namespace pd
