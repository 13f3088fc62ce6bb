#include "editor/TestStrings.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "platform/CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pd {
namespace {

namespace cp = platform::CodePage;

// ASCII text needs no converter where the code page's lower half is ASCII: it widens
// byte by byte, sixteen at a time, checked as it goes.
void ToWide(std::string_view s, int codePage, bool asciiCompatible, WideString& out) {
  if (asciiCompatible) {
    const std::size_t n = s.size();
    out.resize(n);
    char16_t* o = out.data();
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t i = 0;
    bool ascii = true;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      if (_mm_movemask_epi8(v)) {
        ascii = false;
        break;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    unsigned char any = 0;
    for (; ascii && i < n; ++i) {
      any |= b[i];
      o[i] = b[i];
    }
    if (ascii && !(any & 0x80)) return;
  }
  cp::ToWide(s, codePage, out);
}

#if defined(__SSE2__)
// Eight characters as bytes when each is ASCII and not NUL.
bool AsciiBlock(const char16_t* w, __m128i& bytes) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
  const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
  const __m128i bad = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_setzero_si128()),
                                   _mm_xor_si128(_mm_cmpeq_epi16(high, _mm_setzero_si128()), _mm_set1_epi16(-1)));
  if (_mm_movemask_epi8(bad)) return false;
  bytes = _mm_packus_epi16(v, v);
  return true;
}
#endif

// The bytes of each character of the basic plane a code page holds exactly, read once from
// its converter: a fill of a million cells would otherwise convert each one twice.
class TEncodeTable {
 public:
  explicit TEncodeTable(int codePage) : map_(0x10000, 0) {
    std::vector<int> leads;
    for (int b = 1; b < 256; ++b) {
      const std::string bytes(1, static_cast<char>(b));
      if (!Add(bytes, codePage)) leads.push_back(b);
    }
    for (int lead : leads)
      for (int trail = 0x40; trail < 0xFF; ++trail)
        Add(std::string{static_cast<char>(lead), static_cast<char>(trail)}, codePage);
    asciiSame_ = true;
    for (std::uint32_t c = 1; c < 128; ++c) asciiSame_ = asciiSame_ && map_[c] == (kSingle | c);
  }
  // False when a character is not in the table (the slow way then decides).
  bool Encode(std::u16string_view w, AnsiString& out) const {
    if (out.size() < w.size() * 2) out.resize(w.size() * 2);
    char* o = out.data();
    const std::uint32_t* map = map_.data();
    const std::size_t size = w.size();
    std::size_t n = 0, k = 0;
    while (k < size) {
#if defined(__SSE2__)
      // ASCII goes eight at a time where the code page keeps it as it is.
      __m128i bytes;
      if (asciiSame_ && k + 8 <= size && AsciiBlock(w.data() + k, bytes)) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + n), bytes);
        n += 8;
        k += 8;
        continue;
      }
#endif
      for (const std::size_t stop = std::min(size, k + 8); k < stop; ++k) {
        const std::uint32_t v = map[w[k]];
        if (!v) return false;
        if (v & kDouble) o[n++] = static_cast<char>((v >> 8) & 0xFF);
        o[n++] = static_cast<char>(v & 0xFF);
      }
    }
    out.resize(n);
    return true;
  }
  enum class TMatch { Equal, Differ, Unknown };
  // Whether the encoded text would be the bytes, without encoding it; Unknown when a
  // character is not in the table.
  TMatch Match(std::u16string_view w, std::string_view bytes) const {
    const std::uint32_t* map = map_.data();
    const char* b = bytes.data();
    const std::size_t size = w.size(), length = bytes.size();
    std::size_t n = 0, k = 0;
    bool differ = false;
    while (k < size && !differ) {
#if defined(__SSE2__)
      __m128i block;
      if (asciiSame_ && k + 8 <= size && n + 8 <= length && AsciiBlock(w.data() + k, block) &&
          std::memcmp(b + n, &block, 8) == 0) {
        n += 8;
        k += 8;
        continue;
      }
#endif
      for (const std::size_t stop = std::min(size, k + 8); k < stop; ++k) {
        const std::uint32_t v = map[w[k]];
        if (!v) return TMatch::Unknown;
        if (v & kDouble) {
          if (n + 2 > length || b[n] != static_cast<char>((v >> 8) & 0xFF) || b[n + 1] != static_cast<char>(v & 0xFF)) {
            differ = true;
            break;
          }
          n += 2;
        } else {
          if (n >= length || b[n] != static_cast<char>(v & 0xFF)) {
            differ = true;
            break;
          }
          ++n;
        }
      }
    }
    if (!differ) return n == length ? TMatch::Equal : TMatch::Differ;
    // A character further on that the table lacks still leaves it to the slow way.
    for (; k < size; ++k)
      if (!map[w[k]]) return TMatch::Unknown;
    return TMatch::Differ;
  }
  static const TEncodeTable& Of(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<TEncodeTable>> tables;
    std::lock_guard lock(mutex);
    auto& table = tables[codePage];
    if (!table) table = std::make_unique<TEncodeTable>(codePage);
    return *table;
  }

 private:
  static constexpr std::uint32_t kSingle = 0x10000, kDouble = 0x20000;
  bool Add(const std::string& bytes, int codePage) {
    const WideString w = cp::ToWide(bytes, codePage);
    if (w.size() != 1 || w[0] == 0xFFFD || w[0] == 0 || (w[0] >= 0xD800 && w[0] <= 0xDFFF)) return false;
    // Only mappings that go both ways: a one-way decoding encodes to other bytes.
    if (cp::FromWide(w, codePage) != bytes) return false;
    std::uint32_t& v = map_[w[0]];
    if (!v) {
      const std::uint32_t first = static_cast<unsigned char>(bytes[0]);
      v = bytes.size() == 1 ? (kSingle | first) : (kDouble | first << 8 | static_cast<unsigned char>(bytes[1]));
    }
    return true;
  }
  std::vector<std::uint32_t> map_;
  bool asciiSame_ = false;  // each ASCII character is its own byte
};

