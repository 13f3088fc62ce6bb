#include "model/Test.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <utility>

#include "model/Language.h"
#include "model/TestText.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// What a generator does to the printable ASCII characters of one code page: each entry
// is the character of the code page's bytes given for it (0: unchanged).
using TCharTable = std::array<char16_t, 128>;

// The character of one or two bytes in the code page; 0 when it has none there.
char16_t CharOfBytes(std::string_view bytes, int codePage) {
  if (!cp::IsAvailable(codePage)) return 0;
  const WideString w = cp::ToWide(bytes, codePage);
  if (w.size() != 1 || w[0] == 0xFFFD) return 0;
  return w[0];
}

std::string Bytes(int a) { return std::string(1, static_cast<char>(a)); }
std::string Bytes(int a, int b) { return std::string{static_cast<char>(a), static_cast<char>(b)}; }

TCharTable SinglebyteTable(int codePage) {
  TCharTable t{};
  auto vowels = [&](const unsigned char (&bytes)[12]) {
    static constexpr char kVowels[] = "AEIOUYaeiouy";
    for (int k = 0; k < 12; ++k) t[static_cast<unsigned char>(kVowels[k])] = CharOfBytes(Bytes(bytes[k]), codePage);
  };
  auto letters = [&](int upperShift, int lowerShift) {
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = CharOfBytes(Bytes(c + upperShift), codePage);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = CharOfBytes(Bytes(c + lowerShift), codePage);
  };
  switch (codePage) {
    case 1250: {
      static constexpr unsigned char b[12] = {0xC4, 0xCA, 0xCE, 0xD6, 0xDA, 0xDD, 0xE4, 0xEA, 0xEE, 0xF6, 0xFA, 0xFD};
      vowels(b);
      break;
    }
    case 1251: letters(127, 127); break;
    case 1252: {
      static constexpr unsigned char b[12] = {0xC4, 0xCA, 0xCF, 0xD6, 0xDC, 0x9F, 0xE4, 0xEA, 0xEF, 0xF6, 0xFC, 0xFF};
      vowels(b);
      break;
    }
    case 1253:
      letters(128, 128);
      // R + 128 is a byte windows-1253 leaves undefined: Rho instead.
      t['R'] = CharOfBytes(Bytes(0xD1), codePage);
      break;
    default: break;
  }
  return t;
}

// The punctuation of the 932 and 950 tables: character, 932 second byte after 81, 950 bytes.
struct TPunctuation {
  char Char;
  unsigned char Sjis;
  unsigned char Big5Lead, Big5Trail;
};
constexpr TPunctuation kPunctuation[] = {
    {' ', 0, 0xA1, 0x40},    {'!', 0x49, 0xA1, 0x54}, {'"', 0x8D, 0xA1, 0xA7}, {'#', 0x94, 0xA1, 0xAD},
    {'$', 0x90, 0xA2, 0x43}, {'%', 0x93, 0xA2, 0x48}, {'&', 0x95, 0xA1, 0xAE}, {'\'', 0x8C, 0xA1, 0x41},
    {'(', 0x69, 0xA1, 0x5D}, {')', 0x6A, 0xA1, 0x5E}, {'*', 0x96, 0xA1, 0xAF}, {'+', 0x7B, 0xA1, 0xCF},
    {',', 0x43, 0xA1, 0x4D}, {'-', 0x7C, 0xA1, 0xDF}, {'.', 0x44, 0xA1, 0x4F}, {'/', 0x5E, 0xA2, 0x41},
    {':', 0x46, 0xA1, 0x47}, {';', 0x47, 0xA1, 0x46}, {'<', 0x71, 0xA1, 0xD5}, {'=', 0x81, 0xA1, 0xD7},
    {'>', 0x72, 0xA1, 0xD6}, {'?', 0x48, 0xA1, 0x48}, {'@', 0x97, 0xA2, 0x4E}, {'[', 0x6D, 0xA1, 0xA3},
    {'\\', 0x5F, 0xA2, 0x42}, {']', 0x6E, 0xA1, 0xA4}, {'^', 0x4F, 0xA1, 0x6F}, {'_', 0x51, 0xA1, 0xC5},
    {'`', 0x4D, 0xA1, 0x42}, {'{', 0x6F, 0xA1, 0xA1}, {'|', 0x62, 0xA1, 0x55}, {'}', 0x70, 0xA1, 0xA2},
    {'~', 0x60, 0xA1, 0x5C},
};

