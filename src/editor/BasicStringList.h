#pragma once
// A list of strings with an object slot per item, for both string kinds. An index outside
// the list raises ERangeError "Out of string list range". A sorted list (case-insensitive,
// in the user's locale) keeps its order on every addition.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CustomStringList.h"
#include "platform/Strings.h"

namespace pd {

template <class S>
class TVxBasicStringList : public TVxCustomStringList {
 public:
  using String = S;
  using Unit = typename S::value_type;
  using View = std::basic_string_view<Unit>;
  // A string of the list: a view that turns into a string wherever one is asked for.
  // Valid until the list changes.
  class Ref : public View {
   public:
    Ref() = default;
    Ref(View view) : View(view) {}  // NOLINT: a view is what it is
    operator S() const { return S(this->data(), this->size()); }  // NOLINT
  };

  TVxBasicStringList() = default;
  TVxBasicStringList(std::initializer_list<View> strings);
  ~TVxBasicStringList() override;

  bool IsWide() const override;
  int Count() const override { return static_cast<int>(count_); }
  bool Empty() const { return count_ == 0; }

  int Capacity() const { return static_cast<int>(slots_); }
  void SetCapacity(int capacity);

  Ref Strings(int index) const {
    const std::size_t i = CheckIndex(index);
    return View(Units() + Begin(i), Ends()[i] - Begin(i));
  }
  void Put(int index, S value);
  // The same from a view, without a string of its own: the view must not point into
  // this list (a fill of many cells writes them from one reused buffer).
  void PutView(int index, View value);
  TCellObject Objects(int index) const;
  void PutObject(int index, TCellObject object);

  // The index the string went to.
  int Add(S value, TCellObject object = 0);
  void Insert(int index, S value, TCellObject object = 0);
  void Delete(int index);
  void Exchange(int index1, int index2);
  void Clear();
  // Strings and objects; the row information stays.
  void Assign(const TVxBasicStringList& source);

  // Exact match of the code units; -1 when absent.
  int IndexOf(View value) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void Sort();

 private:
  // The strings live in one block: the end offset of each string (one slot per string of
  // the capacity), then their code units back to back. Rows are small and read far more
  // often than written, so a change rebuilds or shifts the block.
  std::size_t CheckIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= count_) ThrowRange();
    return static_cast<std::size_t>(index);
  }
  [[noreturn]] static void ThrowRange();
  std::uint32_t* Ends() const { return block_.get(); }
  Unit* Units() const { return reinterpret_cast<Unit*>(block_.get() + slots_); }
  std::size_t Begin(std::size_t i) const { return i == 0 ? 0 : block_[i - 1]; }
  std::size_t Total() const { return count_ == 0 ? 0 : block_[count_ - 1]; }
  void Splice(std::size_t index, std::size_t remove, const View* insert, std::size_t count);
  void Reallocate(std::size_t slots, std::size_t room);
  void ShrinkToFit() override;
  void InsertObject(std::size_t index, TCellObject object);
  int CompareItems(View a, View b) const;

  // The objects of the strings are kept by the base (CellObjects), null while every
  // object is 0, as in most rows.
  std::unique_ptr<std::uint32_t[]> block_;
  std::uint32_t count_ = 0;
  std::uint32_t slots_ = 0;
  std::uint32_t room_ = 0;  // code units the block holds
  bool sorted_ = false;
};

extern template class TVxBasicStringList<AnsiString>;
extern template class TVxBasicStringList<WideString>;

}  // namespace pd
