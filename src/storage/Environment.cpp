/*
 * Makes one ODBC environment handle, sets it to ODBC 3 behaviour and lists the data sources
 * through it. Check turns a failed return code into an EVxOdbcError whose text Diagnostics
 * collects from the handle, so it has to run before another call on that handle replaces the
 * records.
 */
#include "storage/Environment.h"

namespace pd {

// A constructor that throws leaves the static unmade, so the next call tries again.
TVxEnvironment& TVxEnvironment::Instance() {
  static TVxEnvironment environment;
  return environment;
}

TVxEnvironment::TVxEnvironment() {
  const TVxOdbcCalls& c = OdbcCalls();
  // Without a handle there are no diagnostics to read, so the message is the call's name.
  if (!OdbcSucceeded(c.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle_)))
    throw EVxOdbcError("SQLAllocHandle");
  // The version has to be set before the environment is used for anything else.
  Check(c.SetEnvAttr(handle_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
        handle_);
}

TVxEnvironment::~TVxEnvironment() {
  if (handle_ != SQL_NULL_HENV) OdbcCalls().FreeHandle(SQL_HANDLE_ENV, handle_);
}

const std::vector<TVxDataSourceInfo>& TVxEnvironment::DataSources() {
  if (!listed_) {
    // Set before the loop, so that an empty list is not asked for again.
    listed_ = true;
    const TVxOdbcCalls& c = OdbcCalls();
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (OdbcSucceeded(c.DataSources(handle_, direction, name, sizeof name, &nameLength, description,
                                       sizeof description, &descriptionLength))) {
      dataSources_.push_back({reinterpret_cast<char*>(name), reinterpret_cast<char*>(description)});
      direction = SQL_FETCH_NEXT;
    }
  }
  return dataSources_;
}

std::string TVxEnvironment::Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  const TVxOdbcCalls& c = OdbcCalls();
  std::string text;
  SQLCHAR state[6];
  SQLCHAR message[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Records count from 1; the first number without a record ends the loop.
  for (SQLSMALLINT record = 1;
       OdbcSucceeded(c.GetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length));
       ++record) {
    if (!text.empty()) text += "\r\n";
    text += reinterpret_cast<char*>(message);
  }
  return text;
}

void TVxEnvironment::Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
  if (OdbcSucceeded(rc)) return;
  std::string text = Diagnostics(handleType, handle);
  if (text.empty()) text = "ODBC error " + std::to_string(rc);
  throw EVxOdbcError(text);
}

}  // namespace pd
