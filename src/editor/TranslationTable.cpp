#include "editor/TranslationTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "model/Exceptions.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace cp = platform::CodePage;

namespace {

// Epochs are unique over all tables, so a row moved between tables never takes its old
// keys for valid ones.
std::atomic<std::uint64_t> g_epochs{0};

std::string_view AnsiNative(const TVxCustomStringList& row) {
  const auto& list = static_cast<const TVxStringList&>(row);
  return list.Empty() ? std::string_view() : list.Strings(0);
}

std::u16string_view WideNative(const TVxCustomStringList& row) {
  const auto& list = static_cast<const TVxWideStringList&>(row);
  return list.Empty() ? std::u16string_view() : list.Strings(0);
}

// A fast hash of bytes, eight at a time, with a final mix so that the low bits spread.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed = 0) {
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint64_t h = seed ^ (size * k);
  for (; size >= 8; p += 8, size -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * k;
    h ^= h >> 32;
  }
  std::uint64_t w = 0;
  std::memcpy(&w, p, size);
  h = (h ^ w) * k;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

std::uint64_t HashText(std::u16string_view text, std::uint64_t seed = 0) {
  return HashBytes(text.data(), text.size() * sizeof(char16_t), seed);
}

// The look-up's hash of a key's two texts. The native text mostly begins the full one;
// then its length tells it.
std::uint64_t HashKey(std::u16string_view native, std::u16string_view full) {
  if (full.substr(0, native.size()) == native) return HashText(full, native.size());
  return HashText(full, HashText(native));
}

// ASCII bytes widened, anything else converted from the system code page.
void AppendWide(WideString& out, std::string_view text) {
  if (!cp::IsAscii(text)) {
    out += cp::ToWide(text, platform::CP_ACP);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[at + i] = static_cast<unsigned char>(text[i]);
}

// A context of a UTF-16 table: UTF-8.
void AppendUtf8(WideString& out, std::string_view text) {
  if (!cp::IsAscii(text)) {
    out += cp::Utf8ToWide(text);
    return;
  }
  AppendWide(out, text);
}

// The bytes of a native string, for telling equal texts apart.
std::string_view NativeBytes(const TVxCustomStringList& row) {
  if (row.IsWide()) {
    const std::u16string_view w = WideNative(row);
    return {reinterpret_cast<const char*>(w.data()), w.size() * sizeof(char16_t)};
  }
  return AnsiNative(row);
}

std::size_t FieldEnd(std::size_t pos, std::size_t size) { return pos < size ? pos : size; }

// Field 0 and field `column` of a tab-separated line.
template <class C>
void SplitLine(std::basic_string_view<C> line, int column, std::basic_string_view<C>& native,
               std::basic_string_view<C>& translation) {
  std::size_t start = 0;
  native = {};
  translation = {};
  for (int field = 0; start <= line.size(); ++field) {
    const std::size_t tab = FieldEnd(line.find(C('\t'), start), line.size());
    const auto text = line.substr(start, tab - start);
    if (field == 0) native = text;
    if (field == column) {
      translation = text;
      break;
    }
    if (tab == line.size()) break;
    start = tab + 1;
  }
}

// Lines end with LF, CR LF or a lone CR; an end at the end of the text opens no new line.
template <class C, class Emit>
void ForEachLine(std::basic_string_view<C> text, Emit&& emit) {
  std::size_t pos = 0;
  int line = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != C('\n') && text[end] != C('\r')) ++end;
    emit(++line, text.substr(pos, end - pos));
    if (end < text.size() && text[end] == C('\r') && end + 1 < text.size() && text[end + 1] == C('\n')) ++end;
    pos = end + 1;
  }
}

[[noreturn]] void NullNative(int line) { throw EVxMulti("A null native string on line " + std::to_string(line)); }

