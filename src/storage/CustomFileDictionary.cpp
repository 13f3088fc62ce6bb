/*
 * Keeps the selected language's rows sorted by key and answers lookups from hash tables over
 * packed records. A language change runs RebuildTranslations, which takes the rows from
 * LoadTranslations, sorts them and has BuildIndexes lay out arena_, keys_ and the slot tables.
 * Slots hold offsets into arena_ and keys_ holds views into it, so these are always rebuilt
 * together. Translate and TranslateContext then only read them, through FindNative and FindKey,
 * which fall back on a binary search where an index is absent or cannot answer.
 */
#include "storage/CustomFileDictionary.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>

#include "platform/AtomicFile.h"
#include "platform/ProgramPaths.h"

namespace pd {

TVxCustomFileDictionary::TVxCustomFileDictionary(std::string name) : TVxDictionary(std::move(name)) {}

std::string TVxCustomFileDictionary::ResolveFileName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path path(name);
  std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) full = name;
  // A bare name missing from the current directory is tried beside the program; "sub/words.dat" is
  // not. When neither place has the file, the path in the current directory is returned.
  if (platform::FileExists(full) || path.has_parent_path()) return full;
  const std::string beside = platform::ProgramDirectory() + "/" + name;
  return platform::FileExists(beside) ? beside : full;
}

std::string TVxCustomFileDictionary::KeyOf(const TVxTranslation& t) const {
  // The context form must equal, byte for byte, the key that FindKey puts together, or lookups
  // would miss.
  return ContextMode() == 0 ? t.Native : t.SortKey();
}

void TVxCustomFileDictionary::RebuildTranslations() {
  std::vector<TVxTranslation> rows;
  LoadTranslations(rows);
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const auto& r : rows) keys.push_back(KeyOf(r));
  // Positions are sorted instead of rows, so each key is computed once and each row moved once.
  // The stable sort keeps equal keys in load order, which makes the first one loaded the one that
  // lookups find.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Ordinal and case-sensitive: std::string compares as unsigned bytes.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  translations_.clear();
  translations_.reserve(rows.size());
  std::vector<std::string> sortedKeys;
  sortedKeys.reserve(rows.size());
  for (const std::size_t i : order) {
    translations_.push_back(std::move(rows[i]));
    sortedKeys.push_back(std::move(keys[i]));
  }
  BuildIndexes(sortedKeys);
}

namespace {

std::uint64_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }
// The low bits of the hash choose the slot, so the high half adds a fresh test. Where size_t has
// 32 bits the tag is 0 and the key comparison alone decides.
std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// A native string holding character 127 can match a key whose separator sits elsewhere.
bool HasSeparator(std::string_view native) { return native.find('\x7f') != std::string_view::npos; }

// Without character 127 in any native string, the first one in a key ends its native part.
bool KeyHasNative(std::string_view key, std::string_view native) {
  // The size test comes first because it keeps key[native.size()] inside the key.
  return key.size() > native.size() && key[native.size()] == '\x7f' && key.starts_with(native);
}

void PutSize(std::string& out, std::size_t size) {
  const auto v = static_cast<std::uint32_t>(size);
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::uint32_t GetSize(const char* p) {
  std::uint32_t v;
  // Records follow each other without padding, so a size may be unaligned and is copied rather
  // than read through a cast pointer.
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

std::string_view TVxCustomFileDictionary::RecordKey(std::uint32_t record) const {
  // Example: key "ab" with text "xyz" has its sizes 2 and 3 at offsets 0 and 4, the key at 8 and
  // the text at 10; the next record starts at 13.
  const char* p = arena_.data() + record;
  return {p + 8, GetSize(p)};
}

std::string_view TVxCustomFileDictionary::RecordText(std::uint32_t record) const {
  const char* p = arena_.data() + record;
  return {p + 8 + GetSize(p), GetSize(p + 4)};
}

void TVxCustomFileDictionary::BuildIndexes(const std::vector<std::string>& keys) {
  const std::size_t n = translations_.size();
  std::size_t bytes = 0;
  for (std::size_t r = 0; r < n; ++r) bytes += 8 + keys[r].size() + translations_[r].Translation.size();
  arena_.clear();
  // Offsets are 32 bits; a list too large for them keeps only the binary search.
  const bool indexed = bytes < 0xFFFFFFF0u;
  // A power of two lets a mask replace the modulo. With at least 2 * n slots half stay free, so
  // every probe loop meets a free slot and ends: 8 rows take 16 slots, 9 take 32.
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  const bool context = ContextMode() != 0;
  // An empty table is the sign for FindKey and FindNative to use the binary search.
  keyIndex_.assign(indexed ? size : 0, {});
  nativeIndex_.assign(indexed && context ? size : 0, {});
  nativeWithSeparator_ = false;
  keys_.clear();
  keys_.reserve(n);
  if (!indexed) {
    arena_.reserve(bytes);
    for (std::size_t r = 0; r < n; ++r) arena_ += keys[r];
    std::size_t at = 0;
    for (std::size_t r = 0; r < n; ++r) {
      keys_.push_back(std::string_view(arena_).substr(at, keys[r].size()));
      at += keys[r].size();
    }
    return;
  }
  std::vector<std::uint32_t> records(n);
  arena_.reserve(bytes);
  for (std::size_t r = 0; r < n; ++r) {
    records[r] = static_cast<std::uint32_t>(arena_.size());
    PutSize(arena_, keys[r].size());
    PutSize(arena_, translations_[r].Translation.size());
    arena_ += keys[r];
    arena_ += translations_[r].Translation;
  }
  // Views are taken only once arena_ is complete, since growth could move its buffer and leave
  // them dangling.
  for (std::size_t r = 0; r < n; ++r) keys_.push_back(RecordKey(records[r]));
  // Walking the sorted list, the first row of each key is the one lower_bound finds.
  const auto add = [](std::vector<TSlot>& slots, std::uint64_t hash, std::uint32_t record, auto same) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      TSlot& s = slots[i];
      if (s.Record == 0) {
        // Adding 1 keeps 0 for free slots: the record at offset 0 is stored as 1.
        s = {TagOf(hash), record + 1};
        return;
      }
      // A later row with an equal key is not entered, so the first in sorted order keeps the slot.
      if (s.Tag == TagOf(hash) && same(s.Record - 1)) return;
    }
  };
  for (std::size_t r = 0; r < n; ++r) {
    const std::string_view key = keys_[r];
    add(keyIndex_, HashOf(key), records[r], [&](std::uint32_t other) { return RecordKey(other) == key; });
    if (!context) continue;
    const std::string_view native = translations_[r].Native;
    if (HasSeparator(native)) nativeWithSeparator_ = true;
    add(nativeIndex_, HashOf(native), records[r],
        [&](std::uint32_t other) { return KeyHasNative(RecordKey(other), native); });
  }
}

