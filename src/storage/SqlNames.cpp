/*
 * Makes names fit for SQL text in two ways: column names are rewritten until they are valid and
 * unique, while table and user names are only tested and refused with an exception. Both rest on
 * the same keyword list and length limit, and both ignore case when they compare. Desktop table
 * names follow a separate rule that looks only for path parts. QuoteSQL stands apart and prepares
 * text for use inside a quoted literal.
 */
#include "storage/SqlNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "model/Translate.h"
#include "storage/TableDatabase.h"

namespace pd {
namespace {

constexpr std::size_t kMaxName = 63;

// Works byte by byte, which suffices for the ASCII names compared here.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The reserved words of standard SQL and of the common servers that cannot name a column
// or a table unquoted.
constexpr std::string_view kKeywords[] = {
    "ALL", "ALTER", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "AUTHORIZATION",
    "BETWEEN", "BINARY", "BOTH", "BY", "CASE", "CAST", "CHECK", "COLLATE", "COLLATION", "COLUMN", "CONCURRENTLY",
    "CONSTRAINT", "CREATE", "CROSS", "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA",
    "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DELETE", "DESC", "DISTINCT", "DO",
    "DROP", "ELSE", "END", "EXCEPT", "EXISTS", "FALSE", "FETCH", "FOR", "FOREIGN", "FREEZE", "FROM", "FULL", "GRANT",
    "GROUP", "HAVING", "ILIKE", "IN", "INDEX", "INITIALLY", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "ISNULL",
    "JOIN", "KEY", "LATERAL", "LEADING", "LEFT", "LIKE", "LIMIT", "LOCALTIME", "LOCALTIMESTAMP", "NATURAL", "NOT",
    "NOTNULL", "NULL", "OFFSET", "ON", "ONLY", "OR", "ORDER", "OUTER", "OVERLAPS", "PLACING", "PRIMARY", "REFERENCES",
    "RETURNING", "REVOKE", "RIGHT", "ROW", "ROWID", "SELECT", "SESSION_USER", "SET", "SIMILAR", "SOME", "SYMMETRIC",
    "SYSTEM_USER", "TABLE", "TABLESAMPLE", "THEN", "TO", "TRAILING", "TRUE", "UNION", "UNIQUE", "UPDATE", "USER",
    "USING", "VALUES", "VARIADIC", "VERBOSE", "VIEW", "WHEN", "WHERE", "WINDOW", "WITH", "OID", "_ROWID_"};

// Length, first character, remaining characters and keyword list are tested in turn. The test for
// bytes from 0x80 keeps the answer the same in a locale whose isalnum accepts such bytes.
bool IsIdentifier(std::string_view name) {
  if (name.empty() || name.size() > kMaxName) return false;
  if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_') || static_cast<unsigned char>(c) >= 0x80)
      return false;
  return !IsSqlKeyword(std::string(name));
}

bool Taken(const std::vector<std::string>& names, const std::string& name) {
  const std::string upper = Upper(name);
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Upper(n) == upper; });
}

}  // namespace

// Letters keep their case, and different names can give the same result: "zh-CN" and "zh_CN" both
// become "zh_CN". An empty name stays empty, and a leading digit or a keyword passes through;
// UniqueSqlColumnNames deals with those.
std::string SqlColumnName(const std::string& name) {
  std::string result;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u & 0xC0) == 0x80) continue;  // one "_" for a whole UTF-8 character
    result += (u < 0x80 && (std::isalnum(u) || c == '_')) ? c : '_';
  }
  return result;
}

// The list is in upper case, so the name is raised before the search; a new entry in lower case
// would never match.
bool IsSqlKeyword(const std::string& name) {
  const std::string upper = Upper(name);
  return std::find(std::begin(kKeywords), std::end(kKeywords), upper) != std::end(kKeywords);
}

// The result runs parallel to the input names and leaves out the reserved ones. Earlier names win,
// so the order of the input decides which repeat gets a suffix: "de", "DE" give "de", "DE_2".
std::vector<std::string> UniqueSqlColumnNames(const std::vector<std::string>& names,
                                              const std::vector<std::string>& reserved) {
  std::vector<std::string> used = reserved;
  std::vector<std::string> result;
  for (const std::string& original : names) {
    std::string name = SqlColumnName(original);
    // "1" becomes "C1" and an empty name "C".
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "C" + name;
    if (IsSqlKeyword(name)) name += "_";
    // The name is pure ASCII by now, so the cut cannot split a character.
    if (name.size() > kMaxName) name.resize(kMaxName);
    std::string candidate = name;
    for (int n = 2; Taken(used, candidate); ++n) {
      const std::string suffix = "_" + std::to_string(n);
      // Each try starts from the uncut name, so "_3" replaces "_2" instead of following it. A name
      // of 63 bytes keeps its first 61 before "_2".
      candidate = name.substr(0, std::min(name.size(), kMaxName - suffix.size())) + suffix;
    }
    used.push_back(candidate);
    result.push_back(candidate);
  }
  return result;
}

// Only the first dot splits, so "a.b.c" fails on the dot left in its second half, and ".b" on its
// empty first half. Each half may have the full length.
bool IsPlainTableName(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return IsIdentifier(name);
  return IsIdentifier(std::string_view(name).substr(0, dot)) && IsIdentifier(std::string_view(name).substr(dot + 1));
}

bool IsPlainUserName(const std::string& name) { return IsIdentifier(name); }

void CheckTableName(const std::string& name) {
  if (!IsPlainTableName(name))
    throw EVxInvalidTableName(FormatText(UiText("\"%s\" cannot name a database table: use letters, digits and \"_\", "
                                                "starting with a letter, and no SQL keyword."),
                                         {name}));
}

// A dot is refused here, as a user name has no qualified form.
void CheckUserName(const std::string& name) {
  if (!IsPlainUserName(name))
    throw EVxInvalidTableName(FormatText(UiText("\"%s\" cannot name a database user: use letters, digits and \"_\", "
                                                "starting with a letter, and no SQL keyword."),
                                         {name}));
}

// Spaces, dots within the name and SQL keywords are allowed. An embedded zero is refused because
// it would end the name early wherever it is used as a C string.
void CheckDesktopTableName(const std::string& name) {
  const bool bad = name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
                   name.find('\\') != std::string::npos || name.find('\0') != std::string::npos;
  if (bad)
    throw EVxInvalidTableName(
        FormatText(UiText("\"%s\" cannot name a table: a table name holds no folder."), {name}));
}

// The surrounding quotes are left to the caller: "it's" becomes "it''s".
std::string QuoteSQL(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    result += c;
    if (c == '\'') result += '\'';
  }
  return result;
}

}  // namespace pd
