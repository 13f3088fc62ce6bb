#pragma once
// The lists of the Languages dialog: the languages and sub-languages on offer, made from
// the system locale table, and the dictionary's columns as the selected list. The
// dictionary wizard offers the same lists.
#include <memory>
#include <string>
#include <vector>

#include "editor/EditLanguage.h"
#include "model/Locale.h"

namespace pd {

class TVxDictionary;

// One item of a list: a language or sub-language column as it would be made, under its
// list text. Column is the current column it stands for, -1 for one not in the dictionary.
struct TLanguageEntry {
  std::unique_ptr<TVxEditLanguage> Language;
  std::string Text;
  int Column = -1;

  TLanguageEntry() = default;
  TLanguageEntry(std::unique_ptr<TVxEditLanguage> language, std::string text, int column = -1);
  TLanguageEntry(const TLanguageEntry& other);
  TLanguageEntry& operator=(const TLanguageEntry& other);
  TLanguageEntry(TLanguageEntry&&) noexcept = default;
  TLanguageEntry& operator=(TLanguageEntry&&) noexcept = default;

  bool IsSubLanguage() const { return !Language->SubLanguages.empty(); }
};

using TLanguageEntries = std::vector<TLanguageEntry>;

struct TLanguageLists {
  TLanguageEntries Languages;     // available languages, by text
  TLanguageEntries SubLanguages;  // available sub-languages, by text
  TLanguageEntries Selected;      // the columns, in column order
};

// The available lists from the system locale table, in the table's order: one language
// per primary language and code page, one sub-language per locale of a language spoken
// in more than one country, and the native language. Texts go through the dictionary
// (the program's own when null).
TLanguageLists AvailableLanguages(const std::vector<const TVxLocale*>& locales, TVxDictionary* dictionary = nullptr);

// Moves the entry that each column matches from the available lists into Selected, in
// column order; a column the table lacks is listed under its own name all the same.
void SelectColumns(TLanguageLists& lists, const std::vector<const TVxEditLanguage*>& columns,
                   TVxDictionary* dictionary = nullptr);

// Sorted by text under the user's collation.
void SortEntries(TLanguageEntries& entries);

}  // namespace pd

namespace pd {

// The buttons of the Languages dialog over the lists. AddSelected moves an available
// entry after the selected item `after` (-1: to the end, kAddAtTop: first); the native
// language goes to the top. It returns the entry's index in Selected.
inline constexpr int kAddAtTop = -2;
int AddSelected(TLanguageLists& lists, bool subLanguage, int index, int after);
// Back to the available list it belongs to, in its sorted place.
void RemoveSelected(TLanguageLists& lists, int index);
// A native column (primary 0) stays on top and does not move.
bool CanMoveUp(const TLanguageEntries& selected, int index);
bool CanMoveDown(const TLanguageEntries& selected, int index);
void MoveSelected(TLanguageEntries& selected, int from, int to);
// Another column of the same language that is no sub-language column, or -1.
int SameLanguageColumn(const TLanguageEntries& selected, const TVxLanguage& language);
// The available language entry of the same language, or -1.
int MainLanguageEntry(const TLanguageLists& lists, const TVxLanguage& language);

}  // namespace pd
