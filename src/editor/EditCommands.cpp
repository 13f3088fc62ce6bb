/*
 * Carries out the translator's commands on the grid: clipboard transfer, row and flag changes,
 * searches and checks. Commands that move through rows step over the shown ones, so hidden rows
 * are neither pasted into nor checked. Most of those that change or search cells close the open
 * cell editor first and then work from the current cell. Find options, exclude strings and ignored
 * texts live in the shared TEditCommandState, while messages and questions leave through callbacks
 * or the user interface.
 */
#include "editor/EditCommands.h"

#include <algorithm>

#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/IClipboard.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// The ignored list is kept in this order, and its searches and insertions must both use it, or the
// binary search would miss entries.
bool LessNoCase(const std::string& a, const std::string& b) { return AsciiLowerCopy(a) < AsciiLowerCopy(b); }

}  // namespace

// ---- State

bool TEditCommandState::IsIgnoredAmbiguous(const std::string& text) const {
  // lower_bound gives the first entry that does not sort before the text, which may be a different
  // text, so equality is tested separately.
  const auto it = std::lower_bound(IgnoredAmbiguousStrings.begin(), IgnoredAmbiguousStrings.end(), text, LessNoCase);
  return it != IgnoredAmbiguousStrings.end() && SameTextAscii(*it, text);
}

void TEditCommandState::AddIgnoredAmbiguous(const std::string& text) {
  if (IsIgnoredAmbiguous(text)) return;
  IgnoredAmbiguousStrings.insert(
      std::lower_bound(IgnoredAmbiguousStrings.begin(), IgnoredAmbiguousStrings.end(), text, LessNoCase), text);
}

// The find history, the find options and the last search text outlive the project.
void TEditCommandState::ClearProject() {
  ExcludeStrings.clear();
  IgnoredAmbiguousStrings.clear();
}

// ---- Commands

TEditCommands::TEditCommands(TVxDictionaryGrid& grid, TEditCommandState& state) : grid_(grid), state_(state) {}

void TEditCommands::Status(const std::string& text, int duration) {
  if (OnStatus) OnStatus(text, duration);
}

void TEditCommands::Modified() {
  if (OnModified) OnModified();
}

// Zero steps give the row itself. Running out of shown rows and landing at or past RowCount both
// give -1, so callers need one test.
int TEditCommands::ShownRowAfter(int row, int steps) const {
  for (int i = 0; i < steps && row >= 0; ++i) row = grid_.NextShownRow(row);
  return row >= 0 && row < grid_.RowCount() ? row : -1;
}

TCellBlock TEditCommands::SelectionBlock() const {
  if (!grid_.HasCurrentCell() || grid_.RowCount() == 0) return {};
  const TGridRect s = grid_.Selection();
  std::vector<int> rows, cols;
  // Hidden rows are left out and the gap is closed: a selection of rows 2 to 5 with row 3 hidden
  // gives a block of three rows, from 2, 4 and 5. A hidden top row moves the start to the next
  // shown one.
  for (int r = grid_.IsRowShown(s.Top) ? s.Top : grid_.NextShownRow(s.Top); r >= 0 && r <= s.Bottom && r < grid_.RowCount();
       r = grid_.NextShownRow(r))
    rows.push_back(r);
  for (int c = grid_.IsColumnShown(s.Left) ? s.Left : grid_.NextShownColumn(s.Left); c >= 0 && c <= s.Right;
       c = grid_.NextShownColumn(c))
    cols.push_back(c);
  TCellBlock block(static_cast<int>(cols.size()), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < cols.size(); ++j)
      block.SetCell(static_cast<int>(i), static_cast<int>(j), grid_.GetCell(cols[j], rows[i]),
                    grid_.GetCellWide(cols[j], rows[i]));
  return block;
}

void TEditCommands::Copy(IClipboard& clipboard) {
  const TCellBlock block = SelectionBlock();
  // A cell too long for the block's 16-bit length travels in the text alone.
  clipboard.SetContent(block.Encode(), block.PlainText());
}