// False when the code page cannot hold the text exactly.
bool FromWide(std::u16string_view w, int codePage, const TEncodeTable* table, AnsiString& out, WideString& back) {
  if (table && table->Encode(w, out)) return true;
  out = cp::FromWide(w, codePage);
  cp::ToWide(out, codePage, back);
  return back == w;
}

std::vector<int> ColumnsOf(const TVxDictionaryGrid& grid, int column) {
  std::vector<int> columns;
  if (column >= 0) {
    if (column > 0 && column < grid.LanguageCount()) columns.push_back(column);
    return columns;
  }
  for (int c = 1; c < grid.LanguageCount(); ++c) columns.push_back(c);
  return columns;
}

// Progress by percent, as a row count would show it, without a message per row (nor a
// division: the row of the next percent is worked out once it is reached).
class TPercentSteps {
 public:
  TPercentSteps(TProgress* progress, long long total) : progress_(progress), total_(total) {
    if (progress_) progress_->Start(100);
    if (progress_ && total_ > 0) next_ = NextRow();
  }
  void Step() {
    if (++done_ < next_) return;
    const long long percent = done_ * 100 / total_;
    while (shown_ < percent) {
      progress_->Step();
      ++shown_;
    }
    next_ = NextRow();
  }
  void End() {
    if (progress_) progress_->End();
  }

 private:
  // The first row count whose percent is above the one shown.
  long long NextRow() const { return ((shown_ + 1) * total_ + 99) / 100; }
  TProgress* progress_;
  long long total_, done_ = 0, shown_ = 0;
  long long next_ = std::numeric_limits<long long>::max();
};

template <typename Action>
TTestStringsCount ForEachCell(TVxDictionaryGrid& grid, int column, TProgress* progress, Action&& action) {
  TTestStringsCount count;
  count.Cells.assign(static_cast<std::size_t>(grid.LanguageCount()), 0);
  count.Unencodable = count.Cells;
  const std::vector<int> columns = ColumnsOf(grid, column);
  TTranslationTable& table = grid.Table();
  TPercentSteps steps(progress, static_cast<long long>(table.RowCount()) * static_cast<long long>(columns.size()));
  grid.BeginUpdate();
  try {
    for (int c : columns) action(c, count, steps);
  } catch (...) {
    grid.EndUpdate();
    throw;
  }
  grid.EndUpdate();
  grid.ClearUndo();
  steps.End();
  return count;
}

}  // namespace

