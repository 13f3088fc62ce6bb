/*
 * Builds two windows that show the program's title, version and mark: a dialog laid out from
 * widgets and a frameless splash painted by hand. Both draw the picture with PaintMark, the dialog
 * through a small child widget and the splash inside its own paint handler, so a change there
 * shows in both. The dialog is centred whenever it is shown, while the splash is placed once, in
 * its constructor.
 */
#include "editor/ui/AboutBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "editor/MenuRules.h"
#include "editor/ui/BaseDialog.h"
#include "platform/ui/DialogPlacement.h"


namespace pd {

QString ProgramVersion() { return QStringLiteral(PD_VERSION); }

namespace {

QString Title() { return QString::fromStdString(ApplicationTitle()); }

// The picture of the about box and the splash window: the program's mark, drawn.
void PaintMark(QPainter& p, const QRect& r) {
  // The hint, pen and brush set here stay on the painter afterwards, so a caller that goes on
  // drawing must set its own pen.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2f, 0x5d, 0x8a));
  p.drawRoundedRect(r, r.width() / 6.0, r.height() / 6.0);
  p.setBrush(QColor(0xf2, 0xb1, 0x34));
  // Insets a fifth on each side, then draws two overlapping squares. For the 60 by 60 area of
  // TMark, inner is 36 by 36 and each square 24 by 24, so they share the middle 12 by 12.
  const QRect inner = r.adjusted(r.width() / 5, r.height() / 5, -r.width() / 5, -r.height() / 5);
  p.drawRoundedRect(inner.adjusted(0, 0, -inner.width() / 3, -inner.height() / 3), 4, 4);
  // The alpha of 220 lets the lower square show faintly through the overlap.
  p.setBrush(QColor(255, 255, 255, 220));
  p.drawRoundedRect(inner.adjusted(inner.width() / 3, inner.height() / 3, 0, 0), 4, 4);
}

class TMark : public QWidget {
 public:
  explicit TMark(QWidget* parent) : QWidget(parent) { setFixedSize(64, 64); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintMark(p, rect().adjusted(2, 2, -2, -2));
  }
};

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent ? parent : ApplicationMainWindow()) {
  setObjectName("AboutBox");
  setWindowTitle(Tr("About"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new TMark(this), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  auto* name = new QLabel(Title(), this);
  name->setObjectName("ProductName");
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  name->setFont(big);
  text->addWidget(name);
  auto* version = new QLabel(Tr("Version") + QLatin1Char(' ') + ProgramVersion(), this);
  version->setObjectName("Version");
  text->addWidget(version);
  auto* comment = new QLabel(Tr("A localisation workbench: it keeps the multilingual dictionary of an "
                                "application, scans its sources and lets translators fill the languages."),
                             this);
  comment->setObjectName("Comments");
  comment->setWordWrap(true);
  comment->setMinimumWidth(280);
  text->addWidget(comment);
  top->addLayout(text, 1);
  layout->addLayout(top);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The base handler may position the dialog itself, so the centring comes after it.
  CenterDialog(this, parentWidget());
}

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashForm");
  // The size must be fixed before the move below, which centres by size().
  setFixedSize(420, 220);
  setAttribute(Qt::WA_ShowWithoutActivating);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(CenteredTopLeft(screen->availableGeometry(), size()));
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, QColor(0xfb, 0xfb, 0xf8));
  background.setColorAt(1, QColor(0xdd, 0xe6, 0xef));
  p.fillRect(rect(), background);
  p.setPen(QColor(0x2f, 0x5d, 0x8a));
  // A one-pixel outline reaches one pixel past the rectangle's width and height; without the
  // reduction the right and bottom edges would fall outside the window.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  PaintMark(p, QRect(28, 52, 96, 96));
  // PaintMark left the painter without a pen, and text drawn then would not appear.
  p.setPen(QColor(0x1d, 0x2b, 0x38));
  QFont title = font();
  title.setPointSizeF(title.pointSizeF() * 2.2);
  title.setBold(true);
  p.setFont(title);
  // With the width of 420 the text area is 260 wide and ends at 404, which leaves a margin of 16.
  p.drawText(QRect(144, 60, width() - 160, 48), Qt::AlignLeft | Qt::AlignVCenter, Title());
  QFont small = font();
  p.setFont(small);
  p.drawText(QRect(146, 108, width() - 160, 24), Qt::AlignLeft | Qt::AlignVCenter,
             Tr("Version") + QLatin1Char(' ') + ProgramVersion());
  p.setPen(QColor(0x55, 0x60, 0x6b));
  p.drawText(QRect(146, 132, width() - 160, 24), Qt::AlignLeft | Qt::AlignVCenter, Tr("Starting..."));
}

// Closing only hides the window here, as WA_DeleteOnClose is not set; the object stays with its
// owner.
void TSplashForm::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace pd