void TEditCommands::Cut(IClipboard& clipboard) {
  Copy(clipboard);
  TUndoGroup group(grid_);
  // The copy is made before anything is emptied. The column loop below stops at the last language
  // column, even when the selection reaches further right.
  const TGridRect s = grid_.Selection();
  for (int r = s.Top; r <= s.Bottom && r < grid_.RowCount(); ++r) {
    if (!grid_.IsRowShown(r)) continue;
    // A translate-only dictionary keeps its native texts; a native text goes last, and
    // only when the rest of its row is empty, so that no two rows share an empty key.
    for (int c = std::min(s.Right, grid_.LanguageCount() - 1); c >= s.Left; --c) {
      if (!grid_.IsColumnShown(c)) continue;
      if (c == 0 && (grid_.TranslateOnly || !grid_.NativeAcceptable(r, u""))) continue;
      grid_.SetCell(c, r, "");
    }
  }
}

void TEditCommands::Paste(const IClipboard& clipboard) {
  if (const auto bytes = clipboard.Block()) {
    // A block that cannot be decoded falls through to the plain text; one that can be decoded ends
    // the paste here.
    if (const auto block = TCellBlock::Decode(*bytes)) {
      PasteBlock(*block);
      return;
    }
  }
  if (const auto text = clipboard.Text()) PasteText(*text);
}

void TEditCommands::PasteBlock(const TCellBlock& block) {
  if (!grid_.HasCurrentCell() || grid_.RowCount() == 0) return;
  grid_.EndEdit();
  // The column is held as a position among the shown ones. With columns 0, 1 and 3 shown and
  // column 1 current, the position is 1, so j = 1 gives position 2, which is column 3.
  const int firstColumn = grid_.ShownIndexOfColumn(grid_.Col());
  const int firstRow = grid_.Row();
  TUndoGroup group(grid_);
  int refused = 0;
  for (int i = 0; i < block.Rows(); ++i) {
    const int row = ShownRowAfter(firstRow, i);
    if (row < 0) break;
    for (int j = 0; j < block.Columns(); ++j) {
      const int col = grid_.ColumnOfShownIndex(firstColumn + j);
      if (col < 0) break;
      // The block's bytes are in column 0's code page, while the uniqueness test takes UTF-16. It
      // runs with the earlier cells of this paste already written. A refused cell is skipped and
      // the rest of its row is still pasted.
      if (col == 0 && !grid_.NativeAcceptable(row, cp::ToWide(block.Cell(i, j), grid_.CodePageOf(0)))) {
        ++refused;
        continue;
      }
      grid_.SetCell(col, row, block.Cell(i, j));
    }
  }
  // Refusals are reported once after the whole paste, not once per cell.
  if (refused > 0 && grid_.OnNativeNotUnique) grid_.OnNativeNotUnique();
}

void TEditCommands::PasteText(std::u16string_view text) {
  if (!grid_.HasCurrentCell() || grid_.RowCount() == 0) return;
  grid_.EndEdit();
  const int firstColumn = grid_.ShownIndexOfColumn(grid_.Col());
  const int firstRow = grid_.Row();
  const auto lines = TCellBlock::SplitPlainText(text);
  TUndoGroup group(grid_);
  int refused = 0;
  for (std::size_t m = 0; m < lines.size(); ++m) {
    const int row = ShownRowAfter(firstRow, static_cast<int>(m));
    if (row < 0) break;
    // The walk is the one in PasteBlock, but each line may have its own number of cells, and the
    // text is already UTF-16, so no code page is involved.
    for (std::size_t k = 0; k < lines[m].size(); ++k) {
      const int col = grid_.ColumnOfShownIndex(firstColumn + static_cast<int>(k));
      if (col < 0) break;
      if (col == 0 && !grid_.NativeAcceptable(row, lines[m][k])) {
        ++refused;
        continue;
      }
      grid_.SetCellWide(col, row, lines[m][k]);
    }
  }
  if (refused > 0 && grid_.OnNativeNotUnique) grid_.OnNativeNotUnique();
}

