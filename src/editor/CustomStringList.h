#pragma once
// What the two row list kinds share: the row's information (the object of item 0, owned
// by the row) and the sort keys a translation table caches for the row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/RowInfo.h"

namespace pd {

// The object slot of an item. Slots of the columns above 0 hold the grid's per-cell
// values; the list stores them and frees nothing.
using TCellObject = std::intptr_t;

class TVxCustomStringList {
 public:
  TVxCustomStringList() = default;
  virtual ~TVxCustomStringList();
  TVxCustomStringList(const TVxCustomStringList&) = delete;
  TVxCustomStringList& operator=(const TVxCustomStringList&) = delete;

  virtual bool IsWide() const = 0;
  virtual int Count() const = 0;

  // The object of item 0. A row inside a table always has one: taking it away leaves a
  // new, empty one.
  TRowInfo* RowInfo() const { return rowInfo_.get(); }
  void SetRowInfo(std::unique_ptr<TRowInfo> info);
  std::unique_ptr<TRowInfo> ReleaseRowInfo();
  // Trades row information with a row of another table that this one was rebuilt from:
  // their native texts and contexts are the same, so this row's key stays; the other's
  // counts as changed.
  void SwapRowInfo(TVxCustomStringList& other) noexcept;

 protected:
  // Item 0 or the context changed: every cached key of the row is void.
  void KeyChanged();
  // A row of a table keeps no spare room.
  bool InTable() const { return keyWrites_ != nullptr; }
  // The objects of the strings, null while no string has one.
  std::vector<TCellObject>* CellObjects() const { return extra_ && extra_->hasObjects ? &extra_->objects : nullptr; }
  // Made with count null objects.
  std::vector<TCellObject>& MakeCellObjects(std::size_t count) const;
  void DropCellObjects();

 private:
  // Gives back the room kept for growing; the table calls it on the rows it takes.
  virtual void ShrinkToFit() {}

  friend class TRowInfo;
  friend class TStringTable;
  friend class TTranslationTable;

  // The collation key of the native string, made and read by the translation table
  // that holds the row. It is valid only for the table state (epoch) it was made in, and
  // KeyChanged drops it. With it the objects of the strings: only rows that have either
  // carry this, as a table holds millions of rows.
  struct TExtra {
    std::string native;
    std::uint64_t epoch = 0;
    bool hasNative = false;
    bool hasObjects = false;
    std::vector<TCellObject> objects;  // one per string when hasObjects
  };
  TExtra& Extra() const {
    if (!extra_) extra_ = std::make_unique<TExtra>();
    return *extra_;
  }

  std::unique_ptr<TRowInfo> rowInfo_;
  mutable std::unique_ptr<TExtra> extra_;
  // The holding table's count of key changes, null outside a table.
  std::uint64_t* keyWrites_ = nullptr;
};

}  // namespace pd
