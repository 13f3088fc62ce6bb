#pragma once
// The dictionary grid without its window: the table being edited with its column
// languages, the current cell and the selection, the shown rows of a page, the keyboard
// and mouse rules in cell coordinates, cell codes, searching and the undo history of cell
// changes and row insertions and deletions.
//
// The widget paints and maps window events to the calls here; what the logic needs of the
// window comes through ITextMeasure, IGridMetrics and ICellEditor, and what it tells the
// window and the main window goes out through the On... callbacks (any may be empty).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "editor/Action.h"
#include "editor/EditLanguage.h"
#include "editor/Location.h"
#include "editor/ObjectStack.h"
#include "editor/Page.h"
#include "editor/ProjectOptions.h"  // DisplayOptions bits
#include "editor/TextMeasure.h"
#include "editor/TranslationTable.h"
#include "platform/Strings.h"

namespace pd {

// Key codes of the grid's keyboard rules (the window system's virtual keys). Keys without
// a code of their own (letters, digits, punctuation) are passed as vkOther or as their
// virtual key; any key the grid keyboard does not take starts editing.
namespace vk {
inline constexpr int Other = 0;
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int Kana = 21;
inline constexpr int Junja = 23;
inline constexpr int Final = 24;
inline constexpr int Kanji = 25;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Prior = 33;  // Page Up
inline constexpr int Next = 34;   // Page Down
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int LWin = 91;
inline constexpr int RWin = 92;
inline constexpr int Apps = 93;
inline constexpr int F1 = 112;
inline constexpr int F2 = 113;
inline constexpr int F3 = 114;
inline constexpr int F24 = 135;
}  // namespace vk

// Modifier bits of a key or mouse event.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssCtrl = 2;
inline constexpr TShiftState ssAlt = 4;

// What the widget does after a key reached the grid.
enum class TGridKeyResult {
  None,      // nothing happened (Shift or Ctrl alone, Insert)
  Handled,   // the grid keyboard moved, selected or changed rows
  EditEmpty, // the editor was opened empty: pass the key on to it
  EditText,  // F2: the editor was opened with the cell's text, caret at the end
  Refused,   // editing was refused (a beep was raised)
};

// What the widget does after a mouse press.
enum class TGridMouseResult {
  None,         // nothing (no cell, leaving the editor refused, translate-only message)
  Dragging,     // a drag selection started: capture the mouse
  EditAtPoint,  // the editor was opened with the cell's text: pass the click on to it
};

enum class TScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

struct TGridScrollInfo {
  int Min = 0;
  int Max = 0;   // shown rows - 1, at least 0
  int Page = 1;  // rows that fit from TopRow, + 1
  int Pos = 0;   // shown rows before TopRow
  bool operator==(const TGridScrollInfo&) const = default;
};

// Inclusive bounds, ordered.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

// The in-place editor as the logic sees it.
// The text without its hotkey marks: a single "&" is dropped, "&&" becomes "&".
WideString WithoutAccelerators(std::u16string_view text);

class ICellEditor {
 public:
  virtual ~ICellEditor() = default;
  // Shows the editor over the current cell (col, row) with the text, caret at its end;
  // the widget places it, takes the column's font and compose map and focuses it.
  virtual void Open(int col, int row, const WideString& text) = 0;
  // Empties the editor and its history, hides it and gives the focus back to the grid.
  virtual void Close() = 0;
  virtual WideString Text() const = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

class TVxDictionaryGrid {
 public:
  using TLanguageList = std::vector<std::unique_ptr<TVxEditLanguage>>;

  static constexpr int RowHeaderWidth = 28;
  static constexpr int RightMarginWidth = 10;
  static constexpr int AutoScrollInterval = 50;  // ms

  TVxDictionaryGrid();
  ~TVxDictionaryGrid();
  TVxDictionaryGrid(const TVxDictionaryGrid&) = delete;
  TVxDictionaryGrid& operator=(const TVxDictionaryGrid&) = delete;

