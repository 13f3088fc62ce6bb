#include "editor/ui/PrinterCanvas.h"

#include <QFontMetrics>
#include <QPrinter>

namespace pd {
namespace {

// Line breaks of the stored texts are "\r\n"; Qt breaks lines at "\n" alone.
QString Printable(std::u16string_view text) {
  QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// No mnemonic processing: an "&" prints as itself.
int Flags(bool centred, bool wrap) {
  return (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
}

}  // namespace

TPrinterCanvas::TPrinterCanvas(QPrinter& printer, bool oneDocument) : printer_(printer), oneDocument_(oneDocument) {}

TPrinterCanvas::~TPrinterCanvas() { Finish(); }

void TPrinterCanvas::Finish() {
  if (painter_.isActive()) painter_.end();
}

void TPrinterCanvas::SetOrientation(int orientation) {
  // The orientation of a document already begun stays.
  if (!painter_.isActive())
    printer_.setPageOrientation(orientation == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

int TPrinterCanvas::PageWidth() { return static_cast<int>(printer_.pageRect(QPrinter::DevicePixel).width()); }

int TPrinterCanvas::PageHeight() { return static_cast<int>(printer_.pageRect(QPrinter::DevicePixel).height()); }

bool TPrinterCanvas::BeginDoc() {
  if (painter_.isActive()) {
    // The next job of a shared document starts on a page of its own.
    if (!printer_.newPage()) aborted_ = true;
  } else if (!painter_.begin(&printer_)) {
    aborted_ = true;
  }
  if (aborted_ || Aborted()) return false;
  painter_.setFont(font_);
  return true;
}

void TPrinterCanvas::NewPage() {
  if (!printer_.newPage()) aborted_ = true;
}

void TPrinterCanvas::EndDoc() {
  if (!oneDocument_) Finish();
}

bool TPrinterCanvas::Aborted() {
  return aborted_ || printer_.printerState() == QPrinter::Aborted || printer_.printerState() == QPrinter::Error;
}

void TPrinterCanvas::SetFont(const std::string& name, int size, bool bold) {
  // Sized for the printer's resolution, not the screen's.
  font_ = QFont(QString::fromStdString(name), size > 0 ? size : 8, bold ? QFont::Bold : QFont::Normal);
  font_ = QFont(font_, &printer_);
  if (painter_.isActive()) painter_.setFont(font_);
}

int TPrinterCanvas::TextWidth(std::u16string_view text) {
  return QFontMetrics(font_, &printer_).horizontalAdvance(Printable(text));
}

int TPrinterCanvas::TextHeight(std::u16string_view) { return QFontMetrics(font_, &printer_).height(); }

int TPrinterCanvas::MeasureText(std::u16string_view text, int width, bool wrap) {
  const QRect area(0, 0, std::max(1, width), 1 << 24);
  const QString s = Printable(text);
  if (painter_.isActive()) return painter_.boundingRect(area, Flags(false, wrap), s).height();
  return QFontMetrics(font_, &printer_).boundingRect(area, Flags(false, wrap), s).height();
}

void TPrinterCanvas::DrawText(const TPrintRect& rect, std::u16string_view text, bool centred, bool wrap) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  // Clipped to the cell: a text that does not fit is cut, not drawn over its neighbours.
  painter_.drawText(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)), Flags(centred, wrap),
                    Printable(text));
}

void TPrinterCanvas::Line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }

}  // namespace pd
