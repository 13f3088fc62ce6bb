#pragma once
// Translating the grid's cells by glossaries and by duplicates.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "glossary/Glossaries.h"

namespace pd {

class TVxDictionaryGrid;

struct TGlossaryTranslateHost {
  // 0 only empty cells, 1 ask when an answer differs, 2 overwrite.
  int Mode = 0;
  // A batch run: a question that would replace a text is answered No and the choice is
  // skipped, both told through Report.
  bool Batch = false;
  // Several answers: the index of the one to use, -1 to skip the row; EVxCancelled ends the
  // run. None: the row is skipped.
  std::function<int(const TGlossaryString& question)> Choose;
  // The grid's current cell moves to a cell a question is about.
  std::function<void(int col, int row)> Focus;
  std::function<void()> Step;
  std::function<void(const std::string& line)> Report;
};

struct TGlossaryTranslateResult {
  int Written = 0;
  std::array<int, 3> PerLevel{};  // cells written from answers of each level
  // Answers the column's code page cannot hold: not written.
  int Unfit = 0;
  std::vector<std::string> UnfitCells;  // "language: native text", the first few
  bool Cancelled = false;
};

// Columns from 1 (all of them for -1); the run is one undo step. The glossaries are opened
// and closed here; the grid leaves its bulk state also when a glossary fails.
TGlossaryTranslateResult TranslateByGlossaries(TVxDictionaryGrid& grid, TGlossaries& glossaries, int column,
                                               TGlossaryTranslateHost& host);
// Copies each translation to the neighbouring rows of the same native text that have none.
// One undo step.
int TranslateByDuplicates(TVxDictionaryGrid& grid, int column, const std::function<void()>& step = {});

// The question's answers, the first of those that decorate to one text kept.
void KeepDistinctAnswers(TGlossaryString& question, std::u16string_view native);

}  // namespace pd