  // ---- Settings (defaults as shown)
  bool FillDuplicates = true;
  std::uint8_t ApplicationType = 0;
  bool TranslateOnly = false;
  std::uint8_t DisplayOptions = doGrayUnsupported | doMarkLong;
  double LongRatio = 1.2;
  bool ChangeKeyboardLayout = true;
  bool RecordUndo = true;
  // The open document is read-only: BeginEdit refuses (the main window sets it).
  bool ReadOnly = false;

  bool Updating() const { return updating_; }
  void BeginUpdate();
  void EndUpdate();

  // ---- Window services (not owned; may be null: widths 0, rows 1 high, no editor)
  void SetTextMeasure(ITextMeasure* measure) { measure_ = measure; }
  void SetMetrics(IGridMetrics* metrics) { metrics_ = metrics; }
  void SetEditor(ICellEditor* editor) { editor_ = editor; }
  ITextMeasure* TextMeasure() const { return measure_; }
  IGridMetrics* Metrics() const { return metrics_; }
  ICellEditor* Editor() const { return editor_; }

  // ---- Events, raised after the change
  // A cell changed (col, row), or rows changed (col -1; row the row, or -1 at the end).
  std::function<void(int col, int row)> OnChange;
  std::function<void(int col, int row)> OnSelectCell;
  std::function<void()> OnNativeNotUnique;
  std::function<void()> OnTopRowChange;
  // For the widget: what to repaint, the scroll bar, the language of the current column
  // (keyboard layout, input method, compose map), the drag timer, beeps and status
  // messages (already translated).
  std::function<void()> OnRepaintAll;
  std::function<void(int row)> OnRepaintRow;
  std::function<void(int col, int row)> OnRepaintCell;
  std::function<void()> OnScrollBarChange;
  std::function<void(int col)> OnCurrentLanguage;
  std::function<void(bool running)> OnAutoScrollTimer;
  std::function<void()> OnBeep;
  std::function<void(const std::string& text)> OnStatusMessage;

  // ---- Data
  TTranslationTable& Table() { return *table_; }
  const TTranslationTable& Table() const { return *table_; }
  TTranslationTable& PendingTable() { return *pending_; }
  const TTranslationTable& PendingTable() const { return *pending_; }
  // Replaces the owned languages and table (the old ones are released).
  void SetData(TLanguageList languages, std::unique_ptr<TTranslationTable> table);
  // Hand out the owned object and keep a new empty one.
  TLanguageList DetachLanguages();
  std::unique_ptr<TTranslationTable> DetachTable();
  // Appends a column language and pads every row with empty strings.
  void AddLanguage(std::unique_ptr<TVxEditLanguage> language);
  // Current cell (0, 0), ClearRows, no languages.
  void ClearAll();
  // Empties both undo stacks, clears every row's unused flag and locations, deletes all
  // rows, closes the editor.
  void ClearRows();
  // Sorts the table in the sort locale of the native language.
  void Sort();
  bool IsUnicode() const { return table_->Unicode(); }
  // Converts a table with rows to the other kind through the column code pages.
  void SetUnicode(bool unicode);
  int ContextFlags() const { return table_->ContextFlags(); }
  // Into Table and PendingTable.
  void SetContextFlags(int flags);

  int RowCount() const { return table_->RowCount(); }
  int LanguageCount() const { return static_cast<int>(languages_.size()); }
  TVxEditLanguage& Languages(int index);
  const TVxEditLanguage& Languages(int index) const;
  // The language of Col; EVxInvalidParameter without a current cell.
  TVxEditLanguage& CurrentLanguage();
  int CodePageOf(int col) const;

  // ---- Cells
  // In the column language's code page.
  AnsiString GetCell(int col, int row) const;
  WideString GetCellWide(int col, int row) const;
  // When the text differs: undoable, stored, repainted unless Updating, OnChange.
  void SetCell(int col, int row, std::string_view text);
  // The same; always repaints.
  void SetCellWide(int col, int row, std::u16string_view text);
  // One cell of another grid, as the source table stores it.
  void CopyCell(const TVxDictionaryGrid& source, int sourceCol, int sourceRow, int col, int row);
  bool IsRowEmpty(int row) const;
  // The row's native text holds a line break.
  bool IsMultiLineRow(int row) const;

