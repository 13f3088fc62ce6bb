#pragma once
// Printing on a QPrinter in its device units. A PDF printer keeps one document across
// the jobs of a command (one file), ended by Finish; a real printer makes one job each.
#include <QFont>
#include <QPainter>

#include "editor/PrintCanvas.h"

class QPrinter;

namespace pd {

class TPrinterCanvas : public IPrintCanvas {
 public:
  TPrinterCanvas(QPrinter& printer, bool oneDocument);
  ~TPrinterCanvas() override;

  // Ends the document that the jobs shared.
  void Finish();

  void SetOrientation(int orientation) override;
  int PageWidth() override;
  int PageHeight() override;
  bool BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  bool Aborted() override;
  void SetFont(const std::string& name, int size, bool bold) override;
  int TextWidth(std::u16string_view text) override;
  int TextHeight(std::u16string_view text) override;
  int MeasureText(std::u16string_view text, int width, bool wrap) override;
  void DrawText(const TPrintRect& rect, std::u16string_view text, bool centred, bool wrap) override;
  void Line(int x1, int y1, int x2, int y2) override;

 private:
  QPrinter& printer_;
  const bool oneDocument_;
  QPainter painter_;
  QFont font_;
  bool aborted_ = false;
};

}  // namespace pd
