#include "editor/TestStrings.h"

#include <cstdint>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "model/TestText.h"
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

// What an 8-bit native is to the one-pass way: not ASCII, or ASCII in one plain stretch
// (no character that may start a unit of its own, no closing "..."), or ASCII with units.
enum class TAsciiScan { NotAscii, Plain, Units };

TAsciiScan ScanAscii(std::string_view s) {
  const std::size_t n = s.size();
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0;
  bool special = false;
#if defined(__SSE2__)
  const __m128i amp = _mm_set1_epi8('&'), percent = _mm_set1_epi8('%'), open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}'), quote = _mm_set1_epi8('\'');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    if (_mm_movemask_epi8(v)) return TAsciiScan::NotAscii;
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, percent)),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, quote)));
    special |= _mm_movemask_epi8(hit) != 0;
  }
#endif
  for (; i < n; ++i) {
    if (b[i] >= 0x80) return TAsciiScan::NotAscii;
    special |= b[i] == '&' || b[i] == '%' || b[i] == '{' || b[i] == '}' || b[i] == '\'';
  }
  if (special || (n >= 3 && s.substr(n - 3) == "...")) return TAsciiScan::Units;
  return TAsciiScan::Plain;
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
    singleOnly_ = leads.empty();
  }
  // False when a character is not in the table (the slow way then decides). The bytes go
  // to the buffer, which only grows; out views them.
  bool Encode(std::u16string_view w, AnsiString& buffer, std::string_view& out) const {
    if (buffer.size() < w.size() * 2) buffer.resize(w.size() * 2);
    char* o = buffer.data();
    const std::uint32_t* map = map_.data();
    const std::size_t size = w.size();
    std::size_t n = 0, k = 0;
    bool known = true;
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
      const std::size_t stop = std::min(size, k + 8);
      if (singleOnly_) {
        // One byte per character: no position to carry.
        for (; k < stop; ++k) {
          const std::uint32_t v = map[w[k]];
          known &= v != 0;
          o[k] = static_cast<char>(v & 0xFF);
        }
        n = k;
        continue;
      }
      for (; k < stop; ++k) {
        // Both bytes are written and the second kept for a double byte: single and
        // double bytes alternate too often for a branch.
        const std::uint32_t v = map[w[k]];
        if (!v) return false;
        const std::size_t wide = (v & kDouble) ? 1 : 0;
        o[n] = static_cast<char>(wide ? (v >> 8) & 0xFF : v & 0xFF);
        o[n + 1] = static_cast<char>(v & 0xFF);
        n += 1 + wide;
      }
    }
    out = std::string_view(o, n);
    return known;
  }
  enum class TMatch { Equal, Differ, Unknown };
  // Whether the encoded text would be the bytes, without encoding it; Unknown when a
  // character is not in the table.
  TMatch Match(std::u16string_view w, std::string_view bytes) const {
    const std::uint32_t* map = map_.data();
    const char* b = bytes.data();
    const std::size_t size = w.size(), length = bytes.size();
    if (singleOnly_) {
      // One byte per character: the lengths decide first.
      bool known = true, same = size == length;
      if (same) {
        for (std::size_t k = 0; k < size; ++k) {
          const std::uint32_t v = map[w[k]];
          known &= v != 0;
          same &= b[k] == static_cast<char>(v & 0xFF);
        }
      } else {
        for (std::size_t k = 0; k < size; ++k) known &= map[w[k]] != 0;
      }
      return !known ? TMatch::Unknown : same ? TMatch::Equal : TMatch::Differ;
    }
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
        // A single byte is compared twice rather than branched on.
        const std::size_t wide = (v & kDouble) ? 1 : 0;
        const auto first = static_cast<char>(wide ? (v >> 8) & 0xFF : v & 0xFF);
        if (n + wide >= length || b[n] != first || b[n + wide] != static_cast<char>(v & 0xFF)) {
          differ = true;
          break;
        }
        n += 1 + wide;
      }
    }
    if (!differ) return n == length ? TMatch::Equal : TMatch::Differ;
    // A character further on that the table lacks still leaves it to the slow way.
    for (; k < size; ++k)
      if (!map[w[k]]) return TMatch::Unknown;
    return TMatch::Differ;
  }
  // The bytes of a character (the second for a double byte), 0 when not in the table.
  std::uint32_t Code(char16_t c) const { return map_[c]; }
  static bool IsDouble(std::uint32_t code) { return (code & kDouble) != 0; }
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
  bool asciiSame_ = false;   // each ASCII character is its own byte
  bool singleOnly_ = false;  // no lead bytes
};

