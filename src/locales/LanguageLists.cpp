/*
 * Builds the lists of available languages and sub-languages from a locale table and moves entries
 * between them and the selected columns. AvailableLanguages comes first, then SelectColumns takes
 * out what the dictionary already uses; after that AddSelected, RemoveSelected and MoveSelected
 * carry out single changes. An entry owns its language and is moved from list to list, so it is on
 * offer or selected, not both. Whether it has sub-languages decides which available list it
 * returns to.
 */
#include "locales/LanguageLists.h"

#include <algorithm>
#include <map>
#include <optional>

#include "model/Translate.h"
#include "platform/Error.h"
#include "platform/Collator.h"

namespace pd {

TLanguageEntry::TLanguageEntry(std::unique_ptr<TVxEditLanguage> language, std::string text, int column)
    : Language(std::move(language)), Text(std::move(text)), Column(column) {}

// A deep copy: the language is cloned, so the two entries share nothing, and an entry without a
// language copies as one without.
TLanguageEntry::TLanguageEntry(const TLanguageEntry& other)
    : Language(other.Language ? other.Language->CloneEdit() : nullptr), Text(other.Text), Column(other.Column) {}

TLanguageEntry& TLanguageEntry::operator=(const TLanguageEntry& other) {
  // The temporary copy is an rvalue, so this calls the move assignment and does not recurse. The
  // clone is made before the target changes.
  if (this != &other) *this = TLanguageEntry(other);
  return *this;
}

namespace {

std::unique_ptr<TVxEditLanguage> MakeLanguage(int primary, int sub, int codePage, std::string name,
                                              std::string nativeName, bool subLanguageEntry) {
  TVxLanguage plain;
  plain.PrimaryLanguage = primary;
  plain.SubLanguage = sub;
  plain.CodePage = codePage;
  plain.Name = std::move(name);
  plain.NativeName = std::move(nativeName);
  // A filled SubLanguages list is what IsSubLanguage tests, so only entries meant for the
  // sub-language list get one.
  if (subLanguageEntry) plain.AddSubLanguage(sub);
  return std::make_unique<TVxEditLanguage>(plain);
}

std::string Translated(TVxDictionary* dictionary, const std::string& text) {
  return dictionary ? FindTranslation(dictionary, text) : TranslateText(text);
}

}  // namespace

void SortEntries(TLanguageEntries& entries) {
  const platform::Collator collator(platform::LOCALE_USER_DEFAULT, false);
  // The sort is stable, so entries whose texts compare equal keep their earlier order.
  std::stable_sort(entries.begin(), entries.end(), [&](const TLanguageEntry& a, const TLanguageEntry& b) {
    return collator.Compare(a.Text, b.Text, 65001) < 0;
  });
}

TLanguageLists AvailableLanguages(const std::vector<const TVxLocale*>& locales, TVxDictionary* dictionary) {
  TLanguageLists lists;
  for (const TVxLocale* locale : locales) {
    const int primary = locale->PrimaryLanguage;
    if (primary <= 0) continue;
    // The first locale of a primary language and code page makes the entry, and later ones with
    // the same pair are skipped. The same language under a second code page gets an entry of its
    // own.
    const bool known = std::any_of(lists.Languages.begin(), lists.Languages.end(), [&](const TLanguageEntry& e) {
      return e.Language->PrimaryLanguage == primary && e.Language->CodePage == locale->CodePage;
    });
    if (known) continue;
    // Simplified and Traditional Chinese, Croatian and Serbian are told apart by their locale.
    const int sub = primary == 4 || primary == 26 ? locale->SubLanguage : 1;
    // The country names are blanked on a copy, so the display names are made without them and the
    // table's locale stays unchanged.
    TVxLocale named;
    named.Assign(*locale);
    named.EnglishCountryName.clear();
    named.NativeCountryName.clear();
    auto language = MakeLanguage(primary, sub, locale->CodePage, named.GetDisplayName(0), named.GetDisplayName(1), false);
    std::string text = Translated(dictionary, language->Name);
    lists.Languages.emplace_back(std::move(language), std::move(text));
  }
  // Counts locales per primary language, whatever their code page. A count of 1 removes that
  // language's sub-language entry below; with a count of 3, all three stay.
  std::map<int, int> perPrimary;
  for (const TVxLocale* locale : locales) {
    if (locale->PrimaryLanguage <= 0 || locale->SubLanguage <= 0) continue;
    auto language = MakeLanguage(locale->PrimaryLanguage, locale->SubLanguage, locale->CodePage,
                                 locale->GetDisplayName(0), locale->GetDisplayName(1), true);
    ++perPrimary[locale->PrimaryLanguage];
    lists.SubLanguages.emplace_back(std::move(language), locale->GetDisplayName(2, dictionary));
  }
  // A language spoken in one country offers no choice of sub-language.
  std::erase_if(lists.SubLanguages,
                [&](const TLanguageEntry& e) { return perPrimary[e.Language->PrimaryLanguage] < 2; });
  auto native = std::make_unique<TVxEditLanguage>(true);
  native->Flags = vxlfCodePageIndependent;
  lists.Languages.emplace_back(std::move(native), Translated(dictionary, UiText("Native language")));
  // Sorting comes last, so the native language also takes its place by text.
  SortEntries(lists.Languages);
  SortEntries(lists.SubLanguages);
  return lists;
}

void SelectColumns(TLanguageLists& lists, const std::vector<const TVxEditLanguage*>& columns,
                   TVxDictionary* dictionary) {
  // Moves the first match out of the list and closes the gap; without a match the list stays as it
  // is.
  const auto take = [](TLanguageEntries& from, auto&& match) -> std::optional<TLanguageEntry> {
    const auto it = std::find_if(from.begin(), from.end(), match);
    if (it == from.end()) return std::nullopt;
    TLanguageEntry entry = std::move(*it);
    from.erase(it);
    return entry;
  };
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const TVxEditLanguage& column = *columns[c];
    const auto sameLanguage = [&](const TLanguageEntry& e) { return e.Language->SameLanguage(column); };
    const auto sameLocale = [&](const TLanguageEntry& e) {
      return e.Language->SystemQueryLocale() == column.SystemQueryLocale();
    };
    std::optional<TLanguageEntry> entry;
    // A column is sought first in the list of its own kind, then in the other. A sub-language
    // column without a matching locale entry thus takes the main language off offer instead.
    if (!column.SubLanguages.empty()) {
      entry = take(lists.SubLanguages, sameLocale);
      if (!entry) entry = take(lists.Languages, sameLanguage);
    } else {
      entry = take(lists.Languages, sameLanguage);
      if (!entry) entry = take(lists.SubLanguages, sameLocale);
    }
    // A language the table lacks stays: leaving it out would drop its translations at OK.
    std::string text = entry ? entry->Text
                             : (column.PrimaryLanguage == 0 ? Translated(dictionary, UiText("Native language"))
                                                             : Translated(dictionary, column.Name));
    // The selected entry holds a clone of the column itself, with its own settings; the entry
    // taken from the list supplies just the text. The index c links it back to its column.
    lists.Selected.emplace_back(column.CloneEdit(), std::move(text), static_cast<int>(c));
  }
}

}  // namespace pd

