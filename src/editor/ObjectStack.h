#pragma once
// A last-in first-out list that owns its objects; clearing or destroying it releases them.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace pd {

template <class T>
class TVxObjectStack {
 public:
  void Push(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
  // The top, taken off the stack; null when empty.
  std::unique_ptr<T> Pop() {
    if (items_.empty()) return nullptr;
    std::unique_ptr<T> top = std::move(items_.back());
    items_.pop_back();
    return top;
  }
  // Pops and releases the top.
  void Discard() {
    if (!items_.empty()) items_.pop_back();
  }
  // The top, left on the stack; null when empty.
  T* Peek() const { return items_.empty() ? nullptr : items_.back().get(); }
  // From the bottom (0) up.
  T* At(std::size_t index) const { return items_.at(index).get(); }
  void Clear() { items_.clear(); }
  bool Empty() const { return items_.empty(); }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace pd
