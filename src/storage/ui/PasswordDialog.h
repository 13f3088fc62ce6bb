#pragma once
// "Login": a user name and a masked password under a caption the caller sets, with an
// optional "Save Password" box. Also the window's login prompt for the databases.
#include <string>

#include "editor/ui/BaseDialog.h"
#include "storage/DatabaseLogin.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace pd {

class TVxPasswordDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TVxPasswordDialog(QWidget* parent = nullptr);
  void SetGroupCaption(const std::string& caption);
  void SetSavePasswordVisible(bool visible);
  void SetLogon(const TLogon& logon);
  // The fields into the logon.
  void GetLogon(TLogon& logon) const;
  QLineEdit* UserNameEdit() const { return user_; }
  QLineEdit* PasswordEdit() const { return password_; }
  QCheckBox* SavePasswordCheck() const { return save_; }

 private:
  QGroupBox* group_;
  QLineEdit* user_;
  QLineEdit* password_;
  QCheckBox* save_;
};

// The login prompt of the window: the dialog titled as the login asks.
class TDialogLoginPrompt : public TLoginPrompt {
 public:
  explicit TDialogLoginPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  bool Ask(const std::string& title, TLogon& logon, bool showSavePassword) override;

 private:
  QWidget* parent_;
};

}  // namespace pd
