#include "editor/TranslationProgress.h"

#include "editor/RowInfo.h"
#include "model/Translate.h"

namespace pd {
namespace {

bool CellEmpty(const TStringTable& table, int col, int row) {
  if (table.Unicode()) {
    const TVxWideStringList& list = table.WideRow(row);
    return col >= list.Count() || list.Strings(col).empty();
  }
  const TVxStringList& list = table.AnsiRow(row);
  return col >= list.Count() || list.Strings(col).empty();
}

}  // namespace

int TLanguageProgress::Percent() const {
  if (Total <= 0) return 100;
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
      const bool empty = p.Column == edited.Col && r == edited.Row ? edited.Empty : CellEmpty(table, p.Column, r);
      if (!empty) ++p.Translated;
    }
  }
  return out;
}

std::string ProgressText(const TLanguageProgress& progress) {
  return FormatText("%s: %d/%d translated (%d%%)",
                    {TranslateText(progress.Name), progress.Translated, progress.Total, progress.Percent()});
}

}  // namespace pd
