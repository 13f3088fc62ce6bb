#pragma once
// What OK of the Languages dialog does to the dictionary: which current column each new
// column takes its texts from, which translations no new column keeps, and the rebuilt
// table. The grid is changed only once the new table is whole.
#include <memory>
#include <string>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "locales/LanguageLists.h"

namespace pd {

struct TLanguagesPlan {
  // Per new column: the current column whose cells it takes, -1 for none. A new column
  // 0 always takes the current natives, as they are the rows' keys.
  std::vector<int> Sources;
  // Per new column: Sources names the column it stands for (kept or matched), not only
  // the natives that a new column 0 takes.
  std::vector<bool> Own;
  // Current columns holding translations that no new column keeps.
  std::vector<int> Dropped;
};

// Fails with the dialog's message for fewer than two columns, and refuses a translation
// column above the native one, as that would re-key every row. A kept column keeps its own
// texts; an added one takes those of the first unclaimed column with its query locale.
TLanguagesPlan PlanLanguages(const TLanguageEntries& selected, const TVxDictionaryGrid& grid);

// The names of the dropped columns, one per line, for the question.
std::string DroppedNames(const TLanguagesPlan& plan, const TVxDictionaryGrid& grid);

// A new table with the grid's kind, context and collation, one row per current row in
// the same place with its row information, the cells as the plan says. The row
// information moves out of the old table once nothing can fail any more, so the table
// given is spent unless this throws.
std::unique_ptr<TTranslationTable> RebuildTable(TTranslationTable& table, const TLanguagesPlan& plan);

// The grid takes the new columns and table; the current row, top row and page stay, the
// current column follows its language, both undo stacks are emptied.
void ApplyLanguages(TVxDictionaryGrid& grid, const TLanguageEntries& selected, const TLanguagesPlan& plan);

// The new index of a current column, -1 when no new column takes its cells.
int FollowColumn(const TLanguagesPlan& plan, int column);

// Per-column values (view flags, tests) in the new column order; a column without a
// source gets the given value.
template <typename T>
std::vector<T> FollowColumns(const TLanguagesPlan& plan, const std::vector<T>& values, const T& added) {
  std::vector<T> out;
  out.reserve(plan.Sources.size());
  for (std::size_t i = 0; i < plan.Sources.size(); ++i) {
    const int source = plan.Sources[i];
    const bool own = plan.Own[i] && source >= 0 && static_cast<std::size_t>(source) < values.size();
    out.push_back(own ? values[static_cast<std::size_t>(source)] : added);
  }
  return out;
}

}  // namespace pd