void TEditCommands::PasteNative() {
  if (!grid_.HasCurrentCell() || grid_.Row() >= grid_.RowCount()) return;
  grid_.EndEdit();
  grid_.SetCellWide(grid_.Col(), grid_.Row(), grid_.GetCellWide(0, grid_.Row()));
}

bool TEditCommands::SetCurrentCellText(std::u16string_view text) {
  if (!grid_.HasCurrentCell() || grid_.Row() >= grid_.RowCount()) return false;
  grid_.EndEdit();
  // A native text that is unchanged is accepted without the uniqueness test. The comparison comes
  // after EndEdit, so it sees what closing the editor left in the cell.
  if (grid_.Col() == 0 && text != grid_.GetCellWide(0, grid_.Row()) && !grid_.NativeAcceptable(grid_.Row(), text))
    return false;
  grid_.SetCellWide(grid_.Col(), grid_.Row(), text);
  return true;
}

void TEditCommands::SetComment(const std::string& comment) {
  if (grid_.TranslateOnly || grid_.Row() >= grid_.RowCount()) return;
  grid_.Table().RowInfo(grid_.Row()).SetComment(comment);
  Modified();
}

void TEditCommands::ToggleDoNotTranslate() {
  if (grid_.Row() >= grid_.RowCount()) return;
  TRowInfo& info = grid_.Table().RowInfo(grid_.Row());
  // StepUntranslated passes over rows with this flag; the format checks do not look at it.
  info.SetFlag(rfDoNotTranslate, !info.HasFlag(rfDoNotTranslate));
  Modified();
  if (grid_.OnRepaintAll) grid_.OnRepaintAll();
}

void TEditCommands::ToggleMessageString() {
  if (grid_.Row() >= grid_.RowCount()) return;
  TRowInfo& info = grid_.Table().RowInfo(grid_.Row());
  // CheckCell hands this flag to CheckFormat, so toggling it can change the outcome of a later
  // check.
  info.SetFlag(rfMessageString, !info.HasFlag(rfMessageString));
  Modified();
}

void TEditCommands::AddRow() { grid_.AddRowAndSelect(); }

void TEditCommands::InsertRow() {
  grid_.EndEdit();
  grid_.InsertRow();
}

void TEditCommands::DeleteRow() {
  grid_.EndEdit();
  grid_.DeleteRow();
}

void TEditCommands::ExcludeRow() {
  grid_.EndEdit();
  if (grid_.Row() >= grid_.RowCount()) return;
  // The text has to be read before DeleteRow, after which the current row may be another one.
  // Unlike the ignored ambiguous texts, the exclude list is compared with regard to case.
  const std::string native = cp::WideToUtf8(grid_.GetCellWide(0, grid_.Row()));
  auto& list = state_.ExcludeStrings;
  if (std::find(list.begin(), list.end(), native) == list.end()) list.push_back(native);
  grid_.DeleteRow();
}

void TEditCommands::Sort() {
  grid_.EndEdit();
  // The address of the row information identifies the row across the sort, since its index may
  // change. It is compared afterwards and not read through.
  const TRowInfo* current =
      grid_.HasCurrentCell() && grid_.Row() < grid_.RowCount() ? &grid_.Table().RowInfo(grid_.Row()) : nullptr;
  const int col = grid_.Col();
  ProgressStart(TranslateText("Sorting the rows"), grid_.RowCount());
  grid_.Sort();  // empties the undo history
  ProgressEnd();
  if (current) {
    // Row information moves with its row.
    for (int r = 0; r < grid_.RowCount(); ++r) {
      if (&grid_.Table().RowInfo(r) == current) {
        grid_.SetCurrentCell(col, r);
        grid_.ScrollIntoView(r);
        break;
      }
    }
  }
  Modified();
}

