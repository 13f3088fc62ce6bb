/*
 * Holds the dictionary's rows and keeps a running count of the writes that can change a row's key.
 * Each list that enters passes a check of its length and kind and then Place, which sets the
 * table's kind from the first row and has Adopt link the list to the shared counter. Lists that
 * leave are unlinked by Release. Cell access branches on the table's kind and converts through a
 * code page when the caller wants the other one. Key and WideKey build the same key in either
 * width, each handing over to the other when the table is of the other kind.
 */
#include "editor/StringTable.h"

#include <string>

#include "model/Exceptions.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace cp = platform::CodePage;

TStringTable::TStringTable() : keyWrites_(std::make_unique<std::uint64_t>(0)) {}

// Members are destroyed in reverse order of declaration, so the counter goes before the rows.
// Unlinking them first keeps any row from holding a pointer to a freed counter.
TStringTable::~TStringTable() {
  for (auto& row : rows_) Release(*row);
}

void TStringTable::Clear() {
  for (auto& row : rows_) Release(*row);
  rows_.clear();
  rows_.shrink_to_fit();
  unicode_ = false;
  contextFlags_ = 0;
  sorted_ = true;
  // The counter moves on instead of going back to zero, so a key count remembered from before the
  // clearing cannot match again by starting over.
  CountKeyWrite();
}

int TStringTable::ColumnCount() const { return rows_.empty() ? 0 : rows_.front()->Count(); }

void TStringTable::SetUnicode(bool unicode) {
  // Setting the value the table already has is accepted even when there are rows; only a real
  // change needs an empty table.
  if (unicode == unicode_) return;
  if (!rows_.empty()) throw EVxInvalidParameter("Can not set unicode flag of the none empty table");
  unicode_ = unicode;
  CountKeyWrite();
}

void TStringTable::SetContextFlags(int flags) {
  // Other bits are dropped before the comparison: 7 becomes 3, and 4 becomes 0, which on a new
  // table changes nothing and counts no write.
  flags &= cfContext1 | cfContext2;
  if (flags == contextFlags_) return;
  contextFlags_ = flags;
  CountKeyWrite();
}

std::size_t TStringTable::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) throw ERangeError("Out of string table range");
  return static_cast<std::size_t>(row);
}

// The pointer is used without a test because Adopt gives a row information object to each list
// that arrives without one.
TRowInfo& TStringTable::RowInfo(int row) { return *rows_[CheckRow(row)]->RowInfo(); }
const TRowInfo& TStringTable::RowInfo(int row) const { return *rows_[CheckRow(row)]->RowInfo(); }

TVxStringList& TStringTable::AnsiRow(int row) {
  // The cast is sound because this overload runs on a table that is not const; both checks stay in
  // the const version.
  return const_cast<TVxStringList&>(static_cast<const TStringTable*>(this)->AnsiRow(row));
}

const TVxStringList& TStringTable::AnsiRow(int row) const {
  // The row is checked before the kind, so a bad index gives ERangeError even when the kind is
  // wrong too.
  const std::size_t i = CheckRow(row);
  if (unicode_) throw EVxInvalidParameter("A wide string table has no Ansi string lists");
  return static_cast<const TVxStringList&>(*rows_[i]);
}

TVxWideStringList& TStringTable::WideRow(int row) {
  return const_cast<TVxWideStringList&>(static_cast<const TStringTable*>(this)->WideRow(row));
}

const TVxWideStringList& TStringTable::WideRow(int row) const {
  const std::size_t i = CheckRow(row);
  if (!unicode_) throw EVxInvalidParameter("An Ansi string table has no wide string lists");
  return static_cast<const TVxWideStringList&>(*rows_[i]);
}

// The code page matters only for a UTF-16 table; an 8-bit table returns its bytes as stored, in
// whatever page they are.
AnsiString TStringTable::AnsiCell(int column, int row, int codePage) const {
  if (unicode_) return cp::FromWide(WideRow(row).Strings(column), codePage);
  return AnsiString(AnsiRow(row).Strings(column));
}

