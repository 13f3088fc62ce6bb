#include "server/ui/ServerCommands.h"

#include "editor/ProjectState.h"
#include "model/UserInterface.h"
#include "platform/Error.h"
#include "server/ServerLogon.h"
#include "server/ui/DictionaryAccessDialog.h"
#include "server/ui/GDSManagerDialog.h"
#include "storage/ui/PasswordDialog.h"
#include "model/Translate.h"

namespace pd {

bool AccessRightsMenuClick(ProjectState& state, QWidget* parent) {
  if (state.DictionaryType != dtServer) return false;
  std::vector<TGDSUserRecord> users;
  {
    TVxGDSLink link;
    link.SetAddress(ServerLogon().Valid ? ServerLogon().Address : state.DictionaryAddress);
    try {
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