template <class List, class C>
std::vector<std::unique_ptr<TVxCustomStringList>> ReadLines(std::basic_string_view<C> text, int column) {
  std::vector<std::unique_ptr<TVxCustomStringList>> rows;
  ForEachLine(text, [&](int line, std::basic_string_view<C> content) {
    std::basic_string_view<C> native, translation;
    SplitLine(content, column, native, translation);
    if (native.empty()) NullNative(line);
    auto row = std::make_unique<List>();
    row->Add(typename List::String(native));
    row->Add(typename List::String(translation));
    rows.push_back(std::move(row));
  });
  return rows;
}

}  // namespace

// A search key: its text in UTF-16 as the table's rows give theirs, and for an 8-bit
// search of an 8-bit table the bytes too. Collation keys are made only when needed.
struct TTranslationTable::Query {
  bool bytes = false;
  std::string native8;
  std::string full8;
  bool asciiFull8 = false;
  WideString native16;
  WideString full16;
  mutable std::string nativeKey;
  mutable bool hasNativeKey = false;
};

TTranslationTable::TTranslationTable() = default;
TTranslationTable::~TTranslationTable() = default;

void TTranslationTable::Refresh() const {
  const Params now{comparisonLocale_, KeyFlags(), Unicode(), cp::SystemAnsiCodePage()};
  if (now == params_ && epoch_ != 0) return;
  if (!collator_ || now.lcid != params_.lcid) collator_.emplace(now.lcid, /*caseSensitive=*/true);
  params_ = now;
  epoch_ = ++g_epochs;
  CountKeyWrite();
}

const platform::Collator& TTranslationTable::Comparer() const { return *collator_; }

const std::string& TTranslationTable::NativeKey(const TVxCustomStringList& row) const {
  auto& keys = row.Extra();
  if (keys.epoch != epoch_) {
    keys.epoch = epoch_;
    keys.hasNative = false;
  }
  if (!keys.hasNative) {
    keys.native = Unicode() ? Comparer().SortKey(std::u16string_view(WideNative(row)))
                            : Comparer().SortKey(std::string_view(AnsiNative(row)), platform::CP_ACP);
    keys.hasNative = true;
  }
  return keys.native;
}

const std::string& TTranslationTable::QueryNativeKey(const Query& q) const {
  if (!q.hasNativeKey) {
    q.nativeKey = q.bytes ? Comparer().SortKey(std::string_view(q.native8), platform::CP_ACP)
                          : Comparer().SortKey(std::u16string_view(q.native16));
    q.hasNativeKey = true;
  }
  return q.nativeKey;
}

// The UTF-16 texts the collator compares for a row: the native string and the full key.
void TTranslationTable::KeyText(const TVxCustomStringList& row, WideString& native, WideString& full) const {
  const int flags = KeyFlags();
  const TVxContext& context = row.RowInfo()->Context();
  const std::string_view c1 = (flags & cfContext1) ? std::string_view(context.Context1) : std::string_view();
  const std::string_view c2 = (flags & cfContext2) ? std::string_view(context.Context2) : std::string_view();
  native.clear();
  full.clear();
  if (Unicode()) {
    native = WideNative(row);
    full = native;
    AppendUtf8(full, c1);
    AppendUtf8(full, c2);
    return;
  }
  const std::string_view bytes = AnsiNative(row);
  AppendWide(native, bytes);
  if (cp::IsAscii(bytes) && cp::IsAscii(c1) && cp::IsAscii(c2)) {
    full = native;
    AppendWide(full, c1);
    AppendWide(full, c2);
  } else {
    // A double-byte character may straddle the parts: convert them as one text.
    full = cp::ToWide(std::string(bytes) + std::string(c1) + std::string(c2), platform::CP_ACP);
  }
}

// Equal full keys. The case-sensitive collator calls no two different texts equal, so
// the keys are equal exactly when the texts it compares are; equal bytes make equal
// texts, and different ASCII bytes different ones.
bool TTranslationTable::SameFullKey(const TVxCustomStringList& row, const Query& q) const {
  if (q.bytes) {
    const int flags = KeyFlags();
    const TVxContext& context = row.RowInfo()->Context();
    const std::string_view c1 = (flags & cfContext1) ? std::string_view(context.Context1) : std::string_view();
    const std::string_view c2 = (flags & cfContext2) ? std::string_view(context.Context2) : std::string_view();
    const std::string_view native = AnsiNative(row);
    const std::string_view full(q.full8);
    if (full.size() == native.size() + c1.size() + c2.size() && full.substr(0, native.size()) == native &&
        full.substr(native.size(), c1.size()) == c1 && full.substr(native.size() + c1.size()) == c2)
      return true;
    if (q.asciiFull8 && cp::IsAscii(native) && cp::IsAscii(c1) && cp::IsAscii(c2)) return false;
  }
  thread_local WideString native, full;
  KeyText(row, native, full);
  return full == q.full16;
}

