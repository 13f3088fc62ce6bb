/*
 * Runs SQL on one ODBC statement handle, either directly from text or prepared once and executed
 * with fresh values. Each successful run ends in the Executed hook, where a derived class picks up
 * the result. Prepare must come before Execute, since it sets the parameter count that Bind
 * checks. The object owns the handle and the bound values whose addresses the driver holds.
 */
#include "storage/Statement.h"

#include "storage/Connection.h"

namespace pd {

TVxStatement::TVxStatement(TVxConnection& connection) : connection_(connection) {
  const TVxOdbcCalls& c = OdbcCalls();
  // A failure is looked up on the connection, as no statement handle exists yet.
  TVxEnvironment::Check(c.AllocHandle(SQL_HANDLE_STMT, connection.Handle(), &handle_), SQL_HANDLE_DBC,
                        connection.Handle());
}

TVxStatement::~TVxStatement() {
  if (handle_ != SQL_NULL_HSTMT) OdbcCalls().FreeHandle(SQL_HANDLE_STMT, handle_);
}

// An open cursor is not closed here, so call Close before running another text on the same object.
void TVxStatement::ExecDirect(const std::string& text) {
  const TVxOdbcCalls& c = OdbcCalls();
  SQLRETURN rc = c.ExecDirect(handle_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                              static_cast<SQLINTEGER>(text.size()));
  // ODBC reports no data when an UPDATE or DELETE touches no row, which counts as success.
  if (rc != SQL_NO_DATA) TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
  Executed();
}

void TVxStatement::Prepare(const std::string& text) {
  const TVxOdbcCalls& c = OdbcCalls();
  TVxEnvironment::Check(c.Prepare(handle_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                                  static_cast<SQLINTEGER>(text.size())),
                        SQL_HANDLE_STMT, handle_);
  SQLSMALLINT count = 0;
  TVxEnvironment::Check(c.NumParams(handle_, &count), SQL_HANDLE_STMT, handle_);
  paramCount_ = count;
}

// The driver is given addresses inside bound_ and lengths_, so both have their final size before
// the loop and must not change until the statement has run.
void TVxStatement::Bind(std::vector<TVxValue> params) {
  if (static_cast<int>(params.size()) != paramCount_)
    throw EVxOdbcError("The statement takes " + std::to_string(paramCount_) + " values, not " +
                       std::to_string(params.size()));
  const TVxOdbcCalls& c = OdbcCalls();
  // The driver reads the values at execution: they live here until the next Execute.
  bound_ = std::move(params);
  lengths_.assign(bound_.size(), 0);
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    SQLRETURN rc;
    std::string_view text;
    bool isText = true;
    if (auto* owned = std::get_if<std::string>(&bound_[i]))
      text = *owned;
    else if (auto* view = std::get_if<std::string_view>(&bound_[i]))
      text = *view;
    else
      isText = false;
    if (isText) {
      lengths_[i] = static_cast<SQLLEN>(text.size());
      // ODBC refuses a column size of 0 for VARCHAR, so an empty text is declared with 1 while its
      // length stays 0.
      const SQLULEN size = text.empty() ? 1 : text.size();
      rc = c.BindParameter(handle_, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, size, 0,
                           const_cast<char*>(text.data()), lengths_[i], &lengths_[i]);
    } else if (auto* number64 = std::get_if<long long>(&bound_[i])) {
      rc = c.BindParameter(handle_, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, number64, 0,
                           nullptr);
    } else {
      // Null is passed through the indicator alone, without a data pointer.
      lengths_[i] = SQL_NULL_DATA;
      rc = c.BindParameter(handle_, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                           &lengths_[i]);
    }
    TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
  }
}

// Copies the values, but a text view in them still refers to the caller's text.
void TVxStatement::Execute(const std::vector<TVxValue>& params) { Execute(std::vector<TVxValue>(params)); }

void TVxStatement::Execute(std::vector<TVxValue>&& params) {
  const TVxOdbcCalls& c = OdbcCalls();
  // Ends the previous result first, since a statement cannot run again with its cursor open; the
  // prepared text survives this.
  c.FreeStmt(handle_, SQL_CLOSE);
  Bind(std::move(params));
  SQLRETURN rc = c.Execute(handle_);
  if (rc != SQL_NO_DATA) TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
  Executed();
}

// Drops pending rows only; the statement can be executed again without another Prepare.
void TVxStatement::Close() { OdbcCalls().FreeStmt(handle_, SQL_CLOSE); }

}  // namespace pd
