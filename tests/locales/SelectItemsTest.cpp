/*
 * Checks how languages and locales become selection list items, flattening the result into one
 * string so that a single comparison covers order, values and nesting.
 */
#include "locales/SelectItems.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TVxLanguage Named(const char* name, int primary) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  return l;
}

TVxLocale Country(int primary, int sub, const char* country) {
  TVxLocale l;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  l.EnglishLanguageName = "x";
  l.EnglishCountryName = country;
  return l;
}

// Recurses into the children and ends the last item with a semicolon too, so a nested list closes
// with ;] in the expected strings.
std::string Texts(const std::vector<TSelectItem>& items) {
  std::string out;
  for (const TSelectItem& i : items) {
    out += i.Text + "=" + std::to_string(i.Value);
    if (!i.Children.empty()) out += "[" + Texts(i.Children) + "]";
    out += ";";
  }
  return out;
}

TEST(SelectItems, LanguagesSubLanguagesAndLocales) {
  const TVxLanguage native = Named("Native", 0), german = Named("German", 7), norwegian = Named("Norwegian", 20),
                    korean = Named("Korean", 18);
  const std::vector<const TVxLanguage*> languages{&native, &norwegian, &german, &korean};
  // The native column and an unsupported language are left out; by text.
  EXPECT_EQ(Texts(LanguageItems(languages, {true, true, true, false})), "German=2;Norwegian=1;");
  const TVxLocale at = Country(7, 3, "Austria"), de = Country(7, 1, "Germany"), bokmal = Country(20, 1, "Norway"),
                  nynorsk = Country(20, 2, "Norway");
  // Top values are positions in the languages vector, child values are sub-language numbers:
  // Austria gives 3 although it stands at index 2. The two Norwegian locales share a country name,
  // so the variant in brackets tells them apart.
  EXPECT_EQ(Texts(SubLanguageItems(languages, {&de, &bokmal, &at, &nynorsk})),
            "German=2[Austria=3;Germany=1;];Korean=3;Norwegian=1[Norway (bokm\xC3\xA5l)=1;Norway (nynorsk)=2;];");
  EXPECT_EQ(Texts(LocaleItems({&de, &at}, 0)), "x (Austria)=1;x (Germany)=0;");
}

}  // namespace
}  // namespace pd