void TTranslationTable::Sort() {
  Refresh();
  bool appendedOnly = false;
  if (hasSortState_) {
    // Nothing moved since the last sort: the order stands.
    if (Sorted() && mergeWrites_ == KeyWrites()) return;
    // Only rows added at the end, as the merges of an update add them: merge those in,
    // unless they outnumber the sorted ones (a first update), which the full sort below
    // orders faster.
    appendedOnly = KeyWrites() - mergeWrites_ == AppendWrites() - mergeAppends_ &&
                   static_cast<std::size_t>(RowCount()) >= sortedRows_;
    if (appendedOnly && static_cast<std::size_t>(RowCount()) - sortedRows_ <= std::max<std::size_t>(sortedRows_, 64)) {
      MergeAppended();
      return;
    }
  }
  hasSortState_ = false;
  hasLookup_ = false;
  auto& rows = Rows();
  const std::size_t n = rows.size();
  if (n > UINT32_MAX / 2) throw EVxInvalidParameter("Too many rows to sort");
  if (!appendedOnly && KeepOrder()) return;

  // One pass over the rows gathers what the rest needs: the full key text, the hash of
  // the key texts for the look-up, and an id per distinct native text. Rows repeat their
  // native strings a lot, so a collation key is made once per distinct text.
  struct Item {
    std::uint64_t hash;
    std::size_t offset;  // of the full text in `arena`
    std::uint32_t size;
    std::uint32_t text;
  };
  std::vector<Item> items(n);
  WideString arena, full;
  // Distinct native texts in an open-addressing table, kept at most half full: small
  // enough to stay in the cache when the texts repeat.
  struct TextSlot {
    std::uint64_t hash = 0;
    std::string_view bytes;
    std::uint32_t text = UINT32_MAX;
  };
  std::vector<TextSlot> texts(1024);
  auto grow = [&texts] {
    std::vector<TextSlot> larger(texts.size() * 2);
    const std::size_t m = larger.size() - 1;
    for (const TextSlot& slot : texts) {
      if (slot.text == UINT32_MAX) continue;
      std::size_t at = slot.hash & m;
      while (larger[at].text != UINT32_MAX) at = (at + 1) & m;
      larger[at] = slot;
    }
    texts.swap(larger);
  };
  std::vector<const std::string*> textKeys;
  arena.reserve(n * 32);
  WideString native;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view bytes = NativeBytes(*rows[i]);
    const std::uint64_t hash = HashBytes(bytes.data(), bytes.size());
    const std::size_t mask = texts.size() - 1;
    std::size_t at = hash & mask;
    while (texts[at].text != UINT32_MAX && !(texts[at].hash == hash && texts[at].bytes == bytes)) at = (at + 1) & mask;
    std::uint32_t text = texts[at].text;
    if (text == UINT32_MAX) {
      text = static_cast<std::uint32_t>(textKeys.size());
      texts[at] = {hash, bytes, text};
      textKeys.push_back(&NativeKey(*rows[i]));
      if (textKeys.size() * 2 > texts.size()) grow();
    }
    KeyText(*rows[i], native, full);
    items[i] = {HashKey(native, full), arena.size(), static_cast<std::uint32_t>(full.size()), text};
    arena += full;
  }
  texts = {};
  auto fullText = [&](std::uint32_t row) { return std::u16string_view(arena).substr(items[row].offset, items[row].size); };

  // Distinct texts ordered by key; different 8-bit texts can convert to one text and so
  // share a key, and then they share a rank.
  struct Distinct {
    std::uint64_t prefix;  // the first eight key bytes, big-endian: orders as the keys do
    std::uint32_t text;
  };
  std::vector<Distinct> byKey(textKeys.size());
  for (std::uint32_t t = 0; t < byKey.size(); ++t) {
    std::uint64_t prefix = 0;
    const std::string& key = *textKeys[t];
    for (std::size_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    byKey[t] = {prefix, t};
  }
  std::sort(byKey.begin(), byKey.end(), [&](const Distinct& a, const Distinct& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : *textKeys[a.text] < *textKeys[b.text];
  });
  std::vector<std::uint32_t> rank(textKeys.size());
  std::uint32_t ranks = 0;
  for (std::size_t k = 0; k < byKey.size(); ++k) {
    if (k > 0 && *textKeys[byKey[k].text] != *textKeys[byKey[k - 1].text]) ++ranks;
    rank[byKey[k].text] = ranks;
  }
  if (!byKey.empty()) ++ranks;

  // A counting sort by rank keeps rows of equal native strings in their present order.
  std::vector<std::size_t> start(static_cast<std::size_t>(ranks) + 1, 0);
  for (const Item& item : items) ++start[rank[item.text] + 1];
  for (std::uint32_t r = 0; r < ranks; ++r) start[r + 1] += start[r];
  std::vector<std::uint32_t> order(n);
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i) order[next[rank[items[i].text]]++] = static_cast<std::uint32_t>(i);
  }

  // Rows of one run share their native string and the collator passes over an identical
  // beginning quickly, so comparing the full texts costs about what the contexts cost.
  if (KeyFlags() != 0) {
    // The texts of a run copied side by side stay in the cache while it is sorted.
    WideString local;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::uint32_t> positions;
    for (std::uint32_t r = 0; r < ranks; ++r) {
      const std::size_t begin = start[r], count = start[r + 1] - start[r];
      if (count < 2) continue;
      local.clear();
      spans.clear();
      for (std::size_t k = 0; k < count; ++k) {
        const std::u16string_view text = fullText(order[begin + k]);
        spans.emplace_back(local.size(), text.size());
        local += text;
      }
      positions.resize(count);
      for (std::uint32_t k = 0; k < count; ++k) positions[k] = k;
      const std::u16string_view all(local);
      std::stable_sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        return Comparer().Compare(all.substr(spans[a].first, spans[a].second),
                                  all.substr(spans[b].first, spans[b].second)) < 0;
      });
      for (std::size_t k = 0; k < count; ++k) positions[k] = order[begin + positions[k]];
      std::copy(positions.begin(), positions.end(), order.begin() + static_cast<std::ptrdiff_t>(begin));
    }
  }

  std::vector<std::unique_ptr<TVxCustomStringList>> sorted(n);
  std::vector<std::uint64_t> hashes(n);
  for (std::size_t i = 0; i < n; ++i) {
    sorted[i] = std::move(rows[order[i]]);
    hashes[i] = items[order[i]].hash;
  }
  rows.swap(sorted);
  CountKeyWrite();
  SetSorted(true);
  hashes_.swap(hashes);
  RecordSortState();
  BuildLookup();
}

