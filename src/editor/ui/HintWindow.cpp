/*
 * Sizes a pop-up to its text, places it within the owner's screen and paints it by hand. SetText
 * and ShowAt both resize through HintSize, so a font changed in between is taken into account when
 * the hint is shown.
 */
#include "editor/ui/HintWindow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

namespace pd {

TVxHintWindow::TVxHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("HintWindow");
  setAttribute(Qt::WA_ShowWithoutActivating);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 232));
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
}

void TVxHintWindow::SetText(const QString& text) {
  text_ = text;
  text_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  resize(HintSize());
  update();
}

QSize TVxHintWindow::HintSize() const {
  // The large rectangle is only room to lay the text out in; lines break at line feeds alone.
  // paintEvent uses the same tab flag and margins, so the text fits.
  const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::TextExpandTabs, text_);
  return {r.width() + 2 * Margin, r.height() + 2 * Margin};
}

void TVxHintWindow::ShowAt(QWidget* owner, const QPoint& topLeft) {
  resize(HintSize());
  QPoint at = owner ? owner->mapToGlobal(topLeft) : topLeft;
  if (const QScreen* screen = owner ? owner->screen() : this->screen()) {
    const QRect area = screen->geometry();
    // right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0, a hint
    // 200 wide asked for at 1800 moves to 1720.
    if (at.x() + width() > area.right() + 1) at.setX(area.right() + 1 - width());
    if (at.y() + height() > area.bottom() + 1) at.setY(area.bottom() + 1 - height());
  }
  move(at);
  show();
}

void TVxHintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, QColor(255, 255, 232));
  p.setPen(QColor(192, 192, 192));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(Qt::black);
  p.drawLine(r.topRight(), r.bottomRight());
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.setFont(font());
  p.drawText(r.adjusted(Margin, Margin, -Margin, -Margin), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text_);
}

}  // namespace pd
