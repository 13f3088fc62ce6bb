/*
 * Keeps a list of strings in one memory block, the end offsets first and the code units back to
 * back after them. Adding, replacing, deleting and sorting text all go through Splice, which
 * exchanges a run of strings for another and shifts what follows. Objects are held apart from the
 * text, so a method that inserts, deletes or reorders strings must change them in step. Splice
 * moves text before it copies the new strings in, so the views given to it must point outside the
 * list.
 */
#include "editor/BasicStringList.h"

#include <algorithm>
#include <cstring>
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
  // One collator per thread, so no lock is needed. It is rebuilt when the user's locale resolves
  // to another id, which ends the life of a reference returned earlier on that thread.
  thread_local std::optional<platform::Collator> collator;
  const platform::LCID lcid = platform::Locale::Resolve(platform::LOCALE_USER_DEFAULT);
  if (!collator || collator->Lcid() != lcid) collator.emplace(lcid, /*caseSensitive=*/false);
  return *collator;
}

}  // namespace

template <class S>
TVxBasicStringList<S>::TVxBasicStringList(std::initializer_list<View> strings) {
  Splice(0, 0, strings.begin(), strings.size());
}

template <class S>
TVxBasicStringList<S>::~TVxBasicStringList() = default;

template <class S>
bool TVxBasicStringList<S>::IsWide() const {
  return std::is_same_v<S, WideString>;
}

template <class S>
void TVxBasicStringList<S>::ThrowRange() {
  throw ERangeError("Out of string list range");
}