// A generator that maps each plain character of an ASCII text through one table, with
// that table's characters encoded for one column: generating and encoding are one pass.
class TAsciiCodes {
 public:
  TAsciiCodes(const std::array<char16_t, 128>& map, const TEncodeTable& table) {
    for (std::size_t c = 0; c < 128; ++c) {
      const char16_t to = map[c] ? map[c] : static_cast<char16_t>(c);
      plain_[c] = table.Code(to);
      same_[c] = table.Code(static_cast<char16_t>(c));
      changes_[c] = to != c;
    }
    // Single bytes for every character but NUL: one byte per character, and no check but
    // for NUL, which no table holds.
    single_ = true;
    for (std::size_t c = 1; c < 128; ++c) {
      single_ = single_ && plain_[c] && same_[c] && !TEncodeTable::IsDouble(plain_[c]) &&
                !TEncodeTable::IsDouble(same_[c]);
      plainByte_[c] = static_cast<char>(plain_[c] & 0xFF);
      sameByte_[c] = static_cast<char>(same_[c] & 0xFF);
    }
  }
  // The same for an ASCII native that is one plain stretch, straight from its bytes.
  bool EncodePlain(std::string_view native, AnsiString& buffer, std::string_view& out, bool& changed) const {
    if (buffer.size() < native.size() * 2) buffer.resize(native.size() * 2);
    char* o = buffer.data();
    const auto* in = reinterpret_cast<const unsigned char*>(native.data());
    const std::size_t size = native.size();
    const bool* changes = changes_.data();
    bool change = false;
    if (single_) {
      const char* table = plainByte_.data();
      bool nul = false;
      for (std::size_t k = 0; k < size; ++k) {
        const unsigned c = in[k] & 0x7F;
        o[k] = table[c];
        change |= changes[c];
        nul |= c == 0;
      }
      if (nul) return false;
      out = std::string_view(o, size);
      changed = change;
      return true;
    }
    const std::uint32_t* codes = plain_.data();
    std::size_t n = 0;
    bool all = true;
    for (std::size_t k = 0; k < size; ++k) {
      const unsigned c = in[k] & 0x7F;
      const std::uint32_t v = codes[c];
      all &= v != 0;
      change |= changes[c];
      const std::size_t wide = TEncodeTable::IsDouble(v) ? 1 : 0;
      o[n] = static_cast<char>(wide ? (v >> 8) & 0xFF : v & 0xFF);
      o[n + 1] = static_cast<char>(v & 0xFF);
      n += 1 + wide;
    }
    if (!all) return false;
    out = std::string_view(o, n);
    changed = change;
    return true;
  }
  // The generated text of an ASCII native (widened) in the column's bytes; false when a
  // character has no bytes there (the general way then decides). changed: whether the
  // text differs from the native.
  bool Encode(std::u16string_view native, AnsiString& buffer, std::string_view& out, bool& changed) const {
    if (buffer.size() < native.size() * 2) buffer.resize(native.size() * 2);
    char* o = buffer.data();
    const char16_t* in = native.data();
    std::size_t n = 0;
    bool known = true, differs = false;
    ForEachTestRun(native, [&](const TTestUnit& u) {
      // Locals only: the bytes written could otherwise be the captured variables.
      const bool plain = u.Kind == TTestUnitKind::Plain;
      if (single_) {
        const char* table = plain ? plainByte_.data() : sameByte_.data();
        const bool* changes = changes_.data();
        const char16_t* text = in;
        char* bytes = o + n;
        bool change = false, nul = false;
        for (std::size_t k = u.Start, end = u.Start + u.Length; k < end; ++k) {
          const unsigned c = text[k] & 0x7F;
          *bytes++ = table[c];
          change |= changes[c];
          nul |= c == 0;
        }
        n += u.Length;
        differs = differs || (plain && change);
        known = known && !nul;
        return;
      }
      const std::uint32_t* codes = plain ? plain_.data() : same_.data();
      const bool* changes = changes_.data();
      const char16_t* text = in;
      char* bytes = o;
      std::size_t at = n;
      bool all = true, change = false;
      for (std::size_t k = u.Start, end = u.Start + u.Length; k < end; ++k) {
        const std::uint32_t v = codes[text[k] & 0x7F];
        all &= v != 0;
        change |= changes[text[k] & 0x7F];
        const std::size_t wide = TEncodeTable::IsDouble(v) ? 1 : 0;
        bytes[at] = static_cast<char>(wide ? (v >> 8) & 0xFF : v & 0xFF);
        bytes[at + 1] = static_cast<char>(v & 0xFF);
        at += 1 + wide;
      }
      n = at;
      known = known && all;
      differs = differs || (plain && change);
    });
    if (!known) return false;
    out = std::string_view(o, n);
    changed = differs;
    return true;
  }