// ---- Finding

void TEditCommands::NotFound(const std::string& text) {
  if (OnBeep) OnBeep();
  grid_.EndEdit();
  Status(FormatText("Search string '%s' not found!", {text}), MessageDuration);
}

bool TEditCommands::FindNext(const std::string& text, const TFindOptions& options, bool first) {
  auto& history = state_.FindHistory;
  // A text already in the history keeps its place; a new one goes to the front.
  if (std::find(history.begin(), history.end(), text) == history.end()) history.insert(history.begin(), text);
  state_.FindOptions = options;
  // From top moves the start on a first search only. A search limited to the current language
  // keeps its column, the others begin at column 0.
  if (first && options.FromTop && grid_.FirstShownRow() >= 0) {
    const int col = options.Range == 2 && grid_.HasCurrentCell() ? grid_.Col() : 0;
    grid_.EndEdit();
    grid_.SetCurrentCell(col, grid_.FirstShownRow());
  }
  state_.LastFindText = text;
  const bool found = grid_.FindText(cp::Utf8ToWide(text), !first, options.Range, options.MatchCase,
                                    options.WholeWord, options.IgnoreAccelerators);
  if (found) state_.FindAgainEnabled = true;
  else NotFound(text);
  return found;
}

bool TEditCommands::FindAgain() {
  if (!grid_.HasCurrentCell()) return false;
  const TFindOptions& o = state_.FindOptions;
  const bool found =
      grid_.FindText(cp::Utf8ToWide(state_.LastFindText), true, o.Range, o.MatchCase, o.WholeWord, o.IgnoreAccelerators);
  if (!found) NotFound(state_.LastFindText);
  return found;
}

// ---- Checks

TFormatCheckResult TEditCommands::CheckCell(int col, int row) const {
  // The native column and positions outside the table return an empty result, which callers treat
  // as passed.
  if (col <= 0 || col >= grid_.LanguageCount() || row < 0 || row >= grid_.RowCount()) return {};
  return CheckCell(col, row, grid_.GetCellWide(0, row));
}

// The native text is a parameter so that Check can read it once per row and use it for each
// column. An empty translation passes, as it is untranslated rather than wrong.
TFormatCheckResult TEditCommands::CheckCell(int col, int row, std::u16string_view native) const {
  const WideString translation = grid_.GetCellWide(col, row);
  if (translation.empty()) return {};
  const bool message = grid_.Table().RowInfo(row).HasFlag(rfMessageString);
  return CheckFormat(native, translation, message, ApplicationType, grid_.Languages(col).Name);
}

void TEditCommands::ShowFailure(int col, int row, const TFormatCheckResult& result) {
  grid_.SetCurrentCell(col, row);
  grid_.ScrollIntoView(row);
  UserInterface().MessageDlg(result.Message, mtInformation, mbOK, result.HelpContext);
}

bool TEditCommands::NextUntranslated() { return StepUntranslated(true); }

bool TEditCommands::PreviousUntranslated() { return StepUntranslated(false); }

bool TEditCommands::StepUntranslated(bool forward) {
  grid_.EndEdit();
  if (grid_.HasCurrentCell() && grid_.RowCount() > 0) {
    const int col = grid_.Col();
    // The current row can lie past the last table row, so the start is clamped. With rows 0 to 4
    // shown and row 3 current, going forward visits 4, 0, 1, 2 and then 3, where the walk ends.
    const int start = std::clamp(grid_.Row(), 0, grid_.RowCount() - 1);
    auto step = [&](int r) { return forward ? grid_.NextShownRow(r) : grid_.PrevShownRow(r); };
    // To the end, then on from the other end round to the current row itself.
    int r = step(start);
    // The count ends the walk when the start row is hidden: stepping over shown rows would then
    // never meet it again.
    for (int passed = 0; passed <= grid_.RowCount(); ++passed) {
      if (r < 0 || r >= grid_.RowCount()) r = forward ? grid_.FirstShownRow() : grid_.LastShownRow();
      if (r < 0) break;
      if (!grid_.Table().RowInfo(r).HasFlag(rfDoNotTranslate) && grid_.GetCellWide(col, r).empty()) {
        // When the start was clamped, this row is not the current one, so it may still be chosen.
        if (r == start && grid_.Row() == r) break;  // only the current one is left
        grid_.SetCurrentCell(col, r);
        grid_.ScrollIntoView(r);
        return true;
      }
      if (r == start) break;
      r = step(r);
    }
  }
  MessageText("No more untranslated items in this language", mtInformation, mbOK);
  return false;
}