  // ---- Cell codes and long translations
  int CellCode(int col, int row) const;
  void SetCellCode(int col, int row, int code);
  // The long-translation code the cell should have: 0, or 1..256 (256 for an empty
  // native text).
  int LongCode(int col, int row) const;
  // Column 0: the row's rfNonAscii flag; a supported translation column: its code.
  void UpdateCellCodes(int col, int row);
  // Every supported translation cell's code.
  void UpdateLongCodes();

  // ---- Rows
  // Not undoable; OnChange(-1, -1). The index of the new row.
  int AppendRow(std::string_view native, std::string_view context1 = {}, std::string_view context2 = {});
  int AppendRow(std::u16string_view native, std::string_view context1 = {}, std::string_view context2 = {});
  // Native text, one translation in `col` and a copy of the context (a fresh one when
  // none). Not undoable, no event. The index of the new row.
  int AddRow(std::string_view native, std::string_view translation, int col, const TVxContext* context = nullptr);
  int AddRow(std::u16string_view native, std::u16string_view translation, int col,
             const TVxContext* context = nullptr);
  // An empty row at the end, column 0 current.
  void AddRowAndSelect();
  // Undoable; nothing when the current row is empty.
  void InsertRow();
  // Undoable; on a single row the row is emptied instead.
  void DeleteRow();
  // Without undo or event.
  void DeleteRowAt(int row);
  // A row for PendingTable with the location; merges when 50 rows are pending.
  // OnChange(-1, -1). The index in PendingTable (-1 after a merge).
  static constexpr int PendingBatch = 50;
  int AddPendingRow(std::string_view native, std::string_view context1, std::string_view context2,
                    const TLocation& location);
  int AddPendingRow(std::u16string_view native, std::string_view context1, std::string_view context2,
                    const TLocation& location);
  // Moves the pending rows into Table in order; Table ends up sorted.
  void MergePendingRows();
  // Deletes unused rows (all, or those without translations or next to an equal native
  // text); at least one row is left. Not undoable. The number deleted.
  int RemoveUnusedRows(bool all);

  // ---- Longest texts (code units as stored), for database field sizes
  int MaxTextLength(int col, int minimum = 0) const;
  int MaxContext1Length() const;
  int MaxContext2Length() const;

  // ---- Pages and shown rows and columns
  // Takes the page; a system page of all rows, or a page without rows, means no page.
  void SetPage(std::unique_ptr<TPage> page);
  void ClearPage() { SetPage(nullptr); }
  const TPage* Page() const { return page_.get(); }
  // Indexes at or past the row count count as shown.
  bool IsRowShown(int row) const;
  // -1 when there is none.
  int NextShownRow(int row) const;
  int PrevShownRow(int row) const;
  int FirstShownRow() const;
  int LastShownRow() const;
  // Both count from a list of the page's rows that the grid keeps; the grid's own row
  // commands renew it, and so does a change of the row count.
  int VisibleRowCount() const;
  // Shown rows before the row.
  int ShownRowsBefore(int row) const;
  // For code that changes the rows' locations or replaces rows of Table() directly while
  // a page is set.
  void RowsChanged() { shownValid_ = false; }
  // The same, and the untranslated page takes the rows untranslated now.
  void RefilterRows();
  // A row with a native text, to be translated, and an empty cell in a shown language.
  bool RowUntranslated(int row) const;
  bool IsColumnShown(int col) const;
  int NextShownColumn(int col) const;
  int PrevShownColumn(int col) const;
  int LastShownColumn() const;
  int ShownLanguageCount() const;
  // -1 when out of range.
  int ColumnOfShownIndex(int index) const;
  int ShownIndexOfColumn(int col) const;

