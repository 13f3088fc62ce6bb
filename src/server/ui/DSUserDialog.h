#pragma once
// "Dictionary Server User": one user of the server, added or edited from the manager.
#include <string>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "server/GDSLink.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace pd {

class TDSUserDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // managerLevel 3 shows the type box; editing allows an empty password (kept on the server).
  TDSUserDialog(const std::vector<std::string>& owners, int managerLevel, bool editing, QWidget* parent = nullptr);
  void SetUser(const TGDSUserRecord& user);
  TGDSUserRecord User() const;
  void SetOwner(const std::string& owner);
  void SetPassword(const std::string& password);

  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* PasswordEdit() const { return password_; }
  QLineEdit* ConfirmEdit() const { return confirm_; }
  QComboBox* OwnerCombo() const { return owner_; }
  QGroupBox* TypeBox() const { return typeBox_; }
  QRadioButton* TypeButton(int type) const { return types_[type - 1]; }

  void accept() override;

 private:
  void TypeChanged();
  int managerLevel_;
  bool editing_;
  QLineEdit* name_;
  QLineEdit* password_;
  QLineEdit* confirm_;
  QComboBox* owner_;
  QLineEdit* description_;
  QGroupBox* typeBox_;
  QRadioButton* types_[3];
};

}  // namespace pd
