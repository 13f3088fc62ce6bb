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

const AnsiString& AnsiNative(const TVxCustomStringList& row) {
  static const AnsiString empty;
  const auto& list = static_cast<const TVxStringList&>(row);
  return list.Empty() ? empty : list.Strings(0);
}

const WideString& WideNative(const TVxCustomStringList& row) {
  static const WideString empty;
  const auto& list = static_cast<const TVxWideStringList&>(row);
  return list.Empty() ? empty : list.Strings(0);
}

// The first eight key bytes, big-endian and zero-padded: ordering by it never contradicts
// the byte order of the keys, and ties fall back to the whole key.
std::uint64_t Prefix(std::string_view key) {
  std::uint64_t p = 0;
  for (std::size_t i = 0; i < 8; ++i) p = (p << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return p;
}

int CompareBytes(const char* a, std::size_t na, const char* b, std::size_t nb) {
  const int c = std::memcmp(a, b, std::min(na, nb));
  if (c != 0) return c;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

int CompareKeys(std::uint64_t pa, const char* a, std::size_t na, std::uint64_t pb, const char* b, std::size_t nb) {
  if (pa != pb) return pa < pb ? -1 : 1;
  if (na >= 8 && nb >= 8) return CompareBytes(a + 8, na - 8, b + 8, nb - 8);
  return CompareBytes(a, na, b, nb);
}

// UTF-16 units against ASCII bytes.
bool SameUnits(std::u16string_view wide, std::string_view ascii) {
  if (wide.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i)
    if (wide[i] != static_cast<unsigned char>(ascii[i])) return false;
  return true;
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

// A search key in the form the table compares: bytes for an 8-bit search of an 8-bit
// table, UTF-16 otherwise.
struct TTranslationTable::Query {
  bool bytes = false;
  std::string full8;
  bool asciiFull8 = false;
  WideString native16;
  WideString full16;
  std::string nativeKey;
  mutable std::string fullKey;
  mutable bool hasFullKey = false;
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
  auto& keys = row.keys_;
  if (keys.epoch != epoch_) {
    keys.epoch = epoch_;
    keys.hasNative = keys.hasFull = false;
  }
  if (!keys.hasNative) {
    keys.native = Unicode() ? Comparer().SortKey(std::u16string_view(WideNative(row)))
                            : Comparer().SortKey(std::string_view(AnsiNative(row)), platform::CP_ACP);
    keys.hasNative = true;
  }
  return keys.native;
}

const std::string& TTranslationTable::FullKey(const TVxCustomStringList& row) const {
  const int flags = KeyFlags();
  if (flags == 0) return NativeKey(row);
  NativeKey(row);  // settles the epoch
  auto& keys = row.keys_;
  if (!keys.hasFull) {
    const TVxContext& context = row.RowInfo()->Context();
    if (Unicode()) {
      WideString text = WideNative(row);
      if (flags & cfContext1) text += cp::ToWide(context.Context1, platform::CP_ACP);
      if (flags & cfContext2) text += cp::ToWide(context.Context2, platform::CP_ACP);
      keys.full = Comparer().SortKey(std::u16string_view(text));
    } else {
      AnsiString text = AnsiNative(row);
      if (flags & cfContext1) text += context.Context1;
      if (flags & cfContext2) text += context.Context2;
      keys.full = Comparer().SortKey(std::string_view(text), platform::CP_ACP);
    }
    keys.hasFull = true;
  }
  return keys.full;
}

const std::string& TTranslationTable::QueryFullKey(const Query& q) const {
  if (KeyFlags() == 0) return q.nativeKey;
  if (!q.hasFullKey) {
    q.fullKey = q.bytes ? Comparer().SortKey(std::string_view(q.full8), platform::CP_ACP)
                        : Comparer().SortKey(std::u16string_view(q.full16));
    q.hasFullKey = true;
  }
  return q.fullKey;
}

// Equal full keys. The case-sensitive collator calls no two different texts equal, so
// equal text is an equal key and, where the text is plain ASCII, different text a
// different key; anything else is decided by the collation keys.
bool TTranslationTable::SameFullKey(const TVxCustomStringList& row, const Query& q) const {
  const int flags = KeyFlags();
  const TVxContext& context = row.RowInfo()->Context();
  const std::string_view c1 = (flags & cfContext1) ? std::string_view(context.Context1) : std::string_view();
  const std::string_view c2 = (flags & cfContext2) ? std::string_view(context.Context2) : std::string_view();
  const bool asciiContext = cp::IsAscii(c1) && cp::IsAscii(c2);

  if (!Unicode()) {
    const AnsiString& native = AnsiNative(row);
    if (q.bytes) {
      const std::string_view full(q.full8);
      if (full.size() == native.size() + c1.size() + c2.size() && full.substr(0, native.size()) == native &&
          full.substr(native.size(), c1.size()) == c1 && full.substr(native.size() + c1.size()) == c2)
        return true;
      if (q.asciiFull8 && asciiContext && cp::IsAscii(native)) return false;
      return FullKey(row) == QueryFullKey(q);
    }
    if (asciiContext && cp::IsAscii(native)) {
      const std::u16string_view full(q.full16);
      return full.size() == native.size() + c1.size() + c2.size() && SameUnits(full.substr(0, native.size()), native) &&
             SameUnits(full.substr(native.size(), c1.size()), c1) &&
             SameUnits(full.substr(native.size() + c1.size()), c2);
    }
    return FullKey(row) == QueryFullKey(q);
  }

  const WideString& native = WideNative(row);
  if (asciiContext) {
    const std::u16string_view full(q.full16);
    return full.size() == native.size() + c1.size() + c2.size() && full.substr(0, native.size()) == native &&
           SameUnits(full.substr(native.size(), c1.size()), c1) && SameUnits(full.substr(native.size() + c1.size()), c2);
  }
  return FullKey(row) == QueryFullKey(q);
}

void TTranslationTable::Sort() {
  Refresh();
  auto& rows = Rows();
  const std::size_t n = rows.size();

  struct Entry {
    std::uint64_t prefix;
    const char* key;
    std::size_t size;
    std::size_t row;
  };
  std::vector<Entry> entries;
  entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& key = NativeKey(*rows[i]);
    entries.push_back({Prefix(key), key.data(), key.size(), i});
  }
  auto compare = [](const Entry& a, const Entry& b) {
    return CompareKeys(a.prefix, a.key, a.size, b.prefix, b.key, b.size);
  };
  // The row index breaks ties, so equal keys keep their order.
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    const int c = compare(a, b);
    return c != 0 ? c < 0 : a.row < b.row;
  });

  std::vector<std::unique_ptr<TVxCustomStringList>> sorted;
  sorted.reserve(n);
  for (const Entry& e : entries) sorted.push_back(std::move(rows[e.row]));
  rows.swap(sorted);

  if (KeyFlags() != 0) {
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && compare(entries[i], entries[j]) == 0) ++j;
      if (j - i > 1) {
        std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.begin() + static_cast<std::ptrdiff_t>(j),
                         [this](const auto& a, const auto& b) { return FullKey(*a) < FullKey(*b); });
      }
      i = j;
    }
  }

  // Rows of one run share their native key, so the entries still describe the rows.
  index_.clear();
  index_.reserve(n);
  for (const Entry& e : entries) index_.push_back({e.prefix, e.key, e.size});
  SetSorted(true);
  hasIndex_ = true;
  indexWrites_ = KeyWrites();
}

