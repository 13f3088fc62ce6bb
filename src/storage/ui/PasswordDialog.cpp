/*
 * Shows a login form and carries a TLogon into its fields and back. Ask drives one round: it sets
 * the captions, fills the fields from a copy of the logon without its password, runs the dialog
 * modally and reads the fields back only when the user accepts.
 */
#include "storage/ui/PasswordDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pd {

TVxPasswordDialog::TVxPasswordDialog(QWidget* parent) : TBaseDialog("Login", 0, parent) {
  setObjectName("PasswordDialog");
  group_ = new QGroupBox(this);
  group_->setObjectName("UserGroup");
  auto* form = new QFormLayout(group_);
  user_ = new QLineEdit(group_);
  user_->setObjectName("UserNameEdit");
  user_->setMinimumWidth(220);
  password_ = new QLineEdit(group_);
  password_->setObjectName("PasswordEdit");
  password_->setEchoMode(QLineEdit::Password);
  form->addRow(Tr("&User name:"), user_);
  form->addRow(Tr("&Password:"), password_);
  save_ = new QCheckBox(Tr("&Save Password"), this);
  save_->setObjectName("SavePasswordCheck");
  save_->setChecked(true);
  Content()->addWidget(group_);
  Content()->addWidget(save_);
  user_->setFocus();
}

void TVxPasswordDialog::SetGroupCaption(const std::string& caption) {
  group_->setTitle(QString::fromStdString(caption));
}

// Hiding the box does not change its state: GetLogon still returns what SetLogon put there.
void TVxPasswordDialog::SetSavePasswordVisible(bool visible) { save_->setVisible(visible); }

void TVxPasswordDialog::SetLogon(const TLogon& logon) {
  user_->setText(QString::fromStdString(logon.UserName));
  password_->setText(QString::fromStdString(logon.Password));
  save_->setChecked(logon.SavePassword);
  // With a known user name only the password is left to type, so the focus skips the first field.
  if (!logon.UserName.empty()) password_->setFocus();
}

void TVxPasswordDialog::GetLogon(TLogon& logon) const {
  logon.UserName = user_->text().toStdString();
  logon.Password = password_->text().toStdString();
  logon.SavePassword = save_->isChecked();
}

bool TDialogLoginPrompt::Ask(const std::string& title, TLogon& logon, bool showSavePassword) {
  TVxPasswordDialog dialog(parent_);
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.SetGroupCaption(title);
  dialog.SetSavePasswordVisible(showSavePassword);
  // Clearing a copy keeps the caller's password intact if the user cancels; logon is written only
  // after acceptance.
  TLogon shown = logon;
  shown.Password.clear();  // never shown again once typed
  dialog.SetLogon(shown);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.GetLogon(logon);
  return true;
}

}  // namespace pd
