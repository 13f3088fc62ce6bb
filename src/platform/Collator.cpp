#include "platform/Collator.h"

#include <unicode/ucol.h>

#include "platform/CodePage.h"

namespace pd::platform {

struct Collator::Impl {
  UCollator* col = nullptr;
  ~Impl() {
    if (col) ucol_close(col);
  }
};

namespace {

UCollator* OpenCollator(LCID lcid, bool caseSensitive) {
  lcid = Locale::Resolve(lcid);
  std::string name = Locale::ToName(lcid);
  // A sub-language without locale data still sorts by its language's alphabet.
  if (name.empty()) name = Locale::ToName(MakeLangId(PrimaryLangId(lcid), 0));
  UErrorCode err = U_ZERO_ERROR;
  UCollator* col = ucol_open(name.c_str(), &err);
  if (U_FAILURE(err) || !col) {
    err = U_ZERO_ERROR;
    col = ucol_open("", &err);  // the root order
  }
  if (!col) throw EConvertError(std::string("No collator: ") + u_errorName(err));
  err = U_ZERO_ERROR;
  ucol_setStrength(col, caseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
  // Canonically equivalent spellings (precomposed or not) must sort together.
  ucol_setAttribute(col, UCOL_NORMALIZATION_MODE, UCOL_ON, &err);
  return col;
}

int Sign(UCollationResult r) { return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0); }

// The tie-break of the case-sensitive order: code units, then length.
int CompareUnits(std::u16string_view a, std::u16string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

Collator::Collator(LCID lcid, bool caseSensitive)
    : impl_(std::make_unique<Impl>()), lcid_(lcid), caseSensitive_(caseSensitive) {
  impl_->col = OpenCollator(lcid, caseSensitive);
}

Collator::~Collator() = default;
Collator::Collator(Collator&&) noexcept = default;
Collator& Collator::operator=(Collator&&) noexcept = default;

int Collator::Compare(std::u16string_view a, std::u16string_view b) const {
  const int r = Sign(ucol_strcoll(impl_->col, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                  static_cast<int32_t>(b.size())));
  if (r != 0 || !caseSensitive_) return r;
  return CompareUnits(a, b);
}

int Collator::Compare(std::string_view a, std::string_view b, int codePage) const {
  // ASCII is UTF-8 as it stands, which spares the conversion on the common rows.
  if (CodePage::IsAscii(a) && CodePage::IsAscii(b) && CodePage::IsAsciiCompatible(codePage)) return CompareUtf8(a, b);
  // Sorting calls this millions of times; the buffers keep their storage between calls.
  thread_local WideString wa, wb;
  CodePage::ToWide(a, codePage, wa);
  CodePage::ToWide(b, codePage, wb);
  const int r = Compare(wa, wb);
  // Undefined bytes all read as U+FFFD; the bytes still tell such texts apart.
  return (r != 0 || !caseSensitive_) ? r : CompareBytes(a, b);
}

int Collator::CompareUtf8(std::string_view a, std::string_view b) const {
  UErrorCode err = U_ZERO_ERROR;
  const int r = Sign(ucol_strcollUTF8(impl_->col, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                      static_cast<int32_t>(b.size()), &err));
  if (U_FAILURE(err)) return Compare(CodePage::Utf8ToWide(a), CodePage::Utf8ToWide(b));
  if (r != 0 || !caseSensitive_) return r;
  // UTF-8 byte order equals code point order, which differs from UTF-16 code unit order
  // above U+FFFF; stay with the UTF-16 order so both overloads agree.
  if (CodePage::IsAscii(a) && CodePage::IsAscii(b)) return CompareBytes(a, b);
  const int u = CompareUnits(CodePage::Utf8ToWide(a), CodePage::Utf8ToWide(b));
  return u != 0 ? u : CompareBytes(a, b);  // broken sequences all read as U+FFFD
}

std::string Collator::SortKey(std::u16string_view text) const {
  std::string key(text.size() * 4 + 16, '\0');
  int32_t n = ucol_getSortKey(impl_->col, text.data(), static_cast<int32_t>(text.size()),
                              reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  if (n > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(n));
    n = ucol_getSortKey(impl_->col, text.data(), static_cast<int32_t>(text.size()),
                        reinterpret_cast<uint8_t*>(key.data()), n);
  }
  // ICU ends the key with a 0 byte and uses no 0 byte inside it.
  key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  if (!caseSensitive_) return key;
  // The separator 0 sorts below every key byte, so a key that is a prefix of another
  // (a tie) is decided by the code units that follow, big-endian so memcmp sees them
  // in numeric order.
  key.reserve(key.size() + 1 + text.size() * 2);
  key.push_back('\0');
  for (const char16_t u : text) {
    key.push_back(static_cast<char>(u >> 8));
    key.push_back(static_cast<char>(u & 0xFF));
  }
  return key;
}

std::string Collator::SortKey(std::string_view text, int codePage) const {
  return SortKey(CodePage::ToWide(text, codePage));
}

}  // namespace pd::platform
