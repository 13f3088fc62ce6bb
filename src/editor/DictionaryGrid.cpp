/*
 * Holds the rows and language columns of a dictionary and carries out what the user does to them:
 * editing, row changes, page filters, selection, scrolling, keys, mouse, search and undo. Drawing,
 * measuring and the text editor are reached through callbacks and interfaces. A lasting cell edit
 * goes through SetCell or SetCellWide, which record the old text, write the new one and report it.
 * Rows gathered in pending_ join table_ when MergePendingRows runs. The editor writes to the
 * current cell, so an edit has to end before rows move, and RowsChanged goes with each change of
 * the rows.
 */
#include "editor/DictionaryGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/Progress.h"
#include "editor/SystemPage.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace cp = platform::CodePage;

namespace {

// Fills the list with empty strings up front, so that Put can then address any column below count.
template <class List>
std::unique_ptr<List> BlankList(int count) {
  auto list = std::make_unique<List>();
  list->SetCapacity(count);
  for (int i = 0; i < count; ++i) list->Add({});
  return list;
}

// The table tells adding from inserting: an index at or past the end adds the row, and a smaller
// one inserts it. MergePendingRows relies on added rows being cheap to sort in.
template <class List>
void AddToTable(TStringTable& table, int index, std::unique_ptr<List> list) {
  if constexpr (std::is_same_v<List, TVxWideStringList>) {
    if (index >= table.RowCount()) table.AddWideRow(std::move(list));
    else table.InsertWideRow(index, std::move(list));
  } else {
    if (index >= table.RowCount()) table.AddAnsiRow(std::move(list));
    else table.InsertAnsiRow(index, std::move(list));
  }
}

// Pads a row list with empty strings up to the count.
void Pad(TStringTable& table, int count) {
  for (int r = 0; r < table.RowCount(); ++r) {
    if (table.Unicode()) {
      TVxWideStringList& list = table.WideRow(r);
      while (list.Count() < count) list.Add({});
    } else {
      TVxStringList& list = table.AnsiRow(r);
      while (list.Count() < count) list.Add({});
    }
  }
}

// Folds A to Z and nothing else, so a search without case still tells an accented capital from its
// small letter.
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool AsciiEqualNoCase(std::u16string_view a, std::u16string_view b) {
  // Folding ASCII letters does not change the length, so texts of different length cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

WideString AsciiLowered(std::u16string_view text) {
  WideString out(text);
  for (char16_t& c : out) c = AsciiLower(c);
  return out;
}

}  // namespace

TVxDictionaryGrid::TVxDictionaryGrid()
    : table_(std::make_unique<TTranslationTable>()), pending_(std::make_unique<TTranslationTable>()) {}

TVxDictionaryGrid::~TVxDictionaryGrid() = default;

const char* TVxDictionaryGrid::TranslateOnlyText() {
  return UiText("This dictionary is in translate only mode. You can not perform this action.");
}

// Until EndUpdate no undo steps are recorded and SetCell asks for no repaint. The pair does not
// nest: a single EndUpdate turns both on again.
void TVxDictionaryGrid::BeginUpdate() {
  updating_ = true;
  RecordUndo = false;
}

void TVxDictionaryGrid::EndUpdate() {
  RecordUndo = true;
  updating_ = false;
}

// ---- Repaint and events

void TVxDictionaryGrid::RepaintAll() {
  if (OnRepaintAll) OnRepaintAll();
}

void TVxDictionaryGrid::RepaintCell(int col, int row) {
  if (OnRepaintCell) OnRepaintCell(col, row);
}

void TVxDictionaryGrid::RepaintRow(int row) {
  if (OnRepaintRow) OnRepaintRow(row);
}

// ---- Data

void TVxDictionaryGrid::SetData(TLanguageList languages, std::unique_ptr<TTranslationTable> table) {
  // Closes without writing the editor's text, as the cell it belongs to is about to go.
  CloseEditor();
  languages_ = std::move(languages);
  columnWeights_.clear();
  // Null stands for an empty table, so table_ itself is not null afterwards.
  table_ = table ? std::move(table) : std::make_unique<TTranslationTable>();
  // The untranslated set holds addresses of row information, so it has to be made anew once the
  // new table is in place.
  RefilterRows();
  pending_ = std::make_unique<TTranslationTable>();
  // Pending rows end up in table_, so they are collected in its string kind and with its context
  // flags.
  pending_->SetUnicode(table_->Unicode());
  pending_->SetContextFlags(table_->ContextFlags());
  ClearUndo();
  col_ = selCol_ = 0;
  row_ = selRow_ = 0;
  topRow_ = 0;
  if (OnScrollBarChange) OnScrollBarChange();
  RepaintAll();
}

TVxDictionaryGrid::TLanguageList TVxDictionaryGrid::DetachLanguages() {
  TLanguageList out = std::move(languages_);
  languages_.clear();
  return out;
}

std::unique_ptr<TTranslationTable> TVxDictionaryGrid::DetachTable() {
  CloseEditor();
  std::unique_ptr<TTranslationTable> out = std::move(table_);
  table_ = std::make_unique<TTranslationTable>();
  ClearUndo();
  // Comes after the exchange, so that no address of a row that has left remains in the
  // untranslated set.
  RefilterRows();
  topRow_ = 0;
  return out;
}

void TVxDictionaryGrid::AddLanguage(std::unique_ptr<TVxEditLanguage> language) {
  if (!language) throw EVxInvalidParameter("No language");
  languages_.push_back(std::move(language));
  // Each row needs a string for the new column before anything reads it: when the third language
  // comes, rows of 2 strings get a blank third. The pending rows are padded as well, because they
  // join the table later.
  Pad(*table_, LanguageCount());
  Pad(*pending_, LanguageCount());
  RepaintAll();
}

void TVxDictionaryGrid::ClearAll() {
  col_ = selCol_ = 0;
  row_ = selRow_ = 0;
  ClearRows();
  languages_.clear();
  columnWeights_.clear();
}

void TVxDictionaryGrid::ClearRows() {
  RefilterRows();
  ClearUndo();
  CloseEditor();
  table_->ResetScanMarks();
  // From the end, so that no row moves.
  for (int r = table_->RowCount() - 1; r >= 0; --r) table_->DeleteRow(r);
  for (int r = pending_->RowCount() - 1; r >= 0; --r) pending_->DeleteRow(r);
  topRow_ = 0;
  row_ = selRow_ = 0;
  if (OnScrollBarChange) OnScrollBarChange();
  RepaintAll();
}

void TVxDictionaryGrid::Sort() {
  CloseEditor();
  platform::LCID lcid = platform::LOCALE_USER_DEFAULT;
  // Rows are ordered by the rules of the native language. Without a native column, or when it has
  // no primary language, the user's default locale decides.
  if (!languages_.empty() && languages_[0]->PrimaryLanguage != 0) lcid = languages_[0]->DefaultLocale();
  table_->SetComparisonLocale(lcid);
  table_->Sort();
  RowsChanged();
  // Undo steps name their rows by index, and the sort has just given the rows other indexes.
  ClearUndo();
  RepaintAll();
}

void TVxDictionaryGrid::SetUnicode(bool unicode) {
  // Without rows there is nothing to convert, so only the kind is switched.
  if (table_->RowCount() == 0) {
    table_->SetUnicode(unicode);
    if (pending_->RowCount() == 0) pending_->SetUnicode(unicode);
    return;
  }
  if (unicode == table_->Unicode()) return;
  CloseEditor();
  // The rows are converted one by one into a second table, which first takes over the locale and
  // context settings the sort depends on. The undo history stays, since Step converts texts that
  // were recorded in the other kind.
  auto other = std::make_unique<TTranslationTable>();
  other->SetComparisonLocale(table_->ComparisonLocale());
  other->SetUseContext(table_->UseContext());
  other->SetContextFlags(table_->ContextFlags());
  other->SetUnicode(unicode);
  const TTranslationTable& old = *table_;
  for (int r = 0; r < old.RowCount(); ++r) {
    const TVxCustomStringList& from =
        unicode ? static_cast<const TVxCustomStringList&>(old.AnsiRow(r)) : old.WideRow(r);
    AddRowOfKind(*other, ConvertedRow(from));
  }
  if (old.Sorted()) other->Sort();
  table_ = std::move(other);
  RowsChanged();
  // Rows already waiting keep their old kind here; MergePendingRows converts them when they move.
  if (pending_->RowCount() == 0) pending_->SetUnicode(unicode);
  RepaintAll();
}

// Each column is converted with the code page of its own language, so one row can mix several.
// Column 0 passes no object along: its object is the row information, which is copied separately.
std::unique_ptr<TVxCustomStringList> TVxDictionaryGrid::ConvertedRow(const TVxCustomStringList& row) const {
  auto info = std::make_unique<TRowInfo>();
  info->Assign(*row.RowInfo());
  if (!row.IsWide()) {
    const auto& from = static_cast<const TVxStringList&>(row);
    auto list = std::make_unique<TVxWideStringList>();
    list->SetCapacity(from.Count());
    for (int c = 0; c < from.Count(); ++c)
      list->Add(cp::ToWide(from.Strings(c), CodePageOf(c)), c > 0 ? from.Objects(c) : 0);
    list->SetRowInfo(std::move(info));
    return list;
  }
  const auto& from = static_cast<const TVxWideStringList&>(row);
  auto list = std::make_unique<TVxStringList>();
  list->SetCapacity(from.Count());
  for (int c = 0; c < from.Count(); ++c)
    list->Add(cp::FromWide(from.Strings(c), CodePageOf(c)), c > 0 ? from.Objects(c) : 0);
  list->SetRowInfo(std::move(info));
  return list;
}

// The row changes hands from a base pointer to the derived pointer the table takes. The cast
// relies on IsWide telling the true type of the row.
void TVxDictionaryGrid::AddRowOfKind(TTranslationTable& table, std::unique_ptr<TVxCustomStringList> row) {
  if (row->IsWide()) table.AddWideRow(std::unique_ptr<TVxWideStringList>(static_cast<TVxWideStringList*>(row.release())));
  else table.AddAnsiRow(std::unique_ptr<TVxStringList>(static_cast<TVxStringList*>(row.release())));
}

// The pending table follows, so that rows collected later are keyed by the same context parts.
void TVxDictionaryGrid::SetContextFlags(int flags) {
  table_->SetContextFlags(flags);
  pending_->SetContextFlags(flags);
}

TVxEditLanguage& TVxDictionaryGrid::Languages(int index) {
  if (index < 0 || index >= LanguageCount()) throw ERangeError("Out of language range");
  return *languages_[static_cast<std::size_t>(index)];
}

const TVxEditLanguage& TVxDictionaryGrid::Languages(int index) const {
  if (index < 0 || index >= LanguageCount()) throw ERangeError("Out of language range");
  return *languages_[static_cast<std::size_t>(index)];
}

TVxEditLanguage& TVxDictionaryGrid::CurrentLanguage() {
  if (!HasCurrentCell()) throw EVxInvalidParameter("No current cell");
  return Languages(col_);
}

// A column without a language gives 0 instead of an error, so a table wider than the language list
// can still be read and converted.
int TVxDictionaryGrid::CodePageOf(int col) const {
  return col >= 0 && col < LanguageCount() ? languages_[static_cast<std::size_t>(col)]->CodePage : 0;
}

// A table can be wider than the language list or the other way round, and the larger count wins.
// The 1 keeps a native column even when both are empty.
int TVxDictionaryGrid::ColumnsForRow() const { return std::max({1, LanguageCount(), table_->ColumnCount()}); }

// ---- Cells

void TVxDictionaryGrid::CheckColumn(int col) const {
  if (col < 0 || col >= ColumnsForRow()) throw ERangeError("Out of column range");
}

AnsiString TVxDictionaryGrid::GetCell(int col, int row) const { return table_->AnsiCell(col, row, CodePageOf(col)); }

WideString TVxDictionaryGrid::GetCellWide(int col, int row) const { return table_->WideCell(col, row, CodePageOf(col)); }

// Has to run before the write, as it stores the text the cell has now. Within a group the change
// waits for the group's end, otherwise it is a step of its own. Either way the redo steps go,
// because they were made for the cells as they were before this edit.
void TVxDictionaryGrid::Record(int col, int row) {
  if (!RecordUndo) return;
  auto change = table_->Unicode() ? std::make_unique<TChangeAction>(col, row, table_->WideRow(row).Strings(col))
                                  : std::make_unique<TChangeAction>(col, row, table_->AnsiRow(row).Strings(col));
  if (group_) group_->Changes.push_back(std::move(change));
  else undo_.Push(std::move(change));
  redo_.Clear();
}

// Only the outermost call makes the group, so a grouped command that calls another one is still
// undone in one step.
void TVxDictionaryGrid::BeginUndoGroup() {
  if (groupDepth_++ == 0) group_ = std::make_unique<TGroupAction>();
}

void TVxDictionaryGrid::EndUndoGroup() {
  // A call without a matching begin does nothing, and an inner end only lowers the depth.
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  std::unique_ptr<TGroupAction> group = std::move(group_);
  // A group of one change is stored as a plain change, and a group in which nothing changed leaves
  // no step.
  if (group->Changes.size() == 1) undo_.Push(std::move(group->Changes.front()));
  else if (!group->Changes.empty()) undo_.Push(std::move(group));
}

void TVxDictionaryGrid::CellChanged(int col, int row, bool repaint) {
  // The code of a translation needs text widths and so a measurer. The non-ASCII flag of a native
  // text does not, so column 0 is updated in either case.
  if (measure_ || col == 0) UpdateCellCodes(col, row);
  if (repaint) RepaintRow(row);
  if (OnChange) OnChange(col, row);
}

// The text comes in the code page of the column and is compared in the table's own kind. An equal
// text returns before Record: no undo step is made, the redo steps survive and OnChange stays
// silent.
void TVxDictionaryGrid::SetCell(int col, int row, std::string_view text) {
  if (table_->Unicode()) {
    const WideString wide = cp::ToWide(text, CodePageOf(col));
    if (table_->WideRow(row).Strings(col) == wide) return;
    Record(col, row);
    table_->WideRow(row).Put(col, wide);
  } else {
    if (table_->AnsiRow(row).Strings(col) == text) return;
    Record(col, row);
    table_->AnsiRow(row).Put(col, AnsiString(text));
  }
  CellChanged(col, row, !updating_);
}

void TVxDictionaryGrid::SetCellWide(int col, int row, std::u16string_view text) {
  if (table_->Unicode()) {
    if (table_->WideRow(row).Strings(col) == text) return;
    Record(col, row);
    table_->WideRow(row).Put(col, WideString(text));
  } else {
    // Converted before the comparison, so that the test is between what the cell holds and what it
    // would really store.
    const AnsiString ansi = cp::FromWide(text, CodePageOf(col));
    if (table_->AnsiRow(row).Strings(col) == ansi) return;
    Record(col, row);
    table_->AnsiRow(row).Put(col, ansi);
  }
  CellChanged(col, row, true);
}

// The text is read in the source's kind and the setter converts it. An 8-bit text travels as plain
// bytes, which are then taken to be in the code page of the target column.
void TVxDictionaryGrid::CopyCell(const TVxDictionaryGrid& source, int sourceCol, int sourceRow, int col, int row) {
  if (source.IsUnicode()) SetCellWide(col, row, source.Table().WideRow(sourceRow).Strings(sourceCol));
  else SetCell(col, row, source.Table().AnsiRow(sourceRow).Strings(sourceCol));
}

bool TVxDictionaryGrid::HasTextFrom(int row, int firstColumn) const {
  auto any = [firstColumn](const auto& list) {
    for (int c = firstColumn; c < list.Count(); ++c)
      if (!list.Strings(c).empty()) return true;
    return false;
  };
  return table_->Unicode() ? any(table_->WideRow(row)) : any(table_->AnsiRow(row));
}

bool TVxDictionaryGrid::IsRowEmpty(int row) const {
  // A row outside the table counts as empty; InsertRow relies on this to do nothing there.
  if (row < 0 || row >= RowCount()) return true;
  return !HasTextFrom(row, 0);
}

bool TVxDictionaryGrid::HasTranslations(int row) const { return HasTextFrom(row, 1); }

bool TVxDictionaryGrid::SameNative(int a, int b) const {
  if (table_->Unicode()) return table_->WideRow(a).Strings(0) == table_->WideRow(b).Strings(0);
  return table_->AnsiRow(a).Strings(0) == table_->AnsiRow(b).Strings(0);
}

// Only the native text decides: a translation with line breaks beside a single-line native text
// does not make the row multi-line.
bool TVxDictionaryGrid::IsMultiLineRow(int row) const {
  if (row < 0 || row >= RowCount()) return false;
  if (table_->Unicode()) return table_->WideRow(row).Strings(0).find(u'\r') != WideString::npos;
  return table_->AnsiRow(row).Strings(0).find('\r') != AnsiString::npos;
}

// ---- Cell codes

int TVxDictionaryGrid::CellCode(int col, int row) const {
  if (col <= 0) return 0;
  return static_cast<int>(table_->CellObject(col, row));
}

void TVxDictionaryGrid::SetCellCode(int col, int row, int code) {
  // The object of column 0 is the row's information, so a code written there has no place to go.
  // Reading is milder: CellCode gives 0 for it.
  if (col <= 0) throw EVxInvalidParameter("The native column has no cell code");
  table_->SetCellObject(col, row, code);
}

int TVxDictionaryGrid::LongCode(int col, int row) const {
  if (!measure_ || col <= 0) return 0;
  const int nativeCharset = LanguageCount() > 0 ? languages_[0]->Charset : 0;
  const int charset = col < LanguageCount() ? languages_[static_cast<std::size_t>(col)]->Charset : 0;
  const double n = measure_->TextWidth(GetCellWide(0, row), nativeCharset);
  const double t = measure_->TextWidth(GetCellWide(col, row), charset);
  // Codes start where the translation is wider than LongRatio times the native text. With a limit
  // of 100 and a width of 400 the root is 0.5 and the code 256 - 128 = 128. A width just past the
  // limit gives about 1, and a native text of no width gives the highest code, 256.
  if (t <= n * LongRatio) return 0;
  return 256 - static_cast<int>(std::trunc(256.0 * std::sqrt(n * LongRatio / t)));
}

void TVxDictionaryGrid::UpdateCellCodes(int col, int row) {
  if (col == 0) {
    const bool nonAscii =
        table_->Unicode() ? !cp::IsAscii(table_->WideRow(row).Strings(0)) : !cp::IsAscii(table_->AnsiRow(row).Strings(0));
    table_->RowInfo(row).SetFlag(rfNonAscii, nonAscii);
  } else if (col > 0 && col < LanguageCount() && languages_[static_cast<std::size_t>(col)]->Supported) {
    SetCellCode(col, row, LongCode(col, row));
  }
}

void TVxDictionaryGrid::UpdateLongCodes() {
  ProgressStart(TranslateText("Checking the translations"), RowCount());
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 1; c < LanguageCount(); ++c)
      if (languages_[static_cast<std::size_t>(c)]->Supported) SetCellCode(c, r, LongCode(c, r));
    ProgressStep();
  }
  ProgressEnd();
  RepaintAll();
}

