#pragma once
// The merge of File > Import: a source dictionary into the open grid. Rows that match by
// native text and context get cells replaced by the overwrite rule, missing languages
// become columns, missing rows are appended with the context parts the open table keys by,
// their comment and their Do Not Translate flag.
#include <string>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "model/Language.h"
#include "model/UserInterface.h"

namespace pd {
class TProgress;
}

namespace pd::exchange {

// The indexes of the "Overwrite" radio group.
enum TOverwriteRule { orAlways, orIfSourceNotEmpty, orPrompt, orIfCurrentEmpty, orNever };

struct TImportOptions {
  // By source column; a column without a selected entry is not imported.
  std::vector<bool> Selected;
  int Overwrite = orIfCurrentEmpty;
  bool AddRows = true;
  // A column the exact language identifier finds nowhere goes into the first column of
  // its primary language (file formats, whose tags often name no country).
  bool MatchPrimary = false;
};

struct TImportResult {
  int Filled = 0;      // empty cells that got a text
  int Replaced = 0;    // texts replaced by a different one
  int Kept = 0;        // differing texts the rule kept
  int RowsAdded = 0;
  int RowsMerged = 0;  // source rows whose key an earlier source row had
  std::vector<int> AddedColumns;
  // Cells an 8-bit column's code page cannot hold: "row (native), language".
  std::vector<std::string> Lost;
  bool Cancelled = false;
};

// Sorts the grid, merges, sorts again and empties the undo history (its records hold row
// indexes that the sort moves). Column 0 never receives texts: they are the keys. Cells go
// through UTF-16, so an 8-bit column keeps the bytes of another code page's source and
// what its own code page lacks is listed in Lost, never written as "?".
TImportResult MergeDictionary(TVxDictionaryGrid& grid, const std::vector<TVxLanguage>& sourceLanguages,
                              const TTranslationTable& source, TImportOptions options, TUserInterface& ui,
                              TProgress* progress = nullptr);

// "12 cells filled, 3 replaced, 2 different kept, 5 rows added" for the status bar and
// the command line (translated).
std::string ImportSummary(const TImportResult& result);

}  // namespace pd::exchange
