#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace pd::platform {

ECodePageNotInstalled::ECodePageNotInstalled(int codePage)
    : EConvertError("Code page " + std::to_string(codePage) + " is not installed"), codePage_(codePage) {}

namespace CodePage {
namespace {

constexpr int kDefaultAnsiCodePage = 1252;
std::atomic<int> g_ansiCodePage{kDefaultAnsiCodePage};

int ResolveCodePage(int codePage) { return codePage == CP_ACP ? g_ansiCodePage.load(std::memory_order_relaxed) : codePage; }

// One opened converter of this thread. `mappable` is the set of code points the converter
// writes without substitution; the unassigned callback consults it for a canonical
// equivalent before it falls back to '?'.
struct Converter {
  int codePage = 0;
  UConverter* cnv = nullptr;
  USet* mappable = nullptr;
  const UNormalizer2* nfc = nullptr;
  const UNormalizer2* nfd = nullptr;
  bool asciiTransparent = false;  // bytes 0..127 are U+0000..U+007F both ways
  // ASCII controls we pass by ourselves: ICU's Shift-JIS table swaps 0x1A, 0x1C and
  // 0x7F the IBM way, where Windows keeps them.
  std::bitset<128> passThrough;
  // Single-byte code pages convert through tables built from the converter; a code unit
  // the table lacks (0) goes the slow way, so '?' and canonical equivalents stay ICU's.
  bool singleByte = false;
  std::array<char16_t, 256> toWide{};
  std::unique_ptr<std::uint8_t[]> fromWide;  // indexed by BMP code unit