// ---- Rows

int TVxDictionaryGrid::NewRow(TTranslationTable& table, int index, std::u16string_view native,
                              std::string_view context1, std::string_view context2, int col,
                              std::u16string_view translation) {
  // Enough strings for the translation even when its column has no language yet: 2 languages, a
  // table of 2 columns and col 4 give a row of 5 strings.
  const int count = std::max({1, LanguageCount(), table.ColumnCount(), col + 1});
  auto info = std::make_unique<TRowInfo>(TVxContext{std::string(context1), std::string(context2)});
  // An index outside the table goes to the nearer end; the caller gets back the index really used.
  index = std::clamp(index, 0, table.RowCount());
  // The row is filled before it goes in, so that an appended row counts as one addition.
  RowsChanged();
  if (table.Unicode()) {
    auto list = BlankList<TVxWideStringList>(count);
    list->Put(0, WideString(native));
    if (col > 0) list->Put(col, WideString(translation));
    // Noted while info is still at hand. The set keeps the address, which stays right because the
    // row takes over this same object.
    NoteNewRow(table, *info);
    list->SetRowInfo(std::move(info));
    AddToTable(table, index, std::move(list));
  } else {
    auto list = BlankList<TVxStringList>(count);
    list->Put(0, cp::FromWide(native, CodePageOf(0)));
    if (col > 0) list->Put(col, cp::FromWide(translation, CodePageOf(col)));
    NoteNewRow(table, *info);
    list->SetRowInfo(std::move(info));
    AddToTable(table, index, std::move(list));
  }
  return index;
}

