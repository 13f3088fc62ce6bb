#pragma once
// The entries of the Select Language dialog in its three forms: the languages of a
// dictionary, its languages with their countries as sub-languages, or locales.
#include <string>
#include <vector>

#include "model/Language.h"
#include "model/Locale.h"

namespace pd {

struct TSelectItem {
  std::string Text;
  int Value = -1;  // a language index, a sub-language, or a locale index
  std::vector<TSelectItem> Children;
};

// Every language that passes the support check under its English name, by text; a first
// column of primary language 0 is left out. Value: the language's index.
std::vector<TSelectItem> LanguageItems(const std::vector<const TVxLanguage*>& languages,
                                       const std::vector<bool>& supported);
// Each language with the countries of its locales as children (value: the sub-language);
// Norwegian's sub-languages 1 and 2 read " (bokmål)" and " (nynorsk)". By text.
std::vector<TSelectItem> SubLanguageItems(const std::vector<const TVxLanguage*>& languages,
                                          const std::vector<const TVxLocale*>& locales);
// Locales by their display names (kind 0 untranslated, 2 translated). Value: the index.
std::vector<TSelectItem> LocaleItems(const std::vector<const TVxLocale*>& locales, int kind);

}  // namespace pd
