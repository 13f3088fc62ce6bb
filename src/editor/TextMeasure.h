#pragma once
// What the grid's logic needs to know of fonts and the window: text widths for the long
// translation codes, row heights and the height of the data area for scrolling. The grid
// widget implements both with the real font metrics; tests use fixed numbers.
#include <string_view>

namespace pd {

class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  // Single-line width, in pixels, of the text in the default font of the character set;
  // an empty text is 0 wide.
  virtual int TextWidth(std::u16string_view text, int charset) = 0;
};

class IGridMetrics {
 public:
  virtual ~IGridMetrics() = default;
  // Height of a row in pixels; a row index past the end has the header height.
  virtual int RowHeight(int row) = 0;
  // Height of the data area: the client height less the header row.
  virtual int DataHeight() = 0;
};

}  // namespace pd
