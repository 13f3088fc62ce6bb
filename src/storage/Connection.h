#pragma once
// A connection to an ODBC data source, made for one operation and released after it.
#include <memory>
#include <string>
#include <vector>

#include "storage/ResultSet.h"

namespace pd {

class TVxConnection {
 public:
  TVxConnection() = default;
  explicit TVxConnection(std::string dataSource, std::string userName = {}, std::string password = {})
      : DataSource(std::move(dataSource)), UserName(std::move(userName)), Password(std::move(password)) {}
  ~TVxConnection();
  TVxConnection(const TVxConnection&) = delete;
  TVxConnection& operator=(const TVxConnection&) = delete;

  std::string DataSource;
  std::string UserName;
  std::string Password;

  bool Active() const { return handle_ != SQL_NULL_HDBC; }
  SQLHDBC Handle() const { return handle_; }
  void Open();
  void Close();

  void ExecSQL(const std::string& text, const std::vector<TVxValue>& params = {});
  std::unique_ptr<TVxResultSet> OpenQuery(const std::string& text, const std::vector<TVxValue>& params = {},
                                          bool blockFetch = false);
  // Every table of the catalogue: catalogue, schema, name, type, remarks.
  std::unique_ptr<TVxResultSet> Tables();

  // Whether data definition and data both take part in transactions.
  bool TransactionsCoverDefinitions();
  // The product name of the database, as the driver reports it.
  std::string DbmsName();
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return inTransaction_; }

 private:
  void EndTransaction(SQLSMALLINT kind);
  SQLHDBC handle_ = SQL_NULL_HDBC;
  bool inTransaction_ = false;
};

}  // namespace pd