TCharTable MultibyteTable(int codePage) {
  TCharTable t{};
  switch (codePage) {
    case 932:
      for (int c = '0'; c <= '9'; ++c) t[c] = CharOfBytes(Bytes(0x82, c + 31), codePage);
      for (int c = 'A'; c <= 'Z'; ++c) t[c] = CharOfBytes(Bytes(0x82, c + 31), codePage);
      for (int c = 'a'; c <= 'z'; ++c) t[c] = CharOfBytes(Bytes(0x82, c + 32), codePage);
      for (const TPunctuation& p : kPunctuation)
        if (p.Sjis) t[static_cast<unsigned char>(p.Char)] = CharOfBytes(Bytes(0x81, p.Sjis), codePage);
      break;
    case 936:
    case 949:
      t[' '] = CharOfBytes(Bytes(0xA1, 0xA1), codePage);
      for (int c = 0x21; c <= 0x7E; ++c) t[c] = CharOfBytes(Bytes(0xA3, c + 128), codePage);
      break;
    case 950:
      for (int c = '0'; c <= '9'; ++c) t[c] = CharOfBytes(Bytes(0xA2, c + 127), codePage);
      for (int c = 'A'; c <= 'Z'; ++c) t[c] = CharOfBytes(Bytes(0xA2, c + 142), codePage);
      for (int c = 'a'; c <= 'v'; ++c) t[c] = CharOfBytes(Bytes(0xA2, c + 136), codePage);
      for (int c = 'w'; c <= 'z'; ++c) t[c] = CharOfBytes(Bytes(0xA3, 0x40 + (c - 'w')), codePage);
      for (const TPunctuation& p : kPunctuation)
        t[static_cast<unsigned char>(p.Char)] = CharOfBytes(Bytes(p.Big5Lead, p.Big5Trail), codePage);
      break;
    default: break;
  }
  return t;
}

TCharTable BidirectionalTable(int codePage) {
  TCharTable t{};
  auto letters = [&](int upperShift, int lowerShift) {
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = CharOfBytes(Bytes(c + upperShift), codePage);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = CharOfBytes(Bytes(c + lowerShift), codePage);
  };
  if (codePage == 1255) letters(159, 127);
  if (codePage == 1256) {
    letters(128, 96);
    // W and w would land on D7, the multiplication sign: a letter instead.
    t['W'] = t['w'] = CharOfBytes(Bytes(0xDB), codePage);
  }
  return t;
}

// The tables are made once per kind and code page, from the code page's own converter.
const TCharTable& CachedTable(int kind, int codePage, TCharTable (*make)(int)) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, TCharTable> tables;
  std::lock_guard lock(mutex);
  auto it = tables.find({kind, codePage});
  if (it == tables.end()) it = tables.emplace(std::pair{kind, codePage}, make(codePage)).first;
  return it->second;
}

// Applies the table to the plain characters; the rest is copied.
void MapPlain(std::u16string_view text, const TCharTable& table, WideString& out) {
  out.resize(text.size());
  char16_t* o = out.data();
  const char16_t* in = text.data();
  ForEachTestRun(text, [&](const TTestUnit& u) {
    const std::size_t end = u.Start + u.Length;
    if (u.Kind != TTestUnitKind::Plain) {
      std::copy(in + u.Start, in + end, o + u.Start);
      return;
    }
    // Without a branch per character: letters and spaces alternate too often.
    for (std::size_t k = u.Start; k < end; ++k) {
      const char16_t c = in[k];
      const char16_t mapped = table[c & 0x7F];
      o[k] = c < 128 && mapped ? mapped : c;
    }
  });
}

char16_t FirstChar(std::u16string_view utf8Decoded, char16_t fallback) {
  return utf8Decoded.empty() ? fallback : utf8Decoded.front();
}

bool ParseNumber(std::string_view s, int& value) {
  const char* end = s.data() + s.size();
  long long v = 0;
  auto r = std::from_chars(s.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end) return false;
  value = static_cast<int>(std::clamp<long long>(v, -1, 1LL << 30));
  return true;
}

