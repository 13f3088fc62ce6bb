/*
 * Obtains a server login and remembers it for the run. ServerLogin takes the name and password
 * from the cache when the address matches, otherwise from the prompt, and connects the link with
 * them. A login enters the cache only after the server accepted it and its access level sufficed.
 * The cache and the prompt are process-wide objects without locking, so calls from several threads
 * need their own guard.
 */
#include "server/ServerLogon.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Strings.h"

namespace pd {

namespace {
// A static inside the function exists from its first use, so other files' static initialisers may
// set the prompt in any order.
TServerCredentialsPrompt& Prompt() {
  static TServerCredentialsPrompt prompt = EnvironmentServerCredentials;
  return prompt;
}
}  // namespace

TGDSLogon& ServerLogon() {
  static TGDSLogon logon;
  return logon;
}

void SetServerCredentialsPrompt(TServerCredentialsPrompt prompt) {
  // An empty function brings back the environment prompt; calling an empty std::function would
  // throw.
  Prompt() = prompt ? std::move(prompt) : TServerCredentialsPrompt(EnvironmentServerCredentials);
}

bool EnvironmentServerCredentials(const std::string&, int attempt, std::string& user, std::string& password) {
  const char* name = std::getenv("PDESK_SERVER_USER");
  const char* file = std::getenv("PDESK_SERVER_PASSWORD_FILE");
  if (attempt > 0) return false;
  if (!name || !*name || !file || !*file) {
    UserInterface().MessageDlg(TranslateText(UiText("No login for the dictionary server: PDESK_SERVER_USER and "
                                                    "PDESK_SERVER_PASSWORD_FILE are not set")),
                               mtError, mbOK, 0);
    return false;
  }
  struct stat st {};
  if (::stat(file, &st) != 0 || !S_ISREG(st.st_mode))
    throw EVxError(FormatText("The password file %s cannot be read", {std::string(file)}));
  // Octal 077 covers the group's and others' bits: mode 0640 leaves 040 and is refused, 0600
  // leaves 0.
  if (st.st_mode & 077)
    throw EVxError(FormatText("The password file %s may be read by others: give it mode 0600", {std::string(file)}));
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open sets failbit without eofbit and is reported here instead of passing as an empty
  // password.
  if (!in && !in.eof()) throw EVxError(FormatText("The password file %s cannot be read", {std::string(file)}));
  password = text.str();
  // The first line is the password; its line end is not part of it.
  auto end = password.find_first_of("\r\n");
  if (end != std::string::npos) password.resize(end);
  user = name;
  return true;
}

// The attempt number grows only when the prompt is asked, so a cached login that fails still
// leaves the prompt its first question. The prompt runs outside the try: an EVxError from it, such
// as a bad password file, ends the loop and reaches the caller.
bool ServerLogin(TVxGDSLink& link, bool unicode, int requiredLevel) {
  if (link.Connected()) link.Disconnect();
  TGDSLogon& logon = ServerLogon();
  for (int attempt = 0;; ) {
    std::string user, password;
    if (logon.Valid && logon.Address == link.Address()) {
      user = logon.UserName;
      password = logon.Password;
    } else {
      if (!Prompt()(link.Address(), attempt++, user, password)) return false;
    }
    link.UserName = user;
    link.Password = password;
    try {
      link.Connect(unicode ? mtUnicode : mtAnsi, 1, 1252, "4");
    } catch (const EVxError& e) {
      // Without this the next round would pick the same cached login again and never reach the
      // prompt.
      logon.Valid = false;
      link.Disconnect();
      UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
      continue;
    }
    // A cached login may have been made for a lower level, so the level is checked on every
    // connect.
    if (link.AccessLevel() < requiredLevel) {
      logon.Valid = false;
      link.Disconnect();
      UserInterface().MessageDlg(TranslateText(UiText("The user id you gave has no update access rights to the "
                                                      "dictionary!\r\nGive another user id.")),
                                 mtWarning, mbOK, 0);
      continue;
    }
    logon.UserName = user;
    logon.Password = password;
    logon.Address = link.Address();
    logon.AccessLevel = link.AccessLevel();
    logon.Valid = true;
    return true;
  }
}

bool ListServerDictionaries(const std::string& address, std::vector<std::string>& names) {
  names.clear();
  if (Trim(address).empty()) return false;
  // The link lives only for this call, but the login stays cached for the next one to the same
  // address. On failure the list is left empty.
  TVxGDSLink link;
  link.SetAddress(Trim(address));
  try {
    if (!ServerLogin(link, false, 2)) return false;
    for (const auto& d : link.GetDictionaries()) names.push_back(d.Name);
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    return false;
  }
  return true;
}

}  // namespace pd
