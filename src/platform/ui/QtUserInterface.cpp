/*
 * Shows the program's messages as Qt message boxes and turns the pressed button back into a modal
 * result. TQtUserInterface builds a TMessageBox for each question and runs it at once. The
 * constructor tags each button with its flag in a dynamic property; ButtonFor and Run read that
 * tag instead of Qt's standard button, so captions and roles do not matter to the answer. The
 * title of plain messages is one process-wide string, read when a box is built.
 */
#include "platform/ui/QtUserInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include "model/Translate.h"
#include "platform/ui/BatchUserInterface.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/Help.h"

namespace pd {

// NoButton tells the TMessageBox constructor to add a button by caption instead of a standard one.
QMessageBox::StandardButton StandardButtonOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return QMessageBox::Yes;
    case mbNo: return QMessageBox::No;
    case mbOK: return QMessageBox::Ok;
    case mbCancel: return QMessageBox::Cancel;
    case mbAbort: return QMessageBox::Abort;
    case mbRetry: return QMessageBox::Retry;
    case mbIgnore: return QMessageBox::Ignore;
    case mbAll: return QMessageBox::NoButton;  // no standard button: added by caption
    case mbNoToAll: return QMessageBox::NoToAll;
    case mbYesToAll: return QMessageBox::YesToAll;
    case mbHelp: return QMessageBox::Help;
  }
  return QMessageBox::NoButton;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

namespace {

const char* const kButtonProperty = "pdButton";

std::string& MessageTitleRef() {
  static std::string title;
  return title;
}

}  // namespace

void SetMessageTitle(std::string title) { MessageTitleRef() = std::move(title); }

const std::string& MessageTitle() { return MessageTitleRef(); }

// Without a parent the box belongs to the application's main window, and an empty button set
// becomes a single OK, so there is something to press.
TMessageBox::TMessageBox(const std::string& text, TMsgDlgType type, unsigned buttons, int helpContext,
                         QWidget* parent)
    : QMessageBox(parent ? parent : ApplicationMainWindow()), buttons_(buttons ? buttons : unsigned(mbOK)),
      helpContext_(helpContext) {
  const char* kind = MessageTypeName(type);
  // A plain message carries the program's title, as its other windows do.
  setWindowTitle(QString::fromStdString(*kind ? TranslateText(kind) : MessageTitle()));
  setIcon(IconOf(type));
  setText(QString::fromStdString(text));
  // Each flag is one bit, so doubling visits them in ascending order; mbHelp is the last one
  // tested, and a flag above it would get no button.
  for (unsigned bit = 1; bit <= mbHelp; bit <<= 1) {
    if (!(buttons_ & bit)) continue;
    const auto b = static_cast<TMsgDlgBtn>(bit);
    const QMessageBox::StandardButton standard = StandardButtonOf(b);
    QAbstractButton* button = standard != QMessageBox::NoButton
                                  ? static_cast<QAbstractButton*>(addButton(standard))
                                  : addButton(QString(), QMessageBox::AcceptRole);
    button->setText(QString::fromStdString(TranslateText(ButtonName(b))));
    // The tag has to be set before ButtonFor is used below, as it finds buttons by nothing else.
    button->setProperty(kButtonProperty, bit);
    if (b == mbHelp) {
      // Help opens the help page and leaves the question open.
      button->disconnect();
      connect(button, &QAbstractButton::clicked, this, [this] { ShowHelpContext(helpContext_); });
    }
  }
  if (QAbstractButton* def = ButtonFor(DefaultButtonOf(buttons_)))
    if (auto* push = qobject_cast<QPushButton*>(def)) setDefaultButton(push);
  // The first of these that is present answers Esc and the window frame: a Yes/No box gives No, a
  // Yes/No/Cancel box gives Cancel.
  for (TMsgDlgBtn escape : {mbCancel, mbNo, mbOK})
    if (QAbstractButton* b = ButtonFor(escape)) {
      setEscapeButton(b);
      break;
    }
}

QAbstractButton* TMessageBox::ButtonFor(TMsgDlgBtn button) const {
  for (QAbstractButton* b : buttons())
    if (b->property(kButtonProperty).toUInt() == unsigned(button)) return b;
  return nullptr;
}

// Blocks until the box is closed. Without a clicked button and without an escape button the answer
// is mrCancel.
int TMessageBox::Run() {
  exec();
  QAbstractButton* clicked = clickedButton();
  if (!clicked) {
    // Closed by the window frame: the escape button's answer.
    if (QAbstractButton* escape = escapeButton()) clicked = escape;
    else return mrCancel;
  }
  return ModalResultOf(static_cast<TMsgDlgBtn>(clicked->property(kButtonProperty).toUInt()));
}

// Centring comes after the base handler, and again on each show, relative to the parent chosen in
// the constructor.
void TMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  CenterDialog(this, parentWidget());
}

int TQtUserInterface::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int helpContext) {
  TMessageBox box(text, type, buttons, helpContext);
  return box.Run();
}

void TQtUserInterface::ShowMessage(const std::string& text) { MessageDlg(text, mtCustom, mbOK, 0); }

}  // namespace pd
