/*
 * Opens, uses and releases one ODBC connection through the calls that OdbcCalls supplies. A
 * non-null handle_ is what being connected means: Open stores it, Close clears it, and the
 * catalogue and transaction calls pass it to the driver, so Open must come first. inTransaction_
 * is set by StartTransaction, cleared by EndTransaction and read by Close.
 */
#include "storage/Connection.h"

namespace pd {
namespace {

// ODBC declares its input strings non-const, hence the cast. The pointer lasts only as long as the
// string stays alive and unchanged.
SQLCHAR* Chars(const std::string& text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())); }

}  // namespace

TVxConnection::~TVxConnection() {
  // Close can throw through Rollback, and an exception leaving a destructor would end the program.
  try {
    Close();
  } catch (...) {
  }
}

void TVxConnection::Open() {
  if (Active()) return;
  TVxEnvironment& environment = TVxEnvironment::Instance();
  const TVxOdbcCalls& c = OdbcCalls();
  SQLHDBC handle = SQL_NULL_HDBC;
  // No connection handle exists yet, so the error is read from the environment.
  TVxEnvironment::Check(c.AllocHandle(SQL_HANDLE_DBC, environment.Handle(), &handle), SQL_HANDLE_ENV,
                        environment.Handle());
  SQLRETURN rc = c.Connect(handle, Chars(DataSource), static_cast<SQLSMALLINT>(DataSource.size()), Chars(UserName),
                           static_cast<SQLSMALLINT>(UserName.size()), Chars(Password),
                           static_cast<SQLSMALLINT>(Password.size()));
  if (!OdbcSucceeded(rc)) {
    // The diagnostics belong to the handle and must be read before it is freed.
    std::string text = TVxEnvironment::Diagnostics(SQL_HANDLE_DBC, handle);
    c.FreeHandle(SQL_HANDLE_DBC, handle);
    throw EVxOdbcError(text.empty() ? "SQLConnect " + DataSource : text);
  }
  // Stored only after success, so a failed Open leaves Active() false and can be tried again.
  handle_ = handle;
}

void TVxConnection::Close() {
  if (!Active()) return;
  const TVxOdbcCalls& c = OdbcCalls();
  // ODBC refuses to disconnect while a transaction is open.
  if (inTransaction_) Rollback();
  c.Disconnect(handle_);
  c.FreeHandle(SQL_HANDLE_DBC, handle_);
  handle_ = SQL_NULL_HDBC;
}

void TVxConnection::ExecSQL(const std::string& text, const std::vector<TVxValue>& params) {
  TVxStatement statement(*this);
  if (params.empty()) {
    statement.ExecDirect(text);
  } else {
    statement.Prepare(text);
    statement.Execute(params);
  }
}

std::unique_ptr<TVxResultSet> TVxConnection::OpenQuery(const std::string& text, const std::vector<TVxValue>& params,
                                                       bool blockFetch) {
  auto result = std::make_unique<TVxResultSet>(*this);
  result->SetBlockFetch(blockFetch);
  if (params.empty()) {
    result->ExecDirect(text);
  } else {
    result->Prepare(text);
    result->Execute(params);
  }
  return result;
}

namespace {
class TTablesResult : public TVxResultSet {
 public:
  using TVxResultSet::TVxResultSet;
  void Run() {
    // Null names set no filter, so all tables are listed.
    TVxEnvironment::Check(OdbcCalls().Tables(handle_, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0),
                          SQL_HANDLE_STMT, handle_);
    Executed();
  }
};
}  // namespace

std::unique_ptr<TVxResultSet> TVxConnection::Tables() {
  auto result = std::make_unique<TTablesResult>(*this);
  result->Run();
  return result;
}

bool TVxConnection::TransactionsCoverDefinitions() {
  SQLUSMALLINT capable = SQL_TC_NONE;
  TVxEnvironment::Check(OdbcCalls().GetInfo(handle_, SQL_TXN_CAPABLE, &capable, sizeof capable, nullptr),
                        SQL_HANDLE_DBC, handle_);
  // Drivers that commit on, ignore or reject definitions inside a transaction report other values
  // and give false.
  return capable == SQL_TC_ALL;
}

std::string TVxConnection::DbmsName() {
  char name[256] = {};
  SQLSMALLINT length = 0;
  TVxEnvironment::Check(OdbcCalls().GetInfo(handle_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_HANDLE_DBC,
                        handle_);
  return name;
}

void TVxConnection::StartTransaction() {
  // ODBC has no call to begin a transaction: with autocommit off, the next statement starts one.
  TVxEnvironment::Check(OdbcCalls().SetConnectAttr(handle_, SQL_ATTR_AUTOCOMMIT,
                                                   reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                        SQL_HANDLE_DBC, handle_);
  inTransaction_ = true;
}

void TVxConnection::EndTransaction(SQLSMALLINT kind) {
  const TVxOdbcCalls& c = OdbcCalls();
  inTransaction_ = false;
  SQLRETURN rc = c.EndTran(SQL_HANDLE_DBC, handle_, kind);
  // Autocommit comes back on before rc is checked, because Check can throw and would skip it.
  c.SetConnectAttr(handle_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  TVxEnvironment::Check(rc, SQL_HANDLE_DBC, handle_);
}

void TVxConnection::Commit() { EndTransaction(SQL_COMMIT); }
void TVxConnection::Rollback() { EndTransaction(SQL_ROLLBACK); }

}  // namespace pd
