/*
 * Merges a source dictionary's table into the open grid cell by cell. MergeDictionary first maps
 * source columns to grid columns and adds missing languages, then walks the source rows: a row
 * found by native text and context goes through TMerger's MergeCell and Decide, an unfound one is
 * collected in a list. The collected rows are appended after the walk, so row indexes stay put
 * while rows are being looked up. Texts travel as UTF-16, and TMerger holds the counters, the
 * column map and the rule, which a prompt can change midway.
 */
#include "exchange/ImportMerge.h"

#include <map>
#include <tuple>

#include "editor/Progress.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"

namespace pd::exchange {
namespace cp = platform::CodePage;
namespace {

// What the rule decides for one cell; the prompt may switch the rule for the rest.
enum class TDecision { Keep, Replace, Cancel };

// Shared state of one merge. Grid, options and user interface are references, so a rule that
// Decide changes is also the one MergeDictionary tests later for its collected rows.
struct TMerger {
  TVxDictionaryGrid& grid;
  const std::vector<TVxLanguage>& languages;
  const TTranslationTable& source;
  TImportOptions& options;
  TUserInterface& ui;
  TImportResult result;
  std::vector<int> map;
  int firstAdded = 0;  // columns from here on were added by this import

  // A row can hold fewer cells than the source has languages; a column beyond its end reads as
  // empty.
  WideString SourceCell(int col, int row) const {
    if (source.Unicode()) {
      const auto& list = source.WideRow(row);
      return col < list.Count() ? WideString(list.Strings(col)) : WideString();
    }
    const auto& list = source.AnsiRow(row);
    return col < list.Count() ? cp::ToWide(list.Strings(col), languages[static_cast<std::size_t>(col)].CodePage)
                              : WideString();
  }

  // The source's contexts in UTF-8 (8-bit tables keep them in the system code page).
  std::string SourceContext(const std::string& text) const {
    // ASCII bytes are the same in UTF-8 and in the 8-bit page, so such texts skip the conversion.
    return source.Unicode() || cp::IsAscii(text) ? text : cp::ToUtf8(text, 0);
  }
  // In the form the open table keeps.
  std::string OpenContext(const std::string& utf8) const {
    return grid.IsUnicode() || cp::IsAscii(utf8) ? utf8 : cp::FromUtf8(utf8, 0);
  }

  // Tests by a round trip through the column's code page: a character the page lacks comes back
  // changed, so the comparison fails. Cyrillic text against a Western European page is such a
  // case. A Unicode table holds everything.
  bool Holds(int col, const WideString& text) const {
    if (grid.IsUnicode()) return true;
    const int page = grid.CodePageOf(col);
    return cp::ToWide(cp::FromWide(text, page), page) == text;
  }

  // Row numbers are reported from 1, hence the + 1 on the source row's index.
  void NoteLost(int col, int row, const WideString& native) {
    result.Lost.push_back(FormatText(UiText("row %d (%s), %s"),
                                     {row + 1, cp::WideToUtf8(native), grid.Languages(col).Name}));
  }

  // Picks the outcome for one cell whose texts differ. The four fixed rules answer in the switch;
  // orPrompt falls through to the checks and the question below it.
  TDecision Decide(int col, int row, const WideString& cur, const WideString& src) {
    switch (options.Overwrite) {
      case orAlways: return TDecision::Replace;
      case orIfSourceNotEmpty: return src.empty() ? TDecision::Keep : TDecision::Replace;
      case orIfCurrentEmpty: return cur.empty() ? TDecision::Replace : TDecision::Keep;
      // Under orNever a column this import added still takes texts, otherwise it would stay blank
      // in the matching rows.
      case orNever: return col >= firstAdded ? TDecision::Replace : TDecision::Keep;
      default: break;
    }
    // Filling an empty cell loses nothing, so no question is asked.
    if (cur.empty()) return TDecision::Replace;
    if (cur == src) return TDecision::Keep;
    if (row >= 0) {
      // Moves the grid to the cell so that the user sees the row the question is about.
      grid.SetCurrentCell(col, row);
      grid.ScrollIntoView(row);
    }
    const int answer = ui.MessageDlg(FormatText(UiText("Do you want to replace %0:s with %1:s?"),
                                                {cp::WideToUtf8(cur), cp::WideToUtf8(src)}),
                                     mtWarning, mbYes | mbNo | mbCancel | mbYesToAll, 0);
    if (answer == mrYesToAll) {
      // From the next cell on, the remaining merge runs without questions: source texts replace,
      // empty source cells leave the current text alone.
      options.Overwrite = orIfSourceNotEmpty;
      return TDecision::Replace;
    }
    if (answer == mrYes) return TDecision::Replace;
    if (answer == mrCancel) return TDecision::Cancel;
    return TDecision::Keep;
  }

