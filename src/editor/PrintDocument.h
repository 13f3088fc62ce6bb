#pragma once
// Printing the dictionary as a ruled table: one column per shown language, optionally a
// running row number before and the comment and location after; an information block
// on the first page and a page number line and header row on every page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/PrintCanvas.h"

namespace pd {

class TPage;
class TVxDictionaryGrid;

// Bits of the project's PrintFlags.
inline constexpr int pfInfo = 1;
inline constexpr int pfPageNumber = 2;
inline constexpr int pfHeader = 4;
inline constexpr int pfRowNumber = 8;
inline constexpr int pfWrapLines = 16;
inline constexpr int pfComment = 32;
inline constexpr int pfLocation = 64;

// PrintPage choices.
inline constexpr int ppCurrentPage = 0;
inline constexpr int ppAllPages = 1;
inline constexpr int ppAllRows = 2;

struct TPrintOptions {
  int Flags = 31;
  int Orientation = 1;
  // The grid's font; the printer prints every text in it.
  std::string FontName;
  int FontSize = 8;
  // The information block.
  std::string Description, Author, Company, DictionaryName;
  // For the location descriptions.
  int ApplicationType = 0;
  // The date and time of the information block; empty: the C library's local format.
  std::function<std::string()> Now;
  // The status bar: a translated text, its duration in ms (0: no limit).
  std::function<void(const std::string&, int)> ShowMessage;
};

// The measures of one job, in device units.
struct TPrintMeasures {
  int RowNumberWidth = 0;
  int LineHeight = 0;
  int CellInset = 0;
  int ColumnCount = 0;
  int ColumnWidth = 0;
  int TableWidth = 0;
};

// Takes the measures with the canvas's current font. A page too narrow for the columns
// (cells narrower than their two insets) is refused with the number of languages that fit.
TPrintMeasures MeasurePrint(const TVxDictionaryGrid& grid, IPrintCanvas& canvas, int flags);

// One job of the rows the grid shows now; false when the printer aborted it. The job is
// ended whatever happens.
bool PrintDocument(const TVxDictionaryGrid& grid, IPrintCanvas& canvas, const TPrintOptions& options);

// The command after its dialog. pageChoice: ppCurrentPage the shown rows; ppAllPages one job
// per entry of the page selector after its first ("All"), entries without rows skipped;
// ppAllRows every row. The grid gets its page back afterwards, also on failure. Shows
// "Done", or that printing was aborted; false then.
bool PrintPages(TVxDictionaryGrid& grid, IPrintCanvas& canvas, const TPrintOptions& options, int pageChoice,
                const std::vector<const TPage*>& selector);

}  // namespace pd
