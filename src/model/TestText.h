#pragma once
// The parts of a native text as the test generators see it: characters they may change,
// the accelerator marker, and pieces they must copy as they are.
#include <cstddef>
#include <string_view>

namespace pd {

enum class TTestUnitKind : unsigned char {
  Plain,        // one character (a surrogate pair counts as one)
  Accelerator,  // the "&" before a hotkey character; the character itself is Plain
  Verbatim,     // a format specifier, "&&", "%%", an apostrophe, a brace, a closing "..."
};

struct TTestUnit {
  TTestUnitKind Kind;
  std::size_t Start;
  std::size_t Length;
  // A verbatim piece that the text's end cut short ("%", "%-1", a lone "&" at the end):
  // anything appended would complete it.
  bool Open = false;
  // A specifier that stops before "&", a brace or an apostrophe, which the format check
  // reads as its conversion: the next piece belongs to it.
  bool Glued = false;
};

namespace detail {
std::size_t PercentLength(std::u16string_view s, std::size_t i, bool& open, bool& glued);
std::size_t BraceLength(std::u16string_view s, std::size_t i);
}  // namespace detail

// The unit that starts at s[i]. Reads printf ("%1$-10.2ls", "%*d"), Delphi ("%0:-10.2f")
// and brace ("{1,number,#.##}", nested) specifiers.
inline TTestUnit NextTestUnit(std::u16string_view s, std::size_t i) {
  const std::size_t n = s.size();
  const char16_t c = s[i];
  TTestUnit u{TTestUnitKind::Plain, i, 1};
  if (c == u'&') {
    if (i + 1 < n && s[i + 1] == u'&') u = {TTestUnitKind::Verbatim, i, 2};
    else if (i + 1 < n) u.Kind = TTestUnitKind::Accelerator;
    else u = {TTestUnitKind::Verbatim, i, 1, true};
  } else if (c == u'%') {
    bool open = false, glued = false;
    const std::size_t length = detail::PercentLength(s, i, open, glued);
    u = {TTestUnitKind::Verbatim, i, length, open, glued};
  } else if (c == u'{') {
    const std::size_t length = detail::BraceLength(s, i);
    u = {TTestUnitKind::Verbatim, i, length ? length : 1};
  } else if (c == u'}' || c == u'\'') {
    u.Kind = TTestUnitKind::Verbatim;
  } else if (c == u'.' && i + 3 == n && s[i + 1] == u'.' && s[i + 2] == u'.') {
    u = {TTestUnitKind::Verbatim, i, 3};
  } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    u.Length = 2;
  }
  return u;
}

// Calls visit with each unit in order.
template <typename Visit>
void ForEachTestUnit(std::u16string_view s, Visit&& visit) {
  for (std::size_t i = 0; i < s.size();) {
    const TTestUnit u = NextTestUnit(s, i);
    visit(u);
    i += u.Length;
  }
}

// The same, but a stretch of plain characters comes as one Plain unit (its surrogate pairs
// included), for generators that treat every plain character alike.
template <typename Visit>
void ForEachTestRun(std::u16string_view s, Visit&& visit) {
  const std::size_t n = s.size();
  std::size_t i = 0, run = 0;
  while (i < n) {
    const char16_t c = s[i];
    const bool special = c == u'&' || c == u'%' || c == u'{' || c == u'}' || c == u'\'' || (c == u'.' && i + 3 == n);
    if (!special) {
      ++i;
      continue;
    }
    const TTestUnit u = NextTestUnit(s, i);
    if (u.Kind == TTestUnitKind::Plain) {
      i += u.Length;
      continue;
    }
    if (i > run) visit(TTestUnit{TTestUnitKind::Plain, run, i - run});
    visit(u);
    i += u.Length;
    run = i;
  }
  if (n > run) visit(TTestUnit{TTestUnitKind::Plain, run, n - run});
}

}  // namespace pd