  Converter() = default;
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (cnv) ucnv_close(cnv);
    if (mappable) uset_close(mappable);
  }
};

bool Mappable(const Converter& c, std::u16string_view s) {
  for (size_t i = 0; i < s.size();) {
    UChar32 cp;
    U16_NEXT(s.data(), i, s.size(), cp);
    if (!uset_contains(c.mappable, cp)) return false;
  }
  return true;
}

// A character the code page lacks may still have a canonical equivalent it can encode:
// windows-1258 holds Vietnamese as base letters plus combining tone marks, so U+1EC7 goes
// out as U+00EA U+0323. Greedily compose the base with those marks the code page has
// precomposed and leave the rest as combining marks.
std::u16string CanonicalEquivalent(const Converter& c, UChar32 cp) {
  UErrorCode err = U_ZERO_ERROR;
  UChar buf[32];
  const int32_t n = unorm2_getDecomposition(c.nfd, cp, buf, 32, &err);
  if (U_FAILURE(err) || n <= 0) return {};
  std::u16string parts(buf, static_cast<size_t>(n));
  size_t i = 0;
  UChar32 base;
  U16_NEXT(parts.data(), i, parts.size(), base);
  std::u32string marks;
  while (i < parts.size()) {
    UChar32 m;
    U16_NEXT(parts.data(), i, parts.size(), m);
    marks.push_back(m);
  }
  for (bool composed = true; composed;) {
    composed = false;
    for (size_t k = 0; k < marks.size(); ++k) {
      const UChar32 pair = unorm2_composePair(c.nfc, base, marks[k]);
      if (pair >= 0 && uset_contains(c.mappable, pair)) {
        base = pair;
        marks.erase(k, 1);
        composed = true;
        break;
      }
    }
  }
  std::u16string out;
  auto append = [&out](UChar32 v) {
    if (U_IS_BMP(v)) {
      out.push_back(static_cast<char16_t>(v));
    } else {
      out.push_back(U16_LEAD(v));
      out.push_back(U16_TRAIL(v));
    }
  };
  append(base);
  for (UChar32 m : marks) append(m);
  if (out.size() == 1 && out[0] == static_cast<char16_t>(cp)) return {};
  return Mappable(c, out) ? out : std::u16string{};
}

void UnassignedCallback(const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits, int32_t length,
                        UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
  if (reason == UCNV_UNASSIGNED) {
    const auto* c = static_cast<const Converter*>(context);
    const std::u16string equivalent = CanonicalEquivalent(*c, codePoint);
    if (!equivalent.empty()) {
      *err = U_ZERO_ERROR;
      const UChar* src = equivalent.data();
      ucnv_cbFromUWriteUChars(args, &src, src + equivalent.size(), 0, err);
      return;
    }
  }
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

void BuildSingleByteTables(Converter& c) {
  c.fromWide = std::make_unique<std::uint8_t[]>(0x10000);
  for (int b = 0; b < 256; ++b) {
    if (b < 128) {
      c.toWide[b] = static_cast<char16_t>(b);
      continue;
    }
    const char byte = static_cast<char>(b);
    UChar unit[4];
    UErrorCode err = U_ZERO_ERROR;
    if (ucnv_toUChars(c.cnv, unit, 4, &byte, 1, &err) != 1 || U_FAILURE(err)) {
      c.fromWide.reset();  // a byte that is no single code unit: not for tables
      return;
    }
    c.toWide[b] = unit[0];
    if (unit[0] < 128 || unit[0] == 0xFFFD) continue;
    // Only round trips go into the table; one-way mappings stay with ICU.
    char back[8];
    err = U_ZERO_ERROR;
    if (ucnv_fromUChars(c.cnv, back, 8, unit, 1, &err) == 1 && U_SUCCESS(err) && back[0] == byte)
      c.fromWide[unit[0]] = static_cast<std::uint8_t>(b);
  }
  c.singleByte = true;
}

std::unique_ptr<Converter> OpenConverter(int codePage) {
  const std::string name = "windows-" + std::to_string(codePage);
  UErrorCode err = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(name.c_str(), &err);
  if (U_FAILURE(err) || !cnv) return nullptr;
  auto c = std::make_unique<Converter>();
  c->codePage = codePage;
  c->cnv = cnv;
  err = U_ZERO_ERROR;
  ucnv_setSubstChars(cnv, "?", 1, &err);  // not every converter accepts it (UTF-7); keep its own then
  c->mappable = uset_openEmpty();
  err = U_ZERO_ERROR;
  ucnv_getUnicodeSet(cnv, c->mappable, UCNV_ROUNDTRIP_SET, &err);
  uset_freeze(c->mappable);
  err = U_ZERO_ERROR;
  c->nfc = unorm2_getNFCInstance(&err);
  c->nfd = unorm2_getNFDInstance(&err);
  if (U_SUCCESS(err)) {
    err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, UnassignedCallback, c.get(), nullptr, nullptr, &err);
  }

  // Probe each ASCII character both ways: where only controls differ we pass those
  // ourselves, and then ASCII text may skip ICU altogether.
  bool lettersDiffer = false;
  for (int b = 0; b < 128; ++b) {
    const char byte = static_cast<char>(b);
    const UChar unit = static_cast<UChar>(b);
    UChar wide[4];
    char narrow[8];
    err = U_ZERO_ERROR;
    const int32_t nw = ucnv_toUChars(cnv, wide, 4, &byte, 1, &err);
    const bool in = U_SUCCESS(err) && nw == 1 && wide[0] == unit;
    err = U_ZERO_ERROR;
    const int32_t nn = ucnv_fromUChars(cnv, narrow, 8, &unit, 1, &err);
    const bool out = U_SUCCESS(err) && nn == 1 && narrow[0] == byte;
    if (in && out) continue;
    if (b < 0x20 || b == 0x7F)
      c->passThrough.set(static_cast<size_t>(b));
    else
      lettersDiffer = true;
  }
  // A stateful encoding (UTF-7, ISCII) changes letters too; leave it wholly to ICU.
  if (lettersDiffer) c->passThrough.reset();
  c->asciiTransparent = !lettersDiffer;
  if (c->asciiTransparent && ucnv_getType(cnv) == UCNV_SBCS) BuildSingleByteTables(*c);
  return c;
}

// Converters are not thread-safe, so each thread keeps its own; the few code pages a
// program uses make a linear list the fastest look-up. A failed open is remembered too.
struct ConverterCache {
  std::vector<std::unique_ptr<Converter>> open;
  std::vector<int> missing;
  Converter* last = nullptr;

  Converter* Find(int codePage) {
    if (last && last->codePage == codePage) return last;
    for (auto& c : open)
      if (c->codePage == codePage) return last = c.get();
    if (std::find(missing.begin(), missing.end(), codePage) != missing.end()) return nullptr;
    auto c = OpenConverter(codePage);
    if (!c) {
      missing.push_back(codePage);
      return nullptr;
    }
    open.push_back(std::move(c));
    return last = open.back().get();
  }
};

Converter* FindConverter(int codePage) {
  thread_local ConverterCache cache;
  return cache.Find(codePage);
}

Converter& RequireConverter(int codePage) {
  Converter* c = FindConverter(codePage);
  if (!c) throw ECodePageNotInstalled(codePage);
  return *c;
}

bool TryNarrowAscii(std::u16string_view text, std::string& out) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0x80) return false;
    out[i] = static_cast<char>(u);
  }
  return true;
}