// A table read from a file is mostly in order already. Comparing each row with the next
// tells so at a fraction of the cost of the collation keys a sort makes; then only the
// hashes of the look-up are needed.
bool TTranslationTable::KeepOrder() {
  auto& rows = Rows();
  const std::size_t n = rows.size();
  const int flags = KeyFlags();
  WideString native, full, nextNative, nextFull;
  if (n > 0) KeyText(*rows[0], native, full);
  for (std::size_t i = 1; i < n; ++i) {
    KeyText(*rows[i], nextNative, nextFull);
    const int c = Comparer().Compare(native, nextNative);
    if (c > 0 || (c == 0 && flags != 0 && Comparer().Compare(full, nextFull) > 0)) return false;
    native.swap(nextNative);
    full.swap(nextFull);
  }
  std::vector<std::uint64_t> hashes(n);
  for (std::size_t i = 0; i < n; ++i) {
    KeyText(*rows[i], native, full);
    hashes[i] = HashKey(native, full);
  }
  CountKeyWrite();
  SetSorted(true);
  hashes_.swap(hashes);
  RecordSortState();
  BuildLookup();
  return true;
}

bool TTranslationTable::TakeOrderOf(const TTranslationTable& source) {
  source.Refresh();
  if (!source.Sorted() || !source.hasSortState_ || source.mergeWrites_ != source.KeyWrites() ||
      source.RowCount() != RowCount() || source.hashes_.size() != Rows().size() ||
      source.comparisonLocale_ != comparisonLocale_ || source.KeyFlags() != KeyFlags() ||
      source.Unicode() != Unicode())
    return false;
  std::vector<std::uint64_t> hashes = source.hashes_;
  Refresh();
  hashes_.swap(hashes);
  SetSorted(true);
  RecordSortState();
  return true;
}

