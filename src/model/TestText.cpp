#include "model/TestText.h"

#include <algorithm>

namespace pd {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

namespace detail {

// Where one specifier that starts at s[i] == '%' ends, read as printf reads it (printf)
// or as the format check does (only "-", width and precision, "%%" giving way to the
// second "%"); incomplete when n comes first.
std::size_t SpecifierEnd(std::u16string_view s, std::size_t i, std::size_t n, bool printf, bool& incomplete) {
  auto digits = [&](std::size_t k) {
    while (k < n && IsDigit(s[k])) ++k;
    return k;
  };
  std::size_t j = i + 1;
  if (printf) {
    // An argument index: "1$" (printf) or "0:" (Delphi); other digits are the width.
    if (std::size_t k = digits(j); k > j && k < n && (s[k] == u'$' || s[k] == u':')) j = k + 1;
    while (j < n && (s[j] == u'-' || s[j] == u'+' || s[j] == u' ' || s[j] == u'#' || s[j] == u'0' || s[j] == u'\''))
      ++j;
    auto count = [&](std::size_t k) {
      if (k < n && s[k] == u'*') {
        ++k;
        if (std::size_t m = digits(k); m > k && m < n && s[m] == u'$') k = m + 1;
        return k;
      }
      return digits(k);
    };
    j = count(j);
    if (j < n && s[j] == u'.') j = count(j + 1);
    static constexpr std::u16string_view kLengths[] = {u"hh", u"ll", u"I64", u"I32", u"h", u"l",
                                                       u"L",  u"q",  u"j",   u"z",   u"t", u"I", u"w"};
    for (std::u16string_view m : kLengths)
      if (j < n && s.substr(j, std::min(m.size(), n - j)) == m) {
        j += m.size();
        break;
      }
  } else {
    if (j < n && s[j] == u'%') return j;
    if (std::size_t k = digits(j); k > j) j = k < n && s[k] == u':' ? k + 1 : k;
    if (j < n && s[j] == u'-') ++j;
    j = digits(j);
    if (j < n && s[j] == u'.') j = digits(j + 1);
  }
  if (j >= n) {
    incomplete = true;
    return n;
  }
  // The conversion, whatever character it is; a surrogate pair stays whole.
  if (s[j] >= 0xD800 && s[j] <= 0xDBFF && j + 1 < n && s[j + 1] >= 0xDC00 && s[j + 1] <= 0xDFFF) return j + 2;
  return j + 1;
}

// Length of the percent piece at s[i] == '%': every specifier either reading finds in it,
// so that the piece copied as it is reads the same both ways. Open when the text ends
// inside it; glued when it stops before a hotkey marker or a brace that the format check
// takes as a conversion: the next piece belongs to it ("% &&x" keeps its doubled
// ampersand, "%{0}" its argument).
std::size_t PercentLength(std::u16string_view s, std::size_t i, bool& open, bool& glued) {
  // A closing "..." stays a piece of its own: the ellipsis check looks for it.
  const std::size_t full = s.size();
  const bool ellipsis = full >= 3 && i + 3 < full && s.substr(full - 3) == u"...";
  const std::size_t n = ellipsis ? full - 3 : full;
  open = glued = false;
  std::size_t end = i + 1;
  bool incomplete = false;
  for (std::size_t q = i; q < end; ++q) {
    if (s[q] != u'%') continue;
    end = std::max({end, SpecifierEnd(s, q, n, true, incomplete), SpecifierEnd(s, q, n, false, incomplete)});
  }
  for (std::size_t q = i + 1; q < end; ++q)
    if (s[q] == u'&' || s[q] == u'{') {
      glued = true;
      return q - i;
    }
  if (incomplete && end == n) (ellipsis ? glued : open) = true;
  return end - i;
}

}  // namespace detail

std::size_t TBraceGroups::Length(std::u16string_view s, std::size_t i) {
  if (!built_) {
    built_ = true;
    ends_.assign(s.size(), 0);
    std::vector<std::uint32_t> open;
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (s[k] == u'{') {
        open.push_back(static_cast<std::uint32_t>(k));
      } else if (s[k] == u'}' && !open.empty()) {
        ends_[open.back()] = static_cast<std::uint32_t>(k + 1);
        open.pop_back();
      }
    }
    // A brace that never closes is still read by the format check up to the next "}".
    std::uint32_t next = 0;
    for (std::size_t k = s.size(); k-- > 0;) {
      if (s[k] == u'}') next = static_cast<std::uint32_t>(k + 1);
      else if (s[k] == u'{' && !ends_[k]) ends_[k] = next;
    }
  }
  return ends_[i] ? ends_[i] - i : 0;
}

}  // namespace pd
