#pragma once
// The parts of a native text as the test generators see it: characters they may change,
// the accelerator marker, and pieces they must copy as they are.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
}  // namespace detail

// The brace groups of one text, matched once when the first "{" is met, so that a text of
// many unclosed braces is read in one pass.
class TBraceGroups {
 public:
  // Length of the group that starts at s[i] == '{', nested groups included; for a brace
  // that never closes, up to the next "}"; 0 when none follows.
  std::size_t Length(std::u16string_view s, std::size_t i);

 private:
  std::vector<std::uint32_t> ends_;  // per position: one past the group's "}", or 0
  bool built_ = false;
};

// The unit that starts at s[i]. Reads printf ("%1$-10.2ls", "%*d"), Delphi ("%0:-10.2f")
// and brace ("{1,number,#.##}", nested) specifiers.
inline TTestUnit NextTestUnit(std::u16string_view s, std::size_t i, TBraceGroups& braces) {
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
    const std::size_t length = braces.Length(s, i);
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
  TBraceGroups braces;
  for (std::size_t i = 0; i < s.size();) {
    const TTestUnit u = NextTestUnit(s, i, braces);
    visit(u);
    i += u.Length;
  }
}

namespace detail {
// The characters that may start a unit other than a plain one, below 128.
inline constexpr auto kMaySpecial = [] {
  std::array<bool, 128> t{};
  for (const char c : {'&', '%', '{', '}', '\'', '.'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// The first position from i on whose character may start such a unit; n when none. Long
// plain stretches are skipped eight characters at a time.
inline std::size_t NextMaySpecial(const char16_t* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  const __m128i amp = _mm_set1_epi16('&'), percent = _mm_set1_epi16('%'), open = _mm_set1_epi16('{');
  const __m128i close = _mm_set1_epi16('}'), quote = _mm_set1_epi16('\''), dot = _mm_set1_epi16('.');
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, percent)),
                     _mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close))),
        _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, dot)));
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(mask) >> 1);
  }
#endif
  for (; i < n; ++i)
    if (s[i] < 128 && kMaySpecial[s[i]]) return i;
  return n;
}
}  // namespace detail

// The same, but a stretch of plain characters comes as one Plain unit (its surrogate pairs
// included), for generators that treat every plain character alike.
template <typename Visit>
void ForEachTestRun(std::u16string_view s, Visit&& visit) {
  const std::size_t n = s.size();
  TBraceGroups braces;
  std::size_t i = 0, run = 0;
  while (i < n) {
    i = detail::NextMaySpecial(s.data(), i, n);
    if (i >= n) break;
    if (s[i] == u'.' && i + 3 != n) {
      ++i;
      continue;
    }
    const TTestUnit u = NextTestUnit(s, i, braces);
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
