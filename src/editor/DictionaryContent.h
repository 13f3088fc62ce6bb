#pragma once
// The dictionary of the open project as the storages load and save it: the language
// columns (native first), the rows and the project's locale list.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/TranslationTable.h"
#include "model/Language.h"
#include "model/Locale.h"

namespace pd {

// The rows are owned by the content while it travels from a storage to the window, and
// borrowed from the grid when they are saved.
struct TTableOwnership {
  bool Owned = true;
  void operator()(TTranslationTable* table) const {
    if (Owned) delete table;
  }
};
using TTablePtr = std::unique_ptr<TTranslationTable, TTableOwnership>;
inline TTablePtr NewTable() { return TTablePtr(new TTranslationTable, TTableOwnership{true}); }
inline TTablePtr BorrowTable(TTranslationTable& table) { return TTablePtr(&table, TTableOwnership{false}); }
// The rows for their next owner; null for borrowed rows, which stay where they are.
inline std::unique_ptr<TTranslationTable> ReleaseTable(TTablePtr& table) {
  if (!table || !table.get_deleter().Owned) return nullptr;
  return std::unique_ptr<TTranslationTable>(table.release());
}

// Where the rows of a dictionary lie in its files, so that the map file finds its rows
// again. A save tells the table rows in the order a load gives them back (each once, rows
// with no text left out), where a load meets a row a second time (file group and position
// in that group's files), which context parts the files keep, and a stamp of the bytes
// written. A load tells the place each table row came from and the stamp of what it read.
struct TStorageLayout {
  bool Known = false;  // the storage keeps this account
  std::uint64_t Stamp = 0;
  std::vector<int> Rows;
  std::vector<std::pair<int, int>> Repeats;
  int ContextMask = 3;
  std::vector<std::pair<int, int>> Origins;
};

struct TDictionaryContent {
  std::vector<TVxLanguage> Languages;
  TTablePtr Table = NewTable();
  std::vector<TVxLocale> Locales;
  // The storage was of an older form and was converted while loading.
  bool Converted = false;
  // What the load found out about the files (TStorageLayout).
  TStorageLayout Layout;

  // The grid's context mode: bit 0 the first context part, bit 1 the second.
  int ContextMode() const { return Table->ContextFlags(); }
  void SetContextMode(int mode) {
    Table->SetContextFlags(mode);
    Table->SetUseContext(mode != 0);
  }
};

}  // namespace pd
