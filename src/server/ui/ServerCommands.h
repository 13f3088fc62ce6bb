#pragma once
// The window's server commands: Access Rights of a dtServer project and the GDS Manager.
#include <string>
#include <vector>

class QWidget;

namespace pd {

struct ProjectState;

// True when the owner or the users changed (the project is then modified).
bool AccessRightsMenuClick(ProjectState& state, QWidget* parent);
// The server login dialog of the window: "Dictionary Server Login", "User for" the address,
// no Save Password, nothing filled in advance.
bool AskServerLogin(QWidget* parent, const std::string& address, std::string& user, std::string& password);
// The server list goes in and comes back as the manager leaves it.
void GDSManagerMenuClick(std::vector<std::string>& servers, QWidget* parent);

}  // namespace pd
