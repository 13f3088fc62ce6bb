#pragma once
// A block of grid cells as the clipboard carries it: the private form with the 8-bit
// texts of the columns' code pages, and plain tab-separated text for other programs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pd {

class TCellBlock {
 public:
  // The private form's cells have a 16-bit length.
  static constexpr std::size_t MaxCellBytes = 0xFFFF;

  TCellBlock() = default;
  TCellBlock(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Cell (row, column) of the block: the bytes and the text as shown.
  const AnsiString& Cell(int row, int column) const { return cells_[Index(row, column)]; }
  const WideString& WideCell(int row, int column) const { return wideCells_[Index(row, column)]; }
  void SetCell(int row, int column, AnsiString bytes, WideString text);

  // Two 16-bit counts, then each cell row by row as a 16-bit length and its bytes (all
  // little-endian). None when a cell does not fit its length.
  std::optional<std::string> Encode() const;
  // None unless the bytes are exactly one well-formed block.
  static std::optional<TCellBlock> Decode(std::string_view bytes);
  // Cells joined by tabs, rows by CR LF, characters below 32 left out of every cell.
  WideString PlainText() const;
  // Plain text split at tabs into fields and at line ends into lines; a run of line-end
  // characters is one break, and a final break leaves one empty field after it.
  static std::vector<std::vector<WideString>> SplitPlainText(std::u16string_view text);

 private:
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>(row) * columns_ + column; }

  int columns_ = 0;
  int rows_ = 0;
  std::vector<AnsiString> cells_;
  std::vector<WideString> wideCells_;
};

}  // namespace pd
