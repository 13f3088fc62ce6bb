/*
 * Keeps a row's information and the pointer from it back to the row in step, and voids the cached
 * sort key whenever the information is replaced.
 */
#include "editor/CustomStringList.h"

namespace pd {

TVxCustomStringList::~TVxCustomStringList() {
  if (rowInfo_) rowInfo_->owner_ = nullptr;
}

void TVxCustomStringList::SetRowInfo(std::unique_ptr<TRowInfo> info) {
  if (rowInfo_) rowInfo_->owner_ = nullptr;
  // A row of a table always has its information.
  if (!info && keyWrites_) info = std::make_unique<TRowInfo>();
  rowInfo_ = std::move(info);
  if (rowInfo_) rowInfo_->owner_ = this;
  KeyChanged();
}

std::unique_ptr<TRowInfo> TVxCustomStringList::ReleaseRowInfo() {
  std::unique_ptr<TRowInfo> info = std::move(rowInfo_);
  if (info) info->owner_ = nullptr;
  // rowInfo_ is empty by now; this call gives a row inside a table fresh information and voids its
  // key.
  SetRowInfo(nullptr);
  return info;
}

void TVxCustomStringList::SwapRowInfo(TVxCustomStringList& other) noexcept {
  rowInfo_.swap(other.rowInfo_);
  if (rowInfo_) rowInfo_->owner_ = this;
  if (other.rowInfo_) other.rowInfo_->owner_ = &other;
  other.KeyChanged();
}

std::vector<TCellObject>& TVxCustomStringList::MakeCellObjects(std::size_t count) const {
  TExtra& e = Extra();
  e.objects.assign(count, 0);
  e.hasObjects = true;
  return e.objects;
}

void TVxCustomStringList::DropCellObjects() {
  if (!extra_) return;
  extra_->objects = {};
  extra_->hasObjects = false;
}

void TVxCustomStringList::KeyChanged() {
  // The text of the old key stays in place; only the mark that makes it count is cleared.
  if (extra_) extra_->hasNative = false;
  if (keyWrites_) ++*keyWrites_;
}

}  // namespace pd
