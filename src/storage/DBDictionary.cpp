/*
 * Creates the table database on first use, and afresh after ReleaseDatabase has dropped it.
 */
#include "storage/DBDictionary.h"

namespace pd {

TVxDBDictionary::~TVxDBDictionary() = default;

TVxTableDatabase& TVxDBDictionary::Database() {
  if (!database_) database_ = std::make_unique<TVxDesktopDatabase>(DatabaseName, TableType);
  return *database_;
}

}  // namespace pd
