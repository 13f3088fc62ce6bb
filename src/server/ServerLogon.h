#pragma once
// The tool's cached server login and the login loop around TVxGDSLink. The question for a
// user name and password goes through a prompt that the window sets (the login dialog)
// and that batch runs take from the environment.
#include <functional>
#include <string>
#include <vector>

#include "server/GDSLink.h"
#include "storage/DatabaseLogin.h"

namespace pd {

struct TGDSLogon : TLogon {
  std::string Address;
  int AccessLevel = 0;
};

// The last successful server login of this run.
TGDSLogon& ServerLogon();

// Asks for a user name and password to log in at `address`; false when the user cancels.
// `attempt` counts the questions of one login, from 0.
using TServerCredentialsPrompt =
    std::function<bool(const std::string& address, int attempt, std::string& user, std::string& password)>;
void SetServerCredentialsPrompt(TServerCredentialsPrompt prompt);

// Batch runs: PDESK_SERVER_USER, and PDESK_SERVER_PASSWORD_FILE naming a file of mode 0600
// or stricter that holds the password (a looser mode is refused, naming the file). Without
// them the login is cancelled; it answers only the first question of a login, so a refused
// login ends instead of asking again.
bool EnvironmentServerCredentials(const std::string& address, int attempt, std::string& user, std::string& password);

// Logs the link in, asking again after every failure until the user cancels (false).
bool ServerLogin(TVxGDSLink& link, bool unicode, int requiredLevel);

// The "&Connect" of the server pages: logs in at the address (ANSI, Author level) and lists
// the dictionaries there; false when the login was cancelled or failed.
bool ListServerDictionaries(const std::string& address, std::vector<std::string>& names);

}  // namespace pd