int TVxDictionaryGrid::NewRowAnsi(TTranslationTable& table, int index, std::string_view native,
                                  std::string_view context1, std::string_view context2, int col,
                                  std::string_view translation) {
  // A Unicode table needs converted texts and takes the other path. An 8-bit table stores the
  // bytes as they came, without a detour through UTF-16.
  if (table.Unicode())
    return NewRow(table, index, cp::ToWide(native, CodePageOf(0)), context1, context2, col,
                  col > 0 ? cp::ToWide(translation, CodePageOf(col)) : WideString());
  RowsChanged();
  const int count = std::max({1, LanguageCount(), table.ColumnCount(), col + 1});
  index = std::clamp(index, 0, table.RowCount());
  auto list = BlankList<TVxStringList>(count);
  list->Put(0, AnsiString(native));
  if (col > 0) list->Put(col, AnsiString(translation));
  list->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{std::string(context1), std::string(context2)}));
  AddToTable(table, index, std::move(list));
  return index;
}

int TVxDictionaryGrid::AppendRow(std::string_view native, std::string_view context1, std::string_view context2) {
  const int index = NewRowAnsi(*table_, RowCount(), native, context1, context2);
  // The pair -1, -1 reports a change that is not tied to one cell or row.
  if (OnChange) OnChange(-1, -1);
  return index;
}

int TVxDictionaryGrid::AppendRow(std::u16string_view native, std::string_view context1, std::string_view context2) {
  const int index = NewRow(*table_, RowCount(), native, context1, context2);
  if (OnChange) OnChange(-1, -1);
  return index;
}

// Unlike AppendRow this fires no OnChange, so the caller has to report the new rows. A null
// context gives a row with empty context parts, and with col 0 the translation is ignored.
int TVxDictionaryGrid::AddRow(std::string_view native, std::string_view translation, int col, const TVxContext* context) {
  if (col < 0) throw ERangeError("Out of column range");
  return context ? NewRowAnsi(*table_, RowCount(), native, context->Context1, context->Context2, col, translation)
                 : NewRowAnsi(*table_, RowCount(), native, {}, {}, col, translation);
}

int TVxDictionaryGrid::AddRow(std::u16string_view native, std::u16string_view translation, int col,
                              const TVxContext* context) {
  if (col < 0) throw ERangeError("Out of column range");
  return context ? NewRow(*table_, RowCount(), native, context->Context1, context->Context2, col, translation)
                 : NewRow(*table_, RowCount(), native, {}, {}, col, translation);
}

void TVxDictionaryGrid::InsertEmptyRow(int index) { NewRow(*table_, index, {}, {}, {}); }

void TVxDictionaryGrid::AddRowAndSelect() {
  InsertEmptyRow(RowCount());
  SetCurrentCell(0, RowCount() - 1);
  RepaintAll();
}

void TVxDictionaryGrid::InsertRow() {
  // An empty row takes no other empty row before it, so repeated commands do not pile up blank
  // rows.
  if (IsRowEmpty(row_)) return;
  EndEdit();
  if (RecordUndo) {
    // The index is all the step needs, since undoing an insertion means deleting the row at that
    // place.
    undo_.Push(std::make_unique<TInsertAction>(row_));
    redo_.Clear();
  }
  InsertEmptyRow(row_);
  SetCurrentCell(0, row_);
  // Column -1 with a real row reports that a whole row came or went at that index.
  if (OnChange) OnChange(-1, row_);
  RepaintAll();
}

void TVxDictionaryGrid::DeleteRow() {
  if (!HasCurrentCell() || row_ < 0 || row_ >= RowCount()) return;
  // The last remaining row is only blanked, so that the grid keeps a row to type in.
  if (RowCount() == 1) {
    ClearCurrentRow();
    return;
  }
  EndEdit();
  if (RecordUndo) {
    // The texts are copied before the deletion, as the row no longer exists when the step is
    // undone.
    undo_.Push(std::make_unique<TDeleteAction>(row_, RowTexts(row_)));
    redo_.Clear();
  }
  const int row = row_;
  DeleteRowAt(row);
  // The rows moved up: the row now at the index is not the one left, so it stays.
  MoveCurrent(col_, row < RowCount() ? row : row - 1, false);
  if (OnChange) OnChange(-1, row);
  RepaintAll();
}

// Copies the strings and nothing else: context, flags and locations of the row do not go into the
// history.
std::unique_ptr<TStringTable> TVxDictionaryGrid::RowTexts(int row) const {
  auto texts = std::make_unique<TStringTable>();
  if (table_->Unicode()) {
    const TVxWideStringList& from = table_->WideRow(row);
    auto list = std::make_unique<TVxWideStringList>();
    for (int c = 0; c < from.Count(); ++c) list->Add(from.Strings(c));
    texts->AddWideRow(std::move(list));
  } else {
    const TVxStringList& from = table_->AnsiRow(row);
    auto list = std::make_unique<TVxStringList>();
    for (int c = 0; c < from.Count(); ++c) list->Add(from.Strings(c));
    texts->AddAnsiRow(std::move(list));
  }
  return texts;
}

// Tells whether removing the row would shift a recorded step. A step at row 5 is reached by the
// removal of row 5 or 3, but not by that of row 8. Groups are searched change by change.
bool TVxDictionaryGrid::HistoryReaches(int row) const {
  for (int i = 0; i < undo_.Count(); ++i) {
    const TAction* action = undo_.At(static_cast<std::size_t>(i));
    if (const auto* group = dynamic_cast<const TGroupAction*>(action)) {
      for (const auto& change : group->Changes)
        if (change->Row >= row) return true;
    } else if (action->Row >= row) {
      return true;
    }
  }
  return false;
}

void TVxDictionaryGrid::DeleteRowAt(int row) {
  // The set goes by the address of the row information, so the entry has to leave while that
  // object still exists.
  untranslatedRows_.erase(&table_->RowInfo(row));
  table_->DeleteRow(row);
  RowsChanged();
  // The view and the selection are pulled back into the table: with the last of 10 rows deleted, a
  // current row 9 becomes 8. With no rows left they rest at 0. Recording an undo step and
  // reporting the change are left to the caller.
  const int last = std::max(0, RowCount() - 1);
  topRow_ = std::min(topRow_, last);
  row_ = std::min(row_, last);
  selRow_ = std::min(selRow_, last);
}

int TVxDictionaryGrid::AddPendingRow(std::string_view native, std::string_view context1, std::string_view context2,
                                     const TLocation& location) {
  // The table may have switched its kind since the last merge. The pending table follows while it
  // is empty and no row needs converting.
  if (pending_->RowCount() == 0 && pending_->Unicode() != table_->Unicode()) pending_->SetUnicode(table_->Unicode());
  return PendingRowAdded(NewRowAnsi(*pending_, pending_->RowCount(), native, context1, context2), location);
}

int TVxDictionaryGrid::AddPendingRow(std::u16string_view native, std::string_view context1, std::string_view context2,
                                     const TLocation& location) {
  if (pending_->RowCount() == 0 && pending_->Unicode() != table_->Unicode()) pending_->SetUnicode(table_->Unicode());
  return PendingRowAdded(NewRow(*pending_, pending_->RowCount(), native, context1, context2), location);
}

int TVxDictionaryGrid::PendingRowAdded(int index, const TLocation& location) {
  pending_->RowInfo(index).AddLocation(location);
  if (OnChange) OnChange(-1, -1);
  // A full batch is merged at once. The result is then -1, because the row has left the pending
  // table and its index there means nothing any more.
  if (pending_->RowCount() >= PendingBatch) {
    MergePendingRows();
    return -1;
  }
  return index;
}

void TVxDictionaryGrid::MergePendingRows() {
  // The rows move: the editor's cell would be another one afterwards.
  EndEdit();
  const int n = pending_->RowCount();
  if (n > 0) {
    // Taken from the end, so that nothing moves in the pending table.
    std::vector<std::unique_ptr<TVxCustomStringList>> rows(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0; --i) rows[static_cast<std::size_t>(i)] = pending_->ExtractRow(i);
    for (auto& row : rows) {
      // Rows collected before the table changed its kind take the table's kind now.
      if (row->IsWide() != table_->Unicode()) row = ConvertedRow(*row);
      AddRowOfKind(*table_, std::move(row));
    }
  }
  // The pending table is empty at this point, so the next batch can start with the kind and flags
  // table_ has now.
  pending_->SetContextFlags(table_->ContextFlags());
  pending_->SetUnicode(table_->Unicode());
  // The table sorts only the rows added at its end into the rows it has sorted before.
  table_->Sort();
  RowsChanged();
  RepaintAll();
}

