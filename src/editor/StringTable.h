#pragma once
// The in-memory dictionary: rows of strings, one per language column (column 0 native),
// all rows of one kind, 8-bit or UTF-16. Each row owns its row information.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "editor/RowInfo.h"
#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "model/Context.h"
#include "platform/Strings.h"

namespace pd {

// Bits of ContextFlags: which context parts belong to a row's key.
inline constexpr int cfContext1 = 1;
inline constexpr int cfContext2 = 2;

class TStringTable {
 public:
  TStringTable();
  virtual ~TStringTable();
  TStringTable(const TStringTable&) = delete;
  TStringTable& operator=(const TStringTable&) = delete;

  // Frees the rows; Unicode false, ContextFlags 0.
  virtual void Clear();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The strings of row 0; 0 for an empty table.
  int ColumnCount() const;

  bool Unicode() const { return unicode_; }
  // Only on an empty table: EVxInvalidParameter otherwise.
  void SetUnicode(bool unicode);
  int ContextFlags() const { return contextFlags_; }
  void SetContextFlags(int flags);
  // True for a new table, false after an addition or insertion, true after sorting.
  bool Sorted() const { return sorted_; }

  TRowInfo& RowInfo(int row);
  const TRowInfo& RowInfo(int row) const;
  const TVxContext& Context(int row) const { return RowInfo(row).Context(); }

  // The row lists; asking for the other kind than the table holds is EVxInvalidParameter.
  TVxStringList& AnsiRow(int row);
  const TVxStringList& AnsiRow(int row) const;
  TVxWideStringList& WideRow(int row);
  const TVxWideStringList& WideRow(int row) const;
  // Replaces a row (the old one is freed), with the checks of adding.
  void SetAnsiRow(int row, std::unique_ptr<TVxStringList> list);
  void SetWideRow(int row, std::unique_ptr<TVxWideStringList> list);
  // Takes a row out of the table without freeing it.
  std::unique_ptr<TVxCustomStringList> ExtractRow(int row);

  // Cells as 8-bit text in a code page (0: the system's) or as UTF-16; a table of the
  // other kind converts with the code page.
  AnsiString AnsiCell(int column, int row, int codePage = 0) const;
  WideString WideCell(int column, int row, int codePage = 0) const;
  void SetAnsiCell(int column, int row, std::string_view text, int codePage = 0);
  void SetWideCell(int column, int row, std::u16string_view text, int codePage = 0);
  TCellObject CellObject(int column, int row) const;
  void SetCellObject(int column, int row, TCellObject object);

  // A row needs at least ColumnCount strings (one at least); an empty table takes the
  // kind of its first row. A row without row information gets a new one. The index of
  // the added row.
  int AddAnsiRow(std::unique_ptr<TVxStringList> list);
  int AddWideRow(std::unique_ptr<TVxWideStringList> list);
  void InsertAnsiRow(int index, std::unique_ptr<TVxStringList> list);
  void InsertWideRow(int index, std::unique_ptr<TVxWideStringList> list);
  void DeleteRow(int row);

  // The native string followed by the context parts that KeyFlags selects, no separator.
  // A UTF-16 table converts its 8-bit context parts from the system code page.
  AnsiString Key(int row) const;
  WideString WideKey(int row) const;
  // The context parts the keys include.
  virtual int KeyFlags() const { return contextFlags_; }

  // Clears every row's unused flag and its locations.
  void ResetScanMarks();

 protected:
  const TVxCustomStringList& RowList(int row) const { return *rows_[CheckRow(row)]; }
  std::vector<std::unique_ptr<TVxCustomStringList>>& Rows() { return rows_; }
  const std::vector<std::unique_ptr<TVxCustomStringList>>& Rows() const { return rows_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }
  // Counts every change that can move a key: cells of column 0, contexts, rows added,
  // removed or replaced, and what the derived table adds.
  std::uint64_t KeyWrites() const { return *keyWrites_; }
  void CountKeyWrite() const { ++*keyWrites_; }
  // The share of KeyWrites that were rows added at the end.
  std::uint64_t AppendWrites() const { return appendWrites_; }

 private:
  std::size_t CheckRow(int row) const;
  void CheckAnsi(const TVxStringList* list) const;
  void CheckWide(const TVxWideStringList* list) const;
  void CheckCount(const TVxCustomStringList& list) const;
  void CheckReplacement(const TVxCustomStringList& list) const;
  void Adopt(TVxCustomStringList& list);
  void Release(TVxCustomStringList& list);
  void Place(int index, std::unique_ptr<TVxCustomStringList> list, bool replace);

  std::vector<std::unique_ptr<TVxCustomStringList>> rows_;
  // On the heap, so that the rows' pointers to it stay valid.
  std::unique_ptr<std::uint64_t> keyWrites_;
  std::uint64_t appendWrites_ = 0;
  bool unicode_ = false;
  int contextFlags_ = 0;
  bool sorted_ = true;
};

}  // namespace pd
