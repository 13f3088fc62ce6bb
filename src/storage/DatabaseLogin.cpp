/*
 * Opens ODBC data sources with remembered credentials and lists data sources and tables.
 * DataSourceLogin notes a login that worked in the caller's TDBLogon, so credentials given at the
 * prompt serve again for the same data source. ListAliasTables scans a folder for a standard alias
 * and otherwise goes through ListDataSourceTables, which logs in before it reads the tables. The
 * prompt is a borrowed pointer: it must stay alive until SetLoginPrompt replaces it.
 */
#include "storage/DatabaseLogin.h"

#include <strings.h>

#include <cctype>

#include "model/Translate.h"
#include "model/UserInterface.h"
#include "storage/Aliases.h"
#include "storage/DesktopDatabase.h"

#include <algorithm>
#include <filesystem>

namespace pd {
namespace {
TLoginPrompt* g_prompt = nullptr;
}

void SetLoginPrompt(TLoginPrompt* prompt) { g_prompt = prompt; }
TLoginPrompt* LoginPrompt() { return g_prompt; }

TDBLogon& DatabaseLogon() {
  static TDBLogon logon;
  return logon;
}

// A failed Open clears Valid, so the next pass cannot reuse the refused credentials and asks
// again. The loop ends with an open connection, a cancelled prompt or an exception.
bool DataSourceLogin(TVxConnection& connection, TDBLogon& logon) {
  connection.Close();
  const std::string& name = connection.DataSource;
  for (;;) {
    const bool known = logon.Valid && logon.DatabaseName == name;
    if (!known) {
      if (!g_prompt) {
        // Unattended: the data source's own credentials, once.
        connection.UserName.clear();
        connection.Password.clear();
        connection.Open();
        logon.Valid = true;
        logon.DatabaseName = name;
        return true;
      }
      // The prompt edits a copy, so cancelling leaves the user name and password in logon as they
      // were.
      TLogon asked = logon;
      asked.SavePassword = true;
      if (!g_prompt->Ask(FormatText(UiText("Login for %s database"), {name}), asked, true)) return false;
      logon.SavePassword = asked.SavePassword;
      logon.UserName = asked.UserName;
      logon.Password = asked.Password;
    }
    connection.UserName = logon.UserName;
    connection.Password = logon.Password;
    try {
      connection.Open();
    } catch (const EVxError&) {
      logon.Valid = false;
      if (!g_prompt) throw;
      continue;
    }
    logon.Valid = true;
    logon.DatabaseName = name;
    return true;
  }
}

std::vector<std::string> ListDataSources() {
  std::vector<std::string> names;
  if (!OdbcAvailable()) return names;
  for (const auto& source : TVxEnvironment::Instance().DataSources()) names.push_back(source.Name);
  return names;
}

bool ListDataSourceTables(const std::string& dataSource, std::vector<std::string>& list, TDBLogon& logon) {
  TVxConnection connection(dataSource);
  if (!DataSourceLogin(connection, logon)) return false;
  auto tables = connection.Tables();
  // In ODBC's table listing, counted from 0, column 2 is the name and column 3 the type; views and
  // system tables are skipped.
  while (tables->Fetch())
    if (strcasecmp(tables->AsText(3).c_str(), "TABLE") == 0) list.push_back(tables->AsText(2));
  return true;
}

bool ListAliasTables(const std::string& aliasName, std::vector<std::string>& list, TDBLogon& logon) {
  const TVxAlias alias = FindAlias(aliasName);
  if (!alias.Standard()) return ListDataSourceTables(alias.DataSource, list, logon);
  const std::string extension = TVxDesktopDatabase::Extension(alias.TableType);
  std::vector<std::string> names;
  std::error_code error;
  // With the error code a missing folder gives an empty range instead of an exception: nothing is
  // added and the result is still true.
  for (const auto& entry : std::filesystem::directory_iterator(alias.Path, error))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      names.push_back(entry.path().stem().string());
  // Directory order is unspecified. Sorting apart from list leaves the entries it already had in
  // place.
  std::sort(names.begin(), names.end());
  list.insert(list.end(), names.begin(), names.end());
  return true;
}

bool CheckFieldWidth(const std::string& text) {
  if (text.empty()) return true;
  // A sign alone is no number; "-5" passes here and gets the second message.
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  bool number = i < text.size();
  for (; i < text.size(); ++i) number = number && std::isdigit(static_cast<unsigned char>(text[i]));
  if (!number) {
    UserInterface().MessageDlg(TranslateText(UiText("You must type a numeric value.")), mtError, mbOK, 0);
    return false;
  }
  // Cutting to 18 characters keeps stoll in range: 18 nines are still below the long long limit of
  // about 9.2e18.
  if (text[0] == '-' || std::stoll(text.size() > 18 ? text.substr(0, 18) : text) <= 0) {
    UserInterface().MessageDlg(TranslateText(UiText("Maximum field width must be a positive integer.")), mtError,
                               mbOK, 0);
    return false;
  }
  return true;
}

}  // namespace pd