int TVxDictionaryGrid::RemoveUnusedRows(bool all) {
  EndEdit();
  const int n = RowCount();
  // Read before the rows are taken out, as the emptied table no longer tells it.
  const bool wasSorted = table_->Sorted();
  // Rebuilt in one pass: each row is compared with the row kept last before it (the one
  // just before it now) and the next row not looked at yet (the one just after it).
  std::vector<std::unique_ptr<TVxCustomStringList>> rows(static_cast<std::size_t>(n));
  for (int i = n - 1; i >= 0; --i) rows[static_cast<std::size_t>(i)] = table_->ExtractRow(i);
  auto sameNative = [](const TVxCustomStringList& a, const TVxCustomStringList& b) {
    if (a.IsWide())
      return static_cast<const TVxWideStringList&>(a).Strings(0) == static_cast<const TVxWideStringList&>(b).Strings(0);
    return static_cast<const TVxStringList&>(a).Strings(0) == static_cast<const TVxStringList&>(b).Strings(0);
  };
  auto hasTranslations = [](const TVxCustomStringList& list) {
    for (int c = 1; c < list.Count(); ++c) {
      const bool empty = list.IsWide() ? static_cast<const TVxWideStringList&>(list).Strings(c).empty()
                                       : static_cast<const TVxStringList&>(list).Strings(c).empty();
      if (!empty) return true;
    }
    return false;
  };
  int deleted = 0;
  // Three flagged and translated rows in a line with the same native text show why both neighbours
  // count: the first two go because the next one is equal, and the third stays because nothing was
  // kept before it and a different text follows. One translation of the text thus survives.
  const TVxCustomStringList* kept = nullptr;
  std::vector<std::unique_ptr<TVxCustomStringList>> keep;
  keep.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TVxCustomStringList& row = *rows[i];
    bool remove = false;
    if (row.RowInfo()->HasFlag(rfUnused)) {
      // Without all, a flagged row still stays when it has a translation and no neighbour with the
      // same native text. Equal texts are found only side by side, as sorting puts them.
      remove = all || !hasTranslations(row) || (kept && sameNative(*kept, row)) ||
               (i + 1 < rows.size() && sameNative(*rows[i + 1], row));
    }
    if (remove) {
      rows[i].reset();
      ++deleted;
    } else {
      // The pointer remains good after the move below it, which hands over ownership but leaves
      // the row where it is in memory.
      kept = rows[i].get();
      keep.push_back(std::move(rows[i]));
    }
  }
  for (auto& row : keep) AddRowOfKind(*table_, std::move(row));
  if (wasSorted && deleted < n) table_->Sort();
  RowsChanged();
  // A grid emptied by the removal gets a blank row to type in.
  if (RowCount() == 0) InsertEmptyRow(0);
  col_ = selCol_ = 0;
  row_ = selRow_ = 0;
  topRow_ = 0;
  if (OnScrollBarChange) OnScrollBarChange();
  if (deleted > 0 && OnChange) OnChange(-1, -1);
  RepaintAll();
  return deleted;
}

// ---- Longest texts

int TVxDictionaryGrid::MaxTextLength(int col, int minimum) const {
  // The minimum holds for translations only; the native column is measured from 0. Lengths are
  // bytes in an 8-bit table and UTF-16 units in a Unicode one.
  int longest = col > 0 ? minimum : 0;
  for (int r = 0; r < RowCount(); ++r) {
    const std::size_t size =
        table_->Unicode() ? table_->WideRow(r).Strings(col).size() : table_->AnsiRow(r).Strings(col).size();
    longest = std::max(longest, static_cast<int>(size));
  }
  return longest;
}

int TVxDictionaryGrid::MaxContext1Length() const {
  int longest = 0;
  for (int r = 0; r < RowCount(); ++r) longest = std::max(longest, static_cast<int>(table_->Context(r).Context1.size()));
  return longest;
}

int TVxDictionaryGrid::MaxContext2Length() const {
  int longest = 0;
  for (int r = 0; r < RowCount(); ++r) longest = std::max(longest, static_cast<int>(table_->Context(r).Context2.size()));
  return longest;
}

// ---- Pages and shown rows

void TVxDictionaryGrid::SetPage(std::unique_ptr<TPage> page) {
  RowsChanged();
  // The open edit belongs to the old page and is written before the rows are filtered anew.
  EndEdit();
  // A page of all rows is the same as no page, and a null page_ spares every later test.
  if (auto* system = dynamic_cast<TSystemPage*>(page.get()); system && system->Category() == TSystemCategory::All)
    page.reset();
  page_ = std::move(page);
  const auto* system = dynamic_cast<const TSystemPage*>(page_.get());
  untranslatedPage_ = system && system->Category() == TSystemCategory::Untranslated;
  RefilterRows();
  int first = FirstShownRow();
  // A page without a single row is dropped and the whole table is shown from its start.
  if (page_ && first < 0) {
    page_.reset();
    first = 0;
  }
  topRow_ = std::max(0, first);
  // False, so that no empty row is removed here: that could shift the index just found.
  if (RowCount() > 0) MoveCurrent(0, topRow_, false);
  if (OnScrollBarChange) OnScrollBarChange();
  if (OnTopRowChange) OnTopRowChange();
  RepaintAll();
}

// The untranslated page goes by the set made when it was chosen. On other pages one matching
// location is enough, so a row without locations appears on none of them.
bool TVxDictionaryGrid::RowMatchesPage(int row) const {
  if (!page_) return true;
  if (untranslatedPage_) return untranslatedRows_.count(&table_->RowInfo(row)) > 0;
  for (const TLocation& location : table_->RowInfo(row).LocationList())
    if (page_->Matches(location)) return true;
  return false;
}

bool TVxDictionaryGrid::IsRowShown(int row) const {
  if (row < 0) return false;
  // Positions past the end count as shown because scrolling also passes over the blank space below
  // the last row.
  if (row >= RowCount()) return true;
  return RowMatchesPage(row);
}

int TVxDictionaryGrid::NextShownRow(int row) const {
  if (page_) {
    // The page's rows are kept in order: a search, not a walk over the rows it hides.
    const std::vector<int>& shown = ShownRows();
    // With rows 2, 5 and 9 shown, the search from 5 finds 9, from -1 it finds 2, and from 9 it
    // ends with -1.
    const auto it = std::upper_bound(shown.begin(), shown.end(), std::max(row, -1));
    return it == shown.end() ? -1 : *it;
  }
  const int r = std::max(row + 1, 0);
  return r < RowCount() ? r : -1;
}

int TVxDictionaryGrid::PrevShownRow(int row) const {
  if (page_) {
    const std::vector<int>& shown = ShownRows();
    // Finds the first shown row that is not above the given one; the entry before it is the
    // answer. With rows 2, 5 and 9 shown, 5 gives 2, and 2 gives -1.
    const auto it = std::lower_bound(shown.begin(), shown.end(), std::min(row, RowCount()));
    return it == shown.begin() ? -1 : *(it - 1);
  }
  const int r = std::min(row - 1, RowCount() - 1);
  return r >= 0 ? r : -1;
}

int TVxDictionaryGrid::FirstShownRow() const { return NextShownRow(-1); }

int TVxDictionaryGrid::LastShownRow() const { return PrevShownRow(RowCount()); }

bool TVxDictionaryGrid::RowUntranslated(int row) const {
  // Rows marked as not to be translated never count, nor do rows without a native text. Otherwise
  // one empty cell in a shown translation column is enough; hidden languages are not looked at.
  if (row < 0 || row >= RowCount() || table_->RowInfo(row).HasFlag(rfDoNotTranslate)) return false;
  auto check = [&](const auto& list) {
    if (list.Count() == 0 || list.Strings(0).empty()) return false;
    for (int c = 1; c < list.Count() && c < LanguageCount(); ++c)
      if (IsColumnShown(c) && list.Strings(c).empty()) return true;
    return false;
  };
  return table_->Unicode() ? check(table_->WideRow(row)) : check(table_->AnsiRow(row));
}

void TVxDictionaryGrid::RefilterRows() {
  RowsChanged();
  // The set holds addresses of row information instead of indexes, so inserting, deleting or
  // sorting other rows does not upset it.
  untranslatedRows_.clear();
  if (!untranslatedPage_) return;
  // Chosen once: a row translated on the page stays there until the page is chosen again.
  for (int r = 0; r < RowCount(); ++r)
    if (RowUntranslated(r)) untranslatedRows_.insert(&table_->RowInfo(r));
}

void TVxDictionaryGrid::NoteNewRow(const TTranslationTable& table, const TRowInfo& info) {
  // A row made on the untranslated page (inserted, or brought back by Undo) is to be filled.
  if (untranslatedPage_ && &table == table_.get()) untranslatedRows_.insert(&info);
}

const std::vector<int>& TVxDictionaryGrid::ShownRows() const {
  // A different table or row count is noticed here by itself. A change that keeps both, such as a
  // sort, is noticed only through RowsChanged.
  if (!shownValid_ || shownTable_ != table_.get() || shownRowCount_ != RowCount()) {
    shownRows_.clear();
    for (int r = 0; r < RowCount(); ++r)
      if (RowMatchesPage(r)) shownRows_.push_back(r);
    shownTable_ = table_.get();
    shownRowCount_ = RowCount();
    shownValid_ = true;
  }
  return shownRows_;
}

int TVxDictionaryGrid::VisibleRowCount() const {
  if (!page_) return RowCount();
  return static_cast<int>(ShownRows().size());
}

// Gives a row's place among the shown ones, which serves as the scroll position. With rows 2, 5
// and 9 shown, row 9 is at place 2.
int TVxDictionaryGrid::ShownRowsBefore(int row) const {
  row = std::min(row, RowCount());
  if (!page_) return std::max(0, row);
  const std::vector<int>& shown = ShownRows();
  return static_cast<int>(std::lower_bound(shown.begin(), shown.end(), row) - shown.begin());
}

bool TVxDictionaryGrid::IsColumnShown(int col) const {
  return col >= 0 && col < LanguageCount() && languages_[static_cast<std::size_t>(col)]->IsShown();
}

int TVxDictionaryGrid::NextShownColumn(int col) const {
  for (int c = std::max(col + 1, 0); c < LanguageCount(); ++c)
    if (IsColumnShown(c)) return c;
  return -1;
}

int TVxDictionaryGrid::PrevShownColumn(int col) const {
  for (int c = std::min(col - 1, LanguageCount() - 1); c >= 0; --c)
    if (IsColumnShown(c)) return c;
  return -1;
}

int TVxDictionaryGrid::LastShownColumn() const {
  const int c = PrevShownColumn(LanguageCount());
  // Falls back to column 0 when no column is shown, so that the keys have somewhere to go.
  return c < 0 ? 0 : c;
}

int TVxDictionaryGrid::ShownLanguageCount() const {
  int n = 0;
  for (int c = 0; c < LanguageCount(); ++c) n += IsColumnShown(c) ? 1 : 0;
  return n;
}

int TVxDictionaryGrid::ColumnOfShownIndex(int index) const {
  if (index < 0) return -1;
  // The index counts down at shown columns only, which is why the visibility test comes first:
  // with column 1 hidden, index 1 gives column 2.
  for (int c = 0; c < LanguageCount(); ++c)
    if (IsColumnShown(c) && index-- == 0) return c;
  return -1;
}