 private:
  std::array<std::uint32_t, 128> plain_{}, same_{};
  std::array<bool, 128> changes_{};
  std::array<char, 128> plainByte_{}, sameByte_{};
  bool single_ = false;
};

// The one-pass way for a column, when the generator, the native code page and the
// column's table allow it.
std::unique_ptr<TAsciiCodes> AsciiCodesFor(const TVxTest& test, bool nativeAscii, const TEncodeTable* columnTable) {
  const std::array<char16_t, 128>* map = test.PlainAsciiMap();
  if (!map || !nativeAscii || !columnTable) return nullptr;
  return std::make_unique<TAsciiCodes>(*map, *columnTable);
}

// A single-byte test on natives of plain ASCII characters, with every byte it may write
// in one column's code page: generated and encoded in one pass.
class TSinglebyteCodes {
 public:
  // Null unless each character the test may write is a single byte of the column.
  static std::unique_ptr<TSinglebyteCodes> For(const TVxTest& test, bool nativeAscii, const TEncodeTable* table) {
    if (test.TestType() != vxttSinglebyte || !nativeAscii || !table) return nullptr;
    const auto& t = static_cast<const TVxSinglebyteTest&>(test);
    auto codes = std::make_unique<TSinglebyteCodes>();
    auto single = [table](char16_t c, char& byte) {
      const std::uint32_t v = table->Code(c);
      byte = static_cast<char>(v & 0xFF);
      return v != 0 && !TEncodeTable::IsDouble(v);
    };
    const std::array<char16_t, 256>& map = t.AsciiMap();
    for (std::size_t c = 1; c < 128; ++c)
      for (const std::size_t half : {std::size_t{0}, std::size_t{128}}) {
        if (!single(map[c + half], codes->bytes_[c + half])) return nullptr;
        codes->changes_[c + half] = map[c + half] != c;
      }
    codes->braces_ = t.Has(vxsoBraces);
    codes->expand_ = t.Has(vxsoExpand);
    if (codes->braces_ && !(single(u'[', codes->open_) && single(u']', codes->close_))) return nullptr;
    if (codes->expand_ && !(single(t.ExpandChar, codes->expandChar_) && single(t.LastChar, codes->last_)))
      return nullptr;
    codes->test_ = &t;
    return codes;
  }
  // False for a NUL (the general way then decides).
  bool Encode(std::string_view native, AnsiString& buffer, std::string_view& out, bool& changed) const {
    const std::size_t length = native.size(), fill = test_->ExpandFill(length);
    const std::size_t total = length + fill + (expand_ ? 1 : 0) + (braces_ ? 2 : 0);
    if (buffer.size() < total) buffer.resize(total);
    char* o = buffer.data();
    const auto* in = reinterpret_cast<const unsigned char*>(native.data());
    const char* bytes = bytes_.data();
    const bool* changes = changes_.data();
    std::size_t n = 0;
    if (braces_) o[n++] = open_;
    bool change = false, nul = false;
    for (std::size_t k = 0; k < length; ++k) {
      // The first character is at an odd position.
      const unsigned c = in[k] & 0x7F;
      const std::size_t at = c + ((k & 1) ? 128 : 0);
      o[n + k] = bytes[at];
      change |= changes[at];
      nul |= c == 0;
    }
    n += length;
    std::memset(o + n, expandChar_, fill);
    n += fill;
    if (expand_) o[n++] = last_;
    if (braces_) o[n++] = close_;
    if (nul) return false;
    out = std::string_view(o, n);
    changed = change || n != length;
    return true;
  }

