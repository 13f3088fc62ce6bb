#include "editor/BasicStringList.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "platform/CodePage.h"
#include "platform/Collator.h"
#include "platform/Error.h"
#include "platform/Locale.h"

namespace pd {
namespace {

// Sorted lists order as the user's locale does, without regard to case.
const platform::Collator& ListCollator() {
  thread_local std::optional<platform::Collator> collator;
  const platform::LCID lcid = platform::Locale::Resolve(platform::LOCALE_USER_DEFAULT);
  if (!collator || collator->Lcid() != lcid) collator.emplace(lcid, /*caseSensitive=*/false);
  return *collator;
}

}  // namespace

template <class S>
TVxBasicStringList<S>::TVxBasicStringList(std::initializer_list<View> strings) {
  items_.reserve(strings.size());
  for (const View s : strings) items_.push_back({S(s), 0});
}

template <class S>
bool TVxBasicStringList<S>::IsWide() const {
  return std::is_same_v<S, WideString>;
}

template <class S>
std::size_t TVxBasicStringList<S>::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw ERangeError("Out of string list range");
  return static_cast<std::size_t>(index);
}

template <class S>
void TVxBasicStringList<S>::SetCapacity(int capacity) {
  if (capacity < Count()) throw ERangeError("Out of string list range");
  if (capacity > Capacity()) {
    items_.reserve(static_cast<std::size_t>(capacity));
  } else if (capacity < Capacity()) {
    std::vector<Item> fitted;
    fitted.reserve(static_cast<std::size_t>(capacity));
    std::move(items_.begin(), items_.end(), std::back_inserter(fitted));
    items_.swap(fitted);
  }
}

// Rows have a handful of columns, so small steps keep them tight; longer lists grow
// geometrically so that filling one stays linear.
template <class S>
void TVxBasicStringList<S>::Grow() {
  const std::size_t capacity = items_.capacity();
  if (items_.size() < capacity) return;
  std::size_t delta;
  if (capacity < 5) {
    delta = 4;
  } else if (capacity < 9) {
    delta = 8;
  } else if (capacity < 64) {
    delta = 16;
  } else {
    delta = capacity / 2;
  }
  items_.reserve(capacity + delta);
}

template <class S>
int TVxBasicStringList<S>::CompareItems(const S& a, const S& b) const {
  if constexpr (std::is_same_v<S, WideString>) {
    return ListCollator().Compare(std::u16string_view(a), std::u16string_view(b));
  } else {
    return ListCollator().Compare(std::string_view(a), std::string_view(b), platform::CP_ACP);
  }
}

template <class S>
void TVxBasicStringList<S>::Put(int index, S value) {
  const std::size_t i = CheckIndex(index);
  items_[i].text = std::move(value);
  if (sorted_) {
    Sort();
  } else if (i == 0) {
    KeyChanged();
  }
}

template <class S>
int TVxBasicStringList<S>::Add(S value, TCellObject object) {
  if (!sorted_) {
    Grow();
    items_.push_back({std::move(value), object});
    if (items_.size() == 1) KeyChanged();
    return Count() - 1;
  }
  // After the equal ones, as a resort of the appended item would place it.
  const auto at = std::upper_bound(items_.begin(), items_.end(), value,
                                   [this](const S& v, const Item& item) { return CompareItems(v, item.text) < 0; });
  const auto index = static_cast<int>(at - items_.begin());
  Grow();
  items_.insert(items_.begin() + index, Item{std::move(value), object});
  if (index == 0) KeyChanged();
  return index;
}

template <class S>
void TVxBasicStringList<S>::Insert(int index, S value, TCellObject object) {
  if (index < 0 || index > Count()) throw ERangeError("Out of string list range");
  if (sorted_) {
    Add(std::move(value), object);
    return;
  }
  Grow();
  items_.insert(items_.begin() + index, Item{std::move(value), object});
  if (index == 0) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Delete(int index) {
  const std::size_t i = CheckIndex(index);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  if (i == 0) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Exchange(int index1, int index2) {
  const std::size_t a = CheckIndex(index1), b = CheckIndex(index2);
  std::swap(items_[a], items_[b]);
  if (a != b && (a == 0 || b == 0)) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Clear() {
  const bool had = !items_.empty();
  items_.clear();
  items_.shrink_to_fit();
  if (had) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Assign(const TVxBasicStringList& source) {
  if (&source == this) return;
  items_ = source.items_;
  if (sorted_) Sort();
  KeyChanged();
}

template <class S>
int TVxBasicStringList<S>::IndexOf(View value) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].text == value) return static_cast<int>(i);
  return -1;
}

template <class S>
void TVxBasicStringList<S>::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (sorted_) Sort();
}

template <class S>
void TVxBasicStringList<S>::Sort() {
  if (items_.size() < 2) return;
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareItems(a.text, b.text) < 0; });
  KeyChanged();
}

template class TVxBasicStringList<AnsiString>;
template class TVxBasicStringList<WideString>;

}  // namespace pd