int TVxDictionaryGrid::ShownIndexOfColumn(int col) const {
  if (!IsColumnShown(col)) return -1;
  int n = 0;
  for (int c = 0; c < col; ++c) n += IsColumnShown(c) ? 1 : 0;
  return n;
}

// ---- Layout

int TVxDictionaryGrid::ColumnWidth(int clientWidth) const {
  // The division drops its remainder, and ColumnRight gives that to the last column. The 1
  // prevents a division by zero when no column is shown.
  return (clientWidth - RowHeaderWidth - RightMarginWidth) / std::max(1, ShownLanguageCount());
}

int TVxDictionaryGrid::ColumnWeight(int col) const {
  // A missing entry and an entry of 0 both mean the default weight, so the list may be shorter
  // than the languages and SetColumnWeight may fill gaps with 0.
  if (col < 0 || col >= static_cast<int>(columnWeights_.size()) || columnWeights_[col] <= 0) return DefaultColumnWeight;
  return columnWeights_[col];
}

void TVxDictionaryGrid::SetColumnWeight(int col, int weight) {
  if (col < 0) return;
  if (col >= static_cast<int>(columnWeights_.size())) columnWeights_.resize(col + 1, 0);
  columnWeights_[col] = std::max(1, weight);
  RepaintAll();
}

// Equal weights lead ColumnLeft and ColumnRight to a plain division by the number of shown
// columns. Hidden columns have no say, and with no shown column the weights count as equal.
bool TVxDictionaryGrid::EqualColumnWeights() const {
  int first = -1;
  for (int c = 0; c < LanguageCount(); ++c) {
    if (!IsColumnShown(c)) continue;
    if (first < 0) first = ColumnWeight(c);
    else if (ColumnWeight(c) != first) return false;
  }
  return true;
}

int TVxDictionaryGrid::ColumnLeft(int col, int clientWidth) const {
  if (EqualColumnWeights())
    return RowHeaderWidth + std::max(0, ShownIndexOfColumn(col)) * ColumnWidth(clientWidth);
  // The columns share the width as their weights say.
  long long before = 0, total = 0;
  for (int c = 0; c < LanguageCount(); ++c) {
    if (!IsColumnShown(c)) continue;
    if (c < col) before += ColumnWeight(c);
    total += ColumnWeight(c);
  }
  const int available = std::max(0, clientWidth - RowHeaderWidth - RightMarginWidth);
  // Multiplied before dividing, in 64 bits, so that neither rounding nor overflow spoils the
  // share. Weights 100 and 300 on a width of 800 put the second column at 800 * 100 / 400 = 200
  // past the row header.
  return RowHeaderWidth + static_cast<int>(available * before / std::max(1LL, total));
}

int TVxDictionaryGrid::ColumnRight(int col, int clientWidth) const {
  const int next = NextShownColumn(col);
  if (!EqualColumnWeights()) return next < 0 ? clientWidth - RightMarginWidth : ColumnLeft(next, clientWidth);
  const int width = ColumnWidth(clientWidth);
  // Three columns on a width of 100 are 33 wide each. After the second, 34 remain, enough for
  // another column; after the third only 1 remains, so that column is stretched to the margin.
  const int right = ColumnLeft(col, clientWidth) + width;
  // The last column takes what the integer division left over.
  return clientWidth - RightMarginWidth - right < width ? clientWidth - RightMarginWidth : right;
}

int TVxDictionaryGrid::ColumnAtX(int x, int clientWidth) const {
  // Each position finds a column as long as one is shown: left of the first counts as the first,
  // and right of the last counts as the last. Only a grid without shown columns gives -1.
  int last = -1;
  for (int c = 0; c < LanguageCount(); ++c) {
    if (!IsColumnShown(c)) continue;
    if (last < 0 && x < ColumnLeft(c, clientWidth)) return c;
    last = c;
    if (x < ColumnRight(c, clientWidth)) return c;
  }
  return last;
}

// ---- Current cell and selection

TGridRect TVxDictionaryGrid::Selection() const {
  // The current cell is one corner and selCol_, selRow_ the opposite one. The selection may have
  // grown in any direction, so the corners are put in order here.
  return {std::min(col_, selCol_), std::min(row_, selRow_), std::max(col_, selCol_), std::max(row_, selRow_)};
}

bool TVxDictionaryGrid::IsSelected(int col, int row) const {
  const TGridRect s = Selection();
  return col >= s.Left && col <= s.Right && row >= s.Top && row <= s.Bottom;
}

void TVxDictionaryGrid::SetCurrentCell(int col, int row) { MoveCurrent(col, row, true); }

void TVxDictionaryGrid::MoveCurrent(int col, int row, bool leaveEmpty) {
  const TGridRect before = Selection();
  bool deleted = false;
  // An empty row is dropped when the cursor goes to another row, unless it is the only one.
  // Callers that have already worked out row indexes pass false to keep the rows in place.
  if (leaveEmpty && row_ >= 0 && row_ < RowCount() && row_ != row && RowCount() > 1 && IsRowEmpty(row_)) {
    const int left = row_;
    // The history holds indexes: when some step points at this row or one below it, the
    // removal is a step too, or that step would land on another row.
    if (RecordUndo && HistoryReaches(left)) {
      undo_.Push(std::make_unique<TDeleteAction>(left, RowTexts(left)));
      redo_.Clear();
    }
    DeleteRowAt(left);
    // Going from an empty row 3 to row 5 ends at 4, which is the same row after the removal.
    if (row > left) --row;
    deleted = true;
    if (OnChange) OnChange(-1, left);
  }
  const bool scrolled = ScrollIntoView(row);
  const int oldCol = col_, oldRow = row_;
  col_ = selCol_ = col;
  row_ = selRow_ = row;
  if (OnCurrentLanguage && col >= 0) OnCurrentLanguage(col);
  if (OnSelectCell) OnSelectCell(col_, row_);
  // A step from one cell to another needs two cells redrawn. A scroll, a removed row or a larger
  // old selection touches more, so everything is drawn.
  if (scrolled || deleted || before.Left != before.Right || before.Top != before.Bottom) {
    RepaintAll();
  } else {
    RepaintCell(oldCol, oldRow);
    RepaintCell(col_, row_);
  }
}

void TVxDictionaryGrid::SelectColumn(int col) {
  col_ = selCol_ = col;
  row_ = 0;
  selRow_ = std::max(0, RowCount() - 1);
  RepaintAll();
}

void TVxDictionaryGrid::ExtendSelection(int col, int row) {
  ScrollIntoView(row);
  // Only the far corner moves. The current cell stays, so OnSelectCell is not called.
  selCol_ = col;
  selRow_ = row;
  RepaintAll();
}

void TVxDictionaryGrid::ClearSelection() {
  const TGridRect s = Selection();
  // One undo step brings the whole selection back.
  TUndoGroup group(*this);
  for (int r = s.Top; r <= s.Bottom && r < RowCount(); ++r) {
    // Rows hidden by the page can lie inside the rectangle; the user does not see them, so they
    // keep their texts.
    if (!RowMatchesPage(r)) continue;
    // From the right, so that a native text goes last, when the rest of its row is empty;
    // a translate-only dictionary keeps its native texts.
    for (int c = std::min(s.Right, LanguageCount() - 1); c >= s.Left; --c) {
      if (!IsColumnShown(c)) continue;
      if (c == 0 && (TranslateOnly || !NativeAcceptable(r, u""))) continue;
      SetCell(c, r, {});
    }
  }
}

void TVxDictionaryGrid::ClearCurrentRow() {
  if (row_ < 0 || row_ >= RowCount()) return;
  // Blanks each string the row holds, hidden columns included, as one undo step. The row itself
  // stays.
  TUndoGroup group(*this);
  const int count = table_->Unicode() ? table_->WideRow(row_).Count() : table_->AnsiRow(row_).Count();
  for (int c = 0; c < count; ++c) SetCell(c, row_, {});
}

// ---- Scrolling

int TVxDictionaryGrid::RowHeight(int row) const { return metrics_ ? metrics_->RowHeight(row) : 1; }

// Without metrics a row is 1 high and the window 20, so that scrolling works in whole rows.
int TVxDictionaryGrid::DataHeight() const { return metrics_ ? metrics_->DataHeight() : 20; }

// Turns any index into a row that can stand at the top: past the end becomes the last shown row, a
// hidden row becomes the next shown one or, when none follows, the last, and a negative result
// becomes 0.
int TVxDictionaryGrid::ClampTopRow(int row) const {
  if (row >= RowCount()) row = LastShownRow();
  else if (row >= 0 && !IsRowShown(row)) {
    const int next = NextShownRow(row);
    row = next >= 0 ? next : LastShownRow();
  }
  return std::max(0, row);
}

// Reports the new position but leaves the repaint to the caller.
void TVxDictionaryGrid::ChangeTopRow(int row) {
  topRow_ = ClampTopRow(row);
  if (OnScrollBarChange) OnScrollBarChange();
  if (OnTopRowChange) OnTopRowChange();
}

void TVxDictionaryGrid::SetTopRow(int row) {
  if (ClampTopRow(row) == topRow_) return;
  ChangeTopRow(row);
  RepaintAll();
}

bool TVxDictionaryGrid::ScrollIntoView(int row) {
  if (row < 0) return false;
  const int data = DataHeight();
  // The shown row after r; the rows past the end count as shown.
  auto next = [&](int r) {
    if (r + 1 >= RowCount()) return r + 1;
    const int n = NextShownRow(r);
    return n >= 0 ? n : RowCount();
  };
  // Heights of the shown rows from `from` to the row, or just above `cap` once it passes.
  auto heights = [&](int from, int cap) {
    int sum = 0;
    for (int r = from; r <= row; r = next(r)) {
      sum += RowHeight(r);
      if (sum > cap) break;
    }
    return sum;
  };
  // Starts from the old top, or from the row itself when it lies above, so that the view moves no
  // further than needed.
  int b = std::min(topRow_, row);
  if (!IsRowShown(b)) b = std::min(next(b), row);
  int sum = heights(b, 2 * data);
  while (true) {
    // With rows 1 high, a window of 20 and the top at 0, row 25 sums to 26, so six rows are
    // dropped and the top becomes 6. Row 100 passes the cap of two windows; it is taken as the top
    // at once, without dropping rows one by one.
    if (sum > 2 * data) {
      b = row;
      sum = RowHeight(row);
    }
    if (sum <= data || b == row) break;
    sum -= RowHeight(b);
    b = next(b);
  }
  // A far row is not drawn alone at the top of an empty window: the last rows fill it.
  b = std::min(ClampTopRow(b), MaxTopRow());
  if (b == topRow_) return false;
  ChangeTopRow(b);
  return true;
}

