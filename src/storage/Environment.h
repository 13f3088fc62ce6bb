#pragma once
// The one ODBC environment of the process, made on first use and kept to the end.
#include <string>
#include <vector>

#include "storage/OdbcLibrary.h"

namespace pd {

// ODBC failed; the message is the driver's own error text.
class EVxOdbcError : public EVxError {
 public:
  using EVxError::EVxError;
};

struct TVxDataSourceInfo {
  std::string Name;
  std::string Description;
};

class TVxEnvironment {
 public:
  // EVxOdbcMissing when ODBC is not installed.
  static TVxEnvironment& Instance();
  SQLHENV Handle() const { return handle_; }
  // Listed when first asked.
  const std::vector<TVxDataSourceInfo>& DataSources();

  // Throws EVxOdbcError with the diagnostics of the handles involved unless rc succeeded.
  static void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle);
  static std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

 private:
  TVxEnvironment();
  ~TVxEnvironment();
  SQLHENV handle_ = SQL_NULL_HENV;
  bool listed_ = false;
  std::vector<TVxDataSourceInfo> dataSources_;
};

inline bool OdbcSucceeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace pd
