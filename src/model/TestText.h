#pragma once
// The parts of a native text as the test generators see it: characters they may change,
// the accelerator marker, and pieces they must copy as they are.
#include <cstddef>
#include <string_view>
#include <vector>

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
};

// Reads printf ("%1$-10.2ls", "%*d"), Delphi ("%0:-10.2f") and brace ("{1,number,#.##}",
// nested) specifiers.
std::vector<TTestUnit> SplitTestText(std::u16string_view text);

}  // namespace pd
