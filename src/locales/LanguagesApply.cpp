/*
 * Works out how a new choice of languages maps onto the dictionary's current columns, then
 * rebuilds the table to match. PlanLanguages comes first and changes nothing; DroppedNames words
 * its losses, and ApplyLanguages carries the plan out through RebuildTable. The plan holds plain
 * column indexes, so it is valid only for the same selection and for a grid whose columns have not
 * changed since.
 */
#include "locales/LanguagesApply.h"

#include <algorithm>

#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

// Entries that still name a current column claim it first; the others are then matched by locale.
// With columns 0, 1 and 2 and a selection of 0, 2 and an unmatched new language, Sources becomes
// 0, 2, -1 and Own true, true, false; column 1 is listed in Dropped if it holds text.
TLanguagesPlan PlanLanguages(const TLanguageEntries& selected, const TVxDictionaryGrid& grid) {
  if (selected.size() < 2) throw EVxError(TranslateText("A dictionary must contain at least two languages."));
  const int current = grid.LanguageCount();
  TLanguagesPlan plan;
  plan.Sources.assign(selected.size(), -1);
  plan.Own.assign(selected.size(), false);
  std::vector<bool> claimed(static_cast<std::size_t>(current), false);
  const auto claim = [&](std::size_t i, int column) {
    plan.Sources[i] = column;
    plan.Own[i] = true;
    claimed[static_cast<std::size_t>(column)] = true;
  };
  // This pass must finish before the matching by locale, or an added language could take a column
  // that a later kept entry owns.
  for (std::size_t i = 0; i < selected.size(); ++i) {
    const int column = selected[i].Column;
    if (column >= 0 && column < current) claim(i, column);
  }
  if (current > 0 && plan.Sources[0] > 0) {
    throw EVxError(FormatText(
        "%s cannot be put above the native language %s: every row would get a new native text.",
        {TranslateText(selected[0].Language->Name), TranslateText(grid.Languages(0).Name)}));
  }
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (plan.Sources[i] >= 0) continue;
    const platform::LCID locale = selected[i].Language->SystemQueryLocale();
    // A new native column keeps the natives, as they are the rows' keys; it stands for
    // the native column only when it is that language again.
    const int last = i == 0 ? std::min(current, 1) : current;
    for (int c = 0; c < last; ++c) {
      if (!claimed[static_cast<std::size_t>(c)] && grid.Languages(c).SystemQueryLocale() == locale) {
        claim(i, c);
        break;
      }
    }
    // The natives are borrowed without a claim and Own stays false, so column 0 may also serve as
    // the source of the entry that really stands for it.
    if (i == 0 && plan.Sources[0] < 0 && current > 0) plan.Sources[0] = 0;
  }
  const TTranslationTable& table = grid.Table();
  // Column 0 needs no check, as new column 0 takes the natives in every plan that gets this far.
  for (int c = 1; c < current; ++c) {
    if (claimed[static_cast<std::size_t>(c)]) continue;
    for (int r = 0; r < table.RowCount(); ++r) {
      const TVxCustomStringList& row = table.Unicode() ? static_cast<const TVxCustomStringList&>(table.WideRow(r))
                                                       : table.AnsiRow(r);
      // A row may have fewer cells than the grid has columns, so the count is tested before the
      // cell is read.
      const bool hasText = table.Unicode() ? c < row.Count() && !table.WideRow(r).Strings(c).empty()
                                           : c < row.Count() && !table.AnsiRow(r).Strings(c).empty();
      if (hasText) {
        plan.Dropped.push_back(c);
        // One filled cell is enough, and stopping here lists the column once.
        break;
      }
    }
  }
  return plan;
}

std::string DroppedNames(const TLanguagesPlan& plan, const TVxDictionaryGrid& grid) {
  std::string names;
  for (const int c : plan.Dropped) {
    if (!names.empty()) names += "\n";
    names += TranslateText(grid.Languages(c).Name);
  }
  return names;
}

// Testing Own keeps the old native column from being followed to a new native column that only
// borrows its texts.
int FollowColumn(const TLanguagesPlan& plan, int column) {
  for (std::size_t i = 0; i < plan.Sources.size(); ++i) {
    if (plan.Own[i] && plan.Sources[i] == column) return static_cast<int>(i);
  }
  return -1;
}

namespace {

template <typename List>
std::unique_ptr<List> RebuiltRow(const List& from, const std::vector<int>& sources) {
  auto row = std::make_unique<List>();
  row->SetCapacity(static_cast<int>(sources.size()));
  for (const int source : sources) {
    if (source >= 0 && source < from.Count()) {
      row->Add(from.Strings(source), from.Objects(source));
    } else {
      // An empty cell fills the place of a missing source or a short row, so each rebuilt row has
      // exactly one cell per new column and later cells do not shift.
      row->Add({});
    }
  }
  return row;
}

TVxCustomStringList& RowList(TTranslationTable& table, int row) {
  if (table.Unicode()) return table.WideRow(row);
  return table.AnsiRow(row);
}

}  // namespace

std::unique_ptr<TTranslationTable> RebuildTable(TTranslationTable& table, const TLanguagesPlan& plan) {
  auto rebuilt = std::make_unique<TTranslationTable>();
  rebuilt->SetComparisonLocale(table.ComparisonLocale());
  rebuilt->SetUseContext(table.UseContext());
  rebuilt->SetContextFlags(table.ContextFlags());
  rebuilt->SetUnicode(table.Unicode());
  for (int r = 0; r < table.RowCount(); ++r) {
    if (table.Unicode()) {
      rebuilt->AddWideRow(RebuiltRow(table.WideRow(r), plan.Sources));
    } else {
      rebuilt->AddAnsiRow(RebuiltRow(table.AnsiRow(r), plan.Sources));
    }
  }
  // The same rows in the same places: the order stands. Only then may the row
  // information move, as nothing after it can fail; otherwise it is copied.
  if (!table.Sorted() || rebuilt->TakeOrderOf(table)) {
    for (int r = 0; r < table.RowCount(); ++r) RowList(*rebuilt, r).SwapRowInfo(RowList(table, r));
    return rebuilt;
  }
  // Copied and not swapped, because Sort comes after it: if that throws, the old table still has
  // its row information.
  for (int r = 0; r < table.RowCount(); ++r) rebuilt->RowInfo(r) = table.RowInfo(r);
  rebuilt->Sort();
  return rebuilt;
}

void ApplyLanguages(TVxDictionaryGrid& grid, const TLanguageEntries& selected, const TLanguagesPlan& plan) {
  grid.EndEdit();
  // The position is read before SetData replaces the columns and table it refers to.
  const int row = grid.Row();
  const int topRow = grid.TopRow();
  // FollowColumn gives -1 for a column that is gone; the cursor then lands on column 0.
  const int col = std::max(0, FollowColumn(plan, grid.Col()));
  std::unique_ptr<TTranslationTable> table = RebuildTable(grid.Table(), plan);
  TVxDictionaryGrid::TLanguageList languages;
  for (const TLanguageEntry& entry : selected) languages.push_back(entry.Language->CloneEdit());
  // Nothing above may fail half-way through the grid: it changes from here on only.
  grid.SetData(std::move(languages), std::move(table));
  if (grid.RowCount() > 0) {
    grid.SetCurrentCell(col, std::min(row, grid.RowCount() - 1));
    grid.SetTopRow(topRow);
  }
}

}  // namespace pd