int TVxDictionaryGrid::RowsFitting(int from) const {
  const int data = DataHeight();
  int n = 0, sum = 0;
  for (int r = from; r >= 0 && r < RowCount(); r = NextShownRow(r)) {
    sum += RowHeight(r);
    if (sum > data) break;
    ++n;
  }
  // At least 1, even when the first row alone is taller than the window, so that paging still
  // moves.
  return std::max(1, n);
}

// Gives the start row itself when not even that fits, so the result is never above the start.
int TVxDictionaryGrid::LastFittingRow(int from) const {
  const int data = DataHeight();
  int last = from, sum = 0;
  for (int r = from; r >= 0 && r < RowCount(); r = NextShownRow(r)) {
    sum += RowHeight(r);
    if (sum > data) break;
    last = r;
  }
  return last;
}

int TVxDictionaryGrid::PageTop(int top, bool down, int* steps) const {
  int count = 0;
  if (down) {
    // The first row that did not fit whole, but no further than where the last rows fill
    // the window.
    const int fit = RowsFitting(top);
    int t = top;
    for (; count < fit; ++count) {
      const int n = NextShownRow(t);
      if (n < 0) break;
      t = n;
    }
    // The count stays a full page even where the view stops early. With 100 rows 1 high in a
    // window of 20, paging down from 70 puts the top at 80, but the current row may still go 20
    // rows on and so reach the end.
    if (steps) *steps = fit;
    return std::max(top, std::min(t, MaxTopRow()));
  }
  // The rows above that fill the window, ending just above the top row.
  const int data = DataHeight();
  int t = top, sum = 0;
  for (int p = PrevShownRow(top); p >= 0; p = PrevShownRow(p)) {
    sum += RowHeight(p);
    // The first row above is taken whatever its height, so a row taller than the window does not
    // block paging up.
    if (sum > data && count > 0) break;
    t = p;
    ++count;
  }
  // Near the start fewer rows lie above than fit: from top 5 the view moves 5 rows, yet the
  // current row may move a full page and so reach the first row.
  if (steps) *steps = std::max(count, RowsFitting(top));
  return t;
}

int TVxDictionaryGrid::MaxTopRow() const {
  const int data = DataHeight();
  // Walks back from the last shown row while the rows fit: 100 rows 1 high in a window of 20 give
  // 80. A last row taller than the window is itself the answer, and a grid without rows gives 0.
  int top = LastShownRow(), sum = 0;
  for (int r = top; r >= 0; r = PrevShownRow(r)) {
    sum += RowHeight(r);
    if (sum > data) break;
    top = r;
  }
  return std::max(0, top);
}

TGridScrollInfo TVxDictionaryGrid::ScrollInfo() const {
  TGridScrollInfo info;
  // Range and position count shown rows, not table rows, so the thumb moves evenly under a page
  // filter.
  info.Max = std::max(0, VisibleRowCount() - 1);
  info.Pos = ShownRowsBefore(topRow_);
  const int data = DataHeight();
  int sum = 0, fit = 0;
  for (int r = topRow_; r >= 0 && r < RowCount(); r = NextShownRow(r)) {
    if (sum + RowHeight(r) > data) break;
    sum += RowHeight(r);
    ++fit;
  }
  // The row past the end has the height of the blank rows below the data. Free space counts as
  // that many more fitting rows: 12 rows 1 high in a window of 20 leave room for 8 more.
  const int filler = RowHeight(RowCount());
  if (sum < data && filler > 0) fit += (data - sum) / filler;
  info.Page = fit + 1;
  return info;
}

void TVxDictionaryGrid::VScroll(TScrollCode code, int pos) {
  if (code == TScrollCode::EndScroll) return;
  // The current row may be moved further down to stay in view, and an open editor would then
  // belong to the wrong cell.
  EndEdit();
  const int first = std::max(0, FirstShownRow()), last = std::max(0, LastShownRow());
  int top = topRow_;
  switch (code) {
    case TScrollCode::LineUp: {
      const int p = PrevShownRow(top);
      top = p >= 0 ? p : first;
      break;
    }
    case TScrollCode::LineDown: {
      const int n = NextShownRow(top);
      top = n >= 0 ? n : last;
      break;
    }
    case TScrollCode::PageUp:
    case TScrollCode::PageDown: top = PageTop(topRow_, code == TScrollCode::PageDown); break;
    case TScrollCode::ThumbPosition:
    case TScrollCode::ThumbTrack: {
      // The position counts shown rows, as in ScrollInfo, so it is turned into a row by stepping
      // from the first shown one.
      top = first;
      for (int i = 0; i < pos; ++i) {
        const int r = NextShownRow(top);
        if (r < 0) break;
        top = r;
      }
      break;
    }
    case TScrollCode::Top: top = first; break;
    case TScrollCode::Bottom: top = last; break;
    case TScrollCode::EndScroll: break;
  }
  top = std::min(ClampTopRow(top), MaxTopRow());
  topRow_ = top;
  if (HasCurrentCell() && RowCount() > 0) {
    const int bottom = LastFittingRow(topRow_);
    // Brings the current row to the nearest one that is wholly in view: with rows 10 to 29 in
    // view, row 3 becomes 10. The bottom is never above the top, as clamp requires.
    const int row = std::clamp(row_, topRow_, bottom);
    if (row != row_) MoveCurrent(col_, IsRowShown(row) ? row : topRow_, true);
  }
  if (OnScrollBarChange) OnScrollBarChange();
  if (OnTopRowChange) OnTopRowChange();
  RepaintAll();
}

// ---- Editing

bool TVxDictionaryGrid::OpenEditor(bool withText) {
  if (!HasCurrentCell()) return false;
  // Past the last row (where an undo step can leave the cursor) there is no cell whose text
  // the edit could keep.
  if ((row_ >= 0 && row_ < RowCount() && table_->RowInfo(row_).HasFlag(rfDoNotTranslate)) || ReadOnly ||
      (RowCount() > 0 && (row_ < 0 || row_ >= RowCount()))) {
    if (OnBeep) OnBeep();
    return false;
  }
  // An empty grid gets its first row at the moment someone starts to type.
  if (RowCount() == 0) {
    InsertEmptyRow(0);
    row_ = selRow_ = 0;
    if (OnChange) OnChange(-1, -1);
  }
  editing_ = true;
  // Without the text the editor starts blank, so typing replaces the cell's content. The cell
  // itself keeps its text until the edit is validated or ended.
  if (editor_) editor_->Open(col_, row_, withText ? GetCellWide(col_, row_) : WideString());
  RepaintCell(col_, row_);
  return true;
}

// Discards what was typed; EndEdit is the one that saves first. The flag is cleared before the
// editor is told, so a call that comes back here meanwhile does nothing.
void TVxDictionaryGrid::CloseEditor() {
  if (!editing_) return;
  editing_ = false;
  if (editor_) editor_->Close();
}

bool TVxDictionaryGrid::BeginEdit() { return OpenEditor(false); }

// Always closes the editor, also when a native text is refused and thrown away; ValidateEdit is
// the call that can keep the user in the cell. An unchanged text makes no undo step, since
// SetCellWide ignores it.
void TVxDictionaryGrid::EndEdit() {
  if (!editing_) return;
  if (editor_ && row_ >= 0 && row_ < RowCount()) {
    const WideString text = editor_->Text();
    // A native text the rule refuses never reaches the table, whatever ends the edit.
    if (col_ == 0 && text != GetCellWide(0, row_) && !NativeAcceptable(row_, text)) {
      if (OnNativeNotUnique) OnNativeNotUnique();
    } else {
      SetCellWide(col_, row_, text);
    }
  }
  // The selection shrinks to the edited cell.
  selCol_ = col_;
  selRow_ = row_;
  CloseEditor();
  RepaintRow(row_);
}

void TVxDictionaryGrid::CancelEdit() {
  if (!editing_) return;
  // The cell was not written while the editor was open: closing restores it.
  selCol_ = col_;
  selRow_ = row_;
  CloseEditor();
  RepaintRow(row_);
}

// Writes the text but leaves the editor open. False tells the caller to stay in the cell. After
// true, callers go on to EndEdit, which finds the text already stored.
bool TVxDictionaryGrid::ValidateEdit() {
  if (!editing_) return true;
  if (!editor_ || row_ < 0 || row_ >= RowCount()) return true;
  const WideString text = editor_->Text();
  if (col_ == 0) {
    // Checked before the text is written, so that a refused text is never in the table.
    if (!NativeAcceptable(row_, text)) {
      if (OnNativeNotUnique) OnNativeNotUnique();
      return false;
    }
    SetCellWide(col_, row_, text);
    return true;
  }
  SetCellWide(col_, row_, text);
  // Duplicates are filled only on this path, so an edit that EndEdit finishes alone changes just
  // its own cell.
  if (FillDuplicates) FillDuplicatesOf(col_, row_);
  return true;
}

bool TVxDictionaryGrid::NativeAcceptable(int row, std::u16string_view text) {
  if (row < 0 || row >= RowCount()) return false;
  // The rule is asked of the row as it would be, then the row is put back.
  const int oldRow = row_;
  WideString oldWide;
  AnsiString oldAnsi;
  // The trial text is put into the row directly, past SetCell, so that neither the undo history
  // nor OnChange hears of it.
  if (table_->Unicode()) {
    oldWide = table_->WideRow(row).Strings(0);
    table_->WideRow(row).Put(0, WideString(text));
  } else {
    oldAnsi = table_->AnsiRow(row).Strings(0);
    table_->AnsiRow(row).Put(0, cp::FromWide(text, CodePageOf(0)));
  }
  // IsNativeUnique judges the current row, so the row under test has to be the current one for
  // that call.
  row_ = row;
  // An empty text is also accepted when it leaves the whole row empty. With translations still
  // beside it, it passes only if the context alone makes a unique key.
  const bool ok = IsNativeUnique() || (text.empty() && IsRowEmpty(row));
  row_ = oldRow;
  if (table_->Unicode()) table_->WideRow(row).Put(0, oldWide);
  else table_->AnsiRow(row).Put(0, oldAnsi);
  return ok;
}

