#pragma once
// The run-time dictionary over the tables of an ODBC data source.
#include <memory>

#include "storage/Connection.h"
#include "storage/DatabaseDictionary.h"
#include "storage/OdbcDatabase.h"

namespace pd {

class TVxODBCDictionary : public TVxCustomDatabaseDictionary {
 public:
  using TVxCustomDatabaseDictionary::TVxCustomDatabaseDictionary;
  ~TVxODBCDictionary() override;
  std::string DataSource;
  std::string UserName;
  std::string Password;  // not stored with the component

 protected:
  TVxTableDatabase& Database() override;
  void ReleaseDatabase() override;

 private:
  std::unique_ptr<TVxConnection> connection_;
  std::unique_ptr<TVxOdbcDatabase> database_;
};

}  // namespace pd