WideString TStringTable::WideCell(int column, int row, int codePage) const {
  if (unicode_) return WideString(WideRow(row).Strings(column));
  return cp::ToWide(AnsiRow(row).Strings(column), codePage);
}

void TStringTable::SetAnsiCell(int column, int row, std::string_view text, int codePage) {
  if (unicode_) {
    WideRow(row).Put(column, cp::ToWide(text, codePage));
  } else {
    AnsiRow(row).Put(column, AnsiString(text));
  }
}

void TStringTable::SetWideCell(int column, int row, std::u16string_view text, int codePage) {
  if (unicode_) {
    WideRow(row).Put(column, WideString(text));
  } else {
    AnsiRow(row).Put(column, cp::FromWide(text, codePage));
  }
}

TCellObject TStringTable::CellObject(int column, int row) const {
  if (unicode_) return WideRow(row).Objects(column);
  return AnsiRow(row).Objects(column);
}

void TStringTable::SetCellObject(int column, int row, TCellObject object) {
  if (unicode_) {
    WideRow(row).PutObject(column, object);
  } else {
    AnsiRow(row).PutObject(column, object);
  }
}

// With no rows one string is enough; when row 0 has 4 strings, a new list needs at least 4. A
// longer list passes and is not cut.
void TStringTable::CheckCount(const TVxCustomStringList& list) const {
  // Every row carries a native string, whatever the other rows hold.
  const int needed = std::max(1, ColumnCount());
  if (list.Count() < needed) throw EVxInvalidParameter("Not enough strings in the row");
}

// The only row of a table does not set its own count.
void TStringTable::CheckReplacement(const TVxCustomStringList& list) const {
  // In a table of one row with 5 strings, a replacement with 2 is accepted and ColumnCount becomes
  // 2. With a second row present the same list is refused.
  if (RowCount() > 1) {
    CheckCount(list);
  } else if (list.Count() < 1) {
    throw EVxInvalidParameter("Not enough strings in the row");
  }
}

void TStringTable::CheckAnsi(const TVxStringList* list) const {
  if (!list) throw EVxInvalidParameter("Not enough strings in the row");
  CheckCount(*list);
  // An empty table skips the kind test, since Place is about to take the kind from this list.
  if (unicode_ && !rows_.empty())
    throw EVxInvalidParameter("Can not add an Ansi string list to a wide string table");
}

void TStringTable::CheckWide(const TVxWideStringList* list) const {
  if (!list) throw EVxInvalidParameter("Not enough strings in the row");
  CheckCount(*list);
  if (!unicode_ && !rows_.empty())
    throw EVxInvalidParameter("Can not add a wide string list to an Ansi string table");
}

void TStringTable::Adopt(TVxCustomStringList& list) {
  if (!list.RowInfo()) list.SetRowInfo(std::make_unique<TRowInfo>());
  list.keyWrites_ = keyWrites_.get();
  list.ShrinkToFit();
}

// An extracted list can outlive the table, and its later edits are no longer key changes of this
// table.
void TStringTable::Release(TVxCustomStringList& list) { list.keyWrites_ = nullptr; }

// The callers have checked index, length and kind already; nothing is verified here.
void TStringTable::Place(int index, std::unique_ptr<TVxCustomStringList> list, bool replace) {
  if (rows_.empty()) unicode_ = list->IsWide();
  Adopt(*list);
  if (replace) {
    Release(*rows_[static_cast<std::size_t>(index)]);
    rows_[static_cast<std::size_t>(index)] = std::move(list);
  } else {
    // Compared before the insertion, which raises RowCount. With 3 rows, index 3 is an append,
    // also when it comes from InsertAnsiRow or InsertWideRow, while index 1 is not.
    if (index == RowCount()) ++appendWrites_;
    rows_.insert(rows_.begin() + index, std::move(list));
    sorted_ = false;
  }
  CountKeyWrite();
}

int TStringTable::AddAnsiRow(std::unique_ptr<TVxStringList> list) {
  CheckAnsi(list.get());
  Place(RowCount(), std::move(list), false);
  return RowCount() - 1;
}

