/*
 * Counts, for each language column, the rows that need a translation and those that have one. A
 * single pass over the table counts the stored cells, then AdjustForEdit corrects the result for
 * the cell open in the editor. That correction compares against the stored cell, so it must be
 * applied only once to a given set of counts.
 */
#include "editor/TranslationProgress.h"

#include "editor/RowInfo.h"
#include "model/Translate.h"

namespace pd {
namespace {

bool CellEmpty(const TStringTable& table, int col, int row) {
  if (table.Unicode()) {
    const TVxWideStringList& list = table.WideRow(row);
    // A row may hold fewer cells than the column asked for; the missing cell counts as empty.
    return col >= list.Count() || list.Strings(col).empty();
  }
  const TVxStringList& list = table.AnsiRow(row);
  return col >= list.Count() || list.Strings(col).empty();
}

}  // namespace

int TLanguageProgress::Percent() const {
  if (Total <= 0) return 100;
  // Widened before multiplying so that large counts cannot overflow int; 199 of 200 gives 99.
  return static_cast<int>(static_cast<long long>(Translated) * 100 / Total);
}

bool RowToTranslate(const TStringTable& table, int row) {
  if (row < 0 || row >= table.RowCount()) return false;
  return !table.RowInfo(row).HasFlag(rfDoNotTranslate) && !CellEmpty(table, 0, row);
}

std::vector<TLanguageProgress> TranslationProgress(const TStringTable& table,
                                                   const std::vector<std::pair<int, std::string>>& columns,
                                                   const TEditedCell& edited) {
  std::vector<TLanguageProgress> out;
  out.reserve(columns.size());
  for (const auto& [column, name] : columns) out.push_back({column, name, 0, 0});
  for (int r = 0; r < table.RowCount(); ++r) {
    if (!RowToTranslate(table, r)) continue;
    for (TLanguageProgress& p : out) {
      ++p.Total;
      if (!CellEmpty(table, p.Column, r)) ++p.Translated;
    }
  }
  AdjustForEdit(out, table, edited);
  return out;
}

void AdjustForEdit(std::vector<TLanguageProgress>& progress, const TStringTable& table, const TEditedCell& edited) {
  // The default edited row, -1, fails this test, so without an edit the counts stay unchanged.
  if (!RowToTranslate(table, edited.Row)) return;
  const bool stored = CellEmpty(table, edited.Col, edited.Row);
  // Only a change between empty and filled moves the count, by one; Total stays.
  if (stored == edited.Empty) return;
  for (TLanguageProgress& p : progress)
    if (p.Column == edited.Col) p.Translated += edited.Empty ? -1 : 1;
}

std::string ProgressText(const TLanguageProgress& progress) {
  return FormatText("%s: %d/%d translated (%d%%)",
                    {TranslateText(progress.Name), progress.Translated, progress.Total, progress.Percent()});
}

}  // namespace pd