  // ---- Layout helpers for the widget (pixels)
  int ColumnWidth(int clientWidth) const;
  // x of the left edge and the right edge (exclusive) of a shown column.
  int ColumnLeft(int col, int clientWidth) const;
  int ColumnRight(int col, int clientWidth) const;
  // The shown column under x (the first or last one beside them); -1 without columns.
  int ColumnAtX(int x, int clientWidth) const;
  // The shown columns share the width by their weights; equal weights give equal
  // widths. Set by dragging a header's edge, remembered per language in the settings.
  static constexpr int DefaultColumnWeight = 100;
  int ColumnWeight(int col) const;
  void SetColumnWeight(int col, int weight);

  // ---- Current cell, selection, scrolling
  int Col() const { return col_; }
  int Row() const { return row_; }
  int SelCol() const { return selCol_; }
  int SelRow() const { return selRow_; }
  bool HasCurrentCell() const { return col_ >= 0; }
  TGridRect Selection() const;
  bool IsSelected(int col, int row) const;
  void SetCurrentCell(int col, int row);
  void SelectColumn(int col);
  void ExtendSelection(int col, int row);
  // Undoable, cell by cell.
  void ClearSelection();
  void ClearCurrentRow();

  int TopRow() const { return topRow_; }
  // Moves forward to a shown row, or back from the end to the last shown row.
  void SetTopRow(int row);
  // Whether TopRow changed.
  bool ScrollIntoView(int row);
  // Shown rows from `from` whose heights fit the data height (at least 1).
  int RowsFitting(int from) const;
  TGridScrollInfo ScrollInfo() const;
  void VScroll(TScrollCode code, int pos = 0);

  // ---- Editing
  bool IsEditing() const { return editing_; }
  bool BeginEdit();
  void EndEdit();
  bool ValidateEdit();
  // Closes the editor without writing its text; the cell keeps the text it had.
  void CancelEdit();
  bool IsNativeUnique() const;
  // Whether the row may take this native text: its key is unique, or the text is empty
  // and so is the rest of the row. Every path that sets a native text asks this.
  bool NativeAcceptable(int row, std::u16string_view text);
  // The duplicate fill from (col, row), undoable.
  void FillDuplicatesOf(int col, int row);

  // ---- Keyboard and mouse
  // Keys the grid keyboard takes; any other key starts editing.
  static bool IsGridKey(int key);
  // A key pressed on the grid.
  TGridKeyResult KeyDown(int key, TShiftState shift);
  // The grid keyboard alone.
  void GridKeyDown(int key, TShiftState shift);
  // A key the editor did not keep: ValidateEdit, then EndEdit and the grid keyboard
  // (unless F2). False when the editor stays open.
  bool EditorLeave(int key, TShiftState shift);
  // col and row -1 when the point is on no cell.
  TGridMouseResult MouseDown(int col, int row, TShiftState shift, bool doubleClick = false);
  // During a drag: on a cell of the data rows, or (row -1) elsewhere inside.
  void MouseMoveTo(int col, int row);
  // During a drag, the mouse above the data area (down false) or below the control.
  void MouseMoveOutside(int col, bool down);
  void MouseUp();
  bool Dragging() const { return dragging_; }
  bool AutoScrolling() const { return autoScrolling_; }
  bool AutoScrollDown() const { return autoScrollDown_; }
  void AutoScrollTick();
  // Status text of a refused native-column edit in translate-only mode.
  static const char* TranslateOnlyText();

  // ---- Search
  // range 0 all languages, 1 native, 2 current language.
  // With ignoreAccelerators the cells are searched without their hotkey marks ("&&"
  // counts as one "&"); the text is taken as typed.
  bool FindText(std::u16string_view text, bool afterCurrent, int range, bool matchCase, bool wholeCell,
                bool ignoreAccelerators = false);

  // ---- Undo
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  void ClearUndo();
  // Between these, the cell changes recorded form one undo step (they nest).
  void BeginUndoGroup();
  void EndUndoGroup();
  TVxObjectStack<TAction>& UndoStack() { return undo_; }
  TVxObjectStack<TAction>& RedoStack() { return redo_; }

