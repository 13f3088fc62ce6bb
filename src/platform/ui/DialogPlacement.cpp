#include "platform/ui/DialogPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace pd {
namespace {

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

void CenterDialog(QWidget* dialog, QWidget* owner) {
  if (!dialog) return;
  if (!owner || owner == dialog) owner = ApplicationMainWindow();
  if (owner == dialog) owner = nullptr;
  QRect area;
  if (owner && owner->isVisible()) {
    area = owner->window()->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  const QSize size = dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
  dialog->move(CenteredTopLeft(area, size));
}

}  // namespace pd