  // Applies the rule to one cell of the open table; false when the user cancelled.
  bool MergeCell(int col, int row, const WideString& src, const WideString& native, int sourceRow) {
    const WideString cur = grid.Table().WideCell(col, row, grid.CodePageOf(col));
    if (cur == src) return true;
    const TDecision d = Decide(col, row, cur, src);
    if (d == TDecision::Cancel) return false;
    if (d == TDecision::Keep) {
      // Counts real conflicts: a cell kept where either side is empty is not a differing text.
      if (!cur.empty() && !src.empty()) ++result.Kept;
      return true;
    }
    // Tested after the rule, so Lost lists texts that would have been written, not those the rule
    // rejected anyway.
    if (!Holds(col, src)) {
      NoteLost(col, sourceRow, native);
      return true;
    }
    (cur.empty() ? result.Filled : result.Replaced)++;
    grid.SetCellWide(col, row, src);
    return true;
  }
};

}  // namespace

TImportResult MergeDictionary(TVxDictionaryGrid& grid, const std::vector<TVxLanguage>& sourceLanguages,
                              const TTranslationTable& source, TImportOptions options, TUserInterface& ui,
                              TProgress* progress) {
  if (grid.LanguageCount() == 0) throw EVxInvalidParameter("Import into a grid without languages");
  TMerger m{grid, sourceLanguages, source, options, ui, {}, {}, 0};
  grid.Sort();
  grid.ClearUndo();
  // Undo records would point at rows the final sort moves; the history is emptied after.
  const bool recordUndo = grid.RecordUndo;
  grid.RecordUndo = false;
  m.firstAdded = grid.LanguageCount();

  // Column map.
  const int sourceColumns = static_cast<int>(sourceLanguages.size());
  // -1 marks a source column that is not imported.
  m.map.assign(static_cast<std::size_t>(sourceColumns), -1);
  for (int j = 0; j < sourceColumns; ++j) {
    const TVxLanguage& language = sourceLanguages[static_cast<std::size_t>(j)];
    const bool selected = j < static_cast<int>(options.Selected.size()) && options.Selected[static_cast<std::size_t>(j)];
    // A column beyond the end of Selected counts as not selected.
    if (!selected || language.PrimaryLanguage == 0) continue;
    const platform::LCID id = language.LanguageId();
    int target = -1;
    // LanguageCount is read anew for each source column, so a second source column of the same
    // language finds the column just added instead of adding another.
    for (int i = 0; i < grid.LanguageCount() && target < 0; ++i)
      if (grid.Languages(i).LanguageId() == id) target = i;
    // Starts at column 1, so the looser match cannot land on the native column. For example, a
    // source language that names no country goes into the first translation column with its
    // primary language.
    if (target < 0 && options.MatchPrimary)
      for (int i = 1; i < grid.LanguageCount() && target < 0; ++i)
        if (grid.Languages(i).PrimaryLanguage == language.PrimaryLanguage) target = i;
    // The native column's texts are the keys the merge searches by.
    if (target == 0) continue;
    // No column fits, so the language becomes a new last column, and its index is remembered for
    // the caller.
    if (target < 0) {
      grid.AddLanguage(std::make_unique<TVxEditLanguage>(language));
      target = grid.LanguageCount() - 1;
      m.result.AddedColumns.push_back(target);
    }
    m.map[static_cast<std::size_t>(j)] = target;
  }

  if (progress) progress->Start(source.RowCount());
  // Bit 1 stands for the first context part and bit 2 for the second; with flags 1, Context2 is
  // blanked below and rows differing just in it share a key.
  const int keyFlags = grid.Table().KeyFlags();
  struct TNewRow {
    WideString Native;
    std::string Context1, Context2;
    std::vector<WideString> Cells;  // by open column
    std::string Comment;            // UTF-8
    bool DoNotTranslate = false;
  };
  // Rows to append, in source order; addedIndex gives a key's position in this list, so that
  // duplicate source rows meet in one new row.
  std::vector<TNewRow> added;
  std::map<std::tuple<WideString, std::string, std::string>, std::size_t> addedIndex;

  for (int r = 0; r < source.RowCount(); ++r) {
    if (progress) progress->Step();
    const WideString native = m.SourceCell(0, r);
    // A row without native text has no key to be found or added by.
    if (native.empty()) continue;
    const TVxContext& context = source.Context(r);
    // Only the context parts the open table keys by belong to a row it finds or adds.
    const std::string c1 = keyFlags & 1 ? m.SourceContext(context.Context1) : std::string();
    const std::string c2 = keyFlags & 2 ? m.SourceContext(context.Context2) : std::string();
    int d;
    if (grid.IsUnicode()) {
      d = grid.Table().Find(native, cp::Utf8ToWide(c1), cp::Utf8ToWide(c2));
    } else {
      const AnsiString n = cp::FromWide(native, grid.CodePageOf(0));
      // A native text the column's code page cannot hold would be looked up in altered form and
      // might hit another row, so it counts as not found.
      d = cp::ToWide(n, grid.CodePageOf(0)) == native ? grid.Table().Find(n, m.OpenContext(c1), m.OpenContext(c2)) : -1;
    }
    if (d >= 0) {
      // A source whose native column has a language of its own gives its native texts to
      // that language's column (map[0]), for the rows that match.
      for (int j = 0; j < sourceColumns; ++j) {
        const int f = m.map[static_cast<std::size_t>(j)];
        // Skips both -1 and the native column. The first cancelled cell ends this row and, through
        // the flag, the whole import.
        if (f > 0 && !m.MergeCell(f, d, m.SourceCell(j, r), native, r)) {
          m.result.Cancelled = true;
          break;
        }
      }
      if (m.result.Cancelled) break;
      continue;
    }
    if (!options.AddRows) continue;
    // The index offered is the one the new row will get. For a known key nothing is inserted, and
    // the iterator leads to the earlier row.
    auto [it, isNew] = addedIndex.try_emplace({native, c1, c2}, added.size());
    if (isNew) {
      const TRowInfo& info = source.RowInfo(r);
      added.push_back({native, c1, c2, std::vector<WideString>(static_cast<std::size_t>(grid.LanguageCount())),
                       m.SourceContext(info.Comment()), info.HasFlag(rfDoNotTranslate)});
      // The row needs one more progress step, taken when it is appended.
      if (progress) progress->Extend();
    } else {
      ++m.result.RowsMerged;
    }
    TNewRow& row = added[it->second];
    // Starts at 1 because the native text already serves as the new row's key.
    for (int j = 1; j < sourceColumns; ++j) {
      const int f = m.map[static_cast<std::size_t>(j)];
      if (f <= 0) continue;
      const WideString src = m.SourceCell(j, r);
      WideString& cur = row.Cells[static_cast<std::size_t>(f)];
      // A second source row with the key merges into the first by the rule; a question
      // about a row that does not exist yet is not asked: the first text stays.
      const bool replace = isNew || (options.Overwrite == orAlways) ||
                           (options.Overwrite == orIfSourceNotEmpty && !src.empty()) || cur.empty();
      // Equal texts need no write; of the rest, differing non-empty pairs are counted as kept.
      if (!replace || cur == src) {
        if (!cur.empty() && !src.empty() && cur != src) ++m.result.Kept;
        continue;
      }
      if (!m.Holds(f, src)) {
        m.NoteLost(f, r, native);
        continue;
      }
      cur = src;
    }
  }

  // After a cancel the collected rows are dropped, while cells already merged into existing rows
  // stay changed.
  if (!m.result.Cancelled) {
    for (const TNewRow& row : added) {
      if (progress) progress->Step();
      // A native text that the code page cannot hold would give the row a damaged key, so the
      // whole row is left out and listed.
      if (!m.Holds(0, row.Native)) {
        m.NoteLost(0, -1, row.Native);
        continue;
      }
      const int index = grid.IsUnicode()
                            ? grid.AppendRow(std::u16string_view(row.Native), row.Context1, row.Context2)
                            : grid.AppendRow(std::string_view(cp::FromWide(row.Native, grid.CodePageOf(0))),
                                             m.OpenContext(row.Context1), m.OpenContext(row.Context2));
      ++m.result.RowsAdded;
      // What the source says about the row comes along: its comment and Do Not Translate.
      TRowInfo& info = grid.Table().RowInfo(index);
      if (!row.Comment.empty()) info.SetComment(m.OpenContext(row.Comment));
      if (row.DoNotTranslate) info.SetFlag(rfDoNotTranslate, true);
      for (int f = 1; f < grid.LanguageCount() && f < static_cast<int>(row.Cells.size()); ++f) {
        // Empty cells are passed over, so Filled counts texts and not columns.
        if (row.Cells[static_cast<std::size_t>(f)].empty()) continue;
        grid.Table().SetWideCell(f, index, row.Cells[static_cast<std::size_t>(f)], grid.CodePageOf(f));
        ++m.result.Filled;
      }
    }
    // Done last, because the loop above addresses each new row by the index AppendRow returned.
    grid.Sort();
  }
  // The caller's setting comes back before the history is emptied.
  grid.RecordUndo = recordUndo;
  grid.ClearUndo();
  if (progress) progress->End();
  return m.result;
}

// The part about lost texts appears just when there are some; merged duplicates and a cancel are
// not mentioned.
std::string ImportSummary(const TImportResult& r) {
  std::string text = FormatText(UiText("%d cells filled, %d replaced, %d different kept, %d rows added"),
                                {r.Filled, r.Replaced, r.Kept, r.RowsAdded});
  if (!r.Lost.empty())
    text += "; " + FormatText(UiText("%d texts the column's code page cannot hold were left out"),
                              {static_cast<int>(r.Lost.size())});
  return text;
}

}  // namespace pd::exchange
