#pragma once
// The run-time dictionary over desktop tables.
#include <memory>

#include "storage/DatabaseDictionary.h"
#include "storage/DesktopDatabase.h"

namespace pd {

class TVxDBDictionary : public TVxCustomDatabaseDictionary {
 public:
  using TVxCustomDatabaseDictionary::TVxCustomDatabaseDictionary;
  ~TVxDBDictionary() override;
  std::string DatabaseName;  // the directory of the table files
  int TableType = 0;

 protected:
  TVxTableDatabase& Database() override;
  void ReleaseDatabase() override { database_.reset(); }

 private:
  std::unique_ptr<TVxDesktopDatabase> database_;
};

}  // namespace pd
