#pragma once
// A list of strings with an object slot per item, for both string kinds. An index outside
// the list raises ERangeError "Out of string list range". A sorted list (case-insensitive,
// in the user's locale) keeps its order on every addition.
#include <initializer_list>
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
  using View = std::basic_string_view<typename S::value_type>;

  TVxBasicStringList() = default;
  TVxBasicStringList(std::initializer_list<View> strings);

  bool IsWide() const override;
  int Count() const override { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  int Capacity() const { return static_cast<int>(items_.capacity()); }
  void SetCapacity(int capacity);

  const S& Strings(int index) const { return items_[CheckIndex(index)].text; }
  void Put(int index, S value);
  TCellObject Objects(int index) const { return items_[CheckIndex(index)].object; }
  void PutObject(int index, TCellObject object) { items_[CheckIndex(index)].object = object; }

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
  struct Item {
    S text;
    TCellObject object = 0;
  };

  std::size_t CheckIndex(int index) const;
  void Grow();
  int CompareItems(const S& a, const S& b) const;

  std::vector<Item> items_;
  bool sorted_ = false;
};

extern template class TVxBasicStringList<AnsiString>;
extern template class TVxBasicStringList<WideString>;

}  // namespace pd
