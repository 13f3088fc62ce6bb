/*
 * Loads the ODBC driver manager at run time and collects its functions in a table of pointers. The
 * first call of OdbcCalls or OdbcAvailable loads the library, and the result, success or error, is
 * kept for the life of the process. OdbcCalls turns a kept error into an exception, while
 * OdbcAvailable only reports it.
 */
#include "storage/OdbcLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

#include "model/Translate.h"

namespace pd {
namespace {

// Read once, when Loaded first runs; a name set after that has no effect on the calls in use.
std::string& LibraryName() {
  static std::string name = "libodbc.so.2";
  return name;
}

struct TLoaded {
  TVxOdbcCalls Calls{};
  std::string Error;  // empty when every call was found
};

// Only the first missing function is recorded, so the message names one even if several are
// absent.
template <typename F>
bool Take(void* library, const char* name, F& target, std::string& error) {
  target = reinterpret_cast<F>(dlsym(library, name));
  if (!target && error.empty())
    error = std::string(name) + TranslateText(UiText(" function not found"));
  return target != nullptr;
}

TLoaded Load(const std::string& name) {
    TLoaded l;
    // Kept for the life of the process: drivers register handlers that outlive any unload.
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The calls stay null here; the error text is what keeps OdbcCalls from handing them out.
    if (!library) {
      l.Error = TranslateText(
          UiText("ODBC has not been installed into this computer.\r\nYou can not open an ODBC dicitonary."));
      return l;
    }
    TVxOdbcCalls& c = l.Calls;
    std::string& e = l.Error;
    Take(library, "SQLAllocHandle", c.AllocHandle, e);
    Take(library, "SQLFreeHandle", c.FreeHandle, e);
    Take(library, "SQLSetEnvAttr", c.SetEnvAttr, e);
    Take(library, "SQLSetConnectAttr", c.SetConnectAttr, e);
    Take(library, "SQLConnect", c.Connect, e);
    Take(library, "SQLDisconnect", c.Disconnect, e);
    Take(library, "SQLDataSources", c.DataSources, e);
    Take(library, "SQLGetInfo", c.GetInfo, e);
    Take(library, "SQLEndTran", c.EndTran, e);
    Take(library, "SQLExecDirect", c.ExecDirect, e);
    Take(library, "SQLPrepare", c.Prepare, e);
    Take(library, "SQLExecute", c.Execute, e);
    Take(library, "SQLNumParams", c.NumParams, e);
    Take(library, "SQLBindParameter", c.BindParameter, e);
    Take(library, "SQLNumResultCols", c.NumResultCols, e);
    Take(library, "SQLDescribeCol", c.DescribeCol, e);
    Take(library, "SQLFetch", c.Fetch, e);
    Take(library, "SQLGetData", c.GetData, e);
    Take(library, "SQLFreeStmt", c.FreeStmt, e);
    Take(library, "SQLTables", c.Tables, e);
    Take(library, "SQLSetStmtAttr", c.SetStmtAttr, e);
    Take(library, "SQLBindCol", c.BindCol, e);
    Take(library, "SQLGetDiagRec", c.GetDiagRec, e);
    return l;
}

// A local static is initialised once even when several threads arrive together. A failed load is
// kept too, so installing ODBC takes effect only after a restart.
const TLoaded& Loaded() {
  static const TLoaded loaded = Load(LibraryName());
  return loaded;
}

}  // namespace

const TVxOdbcCalls& OdbcCalls() {
  const TLoaded& l = Loaded();
  if (!l.Error.empty()) throw EVxOdbcMissing(l.Error);
  return l.Calls;
}

bool OdbcAvailable() { return Loaded().Error.empty(); }

void SetOdbcLibraryName(std::string name) { LibraryName() = std::move(name); }

// Loads afresh and leaves the kept result alone, so it can test another library at any time.
std::string ProbeOdbcLibrary(const std::string& name) { return Load(name).Error; }

}  // namespace pd