std::optional<std::string_view> TVxCustomFileDictionary::SearchNative(std::string_view native) const {
  std::string prefix(native);
  prefix += '\x7f';
  // The separator ends the native part, so "cat" does not match a key that begins with "cats". All
  // keys with this prefix stand together, and lower_bound lands on the first.
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), std::string_view(prefix));
  if (it == keys_.end() || !it->starts_with(prefix)) return std::nullopt;
  return translations_[static_cast<std::size_t>(it - keys_.begin())].Translation;
}

std::optional<std::string_view> TVxCustomFileDictionary::FindKey(std::string_view native, std::string_view context1,
                                                                 std::string_view context2) const {
  std::string_view key = native;
  // The key in one piece for hashing; short keys need no allocation.
  char local[256];
  // Declared outside the block because key may view this buffer until the function returns.
  std::string heap;
  if (ContextMode() != 0) {
    // Example: "Open", "Main" and "Button" need 4 + 1 + 4 + 6 = 15 bytes, which fit in local.
    const std::size_t size = native.size() + 1 + context1.size() + context2.size();
    char* buffer = local;
    if (size > sizeof local) {
      heap.resize(size);
      buffer = heap.data();
    }
    char* p = std::copy(native.begin(), native.end(), buffer);
    *p++ = '\x7f';
    p = std::copy(context1.begin(), context1.end(), p);
    std::copy(context2.begin(), context2.end(), p);
    key = std::string_view(buffer, size);
  }
  // This also covers a lookup before the first rebuild: keys_ is empty too and nothing is found.
  if (keyIndex_.empty()) {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || *it != key) return std::nullopt;
    return translations_[static_cast<std::size_t>(it - keys_.begin())].Translation;
  }
  const std::uint64_t hash = HashOf(key);
  const std::size_t mask = keyIndex_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& s = keyIndex_[i];
    if (s.Record == 0) return std::nullopt;
    // The tag is compared first, which spares most mismatches a visit to arena_.
    if (s.Tag == TagOf(hash) && RecordKey(s.Record - 1) == key) return RecordText(s.Record - 1);
  }
}

std::optional<std::string_view> TVxCustomFileDictionary::FindNative(std::string_view native) const {
  // One stored native string with character 127 turns the index off for all lookups here, as a
  // prefix match could then end at the wrong separator.
  if (nativeWithSeparator_ || nativeIndex_.empty() || HasSeparator(native)) return SearchNative(native);
  const std::uint64_t hash = HashOf(native);
  const std::size_t mask = nativeIndex_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& s = nativeIndex_[i];
    if (s.Record == 0) return std::nullopt;
    if (s.Tag == TagOf(hash) && KeyHasNative(RecordKey(s.Record - 1), native)) return RecordText(s.Record - 1);
  }
}

void TVxCustomFileDictionary::Changed(bool languageChanged, bool localeChanged) {
  // The translators that the base notifies need the new language's list already.
  if (languageChanged) RebuildTranslations();
  TVxDictionary::Changed(languageChanged, localeChanged);
}

std::string TVxCustomFileDictionary::TranslateContext(std::string_view native, std::string_view context1,
                                                      std::string_view context2, bool& found) {
  const auto text = FindKey(native, context1, context2);
  found = text.has_value();
  // The view points into storage that the next rebuild replaces, so the caller gets a copy.
  return found ? std::string(*text) : std::string();
}

std::string TVxCustomFileDictionary::Translate(std::string_view native, bool& found) {
  if (ContextMode() == 0) return TranslateContext(native, {}, {}, found);
  // Any row with this native string matches, whatever its context: the first in order.
  const auto text = FindNative(native);
  found = text.has_value();
  return found ? std::string(*text) : std::string();
}

}  // namespace pd
