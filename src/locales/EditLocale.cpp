#include "locales/EditLocale.h"

#include "model/LocaleConverter.h"
#include "platform/Error.h"
#include "platform/Locale.h"

namespace pd {
namespace {

// A converter code, empty for none or a failed look-up.
template <typename Lookup>
std::string Code(Lookup&& lookup) {
  try {
    std::string code = lookup();
    return code == "??" || code == "  " ? std::string() : code;
  } catch (const EVxError&) {
    return {};
  }
}

}  // namespace

std::unique_ptr<TVxLocale> TVxEditLocale::Clone() const {
  auto copy = std::make_unique<TVxEditLocale>();
  copy->Assign(*this);
  return copy;
}

void TVxEditLocale::FillDefaults() {
  TVxLocale::FillDefaults();
  if (LanguageCode.empty()) LanguageCode = Code([&] { return TVxLocaleConverter::IsoLanguageCode(PrimaryLanguage); });
  if (CountryCode.empty())
    CountryCode = Code([&] { return TVxLocaleConverter::IsoCountryCode(PrimaryLanguage, SubLanguage); });
  if (AbbreviatedLanguageName.empty() || CountryName.empty()) {
    if (const auto data = platform::Locale::Get(Id())) {
      if (AbbreviatedLanguageName.empty()) AbbreviatedLanguageName = data->abbreviatedLanguageName;
      if (CountryName.empty()) CountryName = data->countryName;
    }
  }
}

}  // namespace pd