TTestStringsCount FillTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress) {
  return ForEachCell(grid, column, progress, [&grid](int c, TTestStringsCount& count, TPercentSteps& steps) {
    TVxEditLanguage& language = grid.Languages(c);
    language.FilledTest = language.FillTest;
    TTranslationTable& table = grid.Table();
    const int rows = table.RowCount();
    if (language.FillTest.Type() == vxttNone) {
      for (int row = 0; row < rows; ++row) steps.Step();
      return;
    }
    const TVxTest& test = *language.FillTest;
    const bool unicode = table.Unicode();
    const int nativeCodePage = grid.CodePageOf(0), codePage = grid.CodePageOf(c);
    const bool nativeAscii = cp::IsAsciiCompatible(nativeCodePage);
    const TEncodeTable* columnTable = cp::IsAvailable(codePage) ? &TEncodeTable::Of(codePage) : nullptr;
    // One set of buffers for every cell.
    WideString native, back, text;
    AnsiString bytes;
    for (int row = 0; row < rows; ++row) {
      steps.Step();
      if (table.RowInfo(row).Flags() & rfDoNotTranslate) continue;
      if (unicode) {
        TVxWideStringList& strings = table.WideRow(row);
        if (!strings.Strings(c).empty()) continue;
        test.TransformTo(strings.Strings(0), text);
        // A generated text equal to the native would look like a translation.
        if (text == strings.Strings(0)) continue;
        strings.PutView(c, text);
      } else {
        TVxStringList& strings = table.AnsiRow(row);
        if (!strings.Strings(c).empty()) continue;
        ToWide(strings.Strings(0), nativeCodePage, nativeAscii, native);
        test.TransformTo(native, text);
        if (text == native) continue;
        // Never a "?" for a character the column's code page lacks.
        if (!FromWide(text, codePage, columnTable, bytes, back)) {
          ++count.Unencodable[static_cast<std::size_t>(c)];
          continue;
        }
        strings.PutView(c, bytes);
      }
      grid.UpdateCellCodes(c, row);
      ++count.Cells[static_cast<std::size_t>(c)];
    }
  });
}

TTestStringsCount RemoveTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress) {
  return ForEachCell(grid, column, progress, [&grid](int c, TTestStringsCount& count, TPercentSteps& steps) {
    TVxEditLanguage& language = grid.Languages(c);
    TTranslationTable& table = grid.Table();
    const int rows = table.RowCount();
    if (language.FilledTest.Type() == vxttNone) {
      for (int row = 0; row < rows; ++row) steps.Step();
      return;
    }
    const TVxTest& test = *language.FilledTest;
    const bool unicode = table.Unicode();
    const int nativeCodePage = grid.CodePageOf(0), codePage = grid.CodePageOf(c);
    const bool nativeAscii = cp::IsAsciiCompatible(nativeCodePage);
    const TEncodeTable* columnTable = cp::IsAvailable(codePage) ? &TEncodeTable::Of(codePage) : nullptr;
    WideString native, back, text;
    AnsiString bytes;
    for (int row = 0; row < rows; ++row) {
      steps.Step();
      if (table.RowInfo(row).Flags() & rfDoNotTranslate) continue;
      if (unicode) {
        TVxWideStringList& strings = table.WideRow(row);
        const std::u16string_view cell = strings.Strings(c);
        if (cell.empty()) continue;
        test.TransformTo(strings.Strings(0), text);
        if (text == strings.Strings(0) || cell != text) continue;
        strings.PutView(c, {});
      } else {
        TVxStringList& strings = table.AnsiRow(row);
        const std::string_view cell = strings.Strings(c);
        if (cell.empty()) continue;
        ToWide(strings.Strings(0), nativeCodePage, nativeAscii, native);
        test.TransformTo(native, text);
        if (text == native) continue;
        // The generated text is compared with the cell as it would be encoded.
        const TEncodeTable::TMatch match =
            columnTable ? columnTable->Match(text, cell) : TEncodeTable::TMatch::Unknown;
        if (match == TEncodeTable::TMatch::Differ) continue;
        if (match == TEncodeTable::TMatch::Unknown && (!FromWide(text, codePage, nullptr, bytes, back) || cell != bytes))
          continue;
        strings.PutView(c, {});
      }
      grid.UpdateCellCodes(c, row);
      ++count.Cells[static_cast<std::size_t>(c)];
    }
    language.FilledTest.Reset();
  });
}

TTestMenuRules TestMenuRules(const ProjectState& state, const TVxDictionaryGrid& grid, int column, bool popup) {
  TTestMenuRules r;
  r.TestsVisible = state.Mode != pmGlossary;
  r.TestsProperties = !grid.TranslateOnly;
  for (int c = 1; c < grid.LanguageCount(); ++c) {
    r.TestsFill = r.TestsFill || grid.Languages(c).FillTest.Type() != vxttNone;
    r.TestsRemove = r.TestsRemove || grid.Languages(c).FilledTest.Type() != vxttNone;
  }
  r.TestAvailable =
      state.Opened && !state.ReadOnly() && state.Mode != pmGlossary && (!popup || state.Mode == pmProject);
  if (r.TestAvailable && column >= 0 && column < grid.LanguageCount()) {
    const TVxEditLanguage& language = grid.Languages(column);
    r.TestProperties = language.PrimaryLanguage != 0;
    r.TestFill = language.FillTest.Type() != vxttNone;
    r.TestRemove = language.FilledTest.Type() != vxttNone;
  }
  return r;
}

}  // namespace pd
