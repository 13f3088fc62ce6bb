#pragma once
// Filling language columns with the generated texts of their tests, removing them again,
// and the rules of the Tests and Test menus.
#include <vector>

#include "editor/ProjectState.h"

namespace pd {

class TVxDictionaryGrid;
class TProgress;

// Cells touched per column of the grid (index = column; the native column stays 0).
struct TTestStringsCount {
  std::vector<long long> Cells;
  // Fill: generated texts the column's code page cannot hold; those cells stay empty.
  std::vector<long long> Unencodable;
};

// Column -1 means every translation column. Each column's filled test becomes a copy of
// its fill test; rows flagged do-not-translate, cells not empty and generated texts equal
// to the native are left alone. Not undoable: the grid's undo history is cleared.
TTestStringsCount FillTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress = nullptr);
// Empties the cells that still hold exactly the filled test's text; a generated text equal
// to the native removes nothing (a translation may be the native). The filled test then
// becomes none.
TTestStringsCount RemoveTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress = nullptr);

struct TTestMenuRules {
  // Project > Tests
  bool TestsVisible = false;
  bool TestsProperties = false, TestsFill = false, TestsRemove = false;
  // Language > Test (and the header popup's Test, which also needs the project mode)
  bool TestAvailable = false;
  bool TestProperties = false, TestFill = false, TestRemove = false;
};
// column: the current (or the popup's) column, -1 for none.
TTestMenuRules TestMenuRules(const ProjectState& state, const TVxDictionaryGrid& grid, int column, bool popup = false);

}  // namespace pd
