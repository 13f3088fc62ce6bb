#pragma once
// What printing needs of a printer: the job, its pages and a canvas in the printer's
// device units. The Qt printer implements it; tests record what is drawn.
#include <string>
#include <string_view>

namespace pd {

struct TPrintRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

class IPrintCanvas {
 public:
  virtual ~IPrintCanvas() = default;

  // 0 portrait, 1 landscape; set before the job begins.
  virtual void SetOrientation(int orientation) = 0;
  // The printable area of a page.
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;

  // False when the printer refused or aborted the job at its start.
  virtual bool BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // The job was aborted while it ran (the user cancelled it at the printer).
  virtual bool Aborted() = 0;

  virtual void SetFont(const std::string& name, int size, bool bold) = 0;
  virtual int TextWidth(std::u16string_view text) = 0;
  virtual int TextHeight(std::u16string_view text) = 0;
  // Height of the text laid out left-aligned into the width, "&" printed as itself.
  virtual int MeasureText(std::u16string_view text, int width, bool wrap) = 0;
  // Draws the text into the rectangle, clipped to it, "&" printed as itself.
  virtual void DrawText(const TPrintRect& rect, std::u16string_view text, bool centred, bool wrap) = 0;
  // A thin line in the default pen.
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
};

}  // namespace pd