void TTranslationTable::RecordSortState() {
  mergeWrites_ = KeyWrites();
  mergeAppends_ = AppendWrites();
  sortedRows_ = Rows().size();
  hasSortState_ = true;
  hasLookup_ = false;
  binaryFinds_ = 0;
}

// The rows before sortedRows_ are as the last sort left them; the ones after it are new.
// Each new row goes where the full sort would put it: after the rows that are not
// greater, by native key and then by full text. The two sorted runs are merged in place
// from the back, so each old row moves once and the cost is linear in the table.
void TTranslationTable::MergeAppended() {
  auto& rows = Rows();
  const std::size_t old = sortedRows_, n = rows.size();
  const int flags = KeyFlags();
  struct Added {
    std::unique_ptr<TVxCustomStringList> row;
    WideString full;
    std::uint64_t hash;
    std::size_t at;  // the number of old rows before it
  };
  std::vector<Added> added;
  added.reserve(n - old);
  WideString native;
  for (std::size_t i = old; i < n; ++i) {
    Added a{std::move(rows[i]), {}, 0, 0};
    KeyText(*a.row, native, a.full);
    a.hash = HashKey(native, a.full);
    added.push_back(std::move(a));
  }
  // Negative, zero, positive as row x goes before, with or after the new row.
  auto compare = [&](const TVxCustomStringList& x, std::u16string_view xFull, const Added& a) {
    const int c = NativeKey(x).compare(NativeKey(*a.row));
    if (c != 0 || flags == 0) return c;
    return Comparer().Compare(xFull, a.full);
  };
  std::stable_sort(added.begin(), added.end(),
                   [&](const Added& a, const Added& b) { return compare(*a.row, a.full, b) < 0; });

  std::size_t taken = 0;
  WideString full;
  for (Added& a : added) {
    std::size_t low = taken, high = old;  // the first old row greater than the new one
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (flags != 0) KeyText(*rows[mid], native, full);
      if (compare(*rows[mid], full, a) <= 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    a.at = taken = low;
  }
  hashes_.resize(n);
  std::size_t from = old, to = n;
  for (std::size_t j = added.size(); j-- > 0;) {
    while (from > added[j].at) {
      --from;
      --to;
      rows[to] = std::move(rows[from]);
      hashes_[to] = hashes_[from];
    }
    --to;
    rows[to] = std::move(added[j].row);
    hashes_[to] = added[j].hash;
  }
  CountKeyWrite();
  SetSorted(true);
  RecordSortState();
}

// In a sorted table the rows with one native string form one run, and in the run the
// first row with the full key is the first row whose texts are those of the key, since
// the collator calls only identical texts equal. So a hash of the texts finds the row
// the binary search and the walk through the run would find.
void TTranslationTable::BuildLookup() const {
  const std::vector<std::uint64_t>& hashes = hashes_;
  const auto& rows = Rows();
  std::size_t size = 16;
  while (size < rows.size() * 2) size *= 2;
  lookup_.assign(size, Slot{0, UINT32_MAX});
  const std::size_t mask = size - 1;
  WideString native, full, otherNative, otherFull;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::uint64_t hash = hashes[i];
    bool known = false;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = lookup_[at];
      if (slot.row == UINT32_MAX) {
        slot = {hash, static_cast<std::uint32_t>(i)};
        break;
      }
      if (slot.hash != hash) continue;
      if (!known) KeyText(*rows[i], native, full);
      known = true;
      KeyText(*rows[slot.row], otherNative, otherFull);
      if (otherNative == native && otherFull == full) break;  // an earlier row has the key
    }
  }
  hasLookup_ = true;
  lookupWrites_ = KeyWrites();
}