 private:
  const TVxSinglebyteTest* test_ = nullptr;
  std::array<char, 256> bytes_{};
  std::array<bool, 256> changes_{};
  bool braces_ = false, expand_ = false;
  char open_ = 0, close_ = 0, expandChar_ = 0, last_ = 0;
};

// A minimum test on natives of plain ASCII characters, for one column: the fixed text's
// bytes, or the bytes of the native's first character that shows.
class TMinimumCodes {
 public:
  // Null when the fixed text has no bytes in the column.
  static std::unique_ptr<TMinimumCodes> For(const TVxTest& test, bool nativeAscii, const TEncodeTable* table) {
    if (test.TestType() != vxttMinimum || !nativeAscii || !table) return nullptr;
    auto codes = std::make_unique<TMinimumCodes>();
    codes->fixedText_ = static_cast<const TVxMinimumTest&>(test).FixedText;
    std::string_view fixed;
    if (!table->Encode(codes->fixedText_, codes->fixedBuffer_, fixed)) return nullptr;
    codes->fixed_ = std::string(fixed);
    codes->table_ = table;
    return codes;
  }
  // False when the character has no bytes (the general way then decides).
  bool Encode(std::string_view native, AnsiString& buffer, std::string_view& out, bool& changed) const {
    if (native.empty()) {
      out = {};
      changed = false;
      return true;
    }
    if (!fixedText_.empty()) {
      out = fixed_;
      changed = !std::equal(native.begin(), native.end(), fixedText_.begin(), fixedText_.end(),
                            [](char a, char16_t b) { return static_cast<unsigned char>(a) == b; });
      return true;
    }
    // White space only when there is nothing else.
    std::size_t k = 0;
    while (k < native.size() && (native[k] == ' ' || native[k] == '\t')) ++k;
    const auto c = static_cast<unsigned char>(k < native.size() ? native[k] : native[0]);
    const std::uint32_t v = table_->Code(c);
    if (!v) return false;
    if (buffer.size() < 2) buffer.resize(2);
    std::size_t n = 0;
    if (TEncodeTable::IsDouble(v)) buffer[n++] = static_cast<char>((v >> 8) & 0xFF);
    buffer[n++] = static_cast<char>(v & 0xFF);
    out = std::string_view(buffer.data(), n);
    changed = native.size() != 1;
    return true;
  }

 private:
  const TEncodeTable* table_ = nullptr;
  WideString fixedText_;
  AnsiString fixedBuffer_, fixed_;
};

// The one-pass ways a column's test may have.
struct TAsciiWays {
  std::unique_ptr<TAsciiCodes> Codes;
  std::unique_ptr<TSinglebyteCodes> Single;
  std::unique_ptr<TMinimumCodes> Minimum;
};

TAsciiWays AsciiWaysFor(const TVxTest& test, bool unicode, bool nativeAscii, const TEncodeTable* columnTable) {
  TAsciiWays ways;
  if (unicode) return ways;
  ways.Codes = AsciiCodesFor(test, nativeAscii, columnTable);
  ways.Single = TSinglebyteCodes::For(test, nativeAscii, columnTable);
  ways.Minimum = TMinimumCodes::For(test, nativeAscii, columnTable);
  return ways;
}