bool TEditCommands::NextIncomplete() {
  grid_.EndEdit();
  if (grid_.HasCurrentCell()) {
    const int col = grid_.Col();
    // This search does not wrap round to the top. In the native column no row can fail, so it ends
    // with the message below.
    for (int r = grid_.NextShownRow(grid_.Row()); r >= 0 && r < grid_.RowCount(); r = grid_.NextShownRow(r)) {
      const TFormatCheckResult result = CheckCell(col, r);
      if (result.Failed()) {
        ShowFailure(col, r, result);
        return true;
      }
    }
  }
  Status(TranslateText("No more incomplete items in this language"), MessageDuration);
  return false;
}

bool TEditCommands::CheckAmbiguous() {
  for (int r = grid_.FirstShownRow(); r >= 0 && r < grid_.RowCount(); r = grid_.NextShownRow(r)) {
    // A native text with an ampersand is asked about when its row has more than one location:
    // "&Open" used in two places is, the same text used once is not.
    if (grid_.Table().RowInfo(r).LocationCount() <= 1) continue;
    const WideString native = grid_.GetCellWide(0, r);
    if (native.find(u'&') == WideString::npos) continue;
    const std::string text = cp::WideToUtf8(native);
    if (state_.IsIgnoredAmbiguous(text)) continue;
    grid_.SetCurrentCell(0, r);
    grid_.ScrollIntoView(r);
    // Ignore and Exclude leave the switch and go on with the next row; Exclude also stores the
    // text, so later rows and later checks pass over it. IgnoreAll ends the questions but lets
    // Check continue, while Cancel stops Check as well.
    switch (OnAmbiguous ? OnAmbiguous(r) : TAmbiguousAnswer::Ignore) {
      case TAmbiguousAnswer::Ignore: break;
      case TAmbiguousAnswer::Cancel: return false;
      case TAmbiguousAnswer::IgnoreAll: return true;
      case TAmbiguousAnswer::Exclude: state_.AddIgnoredAmbiguous(text); break;
    }
  }
  return true;
}

bool TEditCommands::Check() {
  grid_.EndEdit();
  Status(TranslateText("Checking the project. Please wait..."), 0);
  grid_.UpdateLongCodes();
  if (grid_.OnRepaintAll) grid_.OnRepaintAll();
  Status(TranslateText("Project checked"), MessageDuration);
  // The ambiguity questions are asked only when the dictionary has no context flags, and
  // cancelling them skips the format checks.
  if (grid_.ContextFlags() == 0 && !CheckAmbiguous()) return false;
  for (int r = grid_.FirstShownRow(); r >= 0 && r < grid_.RowCount(); r = grid_.NextShownRow(r)) {
    const WideString native = grid_.GetCellWide(0, r);
    // Starting after column 0 leaves out the native text, and a negative index from the last shown
    // column ends the loop.
    for (int c = grid_.NextShownColumn(0); c > 0; c = grid_.NextShownColumn(c)) {
      const TFormatCheckResult result = CheckCell(c, r, native);
      // The first failure ends the check. The next call starts again from the first shown row, so
      // it stops at the same cell until that cell passes.
      if (result.Failed()) {
        ShowFailure(c, r, result);
        return false;
      }
    }
  }
  return true;
}

}  // namespace pd