int TTranslationTable::FindHashed(const Query& q) const {
  const auto& rows = Rows();
  const std::size_t mask = lookup_.size() - 1;
  const std::uint64_t hash = HashKey(q.native16, q.full16);
  thread_local WideString native, full;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = lookup_[at];
    if (slot.row == UINT32_MAX) return -1;
    if (slot.hash != hash) continue;
    KeyText(*rows[slot.row], native, full);
    if (native == q.native16 && full == q.full16) return static_cast<int>(slot.row);
  }
}

int TTranslationTable::Find(std::string_view native, std::string_view context1, std::string_view context2) const {
  Refresh();
  const int flags = KeyFlags();
  Query q;
  const std::string_view c1 = (flags & cfContext1) ? context1 : std::string_view();
  const std::string_view c2 = (flags & cfContext2) ? context2 : std::string_view();
  AppendWide(q.native16, native);
  if (!Unicode()) {
    q.bytes = true;
    q.native8 = native;
    q.full8 = q.native8;
    q.full8 += c1;
    q.full8 += c2;
    q.asciiFull8 = cp::IsAscii(q.full8);
    if (q.asciiFull8) {
      q.full16 = q.native16;
      AppendWide(q.full16, c1);
      AppendWide(q.full16, c2);
    } else {
      q.full16 = cp::ToWide(q.full8, platform::CP_ACP);
    }
  } else {
    q.full16 = q.native16;
    AppendWide(q.full16, c1);
    AppendWide(q.full16, c2);
  }
  return FindQuery(q);
}

int TTranslationTable::Find(std::u16string_view native, std::u16string_view context1,
                            std::u16string_view context2) const {
  Refresh();
  const int flags = KeyFlags();
  Query q;
  q.native16 = native;
  q.full16 = native;
  if (flags & cfContext1) q.full16 += context1;
  if (flags & cfContext2) q.full16 += context2;
  return FindQuery(q);
}

int TTranslationTable::FindQuery(Query& q) const {
  if (!Sorted()) return FindLinear(q);
  if (hasLookup_ && lookupWrites_ == KeyWrites()) return FindHashed(q);
  // Rows as the last merge left them: once the binary searches since have cost about what
  // building the look-up costs, build it.
  if (hasSortState_ && mergeWrites_ == KeyWrites() && ++binaryFinds_ > Rows().size() / 4) {
    BuildLookup();
    return FindHashed(q);
  }
  return FindBinary(q);
}

int TTranslationTable::FindLinear(const Query& q) const {
  const auto& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (SameFullKey(*rows[i], q)) return static_cast<int>(i);
  return -1;
}

// The search over a table changed since its sort: a binary search on the native keys,
// then a walk over the rows with that native string.
int TTranslationTable::FindBinary(const Query& q) const {
  const auto& rows = Rows();
  const std::string& key = QueryNativeKey(q);
  int low = 0, high = RowCount() - 1, hit = -1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int c = NativeKey(*rows[static_cast<std::size_t>(mid)]).compare(key);
    if (c < 0) {
      low = mid + 1;
    } else if (c > 0) {
      high = mid - 1;
    } else {
      hit = mid;
      break;
    }
  }
  if (hit < 0) return hit;
  // The first row with the key, as the hashed look-up finds it.
  int i = hit;
  while (i > 0 && NativeKey(*rows[static_cast<std::size_t>(i - 1)]) == key) --i;
  if (KeyFlags() == 0) return i;
  for (; i < RowCount() && NativeKey(*rows[static_cast<std::size_t>(i)]) == key; ++i)
    if (SameFullKey(*rows[static_cast<std::size_t>(i)], q)) return i;
  return -1;
}