 private:
  void Step(TVxObjectStack<TAction>& from, TVxObjectStack<TAction>& to);
  void Record(int col, int row);
  void CellChanged(int col, int row, bool repaint);
  void CheckColumn(int col) const;
  bool RowMatchesPage(int row) const;
  void NoteNewRow(const TTranslationTable& table, const TRowInfo& info);
  int RowHeight(int row) const;
  int DataHeight() const;
  int MaxTopRow() const;
  // TopRow one page down or up; `steps` gets the rows the current row moves with it.
  int PageTop(int top, bool down, int* steps = nullptr) const;
  int LastFittingRow(int from) const;
  int ClampTopRow(int row) const;
  void ChangeTopRow(int row);
  void RepaintAll();
  void RepaintCell(int col, int row);
  void RepaintRow(int row);
  int ColumnsForRow() const;
  // The new pending row gets its location; the 50th merges (then -1).
  int PendingRowAdded(int index, const TLocation& location);
  int NewRow(TTranslationTable& table, int index, std::u16string_view native, std::string_view context1,
             std::string_view context2, int col = -1, std::u16string_view translation = {});
  int NewRowAnsi(TTranslationTable& table, int index, std::string_view native, std::string_view context1,
                 std::string_view context2, int col = -1, std::string_view translation = {});
  void InsertEmptyRow(int index);
  // The row's cell texts as a one-row table, for a delete action.
  std::unique_ptr<TStringTable> RowTexts(int row) const;
  // Some step of the undo history points at this row or a row below it.
  bool HistoryReaches(int row) const;
  void MoveCurrent(int col, int row, bool leaveEmpty);
  bool OpenEditor(bool withText);
  void CloseEditor();
  void SetAutoScroll(bool running, bool down);
  bool SameNative(int a, int b) const;
  // A copy of the row in the other kind, through the column code pages.
  std::unique_ptr<TVxCustomStringList> ConvertedRow(const TVxCustomStringList& row) const;
  static void AddRowOfKind(TTranslationTable& table, std::unique_ptr<TVxCustomStringList> row);
  bool HasTranslations(int row) const;
  // Some string of the row from this column on is not empty.
  bool HasTextFrom(int row, int firstColumn) const;

  std::unique_ptr<TTranslationTable> table_;
  std::unique_ptr<TTranslationTable> pending_;
  TLanguageList languages_;
  std::unique_ptr<TPage> page_;
  TVxObjectStack<TAction> undo_;
  TVxObjectStack<TAction> redo_;
  std::unique_ptr<TGroupAction> group_;
  std::vector<int> columnWeights_;  // by language; 0 or missing: the default
  bool EqualColumnWeights() const;
  int groupDepth_ = 0;
  ITextMeasure* measure_ = nullptr;
  IGridMetrics* metrics_ = nullptr;
  ICellEditor* editor_ = nullptr;
  int col_ = 0;
  int row_ = 0;
  int selCol_ = 0;
  int selRow_ = 0;
  int topRow_ = 0;
  bool updating_ = false;
  bool editing_ = false;
  bool dragging_ = false;
  bool autoScrolling_ = false;
  bool autoScrollDown_ = false;
  // The rows the page shows, ascending; valid for the table and row count it was made for.
  const std::vector<int>& ShownRows() const;
  mutable std::vector<int> shownRows_;
  mutable const TTranslationTable* shownTable_ = nullptr;
  mutable int shownRowCount_ = -1;
  mutable bool shownValid_ = false;
  // The untranslated page's rows, by their row information (which moves with the row).
  bool untranslatedPage_ = false;
  std::unordered_set<const TRowInfo*> untranslatedRows_;
};

// One undo step for the cell changes made while it lives.
class TUndoGroup {
 public:
  explicit TUndoGroup(TVxDictionaryGrid& grid) : grid_(grid) { grid_.BeginUndoGroup(); }
  ~TUndoGroup() { grid_.EndUndoGroup(); }
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;

 private:
  TVxDictionaryGrid& grid_;
};

}  // namespace pd