int TTranslationTable::Find(std::string_view native, std::string_view context1, std::string_view context2) const {
  Refresh();
  const int flags = KeyFlags();
  Query q;
  if (!Unicode()) {
    q.bytes = true;
    q.full8 = native;
    if (flags & cfContext1) q.full8 += context1;
    if (flags & cfContext2) q.full8 += context2;
    q.asciiFull8 = cp::IsAscii(q.full8);
    q.nativeKey = Comparer().SortKey(native, platform::CP_ACP);
  } else {
    q.native16 = cp::ToWide(native, platform::CP_ACP);
    q.full16 = q.native16;
    if (flags & cfContext1) q.full16 += cp::ToWide(context1, platform::CP_ACP);
    if (flags & cfContext2) q.full16 += cp::ToWide(context2, platform::CP_ACP);
    q.nativeKey = Comparer().SortKey(std::u16string_view(q.native16));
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
  q.nativeKey = Comparer().SortKey(native);
  return FindQuery(q);
}

int TTranslationTable::FindQuery(Query& q) const {
  if (!Sorted()) return FindLinear(q);
  if (hasIndex_ && indexWrites_ == KeyWrites()) return FindIndexed(q);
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
  int low = 0, high = RowCount() - 1, hit = -1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int c = NativeKey(*rows[static_cast<std::size_t>(mid)]).compare(q.nativeKey);
    if (c < 0) {
      low = mid + 1;
    } else if (c > 0) {
      high = mid - 1;
    } else {
      hit = mid;
      break;
    }
  }
  if (hit < 0 || KeyFlags() == 0) return hit;
  int i = hit;
  while (i > 0 && NativeKey(*rows[static_cast<std::size_t>(i - 1)]) == q.nativeKey) --i;
  for (; i < RowCount() && NativeKey(*rows[static_cast<std::size_t>(i)]) == q.nativeKey; ++i)
    if (SameFullKey(*rows[static_cast<std::size_t>(i)], q)) return i;
  return -1;
}

// The search over a table unchanged since its sort: rows are ordered by native key and
// each run by full key, so binary searches give what the walk would.
int TTranslationTable::FindIndexed(const Query& q) const {
  const std::uint64_t prefix = Prefix(q.nativeKey);
  const char* key = q.nativeKey.data();
  const std::size_t size = q.nativeKey.size();
  auto less = [&](const IndexEntry& e) { return CompareKeys(e.prefix, e.key, e.size, prefix, key, size) < 0; };
  auto equal = [&](const IndexEntry& e) { return CompareKeys(e.prefix, e.key, e.size, prefix, key, size) == 0; };

  std::size_t low = 0, count = index_.size();
  while (count > 0) {
    const std::size_t half = count / 2;
    if (less(index_[low + half])) {
      low += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  if (low == index_.size() || !equal(index_[low])) return -1;
  if (KeyFlags() == 0) return static_cast<int>(low);

  // Runs are short as a rule: find the end by doubling steps.
  std::size_t inside = low, step = 1;
  while (inside + step < index_.size() && equal(index_[inside + step])) {
    inside += step;
    step *= 2;
  }
  std::size_t high = std::min(inside + step, index_.size());  // first row past the run lies in (inside, high]
  while (inside + 1 < high) {
    const std::size_t mid = inside + (high - inside) / 2;
    if (equal(index_[mid])) {
      inside = mid;
    } else {
      high = mid;
    }
  }
  const std::size_t end = inside + 1;
  const auto& rows = Rows();
  if (end - low == 1) return SameFullKey(*rows[low], q) ? static_cast<int>(low) : -1;

  const std::string& full = QueryFullKey(q);
  std::size_t first = low, span = end - low;
  while (span > 0) {
    const std::size_t half = span / 2;
    if (FullKey(*rows[first + half]) < full) {
      first += half + 1;
      span -= half + 1;
    } else {
      span = half;
    }
  }
  return first < end && FullKey(*rows[first]) == full ? static_cast<int>(first) : -1;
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
