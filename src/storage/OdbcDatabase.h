/*
 * Declares the table operations of the dictionary for ODBC, with transactions passed straight to
 * the connection. The connection is borrowed, so its owner has to keep it alive as long as this
 * object and the writers and readers made from it.
 */
#pragma once
// The dictionary tables of an ODBC data source, over an open connection.
#include <optional>

#include "storage/Connection.h"
#include "storage/TableDatabase.h"

namespace pd {

class TVxOdbcDatabase : public TVxTableDatabase {
 public:
  explicit TVxOdbcDatabase(TVxConnection& connection) : connection_(connection) {}
  TVxConnection& Connection() { return connection_; }

  std::string TableReference(const std::string& table) const override;
  bool TableExists(const std::string& table) override;
  void DropTable(const std::string& table) override;
  void CreateTable(const std::string& table, const std::vector<TVxFieldDef>& fields) override;
  void CreateIndex(const std::string& table, const std::string& suffix, const std::vector<std::string>& columns,
                   bool unique) override;
  void RenameTable(const std::string& from, const std::string& to) override;
  std::unique_ptr<TVxTableWriter> Insert(const std::string& table, int columnCount) override;
  std::unique_ptr<TVxTableReader> Select(const std::string& table, const std::vector<std::string>& columns,
                                         const std::vector<TVxValue>& values) override;
  std::unique_ptr<TVxTableReader> Describe(const std::string& table) override;
  void GrantRead(const std::string& table, const std::string& user) override;
  bool TransactionalDefinitions() override;
  void StartTransaction() override { connection_.StartTransaction(); }
  void Commit() override { connection_.Commit(); }
  void Rollback() override { connection_.Rollback(); }
  // Tells callers that column names here must suit SQL.
  bool SqlColumnNames() const override { return true; }
  // True on PostgreSQL alone, whose B-tree indexes refuse long entries; CreateIndex and Select
  // both act on it.
  bool LongKeysNeedHashIndex() const override { return IsPostgreSql(); }
  bool IsPostgreSql() const;

 private:
  // Not owned; destroying this object leaves the connection open.
  TVxConnection& connection_;
  // Empty until IsPostgreSql first asks, and mutable because that function is const.
  mutable std::optional<std::string> dbms_;
};

// The part of a table name after its schema.
std::string UnqualifiedName(const std::string& table);

}  // namespace pd
