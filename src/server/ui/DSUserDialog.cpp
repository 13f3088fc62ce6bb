/*
 * Collects one user record through a form and checks it before the dialog may close with OK. The
 * caller constructs the dialog, fills it with SetUser or SetOwner, runs it and reads the result
 * back with User. The type buttons, the owner list and the manager's level depend on each other:
 * the level decides whether the type can be seen, and the type decides whether the owner can be
 * changed.
 */
#include "server/ui/DSUserDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Strings.h"

namespace pd {

TDSUserDialog::TDSUserDialog(const std::vector<std::string>& owners, int managerLevel, bool editing, QWidget* parent)
    : TBaseDialog(UiText("Dictionary Server User"), 705, parent), managerLevel_(managerLevel), editing_(editing) {
  setObjectName("DSUserDialog");
  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName("NameEdit");
  password_ = new QLineEdit(this);
  password_->setObjectName("PasswordEdit");
  password_->setEchoMode(QLineEdit::Password);
  confirm_ = new QLineEdit(this);
  confirm_->setObjectName("ConfirmEdit");
  confirm_->setEchoMode(QLineEdit::Password);
  owner_ = new QComboBox(this);
  owner_->setObjectName("OwnerCombo");
  for (const std::string& o : owners) owner_->addItem(QString::fromStdString(o));
  description_ = new QLineEdit(this);
  description_->setObjectName("DescriptionEdit");
  description_->setMinimumWidth(260);
  form->addRow(Tr("&User name:"), name_);
  form->addRow(Tr("&Password:"), password_);
  form->addRow(Tr("&Confirm password:"), confirm_);
  form->addRow(Tr("&Owner:"), owner_);
  form->addRow(Tr("&Description:"), description_);
  Content()->addLayout(form);
  typeBox_ = new QGroupBox(Tr("User type"), this);
  typeBox_->setObjectName("TypeBox");
  auto* row = new QHBoxLayout(typeBox_);
  const char* names[3] = {UiText("U&ser"), UiText("&Author"), UiText("&Master")};
  // Button i stands for user type i + 1, so types 1 to 3 sit at indexes 0 to 2; SetUser, User and
  // TypeButton rely on this shift.
  for (int i = 0; i < 3; ++i) {
    types_[i] = new QRadioButton(Tr(names[i]), typeBox_);
    types_[i]->setObjectName(QStringLiteral("Type%1Button").arg(i + 1));
    row->addWidget(types_[i]);
    connect(types_[i], &QRadioButton::toggled, this, [this] { TypeChanged(); });
  }
  // Checked after the signals are connected, so TypeChanged runs at once and the owner list starts
  // out enabled.
  types_[0]->setChecked(true);
  Content()->addWidget(typeBox_);
  // For lower levels the buttons are hidden but still hold a type, which User goes on returning: 1
  // for a new user, or the one SetUser checked.
  typeBox_->setVisible(managerLevel_ >= 3);
}

// Disabling the list for type 3 does not clear it, so User still returns the owner that was
// selected.
void TDSUserDialog::TypeChanged() { owner_->setEnabled(!types_[2]->isChecked()); }

// Both fields get the same text, so a record that is edited without touching the password passes
// the equality check in accept.
void TDSUserDialog::SetPassword(const std::string& password) {
  password_->setText(QString::fromStdString(password));
  confirm_->setText(QString::fromStdString(password));
}

void TDSUserDialog::SetOwner(const std::string& owner) {
  // An owner that is not in the list falls back to the first entry; an empty list gets no
  // selection.
  int found = 0;
  for (int i = 0; i < owner_->count(); ++i)
    if (SameTextAscii(owner_->itemText(i).toStdString(), owner)) {
      found = i;
      break;
    }
  owner_->setCurrentIndex(owner_->count() ? found : -1);
}

void TDSUserDialog::SetUser(const TGDSUserRecord& user) {
  name_->setText(QString::fromStdString(user.Name));
  SetPassword(user.Password);
  SetOwner(user.Owner);
  description_->setText(QString::fromStdString(user.Description));
  // A type outside 1 to 3 leaves the checked button as it was, and the test keeps the index within
  // the array.
  if (user.Type >= 1 && user.Type <= 3) types_[user.Type - 1]->setChecked(true);
  // The user called master, in any letter case, can be neither renamed nor given another type,
  // whatever the manager's level.
  const bool master = SameTextAscii(user.Name, "master");
  name_->setReadOnly(master);
  if (master) typeBox_->setVisible(false);
}

TGDSUserRecord TDSUserDialog::User() const {
  TGDSUserRecord u;
  u.Name = name_->text().toStdString();
  u.Password = password_->text().toStdString();
  u.Owner = owner_->currentText().toStdString();
  u.Description = description_->text().toStdString();
  u.Type = types_[2]->isChecked() ? 3 : types_[1]->isChecked() ? 2 : 1;
  return u;
}

void TDSUserDialog::accept() {
  // Reports the problem and puts the focus on the field to correct; returning before the base
  // accept keeps the dialog open.
  auto refuse = [](QLineEdit* field, const char* text) {
    UserInterface().MessageDlg(TranslateText(text), mtError, mbOK, 0);
    field->setFocus();
  };
  if (name_->text().trimmed().isEmpty()) return refuse(name_, UiText("User name must be given"));
  // Editing with both fields empty keeps the password the server has.
  const bool keep = editing_ && password_->text().isEmpty() && confirm_->text().isEmpty();
  // If only the confirmation was filled in while editing, keep is false and the empty password is
  // refused here for its length.
  if (!keep && password_->text().size() < 4) return refuse(password_, UiText("Password must be at least 4 characters"));
  if (password_->text() != confirm_->text()) return refuse(confirm_, UiText("Password and confirm password must be equal"));
  TBaseDialog::accept();
}

}  // namespace pd