bool TryWidenAscii(std::string_view text, std::u16string& out) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) return false;
    out[i] = b;
  }
  return true;
}

bool TryNarrowByTable(const Converter& c, std::u16string_view text, std::string& out) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out[i] = static_cast<char>(u);
      continue;
    }
    const std::uint8_t b = c.fromWide[u];
    if (b == 0) return false;
    out[i] = static_cast<char>(b);
  }
  return true;
}

void AppendFromIcu(Converter& c, std::u16string_view text, AnsiString& out) {
  if (text.empty()) return;
  const size_t at = out.size();
  // A canonical equivalent may take a few bytes per code unit.
  const size_t room = text.size() * static_cast<size_t>(std::max<int>(ucnv_getMaxCharSize(c.cnv), 4)) + 16;
  out.resize(at + room);
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c.cnv, out.data() + at, static_cast<int32_t>(room), text.data(),
                              static_cast<int32_t>(text.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(at + static_cast<size_t>(n));
    err = U_ZERO_ERROR;
    n = ucnv_fromUChars(c.cnv, out.data() + at, n, text.data(), static_cast<int32_t>(text.size()), &err);
  }
  if (U_FAILURE(err))
    throw EConvertError("Conversion to code page " + std::to_string(c.codePage) + " failed: " + u_errorName(err));
  out.resize(at + static_cast<size_t>(n));
}

void AppendToIcu(Converter& c, std::string_view text, WideString& out) {
  if (text.empty()) return;
  const size_t at = out.size();
  const size_t room = text.size() * 2 + 16;
  out.resize(at + room);
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c.cnv, out.data() + at, static_cast<int32_t>(room), text.data(),
                            static_cast<int32_t>(text.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(at + static_cast<size_t>(n));
    err = U_ZERO_ERROR;
    n = ucnv_toUChars(c.cnv, out.data() + at, n, text.data(), static_cast<int32_t>(text.size()), &err);
  }
  if (U_FAILURE(err))
    throw EConvertError("Conversion from code page " + std::to_string(c.codePage) + " failed: " + u_errorName(err));
  out.resize(at + static_cast<size_t>(n));
}

// Converts through ICU, the pass-through controls aside. Those are single bytes in every
// code page that has them (never a trail byte), so cutting the text there is safe.
template <typename Char, typename Out, typename Append>
void Convert(Converter& c, std::basic_string_view<Char> text, Out& out, Append append) {
  out.clear();
  if (c.passThrough.none()) {
    append(c, text, out);
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<std::make_unsigned_t<Char>>(text[i]);
    if (u >= 128 || !c.passThrough.test(u)) continue;
    append(c, text.substr(start, i - start), out);
    out.push_back(static_cast<typename Out::value_type>(u));
    start = i + 1;
  }
  append(c, text.substr(start), out);
}

void Utf8ToWideInto(std::string_view text, WideString& out) {
  if (TryWidenAscii(text, out)) return;
  out.resize(text.size());
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, text.data(), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) throw EConvertError(std::string("UTF-8 to UTF-16 conversion failed: ") + u_errorName(err));
  out.resize(static_cast<size_t>(n));
}

}  // namespace

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  if (TryNarrowAscii(text, out)) return out;
  out.resize(text.size() * 3);
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  // Lone surrogates become U+FFFD, as WideCharToMultiByte writes them.
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, text.data(), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) throw EConvertError(std::string("UTF-16 to UTF-8 conversion failed: ") + u_errorName(err));
  out.resize(static_cast<size_t>(n));
  return out;
}

WideString Utf8ToWide(std::string_view text) {
  WideString out;
  Utf8ToWideInto(text, out);
  return out;
}

AnsiString FromWide(std::u16string_view text, int codePage) {
  codePage = ResolveCodePage(codePage);
  if (codePage == CP_UTF8) return WideToUtf8(text);
  Converter& c = RequireConverter(codePage);
  AnsiString out;
  if (c.singleByte ? TryNarrowByTable(c, text, out) : (c.asciiTransparent && TryNarrowAscii(text, out))) return out;
  Convert(c, text, out, AppendFromIcu);
  return out;
}

