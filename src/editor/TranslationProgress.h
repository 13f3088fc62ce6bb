#pragma once
// How far the translation of each language has come: the rows a translator must fill
// and how many of them are filled, per language column.
#include <string>
#include <vector>

#include "editor/StringTable.h"

namespace pd {

struct TLanguageProgress {
  int Column = 0;
  std::string Name;  // the language's English name
  int Translated = 0;
  int Total = 0;
  // Rounded down, so that 100 means done; 100 when there is nothing to translate.
  int Percent() const;
  bool operator==(const TLanguageProgress&) const = default;
};

// A cell being edited counts as the editor's text says, not as the table still has it.
struct TEditedCell {
  int Col = -1;
  int Row = -1;
  bool Empty = true;
};

// A row a translator must fill: it has a native text and is not marked do not translate.
bool RowToTranslate(const TStringTable& table, int row);

// For each column given (with its language's name), over all rows of the table.
std::vector<TLanguageProgress> TranslationProgress(const TStringTable& table,
                                                   const std::vector<std::pair<int, std::string>>& columns,
                                                   const TEditedCell& edited = {});

// Counts made without an edited cell, brought to what the editor shows now (cheap: the
// window recounts the rows only when they change, not at every key).
void AdjustForEdit(std::vector<TLanguageProgress>& progress, const TStringTable& table, const TEditedCell& edited);

// "German: 45/45 translated (100%)", through the user-interface translation.
std::string ProgressText(const TLanguageProgress& progress);

}  // namespace pd
