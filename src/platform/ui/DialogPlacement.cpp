/*
 * Works out where dialogs and tool windows go and moves them there. CenteredTopLeft and
 * BesideTopLeft are pure arithmetic on rectangles; CenterDialog and PlaceBeside choose the owner
 * or screen, measure the window and apply the result. The remembered main window is the fallback
 * owner for centring.
 */
#include "platform/ui/DialogPlacement.h"

#include <QGuiApplication>
#include <algorithm>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace pd {
namespace {

// A QPointer turns null when the widget is destroyed, so a closed main window leaves no dangling
// pointer.
QPointer<QWidget>& MainWindowRef() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

void SetApplicationMainWindow(QWidget* window) { MainWindowRef() = window; }

QWidget* ApplicationMainWindow() { return MainWindowRef().data(); }

QPoint CenteredTopLeft(const QRect& owner, const QSize& dialog) {
  const int left = owner.left() + (owner.width() - dialog.width()) / 2;
  const int top = owner.top() + (owner.height() - dialog.height()) / 2;
  return {left < 0 ? 0 : left, top < 0 ? 0 : top};
}

QPoint BesideTopLeft(const QRect& owner, const QSize& window, const QRect& available) {
  constexpr int kGap = 8;
  // QRect::right() is left + width - 1, hence the + 1 here and below. An owner at 100 with width
  // 400 has right() 499, so the window starts at 508, after a gap of 8.
  const int rightLeft = owner.right() + 1 + kGap;
  const int leftLeft = owner.left() - kGap - window.width();
  int left;
  if (rightLeft + window.width() <= available.right() + 1)
    left = rightLeft;
  else if (leftLeft >= available.left())
    left = leftLeft;
  else if (available.right() - owner.right() >= owner.left() - available.left())
    left = available.right() + 1 - window.width();
  else
    left = available.left();
  // Applied last, so a window wider than the area keeps its left edge visible and runs over on the
  // right. The top is treated the same way below.
  left = std::max(left, available.left());
  int top = std::min(owner.top(), available.bottom() + 1 - window.height());
  top = std::max(top, available.top());
  return {left, top};
}

void PlaceBeside(QWidget* window, QWidget* owner) {
  if (!window || !owner) return;
  const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize size = window->frameGeometry().size().expandedTo(window->size());
  window->move(BesideTopLeft(owner->window()->frameGeometry(), size, screen->availableGeometry()));
}

void CenterDialog(QWidget* dialog, QWidget* owner) {
  if (!dialog) return;
  if (!owner || owner == dialog) owner = ApplicationMainWindow();
  // When the dialog is the main window itself, it is centred on the screen instead of over itself.
  if (owner == dialog) owner = nullptr;
  QRect area;
  if (owner && owner->isVisible()) {
    area = owner->window()->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  // A dialog that has not been shown yet may not have its final size; taking the larger of frame
  // and size hint centres it by the room it will need.
  const QSize size = dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
  dialog->move(CenteredTopLeft(area, size));
}

}  // namespace pd
