#pragma once
// Database aliases: named places for dictionary tables, kept in a settings file. An alias
// of the driver STANDARD is a directory of desktop table files (no login); an alias of the
// driver ODBC names a data source (with the login).
#include <optional>
#include <string>
#include <vector>

namespace pd {

struct TVxAlias {
  std::string Name;
  std::string Driver;      // "STANDARD" or "ODBC"
  std::string Path;        // STANDARD: the directory
  std::string DataSource;  // ODBC: the data source
  int TableType = 1;       // STANDARD: 1 Paradox, 2 dBASE
  bool Standard() const;
};

// aliases.ini in the user's settings folder, unless set (tests, installations).
std::string AliasFileName();
void SetAliasFileName(std::string fileName);
std::vector<TVxAlias> ReadAliases();
// The alias of that name (ignoring case); EVxError naming it and the file when missing or
// of an unknown driver.
TVxAlias FindAlias(const std::string& name);
// Adds the alias names: bit 0 of kinds those of the driver STANDARD, bit 1 the others.
void ListAliases(std::vector<std::string>& list, int kinds);

}  // namespace pd
