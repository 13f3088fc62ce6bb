/*
 * Connects on first use and stores the connection only once it is open, so a failed attempt is
 * retried; release destroys the database before the connection it references.
 */
#include "storage/ODBCDictionary.h"

namespace pd {

TVxODBCDictionary::~TVxODBCDictionary() { ReleaseDatabase(); }

TVxTableDatabase& TVxODBCDictionary::Database() {
  if (!database_) {
    auto connection = std::make_unique<TVxConnection>(DataSource, UserName, Password);
    connection->Open();
    connection_ = std::move(connection);
    database_ = std::make_unique<TVxOdbcDatabase>(*connection_);
  }
  return *database_;
}

void TVxODBCDictionary::ReleaseDatabase() {
  database_.reset();
  connection_.reset();
}

}  // namespace pd