bool TryFromWide(std::u16string_view text, int codePage, AnsiString& out) {
  AnsiString narrow = FromWide(text, codePage);
  // What maps back to the same text lost nothing on the way.
  if (ToWide(narrow, codePage) != text) return false;
  out = std::move(narrow);
  return true;
}

void ToWide(std::string_view text, int codePage, WideString& out) {
  codePage = ResolveCodePage(codePage);
  if (codePage == CP_UTF8) {
    Utf8ToWideInto(text, out);
    return;
  }
  Converter& c = RequireConverter(codePage);
  if (c.singleByte) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) out[i] = c.toWide[static_cast<unsigned char>(text[i])];
    return;
  }
  if (c.asciiTransparent && TryWidenAscii(text, out)) return;
  Convert(c, text, out, AppendToIcu);
}

WideString ToWide(std::string_view text, int codePage) {
  WideString out;
  ToWide(text, codePage, out);
  return out;
}

std::string ToUtf8(std::string_view text, int codePage) {
  if (IsAscii(text) && IsAsciiCompatible(codePage)) return std::string(text);
  return WideToUtf8(ToWide(text, codePage));
}

AnsiString FromUtf8(std::string_view text, int codePage) {
  if (IsAscii(text) && IsAsciiCompatible(codePage)) return AnsiString(text);
  return FromWide(Utf8ToWide(text), codePage);
}

bool IsAvailable(int codePage) {
  codePage = ResolveCodePage(codePage);
  return codePage == CP_UTF8 || FindConverter(codePage) != nullptr;
}

std::vector<int> InstalledCodePages() {
  // Every "windows-NNNN" alias of ICU names a code page; UTF-16 (1200, 1201) is no
  // 8-bit code page and stays out.
  static const std::vector<int> pages = [] {
    std::vector<int> found;
    const int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
      const char* name = ucnv_getAvailableName(i);
      UErrorCode err = U_ZERO_ERROR;
      const uint16_t aliases = ucnv_countAliases(name, &err);
      for (uint16_t j = 0; U_SUCCESS(err) && j < aliases; ++j) {
        const char* alias = ucnv_getAlias(name, j, &err);
        const std::string_view a = alias ? alias : "";
        if (a.size() <= 8 || !SameTextAscii(a.substr(0, 8), "windows-")) continue;
        int cp = 0;
        const auto [end, ec] = std::from_chars(a.data() + 8, a.data() + a.size(), cp);
        if (ec != std::errc() || end != a.data() + a.size() || cp == 1200 || cp == 1201) continue;
        found.push_back(cp);
      }
    }
    found.push_back(CP_UTF8);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Keep only those that really open.
    std::erase_if(found, [](int cp) { return cp != CP_UTF8 && !OpenConverter(cp); });
    return found;
  }();
  return pages;
}

bool IsAsciiCompatible(int codePage) {
  codePage = ResolveCodePage(codePage);
  if (codePage == CP_UTF8) return true;
  const Converter* c = FindConverter(codePage);
  return c && c->asciiTransparent;
}

int SystemAnsiCodePage() { return g_ansiCodePage.load(std::memory_order_relaxed); }

void SetSystemAnsiCodePage(int codePage) {
  g_ansiCodePage.store(codePage == CP_ACP ? kDefaultAnsiCodePage : codePage, std::memory_order_relaxed);
}

bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // Runs of ASCII eight bytes at a time.
    while (n - i >= 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    char32_t low = 0;
    char32_t value = 0;
    if ((b & 0xE0) == 0xC0) {
      length = 2, low = 0x80, value = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, low = 0x800, value = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, low = 0x10000, value = b & 0x07;
    } else {
      return false;
    }
    if (n - i < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      value = (value << 6) | (c & 0x3F);
    }
    if (value < low || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

bool IsAscii(std::u16string_view text) {
  char16_t any = 0;
  for (const char16_t c : text) any |= c;
  return any < 0x80;
}

WideString FoldCase(std::u16string_view text) {
  if (text.empty()) return {};
  WideString out(text.size() + 8, u'\0');
  for (int pass = 0; pass < 2; ++pass) {
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                    reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                    U_FOLD_CASE_DEFAULT, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(n), u'\0');
      continue;
    }
    if (U_FAILURE(err)) return WideString(text);
    out.resize(static_cast<std::size_t>(n));
    return out;
  }
  return WideString(text);
}

}  // namespace CodePage
}  // namespace pd::platform
