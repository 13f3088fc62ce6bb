/*
 * Completes a locale's missing codes and names without overwriting those already set. Clone
 * returns the same derived type, so a copy keeps this way of filling.
 */
#include "locales/EditLocale.h"

#include "model/LocaleConverter.h"
#include "platform/Error.h"
#include "platform/Locale.h"

namespace pd {
std::unique_ptr<TVxLocale> TVxEditLocale::Clone() const {
  auto copy = std::make_unique<TVxEditLocale>();
  copy->Assign(*this);
  return copy;
}

void TVxEditLocale::FillDefaults() {
  TVxLocale::FillDefaults();
  if (LanguageCode.empty()) LanguageCode = TVxLocaleConverter::KnownLanguageCode(PrimaryLanguage);
  if (CountryCode.empty())
    CountryCode = TVxLocaleConverter::KnownCountryCode(PrimaryLanguage, SubLanguage);
  // The system is asked only when a name is missing; without data for the locale, that name stays
  // empty.
  if (AbbreviatedLanguageName.empty() || CountryName.empty()) {
    if (const auto data = platform::Locale::Get(Id())) {
      if (AbbreviatedLanguageName.empty()) AbbreviatedLanguageName = data->abbreviatedLanguageName;
      if (CountryName.empty()) CountryName = data->countryName;
    }
  }
}

}  // namespace pd
