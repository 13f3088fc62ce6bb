#include "server/ui/ServerCommands.h"

#include "editor/ProjectState.h"
#include "model/UserInterface.h"
#include "platform/Error.h"
#include "server/ServerLogon.h"
#include "server/ui/DictionaryAccessDialog.h"
#include "server/ui/GDSManagerDialog.h"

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

void GDSManagerMenuClick(std::vector<std::string>& servers, QWidget* parent) {
  TGDSManagerDialog dialog(servers, parent);
  dialog.exec();
  servers = dialog.Servers();
}

}  // namespace pd