int TStringTable::AddWideRow(std::unique_ptr<TVxWideStringList> list) {
  CheckWide(list.get());
  Place(RowCount(), std::move(list), false);
  return RowCount() - 1;
}

void TStringTable::InsertAnsiRow(int index, std::unique_ptr<TVxStringList> list) {
  // An index equal to RowCount is allowed here and appends, which is why CheckRow is not used.
  if (index < 0 || index > RowCount()) throw ERangeError("Out of string table range");
  CheckAnsi(list.get());
  Place(index, std::move(list), false);
}

void TStringTable::InsertWideRow(int index, std::unique_ptr<TVxWideStringList> list) {
  if (index < 0 || index > RowCount()) throw ERangeError("Out of string table range");
  CheckWide(list.get());
  Place(index, std::move(list), false);
}

void TStringTable::SetAnsiRow(int row, std::unique_ptr<TVxStringList> list) {
  CheckRow(row);
  if (!list) throw EVxInvalidParameter("Not enough strings in the row");
  // No exception for an empty table is needed, as CheckRow has just proved that a row exists. Even
  // a table's only row cannot be replaced by one of the other kind.
  if (unicode_) throw EVxInvalidParameter("Can not add an Ansi string list to a wide string table");
  CheckReplacement(*list);
  Place(row, std::move(list), true);
}

void TStringTable::SetWideRow(int row, std::unique_ptr<TVxWideStringList> list) {
  CheckRow(row);
  if (!list) throw EVxInvalidParameter("Not enough strings in the row");
  if (!unicode_) throw EVxInvalidParameter("Can not add a wide string list to an Ansi string table");
  CheckReplacement(*list);
  Place(row, std::move(list), true);
}

std::unique_ptr<TVxCustomStringList> TStringTable::ExtractRow(int row) {
  const std::size_t i = CheckRow(row);
  // The list is moved out first, so that erasing the slot destroys only an empty pointer. The
  // table keeps its kind even when this was the last row; the next list added then sets it anew.
  std::unique_ptr<TVxCustomStringList> list = std::move(rows_[i]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
  Release(*list);
  CountKeyWrite();
  return list;
}

void TStringTable::DeleteRow(int row) { ExtractRow(row).reset(); }

AnsiString TStringTable::Key(int row) const {
  if (unicode_) return cp::FromWide(WideKey(row), platform::CP_ACP);
  const TVxStringList& list = AnsiRow(row);
  AnsiString key = list.Empty() ? AnsiString() : AnsiString(list.Strings(0));
  const TVxContext& context = list.RowInfo()->Context();
  // With both flags set, "Open" with the contexts "Menu" and "File" gives "OpenMenuFile"; with
  // cfContext2 alone it gives "OpenFile". KeyFlags is virtual, so a derived table can select other
  // parts than ContextFlags.
  if (KeyFlags() & cfContext1) key += context.Context1;
  if (KeyFlags() & cfContext2) key += context.Context2;
  return key;
}

WideString TStringTable::WideKey(int row) const {
  // Key does not call back here, because it returns to WideKey only for a UTF-16 table.
  if (!unicode_) return cp::ToWide(Key(row), platform::CP_ACP);
  const TVxWideStringList& list = WideRow(row);
  WideString key = list.Empty() ? WideString() : WideString(list.Strings(0));
  const TVxContext& context = list.RowInfo()->Context();
  // A UTF-16 table keeps its contexts in UTF-8.
  if (KeyFlags() & cfContext1) key += cp::Utf8ToWide(context.Context1);
  if (KeyFlags() & cfContext2) key += cp::Utf8ToWide(context.Context2);
  return key;
}

// No key write is counted, since neither the flag nor the locations are part of a key.
void TStringTable::ResetScanMarks() {
  for (auto& row : rows_) {
    TRowInfo& info = *row->RowInfo();
    info.SetFlag(rfUnused, false);
    info.ClearLocations();
  }
}

}  // namespace pd
