/*
 * Builds the entries of the Select Language dialog from languages or locales and sorts them for
 * display. Each builder stores the position in its input, or the sub-language, in Value before
 * SortItems runs. After sorting, an entry's place in the list says nothing about its source, so
 * callers must go by Value. The pointers passed in must not be null.
 */
#include "locales/SelectItems.h"

#include <algorithm>

#include "platform/Collator.h"

namespace pd {
namespace {

void SortItems(std::vector<TSelectItem>& items) {
  const platform::Collator collator(platform::LOCALE_USER_DEFAULT, false);
  // Entries whose texts compare equal keep their input order. Children are sorted by the same
  // rule, each list within its parent.
  std::stable_sort(items.begin(), items.end(), [&](const TSelectItem& a, const TSelectItem& b) {
    return collator.Compare(a.Text, b.Text, 65001) < 0;
  });
  for (TSelectItem& item : items) SortItems(item.Children);
}

}  // namespace

std::vector<TSelectItem> LanguageItems(const std::vector<const TVxLanguage*>& languages,
                                       const std::vector<bool>& supported) {
  std::vector<TSelectItem> items;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    if (i == 0 && languages[i]->PrimaryLanguage == 0) continue;
    // A language past the end of supported counts as supported, so an empty list filters nothing.
    if (i < supported.size() && !supported[i]) continue;
    items.push_back({languages[i]->Name, static_cast<int>(i), {}});
  }
  SortItems(items);
  return items;
}

std::vector<TSelectItem> SubLanguageItems(const std::vector<const TVxLanguage*>& languages,
                                          const std::vector<const TVxLocale*>& locales) {
  std::vector<TSelectItem> items;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const TVxLanguage& language = *languages[i];
    // Primary language 0 is skipped in any column here, not just in the first. A language without
    // matching locales is still listed, with no children.
    if (language.PrimaryLanguage == 0) continue;
    TSelectItem parent{language.Name, static_cast<int>(i), {}};
    for (const TVxLocale* locale : locales) {
      if (locale->PrimaryLanguage != language.PrimaryLanguage || locale->SubLanguage <= 0) continue;
      std::string text = locale->EnglishCountryName;
      // Both sub-languages can carry the same country name, so the suffix tells them apart.
      if (language.PrimaryLanguage == 20 && locale->SubLanguage == 1) text += " (bokm\xC3\xA5l)";
      if (language.PrimaryLanguage == 20 && locale->SubLanguage == 2) text += " (nynorsk)";
      parent.Children.push_back({text, locale->SubLanguage, {}});
    }
    items.push_back(std::move(parent));
  }
  SortItems(items);
  return items;
}

std::vector<TSelectItem> LocaleItems(const std::vector<const TVxLocale*>& locales, int kind) {
  std::vector<TSelectItem> items;
  for (std::size_t i = 0; i < locales.size(); ++i) items.push_back({locales[i]->GetDisplayName(kind), static_cast<int>(i), {}});
  SortItems(items);
  return items;
}

}  // namespace pd
