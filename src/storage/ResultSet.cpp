#include "storage/ResultSet.h"

#include <cstdlib>
#include <strings.h>

namespace pd {

void TVxResultSet::Executed() {
  const TVxOdbcCalls& c = OdbcCalls();
  SQLSMALLINT count = 0;
  TVxEnvironment::Check(c.NumResultCols(handle_, &count), SQL_HANDLE_STMT, handle_);
  columns_.clear();
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[256];
    SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    TVxEnvironment::Check(
        c.DescribeCol(handle_, i, name, sizeof name, &nameLength, &type, &size, &decimals, &nullable),
        SQL_HANDLE_STMT, handle_);
    TVxColumn column;
    column.Index = i - 1;
    column.Name = reinterpret_cast<char*>(name);
    column.Type = type;
    column.Size = size;
    column.Decimals = decimals;
    column.Nullable = nullable == SQL_NULLABLE;
    columns_.push_back(std::move(column));
  }
  values_.assign(columns_.size(), std::string());
}

int TVxResultSet::FindColumn(const std::string& name) const {
  for (const TVxColumn& column : columns_)
    if (strcasecmp(column.Name.c_str(), name.c_str()) == 0) return column.Index;
  return -1;
}

bool TVxResultSet::Fetch() {
  const TVxOdbcCalls& c = OdbcCalls();
  SQLRETURN rc = c.Fetch(handle_);
  if (rc == SQL_NO_DATA) return false;
  TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
  char buffer[4096];
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    std::string& value = values_[i];
    value.clear();
    columns_[i].IsNull = false;
    // Long values come in pieces, each ending in a terminating zero that is not data.
    for (;;) {
      SQLLEN indicator = 0;
      rc = c.GetData(handle_, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) break;
      TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
      if (indicator == SQL_NULL_DATA) {
        columns_[i].IsNull = true;
        break;
      }
      if (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)) {
        value.append(buffer, sizeof buffer - 1);
        if (rc == SQL_SUCCESS) break;
        continue;
      }
      value.append(buffer, static_cast<std::size_t>(indicator));
      break;
    }
  }
  return true;
}

const std::string& TVxResultSet::AsText(int column) const { return values_.at(column); }

long long TVxResultSet::AsInteger(int column) const {
  const std::string& text = values_.at(column);
  return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10);
}

}  // namespace pd
