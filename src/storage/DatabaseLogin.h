#pragma once
// Logging in to a database: the logon kept for the whole run, the login prompt the window
// provides (batch runs have none), and the lists the storage pages show.
#include <string>
#include <vector>

#include "storage/Connection.h"

namespace pd {

struct TLogon {
  bool Valid = false;  // the last login with it succeeded
  bool SavePassword = true;
  std::string UserName;
  std::string Password;
  virtual ~TLogon() = default;
};

struct TDBLogon : TLogon {
  std::string DatabaseName;  // what the login was made for
};

// Asks for a user name and password; false when the user cancelled.
class TLoginPrompt {
 public:
  virtual ~TLoginPrompt() = default;
  virtual bool Ask(const std::string& title, TLogon& logon, bool showSavePassword) = 0;
};

// The window sets its dialog; without one (batch runs, tests) no login is asked.
void SetLoginPrompt(TLoginPrompt* prompt);
TLoginPrompt* LoginPrompt();

// The tool's database login, for the whole run; in memory only.
TDBLogon& DatabaseLogon();

// Opens the connection with the logon's credentials when they were made for this data
// source, else with what the prompt gives, until it opens or the user cancels (false).
// Without a prompt there is one attempt, with the logon's credentials or the data source's
// own, and its failure is raised.
bool DataSourceLogin(TVxConnection& connection, TDBLogon& logon);

// The data sources ODBC knows; none when ODBC is missing.
std::vector<std::string> ListDataSources();
// The tables of a data source; false when the login was cancelled.
bool ListDataSourceTables(const std::string& dataSource, std::vector<std::string>& list, TDBLogon& logon);

// The tables of an alias: the table files of a STANDARD alias (without extension), the
// tables of an ODBC alias's data source after the login; false when it was cancelled.
bool ListAliasTables(const std::string& alias, std::vector<std::string>& list, TDBLogon& logon);

// A width typed in a dialog: empty or a positive number; otherwise the reason is shown.
bool CheckFieldWidth(const std::string& text);

}  // namespace pd
