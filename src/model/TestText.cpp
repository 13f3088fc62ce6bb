#include "model/TestText.h"

namespace pd {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

namespace detail {

// Length of the percent specifier at s[i] == '%'; open when the text ends inside it.
std::size_t PercentLength(std::u16string_view s, std::size_t i, bool& open) {
  const std::size_t n = s.size();
  open = false;
  // Of a run of "%" the last one starts a specifier, as the format check reads it: the
  // character after "%%" belongs to the piece.
  std::size_t last = i;
  while (last + 1 < n && s[last + 1] == u'%') ++last;
  std::size_t j = last + 1;
  auto digits = [&](std::size_t k) {
    while (k < n && IsDigit(s[k])) ++k;
    return k;
  };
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
    if (s.substr(j, m.size()) == m) {
      j += m.size();
      break;
    }
  if (j >= n) {
    open = true;
    return n - i;
  }
  return j + 1 - i;  // the conversion, whatever character it is
}

// Length of the brace group at s[i] == '{', nested groups included; 0 when it never closes.
std::size_t BraceLength(std::u16string_view s, std::size_t i) {
  int depth = 0;
  for (std::size_t j = i; j < s.size(); ++j) {
    if (s[j] == u'{') ++depth;
    else if (s[j] == u'}' && --depth == 0) return j + 1 - i;
  }
  return 0;
}

}  // namespace detail

std::vector<TTestUnit> SplitTestText(std::u16string_view s) {
  std::vector<TTestUnit> units;
  ForEachTestUnit(s, [&units](const TTestUnit& u) { units.push_back(u); });
  return units;
}

}  // namespace pd