bool TVxDictionaryGrid::IsNativeUnique() const {
  if (row_ < 0 || row_ >= RowCount()) return false;
  const int flags = table_->KeyFlags();
  auto contextLength = [&](int r) {
    const TVxContext& c = table_->Context(r);
    return ((flags & cfContext1) ? c.Context1.size() : 0) + ((flags & cfContext2) ? c.Context2.size() : 0);
  };
  // Keys are compared only where the native text could start the same key.
  if (table_->Unicode()) {
    const WideString key = table_->WideKey(row_);
    // A row without any key text does not count as unique, not even as the only such row.
    if (key.empty()) return false;
    for (int r = 0; r < RowCount(); ++r) {
      if (r == row_) continue;
      const std::u16string_view native = table_->WideRow(r).Strings(0);
      if (native.size() > key.size() || key.compare(0, native.size(), native) != 0) continue;
      // With no context in the key, a native text that starts the key and has its length is the
      // key: "Op" starts "Open" but is no match. With a context the full key of the other row has
      // to be built.
      if (flags == 0 ? native.size() == key.size() : table_->WideKey(r) == key) return false;
    }
  } else {
    const AnsiString key = table_->Key(row_);
    if (key.empty()) return false;
    for (int r = 0; r < RowCount(); ++r) {
      if (r == row_) continue;
      const std::string_view native = table_->AnsiRow(r).Strings(0);
      // In an 8-bit table the lengths add up as well, so native text and used context parts must
      // together have the key's length. Contexts are 8-bit strings, so a Unicode key cannot be
      // sized up this way.
      if (native.size() + contextLength(r) != key.size() || key.compare(0, native.size(), native) != 0) continue;
      if (table_->Key(r) == key) return false;
    }
  }
  return true;
}

void TVxDictionaryGrid::FillDuplicatesOf(int col, int row) {
  if (col <= 0 || row < 0 || row >= RowCount()) return;
  // A case-sensitive collator calls two texts equal only when they are the same code
  // units, so the walk compares the stored native texts directly.
  auto fill = [&](int r) {
    // Only empty cells are filled, so a translation that differs on purpose is kept, and rows
    // marked as not to be translated are left alone.
    if (table_->RowInfo(r).HasFlag(rfDoNotTranslate)) return;
    if (table_->Unicode()) {
      if (table_->WideRow(r).Strings(col).empty()) SetCellWide(col, r, table_->WideRow(row).Strings(col));
    } else if (table_->AnsiRow(r).Strings(col).empty()) {
      SetCell(col, r, table_->AnsiRow(row).Strings(col));
    }
  };
  const bool empty =
      table_->Unicode() ? table_->WideRow(row).Strings(col).empty() : table_->AnsiRow(row).Strings(col).empty();
  if (empty) return;
  // The walk stops at the first different native text on each side, so it finds duplicates that
  // are neighbours, as they are after a sort.
  for (int r = row - 1; r >= 0 && SameNative(r, row); --r) fill(r);
  for (int r = row + 1; r < RowCount() && SameNative(r, row); ++r) fill(r);
}

// ---- Keyboard

bool TVxDictionaryGrid::IsGridKey(int key) {
  switch (key) {
    case vk::Tab:
    case vk::Return:
    case vk::Shift:
    case vk::Control:
    case vk::Menu:
    case vk::Kana:
    case vk::Junja:
    case vk::Final:
    case vk::Kanji:
    case vk::Insert:
    case vk::Delete:
    case vk::LWin:
    case vk::RWin:
    case vk::Apps:
    case vk::F1: return true;
    default: break;
  }
  // The range from Prior to Down also covers End, Home and the arrows. F2 is in neither range,
  // which lets KeyDown open the editor with it.
  return (key >= vk::Prior && key <= vk::Down) || (key >= vk::F3 && key <= vk::F24);
}

TGridKeyResult TVxDictionaryGrid::KeyDown(int key, TShiftState shift) {
  if (IsGridKey(key)) {
    switch (key) {
      case vk::Shift:
      case vk::Control:
      case vk::Menu:
      case vk::Kana:
      case vk::Junja:
      case vk::Final:
      case vk::Kanji:
      case vk::LWin:
      case vk::RWin:
      case vk::Apps:
      case vk::F1: return TGridKeyResult::None;
      case vk::Insert:
        // Plain Insert is passed back unhandled; with Ctrl it goes on to insert a row.
        if (!(shift & ssCtrl)) return TGridKeyResult::None;
        break;
      default: break;
    }
    if (key >= vk::F3 && key <= vk::F24) return TGridKeyResult::None;
    GridKeyDown(key, shift);
    return TGridKeyResult::Handled;
  }
  // Escape types nothing: an empty editor opened by it would empty the cell when left.
  if (key == vk::Escape) return TGridKeyResult::None;
  // Any key left over starts an edit: F2 with the cell's text, another key with a blank editor.
  // Refused means that the cell cannot be edited.
  if (!OpenEditor(key == vk::F2)) return TGridKeyResult::Refused;
  return key == vk::F2 ? TGridKeyResult::EditText : TGridKeyResult::EditEmpty;
}

void TVxDictionaryGrid::GridKeyDown(int key, TShiftState shift) {
  // The editor hands its keys over through EditorLeave; a key that reaches the grid while
  // it is open leaves it the same way.
  if (editing_) {
    if (!ValidateEdit()) return;
    EndEdit();
  }
  const bool ctrl = (shift & ssCtrl) != 0, extend = (shift & ssShift) != 0;
  // Moves start at the far corner of the selection, not at the current cell. Repeated Shift+arrow
  // thus keeps extending the range, and a plain arrow goes on from its end.
  int c = std::max(selCol_, 0), r = std::max(selRow_, 0);
  switch (key) {
    case vk::Insert:
    case vk::Delete:
      // Without Ctrl only a bare Delete does anything.
      if (!ctrl && (key == vk::Insert || shift != 0)) return;
      // The same undoable commands as the menu items with these shortcuts.
      if (ReadOnly) {
        if (OnBeep) OnBeep();
        return;
      }
      if (!ctrl) ClearSelection();
      else if (key == vk::Insert) InsertRow();
      else DeleteRow();
      if (ctrl && OnScrollBarChange) OnScrollBarChange();
      return;
    case vk::Tab:
    case vk::Right:
      if (ctrl) {
        c = LastShownColumn();
      } else if (const int n = NextShownColumn(c); n >= 0) {
        c = n;
      } else if (!extend) {
        // At the last column the cursor goes on to the first column of the next shown row. With
        // Shift it stays, as a rectangle cannot wrap.
        if (const int nr = NextShownRow(r); nr >= 0) {
          r = nr;
          c = 0;
        }
      }
      break;
    case vk::Return:
    case vk::Down:
      if (ctrl) {
        r = LastShownRow();
      } else if (const int nr = NextShownRow(r); nr >= 0) {
        r = nr;
      } else if (!page_ && !TranslateOnly) {
        // Going down from the last row adds a row, but only when all rows are shown and native
        // texts may be added. Pressed again without Shift on that empty row, MoveCurrent drops the
        // old one, so the number of rows stays the same.
        InsertEmptyRow(RowCount());
        r = RowCount() - 1;
        if (OnChange) OnChange(-1, -1);
      }
      break;
    case vk::Prior:
    case vk::Next: {
      // The view turns a page and the current row moves with it, so that paging shows
      // every row once and the last page fills the window.
      int steps = 0;
      const int top = PageTop(topRow_, key == vk::Next, &steps);
      // The number of steps comes from PageTop and stops early at the first or last shown row.
      for (int i = 0; i < steps; ++i) {
        const int n = key == vk::Next ? NextShownRow(r) : PrevShownRow(r);
        if (n < 0) break;
        r = n;
      }
      if (top != topRow_) {
        ChangeTopRow(top);
        RepaintAll();
      }
      break;
    }
    case vk::End:
      if (ctrl) r = LastShownRow();
      else c = LastShownColumn();
      break;
    case vk::Home:
      if (ctrl) r = FirstShownRow();
      else c = 0;
      break;
    case vk::Left:
      if (ctrl) {
        c = 0;
      } else if (const int p = PrevShownColumn(c); p >= 0) {
        c = p;
      } else if (!extend) {
        if (const int pr = PrevShownRow(r); pr >= 0) {
          r = pr;
          c = LastShownColumn();
        }
      }
      break;
    case vk::Up:
      if (ctrl) {
        r = FirstShownRow();
      } else if (const int p = PrevShownRow(r); p >= 0) {
        r = p;
      }
      break;
    default: return;
  }
  // A grid without rows gives -1 for its first and last row, which becomes 0 here.
  r = std::max(r, 0);
  if (extend) ExtendSelection(c, r);
  else SetCurrentCell(c, r);
}

bool TVxDictionaryGrid::EditorLeave(int key, TShiftState shift) {
  // In a multi-line cell Ctrl only says "leave the editor"; the key then moves as it does
  // from a single-line cell (Ctrl+Enter goes to the next row, not to the last).
  if (IsMultiLineRow(row_)) {
    switch (key) {
      case vk::Tab:
      case vk::Return:
      case vk::Prior:
      case vk::Next:
      case vk::Up:
      case vk::Down: shift &= ~ssCtrl; break;
      default: break;
    }
  }
  // A refused text keeps the editor open, and the key then has no effect.
  if (!ValidateEdit()) return false;
  EndEdit();
  // F2 only closes the editor; other keys act on the grid as if it had not been open.
  if (key != vk::F2) GridKeyDown(key, shift);
  return true;
}

// ---- Mouse