// Moves the list to a block of exactly this size. The caller must pass slots of at least count_
// and room of at least Total(), as nothing is checked here. Units() finds the text through slots_,
// so slots_ may change only after the old text is copied.
template <class S>
void TVxBasicStringList<S>::Reallocate(std::size_t slots, std::size_t room) {
  // Offsets take one word each and the text is rounded up to whole words: 4 slots and 5 two-byte
  // units need 4 + (10 + 3) / 4 = 7 words.
  const std::size_t words = slots + (room * sizeof(Unit) + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
  std::unique_ptr<std::uint32_t[]> block(words == 0 ? nullptr : new std::uint32_t[words]);
  if (count_ > 0) {
    std::memcpy(block.get(), Ends(), count_ * sizeof(std::uint32_t));
    std::memcpy(reinterpret_cast<Unit*>(block.get() + slots), Units(), Total() * sizeof(Unit));
  }
  block_ = std::move(block);
  slots_ = static_cast<std::uint32_t>(slots);
  room_ = static_cast<std::uint32_t>(room);
}

// Rows have a handful of columns, so small steps keep them tight; longer lists grow
// geometrically so that filling one stays linear.
template <class S>
void TVxBasicStringList<S>::Splice(std::size_t index, std::size_t remove, const View* insert, std::size_t count) {
  // The caller keeps index + remove within count_. For "ab", "", "cde" the ends are 2, 2, 5;
  // replacing string 1 by "xy" gives start 2, removed 0, inserted 2 and tail 3, and the ends
  // become 2, 4, 7.
  const std::size_t start = Begin(index);
  const std::size_t removed = (remove == 0 ? start : Ends()[index + remove - 1]) - start;
  std::size_t inserted = 0;
  for (std::size_t k = 0; k < count; ++k) inserted += insert[k].size();
  const std::size_t newCount = count_ - remove + count;
  const std::size_t total = Total() - removed + inserted;
  // Checked before anything changes: an end offset must fit 32 bits, and the count must fit the
  // int that Count() returns.
  if (total > UINT32_MAX || newCount > UINT32_MAX / 2) throw ERangeError("Out of string list range");
  const std::size_t tail = Total() - start - removed;

  // Capacity steps from 0 through 4, 8, 16, 32, 48 and 64, then by half: 96, 144 and so on.
  std::size_t slots = slots_;
  while (newCount > slots) {
    if (slots < 5) slots += 4;
    else if (slots < 9) slots += 8;
    else if (slots < 64) slots += 16;
    else slots += slots / 2;
  }
  // Outside a table the text room grows by half at least: room 10 with a total of 11 becomes 15,
  // with a total of 20 it becomes 20. In a table it is the exact total.
  std::size_t room = room_;
  if (total > room) room = InTable() ? total : std::max(total, room + room / 2);
  // Holds the previous block until the method returns, because the tail is still read from it
  // below. Both old pointers are taken now, since Units() depends on slots_.
  std::unique_ptr<std::uint32_t[]> old;
  std::uint32_t* oldEnds = Ends();
  Unit* oldUnits = Units();
  if (slots != slots_ || room != room_) {
    // A new block: the head is copied here, the tail below as in place.
    const std::size_t words = slots + (room * sizeof(Unit) + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
    old = std::move(block_);
    block_.reset(new std::uint32_t[words]);
    slots_ = static_cast<std::uint32_t>(slots);
    room_ = static_cast<std::uint32_t>(room);
    if (index > 0) std::memcpy(Ends(), oldEnds, index * sizeof(std::uint32_t));
    if (start > 0) std::memcpy(Units(), oldUnits, start * sizeof(Unit));
  }
  // The tail moves (memmove: it may overlap itself in place), then the new strings go in.
  if (tail > 0) std::memmove(Units() + start + inserted, oldUnits + start + removed, tail * sizeof(Unit));
  const std::size_t tailStrings = count_ - index - remove;
  if (tailStrings > 0)
    std::memmove(Ends() + index + count, oldEnds + index + remove, tailStrings * sizeof(std::uint32_t));
  // The offsets behind the change shift by the difference in length. None of them is less than
  // removed, so subtracting first cannot wrap.
  for (std::size_t j = index + count; j < newCount; ++j)
    Ends()[j] = static_cast<std::uint32_t>(Ends()[j] - removed + inserted);
  std::size_t at = start;
  for (std::size_t k = 0; k < count; ++k) {
    // An empty view may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!insert[k].empty()) std::memcpy(Units() + at, insert[k].data(), insert[k].size() * sizeof(Unit));
    at += insert[k].size();
    Ends()[index + k] = static_cast<std::uint32_t>(at);
  }
  count_ = static_cast<std::uint32_t>(newCount);
}

template <class S>
void TVxBasicStringList<S>::ShrinkToFit() {
  if (slots_ != count_ || room_ != Total()) Reallocate(count_, Total());
  if (auto* objects = CellObjects()) objects->shrink_to_fit();
}

template <class S>
void TVxBasicStringList<S>::SetCapacity(int capacity) {
  if (capacity < Count()) throw ERangeError("Out of string list range");
  if (static_cast<std::uint32_t>(capacity) != slots_) Reallocate(static_cast<std::size_t>(capacity), room_);
}

template <class S>
TCellObject TVxBasicStringList<S>::Objects(int index) const {
  const std::size_t i = CheckIndex(index);
  const auto* objects = CellObjects();
  return objects ? (*objects)[i] : 0;
}

template <class S>
void TVxBasicStringList<S>::PutObject(int index, TCellObject object) {
  const std::size_t i = CheckIndex(index);
  auto* objects = CellObjects();
  if (!objects) {
    if (object == 0) return;
    objects = &MakeCellObjects(count_);
  }
  (*objects)[i] = object;
}

// Must run after Splice: count_ already includes the new string, so a fresh object list is made
// for count_ - 1 items before the insertion adds the last one. While no objects exist, a zero
// object needs no list.
template <class S>
void TVxBasicStringList<S>::InsertObject(std::size_t index, TCellObject object) {
  auto* objects = CellObjects();
  if (!objects && object != 0) objects = &MakeCellObjects(count_ - 1);
  if (objects) objects->insert(objects->begin() + static_cast<std::ptrdiff_t>(index), object);
}

template <class S>
int TVxBasicStringList<S>::CompareItems(View a, View b) const {
  if constexpr (std::is_same_v<S, WideString>) {
    return ListCollator().Compare(a, b);
  } else {
    return ListCollator().Compare(a, b, platform::CP_ACP);
  }
}

template <class S>
void TVxBasicStringList<S>::Put(int index, S value) {
  PutView(index, View(value));
}

// In a sorted list the new text may end up at another index, taking its object along, so index
// need not name it afterwards.
template <class S>
void TVxBasicStringList<S>::PutView(int index, View value) {
  const std::size_t i = CheckIndex(index);
  Splice(i, 1, &value, 1);
  if (sorted_) {
    Sort();
  } else if (i == 0) {
    KeyChanged();
  }
}

template <class S>
int TVxBasicStringList<S>::Add(S value, TCellObject object) {
  std::size_t index = count_;
  if (sorted_) {
    // After the equal ones, as a resort of the appended item would place it.
    std::size_t low = 0, high = count_;
    // Finds the first item greater than value. Adding "B" to a, B, b, c: mid 2 is equal, so low
    // becomes 3; mid 3 is greater, so high becomes 3, and the string goes in at 3.
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (CompareItems(value, Strings(static_cast<int>(mid))) < 0) high = mid;
      else low = mid + 1;
    }
    index = low;
  }
  const View view(value);
  Splice(index, 0, &view, 1);
  InsertObject(index, object);
  if (index == 0) KeyChanged();
  return static_cast<int>(index);
}

template <class S>
void TVxBasicStringList<S>::Insert(int index, S value, TCellObject object) {
  if (index < 0 || index > Count()) throw ERangeError("Out of string list range");
  // The position is still range checked, but a sorted list then chooses its own.
  if (sorted_) {
    Add(std::move(value), object);
    return;
  }
  const View view(value);
  Splice(static_cast<std::size_t>(index), 0, &view, 1);
  InsertObject(static_cast<std::size_t>(index), object);
  if (index == 0) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Delete(int index) {
  const std::size_t i = CheckIndex(index);
  Splice(i, 1, nullptr, 0);
  if (auto* objects = CellObjects()) objects->erase(objects->begin() + static_cast<std::ptrdiff_t>(i));
  if (i == 0) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Exchange(int index1, int index2) {
  const std::size_t a = CheckIndex(index1), b = CheckIndex(index2);
  if (a == b) return;
  // Both texts are copied first, since the first Splice overwrites one of them and may move the
  // other. Each call replaces one string by one, so both indexes stay valid.
  const S first(Strings(index1)), second(Strings(index2));
  const View va(first), vb(second);
  Splice(a, 1, &vb, 1);
  Splice(b, 1, &va, 1);
  if (auto* objects = CellObjects()) std::swap((*objects)[a], (*objects)[b]);
  if (a == 0 || b == 0) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Clear() {
  const bool had = count_ > 0;
  block_.reset();
  DropCellObjects();
  count_ = slots_ = room_ = 0;
  if (had) KeyChanged();
}

template <class S>
void TVxBasicStringList<S>::Assign(const TVxBasicStringList& source) {
  if (&source == this) return;
  const std::size_t words =
      source.count_ + (source.Total() * sizeof(Unit) + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
  block_.reset(words == 0 ? nullptr : new std::uint32_t[words]);
  count_ = slots_ = source.count_;
  room_ = static_cast<std::uint32_t>(source.Total());
  if (count_ > 0) {
    // The offsets go first because Total() reads the last one from the new block. The text needs a
    // copy of its own, as spare slots in the source put its units at a different distance from the
    // start.
    std::memcpy(Ends(), source.Ends(), count_ * sizeof(std::uint32_t));
    std::memcpy(Units(), source.Units(), Total() * sizeof(Unit));
  }
  if (const auto* objects = source.CellObjects())
    MakeCellObjects(0) = *objects;
  else
    DropCellObjects();
  if (sorted_) Sort();
  KeyChanged();
}

// Scans from the front in a sorted list too: the sort order ignores case while this match does
// not, so the order cannot guide the search.
template <class S>
int TVxBasicStringList<S>::IndexOf(View value) const {
  for (std::size_t i = 0; i < count_; ++i)
    if (Strings(static_cast<int>(i)) == value) return static_cast<int>(i);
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
  if (count_ < 2) return;
  struct Item {
    S text;
    TCellObject object;
  };
  // The texts are copied out because Splice writes over the block they come from. The stable sort
  // leaves strings that differ just in case in their former order.
  std::vector<Item> items;
  items.reserve(count_);
  auto* objects = CellObjects();
  for (std::size_t i = 0; i < count_; ++i) items.push_back({S(Strings(static_cast<int>(i))), objects ? (*objects)[i] : 0});
  std::stable_sort(items.begin(), items.end(),
                   [this](const Item& a, const Item& b) { return CompareItems(a.text, b.text) < 0; });
  std::vector<View> views;
  views.reserve(items.size());
  for (const Item& item : items) views.push_back(item.text);
  // Count and total length are unchanged, so the strings are rewritten in the same block. The
  // object list is not touched by this and is refilled afterwards in the new order.
  Splice(0, count_, views.data(), views.size());
  if (objects)
    for (std::size_t i = 0; i < count_; ++i) (*objects)[i] = items[i].object;
  KeyChanged();
}

// The method bodies are visible here alone, so another string type needs its own line here and in
// the header to link.
template class TVxBasicStringList<AnsiString>;
template class TVxBasicStringList<WideString>;

}  // namespace pd
