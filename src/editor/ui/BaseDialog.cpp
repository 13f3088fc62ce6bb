/*
 * Lays out the frame that derived dialogs fill: they add widgets to Content() and may change
 * Buttons(), while closing, help and centring are wired here. Captions pass through TranslateText,
 * those of the standard buttons included.
 */
#include "editor/ui/BaseDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "model/ui/QtTranslator.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/Help.h"

namespace pd {

QString Tr(const char* text) { return QString::fromStdString(TranslateText(text)); }

// Without a parent the main window is used, which also becomes the window to centre on.
TBaseDialog::TBaseDialog(const std::string& caption, int helpContext, QWidget* parent)
    : QDialog(parent ? parent : ApplicationMainWindow()), helpContext_(helpContext) {
  setWindowTitle(QString::fromStdString(TranslateText(caption)));
  auto* layout = new QVBoxLayout(this);
  content_ = new QVBoxLayout;
  // The stretch gives extra height to the content, so the buttons stay at the bottom.
  layout->addLayout(content_, 1);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  buttons_->setObjectName("Buttons");
  buttons_->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
  buttons_->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
  buttons_->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
  buttons_->button(QDialogButtonBox::Cancel)->setObjectName("CancelButton");
  buttons_->button(QDialogButtonBox::Help)->setText(Tr("&Help"));
  buttons_->button(QDialogButtonBox::Help)->setObjectName("HelpButton");
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Help leaves the dialog open. The context is read at the click, not when connecting.
  connect(buttons_, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpContext(helpContext_); });
  // An open dialog follows a change of the program's language.
  new TQtTranslator(this);
}

void TBaseDialog::showEvent(QShowEvent* event) {
  // Runs first because QDialog may choose a position of its own, which the centring then
  // overrides.
  QDialog::showEvent(event);
  // A dialog shown inside another window (a wizard's page) keeps its place in the layout.
  if (isWindow()) CenterDialog(this, parentWidget());
}

}  // namespace pd
