/*
 * Keeps non-owning pointers to the process's dictionaries in the order they register, and gives
 * unnamed ones a free name.
 */
#include "model/Dictionaries.h"

#include <algorithm>

#include "model/Dictionary.h"
#include "platform/Error.h"

namespace pd {

TVxDictionaries& TVxDictionaries::Instance() {
  static TVxDictionaries registry;
  return registry;
}

void TVxDictionaries::Add(TVxDictionary* dictionary) {
  items_.push_back(dictionary);
  if (!dictionary->DictionaryName().empty()) return;
  // The new entry is already counted, so the first unnamed dictionary becomes "Dictionary1"; if
  // the one other entry is called "Dictionary2", n starts at 2 and moves on to "Dictionary3".
  for (size_t n = items_.size();; ++n) {
    std::string name = "Dictionary" + std::to_string(n);
    if (!Find(name)) {
      dictionary->SetDictionaryName(std::move(name));
      return;
    }
  }
}

void TVxDictionaries::Remove(TVxDictionary* dictionary) { std::erase(items_, dictionary); }

TVxDictionary* TVxDictionaries::Find(std::string_view name) const {
  for (auto* d : items_)
    if (d->DictionaryName() == name) return d;
  return nullptr;
}

TVxDictionary* TVxDictionaries::Items(int index) const {
  if (index < 0 || index >= Count()) throw ERangeError("Dictionary index out of range");
  return items_[static_cast<size_t>(index)];
}

}  // namespace pd