// The generated bytes of an 8-bit native the one-pass way; false when it does not apply.
bool EncodeAscii(const TAsciiWays& ways, std::string_view source, WideString& native, AnsiString& buffer,
                 std::string_view& bytes, bool& changed) {
  const TAsciiCodes* codes = ways.Codes.get();
  if (!codes && !ways.Single && !ways.Minimum) return false;
  switch (ScanAscii(source)) {
    case TAsciiScan::Plain:
      if (codes) return codes->EncodePlain(source, buffer, bytes, changed);
      if (ways.Single) return ways.Single->Encode(source, buffer, bytes, changed);
      return ways.Minimum->Encode(source, buffer, bytes, changed);
    case TAsciiScan::Units:
      if (!codes) return false;
      // ASCII widens to the same characters in any code page that keeps it.
      ToWide(source, 0, true, native);
      return codes->Encode(native, buffer, bytes, changed);
    default: return false;
  }
}

// False when the code page cannot hold the text exactly.
bool FromWide(std::u16string_view w, int codePage, const TEncodeTable* table, AnsiString& buffer, std::string_view& out,
              WideString& back) {
  if (table && table->Encode(w, buffer, out)) return true;
  buffer = cp::FromWide(w, codePage);
  out = buffer;
  cp::ToWide(buffer, codePage, back);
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

// How the cells of a column are read and written for one test.
struct TColumnCoding {
  bool Unicode;
  int NativeCodePage, CodePage;
  bool NativeAscii;
  const TEncodeTable* ColumnTable;  // null when the code page has no converter
  TAsciiWays Ways;
};

TColumnCoding ColumnCoding(TVxDictionaryGrid& grid, int c, const TVxTest& test) {
  TColumnCoding k{};
  k.Unicode = grid.Table().Unicode();
  k.NativeCodePage = grid.CodePageOf(0);
  k.CodePage = grid.CodePageOf(c);
  k.NativeAscii = cp::IsAsciiCompatible(k.NativeCodePage);
  k.ColumnTable = cp::IsAvailable(k.CodePage) ? &TEncodeTable::Of(k.CodePage) : nullptr;
  k.Ways = AsciiWaysFor(test, k.Unicode, k.NativeAscii, k.ColumnTable);
  return k;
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
    const auto [unicode, nativeCodePage, codePage, nativeAscii, columnTable, ways] = ColumnCoding(grid, c, test);
    // One set of buffers for every cell.
    WideString native, back, text;
    AnsiString buffer;
    std::string_view bytes;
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
        if (bool changed = false; EncodeAscii(ways, strings.Strings(0), native, buffer, bytes, changed)) {
          // A generated text equal to the native would look like a translation.
          if (!changed) continue;
          strings.PutView(c, bytes);
          grid.UpdateCellCodes(c, row);
          ++count.Cells[static_cast<std::size_t>(c)];
          continue;
        }
        ToWide(strings.Strings(0), nativeCodePage, nativeAscii, native);
        test.TransformTo(native, text);
        if (text == native) continue;
        // Never a "?" for a character the column's code page lacks.
        if (!FromWide(text, codePage, columnTable, buffer, bytes, back)) {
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
    const auto [unicode, nativeCodePage, codePage, nativeAscii, columnTable, ways] = ColumnCoding(grid, c, test);
    WideString native, back, text;
    AnsiString buffer;
    std::string_view bytes;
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
        if (bool changed = false; EncodeAscii(ways, strings.Strings(0), native, buffer, bytes, changed)) {
          if (!changed || cell != bytes) continue;
        } else {
          ToWide(strings.Strings(0), nativeCodePage, nativeAscii, native);
          test.TransformTo(native, text);
          if (text == native) continue;
          // The generated text is compared with the cell as it would be encoded.
          const TEncodeTable::TMatch match =
              columnTable ? columnTable->Match(text, cell) : TEncodeTable::TMatch::Unknown;
          if (match == TEncodeTable::TMatch::Differ) continue;
          if (match == TEncodeTable::TMatch::Unknown && (!FromWide(text, codePage, nullptr, buffer, bytes, back) || cell != bytes))
            continue;
        }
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