int BoundPercent(int p) { return std::clamp(p, 0, kMaxExpandPercent); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

const TVxCodePageTest::TCharTable& TVxCodePageTest::Table(int kind, TCharTable (*make)(int)) const {
  // One generator has one kind of table.
  if (!table_) table_ = &CachedTable(kind, codePage_, make);
  return *table_;
}

bool IsReservedTestChar(char16_t c) {
  return c == u'%' || c == u'&' || c == u'{' || c == u'}' || c == u'\'' || c == 0;
}

void TVxCoverTest::TransformTo(std::u16string_view text, WideString& out) const {
  out.resize(text.size());
  std::size_t n = 0;
  ForEachTestRun(text, [&](const TTestUnit& u) {
    if (u.Kind == TTestUnitKind::Plain) {
      // One cover character for each character, a surrogate pair being one.
      char16_t* o = out.data();
      for (std::size_t k = u.Start; k < u.Start + u.Length; ++k)
        if (!(IsLowSurrogate(text[k]) && k > u.Start && IsHighSurrogate(text[k - 1]))) o[n++] = Cover;
    } else {
      for (std::size_t k = 0; k < u.Length; ++k) out[n++] = text[u.Start + k];
    }
  });
  out.resize(n);
}

const std::array<char16_t, 128>* TVxCoverTest::PlainAsciiMap() const {
  // An ASCII text has no surrogate pairs: each plain character is one cover character.
  if (!Cover) return nullptr;
  coverMap_.fill(Cover);
  return &coverMap_;
}

void TVxMinimumTest::TransformTo(std::u16string_view text, WideString& out) const {
  out.clear();
  if (text.empty()) return;
  // The first character that shows (white space only when there is nothing else), the
  // accelerator, and every specifier in its order. A further hotkey marker, or one the
  // format check reads as a specifier's conversion, stays in its place with its letter.
  // What follows an apostrophe stays with it, as it decides whether the apostrophe quotes.
  bool accelerator = false, glued = false, keepNext = false;
  std::u16string_view first, firstBlank;
  // One plain character (or surrogate pair) where nothing before it decides: it may
  // become the reduction.
  auto candidate = [&](std::u16string_view piece) {
    if (piece.size() == 1 && (piece[0] == u' ' || piece[0] == u'\t')) {
      if (firstBlank.empty()) firstBlank = piece;
    } else if (first.empty()) {
      first = piece;
    }
  };
  ForEachTestRun(text, [&](const TTestUnit& u) {
    if (u.Kind == TTestUnitKind::Plain) {
      // Only the run's first character follows a hotkey marker or a glued piece.
      const std::size_t end = u.Start + u.Length;
      for (std::size_t k = u.Start; k < end;) {
        const std::size_t size =
            IsHighSurrogate(text[k]) && k + 1 < end && IsLowSurrogate(text[k + 1]) ? 2 : 1;
        const std::u16string_view piece = text.substr(k, size);
        if (k == u.Start && (std::exchange(keepNext, false) || glued)) out += piece;
        else candidate(piece);
        k += size;
        if (!first.empty() && !firstBlank.empty()) break;
      }
      glued = false;
      return;
    }
    const std::u16string_view piece = text.substr(u.Start, u.Length);
    const bool afterGlued = std::exchange(glued, u.Glued || piece == u"'");
    keepNext = false;
    if (u.Kind == TTestUnitKind::Accelerator) {
      if (afterGlued || accelerator) {
        out += piece;
        keepNext = true;
      } else {
        accelerator = true;
      }
    } else {
      out += piece;
    }
  });
  if (first.empty()) first = firstBlank;
  const std::u16string_view reduction = FixedText.empty() ? first : std::u16string_view(FixedText);
  // The pieces kept are in out already; the hotkey and the reduction go before them.
  out.insert(0, reduction);
  if (accelerator) out.insert(out.begin(), u'&');
}

int TVxSinglebyteTest::ExpandPercent(std::size_t length) const {
  int index = 5;
  if (length <= 5) index = 0;
  else if (length <= 10) index = 1;
  else if (length <= 20) index = 2;
  else if (length <= 30) index = 3;
  else if (length <= 50) index = 4;
  return BoundPercent(ExpandPercents[index]);
}

std::size_t TVxSinglebyteTest::ExpandFill(std::size_t length) const {
  if (!Has(vxsoExpand)) return 0;
  const auto n = static_cast<long long>(length);
  long long target = n + n * ExpandPercent(length) / 100;
  if (Has(vxsoBraces)) target -= 2;
  return target - 2 >= n ? static_cast<std::size_t>(target - n - 1) : 0;
}

bool TVxSinglebyteTest::IsCodePageIndependent() const {
  // Cyrillic and Greek convert their letters with or without the option.
  if (Has(vxsoDiacritics) || CodePage() == 1251 || CodePage() == 1253) return false;
  return !(Has(vxsoExpand) && (ExpandChar >= 0x80 || LastChar >= 0x80));
}

namespace {

// The case and letter options on one character at a position (1 for the first).
char16_t SinglebyteChar(char16_t c, int position, bool alternate, bool upper,
                        const std::array<char16_t, 128>* table) {
  if (alternate && c < 128) {
    if (position % 2 && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    else if (!(position % 2) && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  } else if (alternate) {
    const UChar32 mapped = position % 2 ? u_toupper(c) : u_tolower(c);
    // A mapping outside the basic plane would change the length: left as it is.
    if (mapped <= 0xFFFF && !(mapped >= 0xD800 && mapped <= 0xDFFF)) c = static_cast<char16_t>(mapped);
  }
  if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  if (table && c < 128 && (*table)[c]) c = (*table)[c];
  return c;
}

}  // namespace

const std::array<char16_t, 256>& TVxSinglebyteTest::AsciiMap() const {
  const std::uint8_t options = Options & (vxsoAlternateCase | vxsoUpperCase | vxsoDiacritics);
  if (asciiMapCodePage_ != CodePage() || asciiMapOptions_ != options) {
    const bool letters = Has(vxsoDiacritics) || CodePage() == 1251 || CodePage() == 1253;
    const TCharTable* table = letters ? &Table(3, SinglebyteTable) : nullptr;
    for (int c = 0; c < 128; ++c) {
      const auto ch = static_cast<char16_t>(c);
      asciiMap_[static_cast<std::size_t>(c)] =
          SinglebyteChar(ch, 1, Has(vxsoAlternateCase), Has(vxsoUpperCase), table);
      asciiMap_[static_cast<std::size_t>(c + 128)] =
          SinglebyteChar(ch, 2, Has(vxsoAlternateCase), Has(vxsoUpperCase), table);
    }
    asciiMapCodePage_ = CodePage();
    asciiMapOptions_ = options;
  }
  return asciiMap_;
}

void TVxSinglebyteTest::TransformTo(std::u16string_view text, WideString& out) const {
  const bool letters = Has(vxsoDiacritics) || CodePage() == 1251 || CodePage() == 1253;
  const TCharTable* table = letters ? &Table(3, SinglebyteTable) : nullptr;
  const std::array<char16_t, 256>& ascii = AsciiMap();
  const bool alternate = Has(vxsoAlternateCase), upper = Has(vxsoUpperCase);
  const bool braces = Has(vxsoBraces), expand = Has(vxsoExpand);
  const std::size_t length = text.size();
  // The text goes after the opening bracket, if any, and is changed in place.
  const std::size_t at = braces ? 1 : 0;
  out.resize(at + length);
  char16_t* o = out.data() + at;
  if (length) std::copy(text.begin(), text.end(), o);
  // Each plain character (a surrogate pair being one, left as it is) counts a position.
  int position = 0;
  TTestUnit last{TTestUnitKind::Plain, 0, 0}, beforeLast = last;
  ForEachTestRun(text, [&](const TTestUnit& u) {
    beforeLast = last;
    last = u;
    if (u.Kind != TTestUnitKind::Plain) return;
    // Locals, so that the loop keeps them in registers.
    const std::size_t end = u.Start + u.Length;
    const char16_t* map = ascii.data();
    char16_t* p = o;
    int pos = position;
    for (std::size_t k = u.Start; k < end; ++k) {
      ++pos;
      const char16_t c = p[k];
      if (c < 128) {
        p[k] = map[c + ((pos & 1) ? 0 : 128)];
      } else if (IsHighSurrogate(c) && k + 1 < end && IsLowSurrogate(p[k + 1])) {
        ++k;
      } else {
        p[k] = SinglebyteChar(c, pos, alternate, upper, table);
      }
    }
    position = pos;
  });
  if (!expand && !braces) return;
  // What is appended goes before a piece the text's end cut short, which it would complete.
  std::size_t tail = length;
  if (last.Open) tail = beforeLast.Glued ? beforeLast.Start : last.Start;
  const std::size_t fill = ExpandFill(length);
  // Square brackets: braces would make an argument of the text in message formats.
  const std::size_t suffix = fill + (expand ? 1 : 0) + (braces ? 1 : 0);
  out.resize(at + length + suffix);
  o = out.data() + at;
  if (tail < length) std::copy_backward(o + tail, o + length, o + length + suffix);
  char16_t* s = o + tail;
  s = std::fill_n(s, fill, ExpandChar);
  if (expand) *s++ = LastChar;
  if (braces) {
    *s = u']';
    out[0] = u'[';
  }
}

int TVxMultibyteTest::PrimaryLanguage() const {
  if (!DoubleByte) return 9;
  switch (CodePage()) {
    case 932: return 17;
    case 936: case 950: return 4;
    case 949: return 18;
    default: return 9;
  }
}

int TVxMultibyteTest::SubLanguage() const {
  if (!DoubleByte) return 0;
  switch (CodePage()) {
    case 936: return 6;
    case 950: return 3;
    default: return 0;
  }
}

std::string TVxMultibyteTest::GetName() const {
  if (!DoubleByte) return "Test (Multibyte)";
  switch (CodePage()) {
    case 932: return "Test (Japanese)";
    case 936: return "Test (Simplified Chinese)";
    case 949: return "Test (Korean)";
    case 950: return "Test (Traditional Chinese)";
    default: return {};
  }
}

void TVxMultibyteTest::TransformTo(std::u16string_view text, WideString& out) const {
  if (!DoubleByte) out.assign(text);
  else MapPlain(text, Table(4, MultibyteTable), out);
}

const std::array<char16_t, 128>* TVxMultibyteTest::PlainAsciiMap() const {
  return DoubleByte ? &Table(4, MultibyteTable) : nullptr;
}

void TVxBidirectionalTest::TransformTo(std::u16string_view text, WideString& out) const {
  MapPlain(text, Table(5, BidirectionalTable), out);
}

const std::array<char16_t, 128>* TVxBidirectionalTest::PlainAsciiMap() const { return &Table(5, BidirectionalTable); }

std::unique_ptr<TVxTest> TestFromParameters(int type, std::string_view parameters) {
  const WideString p = cp::Utf8ToWide(parameters);
  auto allowed = [](char16_t c, char16_t fallback) { return IsReservedTestChar(c) ? fallback : c; };
  switch (type) {
    case vxttCover: return std::make_unique<TVxCoverTest>(allowed(FirstChar(p, u'.'), u'.'));
    case vxttMinimum: {
      WideString fixed;
      for (char16_t c : p)
        if (!IsReservedTestChar(c)) fixed += c;
      return std::make_unique<TVxMinimumTest>(std::move(fixed));
    }
    case vxttSinglebyte: {
      auto test = std::make_unique<TVxSinglebyteTest>(1252, 0);
      // Reading stops quietly at the first error; what was read stays.
      static constexpr std::uint8_t kFirstFour[] = {vxsoExpand, vxsoBraces, vxsoAlternateCase, vxsoDiacritics};
      std::size_t i = 0;
      for (; i < 4; ++i) {
        if (i >= p.size()) return test;
        if (p[i] == u'1') test->Options |= kFirstFour[i];
      }
      // Current form: a fifth "0"/"1" for upper case and six percentages; the older form
      // has neither, and its 6..10 takes the value of 1..5. An older string whose expand
      // character is "0" or "1" reads like the current form: its numbers tell, six whole
      // ones (five percentages and the code page) against seven.
      bool currentForm = i < p.size() && (p[i] == u'0' || p[i] == u'1');
      if (currentForm && p.size() > i + 3 && p.back() != u';') {
        const std::u16string_view numbers = std::u16string_view(p).substr(i + 3);
        currentForm = std::count(numbers.begin(), numbers.end(), u';') != 5;
      }
      if (currentForm) {
        if (p[i] == u'1') test->Options |= vxsoUpperCase;
        ++i;
      }
      if (i >= p.size()) return test;
      test->ExpandChar = allowed(p[i++], u'_');
      if (i >= p.size()) return test;
      test->LastChar = allowed(p[i++], u'X');
      const std::string rest = cp::WideToUtf8(std::u16string_view(p).substr(i));
      std::vector<std::string_view> fields;
      std::string_view r = rest;
      while (!r.empty()) {
        const std::size_t semi = r.find(';');
        fields.push_back(r.substr(0, semi));
        if (semi == std::string_view::npos) break;
        r.remove_prefix(semi + 1);
      }
      std::size_t f = 0;
      auto next = [&](int& value) {
        if (f >= fields.size()) return false;
        int v = 0;
        const bool ok = ParseNumber(fields[f++], v);
        if (ok) value = v;
        return ok;
      };
      auto& e = test->ExpandPercents;
      auto percent = [&](int k) {
        const bool ok = next(e[k]);
        e[k] = BoundPercent(e[k]);
        return ok;
      };
      if (!percent(0)) return test;
      if (currentForm) {
        if (!percent(1)) return test;
      } else {
        e[1] = e[0];
      }
      for (int k = 2; k < 6; ++k)
        if (!percent(k)) return test;
      int codePage = 1252;
      if (next(codePage)) test->SetCodePage(codePage);
      return test;
    }
    case vxttMultibyte: {
      const std::size_t semi = parameters.find(';');
      int codePage = 0;
      ParseNumber(parameters.substr(0, semi), codePage);
      const bool doubleByte = semi != std::string_view::npos && parameters.substr(semi + 1, 1) == "1";
      return std::make_unique<TVxMultibyteTest>(codePage, doubleByte);
    }
    case vxttBidirectional: {
      int codePage = 0;
      ParseNumber(parameters, codePage);
      return std::make_unique<TVxBidirectionalTest>(codePage);
    }
    default: return std::make_unique<TVxTest>();
  }
}

std::string TestToParameters(const TVxTest& test) {
  switch (test.TestType()) {
    case vxttCover: return cp::WideToUtf8(std::u16string(1, static_cast<const TVxCoverTest&>(test).Cover));
    case vxttMinimum: return cp::WideToUtf8(static_cast<const TVxMinimumTest&>(test).FixedText);
    case vxttSinglebyte: {
      const auto& t = static_cast<const TVxSinglebyteTest&>(test);
      std::string s;
      for (std::uint8_t o : {vxsoExpand, vxsoBraces, vxsoAlternateCase, vxsoDiacritics, vxsoUpperCase})
        s += t.Has(o) ? '1' : '0';
      s += cp::WideToUtf8(std::u16string{t.ExpandChar, t.LastChar});
      for (int p : t.ExpandPercents) s += std::to_string(BoundPercent(p)) + ";";
      return s + std::to_string(t.CodePage());
    }
    case vxttMultibyte: {
      const auto& t = static_cast<const TVxMultibyteTest&>(test);
      return std::to_string(t.CodePage()) + ";" + (t.DoubleByte ? "1" : "0");
    }
    case vxttBidirectional: return std::to_string(test.CodePage());
    default: return {};
  }
}

void LanguageFromTest(const TVxTest& test, TVxLanguage& language) {
  language.Name = language.NativeName = test.GetName();
  language.PrimaryLanguage = test.PrimaryLanguage();
  language.SubLanguage = test.SubLanguage();
  language.CurrentSubLanguage = 0;
  language.SubLanguages.clear();
  language.Flags = vxlfTest | (test.IsCodePageIndependent() ? vxlfCodePageIndependent : 0);
  language.CodePage = test.CodePage();
  language.Charset = 0;
  language.FillDefaults();
  // FillDefaults takes a first sub-language for the codes and renames a neutral language.
  language.SubLanguage = language.CurrentSubLanguage = test.SubLanguage();
  language.Flags = vxlfTest | (test.IsCodePageIndependent() ? vxlfCodePageIndependent : 0);
  if (!test.GetName().empty()) language.Name = language.NativeName = test.GetName();
}

}  // namespace pd
