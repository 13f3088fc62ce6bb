#include "editor/TestStrings.h"

#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

std::vector<int> ColumnsOf(const TVxDictionaryGrid& grid, int column) {
  std::vector<int> columns;
  if (column >= 0) {
    if (column > 0 && column < grid.LanguageCount()) columns.push_back(column);
    return columns;
  }
  for (int c = 1; c < grid.LanguageCount(); ++c) columns.push_back(c);
  return columns;
}

// Progress by percent, as a row count would show it, without a message per row.
class TPercentSteps {
 public:
  TPercentSteps(TProgress* progress, long long total) : progress_(progress), total_(total) {
    if (progress_) progress_->Start(100);
  }
  void Step() {
    if (!progress_ || total_ <= 0) return;
    const long long percent = ++done_ * 100 / total_;
    while (shown_ < percent) {
      progress_->Step();
      ++shown_;
    }
  }
  void End() {
    if (progress_) progress_->End();
  }

 private:
  TProgress* progress_;
  long long total_, done_ = 0, shown_ = 0;
};

template <typename Action>
TTestStringsCount ForEachCell(TVxDictionaryGrid& grid, int column, TProgress* progress, Action&& action) {
  TTestStringsCount count;
  count.Cells.assign(static_cast<std::size_t>(grid.LanguageCount()), 0);
  count.Unencodable = count.Cells;
  const std::vector<int> columns = ColumnsOf(grid, column);
  TTranslationTable& table = grid.Table();
  TPercentSteps steps(progress, static_cast<long long>(table.RowCount()) * static_cast<long long>(columns.size()));
  grid.BeginUpdate();
  try {
    for (int c : columns) action(c, count, steps);
  } catch (...) {
    grid.EndUpdate();
    throw;
  }
  grid.EndUpdate();
  grid.ClearUndo();
  steps.End();
  return count;
}

}  // namespace

TTestStringsCount FillTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress) {
  return ForEachCell(grid, column, progress, [&grid](int c, TTestStringsCount& count, TPercentSteps& steps) {
    TVxEditLanguage& language = grid.Languages(c);
    language.FilledTest = language.FillTest;
    TTranslationTable& table = grid.Table();
    const int rows = table.RowCount();
    if (language.FillTest.Type() == vxttNone) {
      for (int row = 0; row < rows; ++row) steps.Step();
      return;
    }
    const TVxTest& test = *language.FillTest;
    const bool unicode = table.Unicode();
    const int nativeCodePage = grid.CodePageOf(0), codePage = grid.CodePageOf(c);
    WideString native, back;
    for (int row = 0; row < rows; ++row) {
      steps.Step();
      if (table.RowInfo(row).Flags() & rfDoNotTranslate) continue;
      if (unicode) {
        const TVxWideStringList& strings = table.WideRow(row);
        if (!strings.Strings(c).empty()) continue;
        const WideString text = test.Transform(strings.Strings(0));
        // A generated text equal to the native would look like a translation.
        if (text == strings.Strings(0)) continue;
        table.WideRow(row).Put(c, text);
      } else {
        const TVxStringList& strings = table.AnsiRow(row);
        if (!strings.Strings(c).empty()) continue;
        cp::ToWide(strings.Strings(0), nativeCodePage, native);
        const WideString text = test.Transform(native);
        if (text == native) continue;
        AnsiString bytes = cp::FromWide(text, codePage);
        cp::ToWide(bytes, codePage, back);
        // Never a "?" for a character the column's code page lacks.
        if (back != text) {
          ++count.Unencodable[static_cast<std::size_t>(c)];
          continue;
        }
        table.AnsiRow(row).Put(c, std::move(bytes));
      }
      grid.UpdateCellCodes(c, row);
      ++count.Cells[static_cast<std::size_t>(c)];
    }
  });
}

TTestStringsCount RemoveTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress) {
  return ForEachCell(grid, column, progress, [&grid](int c, TTestStringsCount& count, TPercentSteps& steps) {
    TVxEditLanguage& language = grid.Languages(c);
    TTranslationTable& table = grid.Table();
    const int rows = table.RowCount();
    if (language.FilledTest.Type() == vxttNone) {
      for (int row = 0; row < rows; ++row) steps.Step();
      return;
    }
    const TVxTest& test = *language.FilledTest;
    const bool unicode = table.Unicode();
    const int nativeCodePage = grid.CodePageOf(0), codePage = grid.CodePageOf(c);
    WideString native;
    for (int row = 0; row < rows; ++row) {
      steps.Step();
      if (table.RowInfo(row).Flags() & rfDoNotTranslate) continue;
      if (unicode) {
        const TVxWideStringList& strings = table.WideRow(row);
        const WideString& cell = strings.Strings(c);
        if (cell.empty()) continue;
        const WideString text = test.Transform(strings.Strings(0));
        if (text == strings.Strings(0) || cell != text) continue;
        table.WideRow(row).Put(c, WideString());
      } else {
        const TVxStringList& strings = table.AnsiRow(row);
        const AnsiString& cell = strings.Strings(c);
        if (cell.empty()) continue;
        cp::ToWide(strings.Strings(0), nativeCodePage, native);
        const WideString text = test.Transform(native);
        if (text == native || cell != cp::FromWide(text, codePage)) continue;
        table.AnsiRow(row).Put(c, AnsiString());
      }
      grid.UpdateCellCodes(c, row);
      ++count.Cells[static_cast<std::size_t>(c)];
    }
    language.FilledTest.Reset();
  });
}

TTestMenuRules TestMenuRules(const ProjectState& state, const TVxDictionaryGrid& grid, int column, bool popup) {
  TTestMenuRules r;
  r.TestsVisible = state.Mode != pmGlossary;
  r.TestsProperties = !grid.TranslateOnly;
  for (int c = 1; c < grid.LanguageCount(); ++c) {
    r.TestsFill = r.TestsFill || grid.Languages(c).FillTest.Type() != vxttNone;
    r.TestsRemove = r.TestsRemove || grid.Languages(c).FilledTest.Type() != vxttNone;
  }
  r.TestAvailable = state.Opened && !state.ReadOnly() && state.Mode != pmGlossary && (!popup || state.Mode == pmProject);
  if (r.TestAvailable && column >= 0 && column < grid.LanguageCount()) {
    const TVxEditLanguage& language = grid.Languages(column);
    r.TestProperties = language.PrimaryLanguage != 0;
    r.TestFill = language.FillTest.Type() != vxttNone;
    r.TestRemove = language.FilledTest.Type() != vxttNone;
  }
  return r;
}

}  // namespace pd
