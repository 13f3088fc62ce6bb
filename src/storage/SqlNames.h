#pragma once
// Names that reach SQL text: column names made from language names, and checks of the
// table and user names a project gives.
#include <string>
#include <vector>

namespace pd {

// Every character other than A-Z, a-z, 0-9 and "_" becomes "_".
std::string SqlColumnName(const std::string& name);
// The column names of a table, made unique and valid by one fixed rule: a name that
// starts with a digit or is empty gets a leading "C", a keyword gets a trailing "_", a name
// longer than 63 bytes is cut, and a repeat (compared ignoring case, also against the
// reserved names, which are kept as they are) gets "_2", "_3", ... within 63 bytes.
std::vector<std::string> UniqueSqlColumnNames(const std::vector<std::string>& names,
                                              const std::vector<std::string>& reserved = {});
bool IsSqlKeyword(const std::string& name);
// A plain identifier of at most 63 bytes that is no keyword, or two of them joined by ".".
bool IsPlainTableName(const std::string& name);
bool IsPlainUserName(const std::string& name);
// EVxInvalidTableName naming the table (or user) unless the name is plain.
void CheckTableName(const std::string& name);
void CheckUserName(const std::string& name);
// A desktop table's name: a file name inside its directory, no path parts.
void CheckDesktopTableName(const std::string& name);
// Doubles every single quote.
std::string QuoteSQL(const std::string& text);

}  // namespace pd
