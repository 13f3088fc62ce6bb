/*
 * Runs modal dialogs and carries their results back to the caller. Access rights depend on the
 * dictionary type: table types edit a single name locally, while a server dictionary first fetches
 * its users over a short-lived link and then opens the dialog. Access and login results are copied
 * out only after acceptance, but the manager's server list is copied back however that dialog
 * closes.
 */
#include "server/ui/ServerCommands.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/ProjectState.h"
#include "model/UserInterface.h"
#include "platform/Error.h"
#include "server/ServerLogon.h"
#include "server/ui/DictionaryAccessDialog.h"
#include "server/ui/GDSManagerDialog.h"
#include "storage/ui/PasswordDialog.h"
#include "model/Translate.h"

namespace pd {

namespace {

// BDE and ODBC tables: the one user granted read access.
bool ReadAccessDialog(ProjectState& state, QWidget* parent) {
  TBaseDialog dialog(UiText("Read Access"), 312, parent);
  dialog.setObjectName("ReadAccessDialog");
  auto* group = new QGroupBox(Tr(UiText("User Name:")), &dialog);
  auto* layout = new QVBoxLayout(group);
  auto* edit = new QLineEdit(QString::fromStdString(state.GrantedUser), group);
  edit->setObjectName("UserNameEdit");
  edit->setMinimumWidth(260);
  layout->addWidget(edit);
  dialog.Content()->addWidget(group);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The text is stored as typed, so an empty name is possible, and accepting returns true even if
  // nothing was edited.
  state.GrantedUser = edit->text().toStdString();
  return true;
}

}  // namespace

bool AccessRightsMenuClick(ProjectState& state, QWidget* parent) {
  if (state.DictionaryType == dtBdeTables || state.DictionaryType == dtOdbcTables)
    return ReadAccessDialog(state, parent);
  if (state.DictionaryType != dtServer) return false;
  // Declared outside the block so the list survives the link, which is destroyed before the access
  // dialog opens.
  std::vector<TGDSUserRecord> users;
  {
    TVxGDSLink link;
    // The address of a valid logon takes precedence over the one stored in the project.
    link.SetAddress(ServerLogon().Valid ? ServerLogon().Address : state.DictionaryAddress);
    try {
      // A login that returns false ends quietly; only an EVxError produces a message.
      if (!ServerLogin(link, false, 2)) return false;
      users = link.GetUsers();
    } catch (const EVxError& e) {
      UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
      return false;
    }
  }
  TDictionaryAccessDialog dialog(users, state.DictionaryOwner, state.DictionaryUsers, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  state.DictionaryOwner = dialog.Owner();
  state.DictionaryUsers = dialog.Users();
  return true;
}

bool AskServerLogin(QWidget* parent, const std::string& address, std::string& user, std::string& password) {
  TVxPasswordDialog dialog(parent);
  dialog.setWindowTitle(Tr(UiText("Dictionary Server Login")));
  dialog.SetGroupCaption(FormatText(UiText("User for %s"), {address}));
  dialog.SetSavePasswordVisible(false);
  if (dialog.exec() != QDialog::Accepted) return false;
  TLogon logon;
  // Reached only after acceptance, so cancelling leaves the caller's user and password untouched.
  dialog.GetLogon(logon);
  user = logon.UserName;
  password = logon.Password;
  return true;
}

void GDSManagerMenuClick(std::vector<std::string>& servers, QWidget* parent) {
  TGDSManagerDialog dialog(servers, parent);
  dialog.exec();
  servers = dialog.Servers();
}

}  // namespace pd