AnsiString TTranslationTable::Native(int row, int codePage) const {
  if (Unicode()) {
    const auto& list = WideRow(row);
    return list.Empty() ? AnsiString() : cp::FromWide(list.Strings(0), codePage);
  }
  const auto& list = AnsiRow(row);
  return list.Empty() ? AnsiString() : list.Strings(0);
}

void TTranslationTable::Commit(bool unicode, std::vector<std::unique_ptr<TVxCustomStringList>> rows) {
  Clear();
  SetUnicode(unicode);
  for (auto& row : rows) {
    if (unicode) {
      AddWideRow(std::unique_ptr<TVxWideStringList>(static_cast<TVxWideStringList*>(row.release())));
    } else {
      AddAnsiRow(std::unique_ptr<TVxStringList>(static_cast<TVxStringList*>(row.release())));
    }
  }
}

void TTranslationTable::LoadFromFile(const std::string& fileName, int column) {
  LoadFromText(platform::ReadFileBytes(fileName), column);
}

void TTranslationTable::LoadFromText(std::string_view bytes, int column) {
  if (column < 0) throw EVxInvalidParameter("Invalid column " + std::to_string(column));
  const bool little = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  const bool big = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  if (!little && !big) {
    Commit(false, ReadLines<TVxStringList>(bytes, column));
    return;
  }
  // An odd last byte is no character.
  WideString text((bytes.size() - 2) / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(bytes[2 + 2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[3 + 2 * i]);
    text[i] = static_cast<char16_t>(little ? (b0 | (b1 << 8)) : ((b0 << 8) | b1));
  }
  Commit(true, ReadLines<TVxWideStringList>(std::u16string_view(text), column));
}

void TTranslationTable::LoadFromStream(platform::Stream& stream, int column) {
  if (column < 0) throw EVxInvalidParameter("Invalid column " + std::to_string(column));
  // Every length is checked against what the stream still holds before anything is
  // allocated for it, so a damaged stream fails early and cheaply.
  auto need = [&stream](std::uint64_t bytes) {
    if (stream.Remaining() < bytes)
      throw EInOutError("The string table stream ends at byte " + std::to_string(stream.Position()) +
                        " before its last string");
  };
  need(5);
  const std::uint16_t columns = stream.ReadU16LE();
  const std::uint16_t rowCount = stream.ReadU16LE();
  const bool unicode = stream.ReadU8() != 0;
  if (columns == 0 && rowCount > 0) throw EVxUnknownFormat("The string table stream has rows but no columns");
  // Each string takes two bytes at least.
  need(std::uint64_t{rowCount} * columns * 2);

  const std::size_t unit = unicode ? 2 : 1;
  std::vector<std::unique_ptr<TVxCustomStringList>> rows;
  rows.reserve(rowCount);
  std::string buffer;
  for (unsigned r = 0; r < rowCount; ++r) {
    std::string cells[2];
    for (unsigned c = 0; c < columns; ++c) {
      need(2);
      const std::size_t bytes = std::size_t{stream.ReadU16LE()} * unit;
      need(bytes);
      const bool wanted = c == 0 || c == static_cast<unsigned>(column);
      if (!wanted) {
        stream.Seek(stream.Position() + bytes);
        continue;
      }
      buffer.resize(bytes);
      stream.ReadBuffer(buffer.data(), bytes);
      if (c == 0) cells[0] = buffer;
      if (c == static_cast<unsigned>(column)) cells[1] = buffer;
    }
    if (unicode) {
      auto row = std::make_unique<TVxWideStringList>();
      for (const std::string& cell : cells) {
        WideString text(cell.size() / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i)
          text[i] = static_cast<char16_t>(static_cast<unsigned char>(cell[2 * i]) |
                                          (static_cast<unsigned char>(cell[2 * i + 1]) << 8));
        row->Add(std::move(text));
      }
      rows.push_back(std::move(row));
    } else {
      auto row = std::make_unique<TVxStringList>();
      for (std::string& cell : cells) row->Add(std::move(cell));
      rows.push_back(std::move(row));
    }
  }
  Commit(unicode, std::move(rows));
}

}  // namespace pd