TGridMouseResult TVxDictionaryGrid::MouseDown(int col, int row, TShiftState shift, bool doubleClick) {
  if (col < 0 || row < 0) return TGridMouseResult::None;
  const bool onCurrent = col == col_ && row == row_;
  // A click on the cell that is already current opens the editor just as a double click does.
  if (doubleClick || onCurrent) {
    if (!ValidateEdit()) return TGridMouseResult::None;
    // In translate-only mode a native cell gives a message instead of an editor. The typed text
    // has been validated by then, but its editor stays open.
    if (TranslateOnly && col == 0) {
      if (OnStatusMessage) OnStatusMessage(TranslateText(TranslateOnlyText()));
      return TGridMouseResult::None;
    }
    EndEdit();
    // This can remove an empty row and shift the target. OpenEditor goes by the current cell, so
    // it still opens the right one.
    if (!onCurrent) SetCurrentCell(col, row);
    return OpenEditor(true) ? TGridMouseResult::EditAtPoint : TGridMouseResult::None;
  }
  if (!ValidateEdit()) return TGridMouseResult::None;
  EndEdit();
  dragging_ = true;
  if (shift & ssShift) ExtendSelection(col, row);
  else SetCurrentCell(col, row);
  return TGridMouseResult::Dragging;
}

void TVxDictionaryGrid::SetAutoScroll(bool running, bool down) {
  // The direction is taken over even while the timer runs on. The callback comes only on a change
  // between running and stopped, so repeated mouse moves do not restart the timer.
  autoScrollDown_ = down;
  if (running == autoScrolling_) return;
  autoScrolling_ = running;
  if (OnAutoScrollTimer) OnAutoScrollTimer(running);
}

void TVxDictionaryGrid::MouseMoveTo(int col, int row) {
  if (!dragging_) return;
  if (row < 0 || row >= RowCount()) return;
  // The pointer is back over a row, so it steers the selection itself again.
  SetAutoScroll(false, autoScrollDown_);
  if (col < 0) col = selCol_;
  if (col != selCol_ || row != selRow_) ExtendSelection(col, row);
}

void TVxDictionaryGrid::MouseMoveOutside(int col, bool down) {
  if (!dragging_) return;
  SetAutoScroll(true, down);
  // Outside the rows only the column follows the pointer; the row advances with each
  // AutoScrollTick.
  if (col >= 0 && col != selCol_) {
    selCol_ = col;
    RepaintAll();
  }
}

void TVxDictionaryGrid::MouseUp() {
  dragging_ = false;
  SetAutoScroll(false, autoScrollDown_);
}

void TVxDictionaryGrid::AutoScrollTick() {
  if (!autoScrolling_) return;
  const int row = autoScrollDown_ ? NextShownRow(selRow_) : PrevShownRow(selRow_);
  // At the first or last shown row nothing moves any more, but the timer goes on until the pointer
  // comes back or the button is released.
  if (row < 0) return;
  selRow_ = row;
  const int top = autoScrollDown_ ? NextShownRow(topRow_) : PrevShownRow(topRow_);
  // The view moves one row along with the selection. ScrollIntoView then corrects it if the
  // selected row is still out of view.
  if (top >= 0) topRow_ = std::min(ClampTopRow(top), MaxTopRow());
  ScrollIntoView(selRow_);
  if (OnScrollBarChange) OnScrollBarChange();
  if (OnTopRowChange) OnTopRowChange();
  RepaintAll();
}

// ---- Search

WideString WithoutAccelerators(std::u16string_view text) {
  // "Save && &Close" becomes "Save & Close". A single ampersand at the end of the text is dropped
  // too.
  WideString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      // "&&" stands for one ampersand; a single one marks the next letter.
      if (i + 1 < text.size() && text[i + 1] == u'&') out += u'&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

bool TVxDictionaryGrid::FindText(std::u16string_view text, bool afterCurrent, int range, bool matchCase,
                                 bool wholeCell, bool ignoreAccelerators) {
  if (!HasCurrentCell() || RowCount() == 0 || LanguageCount() == 0) return false;
  int startRow = std::clamp(row_, 0, RowCount() - 1);
  if (afterCurrent) {
    // When no shown row follows, the search begins at the current row again instead of finding
    // nothing.
    if (const int next = NextShownRow(startRow); next >= 0) startRow = next;
  }
  if (!IsRowShown(startRow)) startRow = NextShownRow(startRow);
  const WideString lowered = matchCase ? WideString() : AsciiLowered(text);
  // Takes the cell by value because the accelerator marks are removed from this copy before the
  // comparison. The search text is used as it was given.
  auto matches = [&](WideString cell) {
    if (ignoreAccelerators) cell = WithoutAccelerators(cell);
    if (wholeCell) return matchCase ? cell == text : AsciiEqualNoCase(cell, text);
    if (matchCase) return cell.find(text) != WideString::npos;
    return AsciiLowered(cell).find(lowered) != WideString::npos;
  };
  // Range 1 starts at the native column; the others start at the current one.
  int col = range == 1 ? 0 : col_;
  bool first = true;
  while (col >= 0 && col < LanguageCount()) {
    // Only the first column is searched from the start row; the columns after it are searched from
    // their first shown row. Rows above the start in the first column are not looked at, as the
    // search does not wrap.
    int r = first ? startRow : (wholeCell ? FirstShownRow() : (IsRowShown(0) ? 0 : NextShownRow(0)));
    for (; r >= 0 && r < RowCount(); r = NextShownRow(r)) {
      if (matches(GetCellWide(col, r))) {
        // Must come before the move, since ending the edit writes to the current cell.
        EndEdit();
        SetCurrentCell(col, r);
        return true;
      }
    }
    // Only the current language stays in its column; the native range goes on to the right.
    if (range == 2) break;
    col = NextShownColumn(col);
    first = false;
  }
  return false;
}

// ---- Undo

bool TVxDictionaryGrid::CanUndo() const { return !undo_.Empty() || (editing_ && editor_ && editor_->CanUndo()); }

bool TVxDictionaryGrid::CanRedo() const {
  if (editing_) return editor_ && editor_->CanRedo();
  return !redo_.Empty();
}

void TVxDictionaryGrid::Undo() {
  if (!CanUndo()) return;
  // While the editor is open, Undo belongs to it alone; the steps of the grid wait until the edit
  // has ended.
  if (editing_) {
    if (editor_ && editor_->CanUndo()) editor_->Undo();
    return;
  }
  Step(undo_, redo_);
}

void TVxDictionaryGrid::Redo() {
  if (!CanRedo()) return;
  if (editing_) {
    if (editor_) editor_->Redo();
    return;
  }
  // The same walk with the stacks exchanged: the text a redo replaces goes back to undo_.
  Step(redo_, undo_);
}

void TVxDictionaryGrid::ClearUndo() {
  undo_.Clear();
  redo_.Clear();
}

void TVxDictionaryGrid::Step(TVxObjectStack<TAction>& from, TVxObjectStack<TAction>& to) {
  // The steps are carried out with the normal cell setters, which would otherwise record new steps
  // and clear the redo stack. Text changes put a counterpart on the other stack; inserted and
  // deleted rows put none.
  RecordUndo = false;
  std::unique_ptr<TAction> action = from.Pop();
  // Puts the change's text back; the counterpart holds the text it replaced.
  auto apply = [&](const TChangeAction& change) -> std::unique_ptr<TChangeAction> {
    const int col = change.Col, row = change.Row;
    // A change whose cell no longer exists is dropped without a counterpart.
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColumnsForRow()) return nullptr;
    auto counterpart = table_->Unicode()
                           ? std::make_unique<TChangeAction>(col, row, table_->WideRow(row).Strings(col))
                           : std::make_unique<TChangeAction>(col, row, table_->AnsiRow(row).Strings(col));
    // An action recorded before a switch of the table's kind converts.
    if (change.Wide) SetCellWide(col, row, change.WideText);
    else if (table_->Unicode()) SetCellWide(col, row, cp::ToWide(change.Text, CodePageOf(col)));
    else SetCell(col, row, change.Text);
    return counterpart;
  };
  try {
    if (auto* change = dynamic_cast<TChangeAction*>(action.get())) {
      if (auto counterpart = apply(*change)) {
        to.Push(std::move(counterpart));
        SetCurrentCell(change->Col, change->Row);
      }
    } else if (auto* group = dynamic_cast<TGroupAction*>(action.get())) {
      // Backwards, so that a cell changed twice ends with its first text.
      auto reverse = std::make_unique<TGroupAction>();
      // A cell that went from "a" to "b" to "c" has "a" and "b" recorded, so putting back "b" and
      // then "a" ends right. The counterparts come out as "c" and "b", and the same backward walk
      // restores "c" on Redo.
      for (auto it = group->Changes.rbegin(); it != group->Changes.rend(); ++it)
        if (auto counterpart = apply(**it)) reverse->Changes.push_back(std::move(counterpart));
      if (!group->Changes.empty()) SetCurrentCell(group->Changes.front()->Col, group->Changes.front()->Row);
      if (!reverse->Changes.empty()) to.Push(std::move(reverse));
    } else if (dynamic_cast<TInsertAction*>(action.get())) {
      if (action->Row >= 0 && action->Row < RowCount()) {
        // DeleteRow works on the current row, so the cursor goes there first. False keeps an empty
        // row that is being left, because its removal could shift the index.
        MoveCurrent(0, action->Row, false);
        DeleteRow();
      }
    } else if (auto* deletion = dynamic_cast<TDeleteAction*>(action.get())) {
      // An index equal to the row count is allowed, so a row deleted at the end returns to the
      // end.
      const int row = std::clamp(deletion->Row, 0, RowCount());
      InsertEmptyRow(row);
      MoveCurrent(0, row, false);
      if (OnChange) OnChange(-1, row);
      const TStringTable& texts = *deletion->Texts;
      if (texts.RowCount() > 0) {
        // Texts for columns that no longer exist are left out, and columns added since the
        // deletion stay blank.
        const int count = std::min(texts.ColumnCount(), ColumnsForRow());
        for (int c = 0; c < count; ++c) {
          if (texts.Unicode()) SetCellWide(c, row, texts.WideRow(0).Strings(c));
          else if (table_->Unicode()) SetCellWide(c, row, cp::ToWide(texts.AnsiRow(0).Strings(c), CodePageOf(c)));
          else SetCell(c, row, texts.AnsiRow(0).Strings(c));
        }
      }
      RepaintAll();
    }
  } catch (...) {
    // Recording has to come back after an error too, or later edits could not be undone.
    RecordUndo = true;
    throw;
  }
  RecordUndo = true;
}

}  // namespace pd