namespace pd {

int AddSelected(TLanguageLists& lists, bool subLanguage, int index, int after) {
  TLanguageEntries& from = subLanguage ? lists.SubLanguages : lists.Languages;
  if (index < 0 || index >= static_cast<int>(from.size())) throw ERangeError("List index out of bounds");
  TLanguageEntry entry = std::move(from[static_cast<std::size_t>(index)]);
  from.erase(from.begin() + index);
  const int count = static_cast<int>(lists.Selected.size());
  // kAddAtTop is negative too, so it is tested before the general case. With 3 selected items,
  // after = -2 gives 0, -1 gives 3, 1 gives 2, and 5 gives 3.
  int at = after == kAddAtTop ? 0 : after < 0 || after >= count ? count : after + 1;
  if (entry.Language->PrimaryLanguage == 0) at = 0;
  lists.Selected.insert(lists.Selected.begin() + at, std::move(entry));
  return at;
}

// The entry keeps its Column number on the way back, so adding it again still refers to the same
// column. A bad index throws before either list changes.
void RemoveSelected(TLanguageLists& lists, int index) {
  if (index < 0 || index >= static_cast<int>(lists.Selected.size())) throw ERangeError("List index out of bounds");
  TLanguageEntry entry = std::move(lists.Selected[static_cast<std::size_t>(index)]);
  lists.Selected.erase(lists.Selected.begin() + index);
  TLanguageEntries& to = entry.IsSubLanguage() ? lists.SubLanguages : lists.Languages;
  to.push_back(std::move(entry));
  SortEntries(to);
}

bool CanMoveUp(const TLanguageEntries& selected, int index) {
  if (index < 0 || index >= static_cast<int>(selected.size())) return false;
  if (selected[static_cast<std::size_t>(index)].Language->PrimaryLanguage == 0) return false;
  const bool nativeFirst = selected.front().Language->PrimaryLanguage == 0;
  // Index 0 has nowhere to go, and below a native column index 1 is the highest place: there,
  // index 2 is the first that can move up.
  return index >= (nativeFirst ? 2 : 1);
}

bool CanMoveDown(const TLanguageEntries& selected, int index) {
  if (index < 0 || index >= static_cast<int>(selected.size())) return false;
  if (selected[static_cast<std::size_t>(index)].Language->PrimaryLanguage == 0) return false;
  return index + 1 < static_cast<int>(selected.size());
}

// The target is the index in the finished list: moving 0 to 2 in A, B, C leaves B, C after the
// erase and gives B, C, A. The native column is not checked here, but in CanMoveUp and
// CanMoveDown.
void MoveSelected(TLanguageEntries& selected, int from, int to) {
  const int count = static_cast<int>(selected.size());
  if (from < 0 || from >= count || to < 0 || to >= count) throw ERangeError("List index out of bounds");
  TLanguageEntry entry = std::move(selected[static_cast<std::size_t>(from)]);
  selected.erase(selected.begin() + from);
  selected.insert(selected.begin() + to, std::move(entry));
}

int SameLanguageColumn(const TLanguageEntries& selected, const TVxLanguage& language) {
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (!selected[i].IsSubLanguage() && selected[i].Language->SameLanguage(language)) return static_cast<int>(i);
  }
  return -1;
}

// The index can go to AddSelected with subLanguage false, as long as the list has not changed in
// between.
int MainLanguageEntry(const TLanguageLists& lists, const TVxLanguage& language) {
  for (std::size_t i = 0; i < lists.Languages.size(); ++i) {
    if (lists.Languages[i].Language->SameLanguage(language)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace pd
