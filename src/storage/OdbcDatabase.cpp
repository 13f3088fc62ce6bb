#include "storage/OdbcDatabase.h"

#include <sql.h>
#include <strings.h>

#include "storage/SqlNames.h"

namespace pd {
namespace {

class TOdbcWriter : public TVxTableWriter {
 public:
  TOdbcWriter(TVxConnection& connection, const std::string& sql) : statement_(connection) { statement_.Prepare(sql); }
  void Add(const std::vector<TVxValue>& values) override { statement_.Execute(values); }

 private:
  TVxStatement statement_;
};

class TOdbcReader : public TVxTableReader {
 public:
  explicit TOdbcReader(std::unique_ptr<TVxResultSet> result) : result_(std::move(result)) {}
  int ColumnCount() const override { return result_->ColumnCount(); }
  std::string ColumnName(int column) const override { return result_->Columns().at(column).Name; }
  bool IsSmallInt(int column) const override { return result_->Columns().at(column).Type == SQL_SMALLINT; }
  bool Next() override { return result_->Fetch(); }
  std::string Text(int column) const override { return result_->AsText(column); }
  long long Integer(int column) const override { return result_->AsInteger(column); }

 private:
  std::unique_ptr<TVxResultSet> result_;
};

std::string TypeSql(const TVxFieldDef& field) {
  switch (field.Type) {
    case vxftSmallInt:
      return "SMALLINT";
    case vxftInteger:
      return "INTEGER";
    case vxftString:
      break;
  }
  return (field.Fixed ? "CHAR(" : "VARCHAR(") + std::to_string(field.Size) + ")";
}

}  // namespace

std::string UnqualifiedName(const std::string& table) {
  const std::size_t dot = table.find('.');
  return dot == std::string::npos ? table : table.substr(dot + 1);
}

std::string TVxOdbcDatabase::TableReference(const std::string& table) const {
  CheckTableName(table);
  return table;
}

bool TVxOdbcDatabase::TableExists(const std::string& table) {
  CheckTableName(table);
  const std::size_t dot = table.find('.');
  const std::string schema = dot == std::string::npos ? std::string() : table.substr(0, dot);
  const std::string name = UnqualifiedName(table);
  auto tables = connection_.Tables();
  while (tables->Fetch()) {
    if (strcasecmp(tables->AsText(2).c_str(), name.c_str()) != 0) continue;
    if (!schema.empty() && strcasecmp(tables->AsText(1).c_str(), schema.c_str()) != 0) continue;
    const std::string& type = tables->AsText(3);
    if (strcasecmp(type.c_str(), "TABLE") == 0) return true;
  }
  return false;
}

void TVxOdbcDatabase::DropTable(const std::string& table) {
  // Asked first: a failing statement would end a PostgreSQL transaction.
  if (TableExists(table)) connection_.ExecSQL("DROP TABLE " + TableReference(table));
}

void TVxOdbcDatabase::CreateTable(const std::string& table, const std::vector<TVxFieldDef>& fields) {
  std::string sql = "CREATE TABLE " + TableReference(table) + " (";
  for (std::size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + fields[i].Name + " " + TypeSql(fields[i]);
  connection_.ExecSQL(sql + ")");
}

void TVxOdbcDatabase::CreateIndex(const std::string& table, const std::string& suffix,
                                  const std::vector<std::string>& columns, bool unique) {
  std::string index = UniqueSqlColumnNames({UnqualifiedName(table) + "_" + suffix})[0];
  std::string sql = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + index + " ON " +
                    TableReference(table);
  if (!unique && LongKeysNeedHashIndex()) {
    // Hash entries have no size limit; a B-tree entry over about 2,700 bytes is refused.
    connection_.ExecSQL(sql + " USING hash (" + columns.at(0) + ")");
    return;
  }
  sql += " (";
  for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
  connection_.ExecSQL(sql + ")");
}

void TVxOdbcDatabase::RenameTable(const std::string& from, const std::string& to) {
  connection_.ExecSQL("ALTER TABLE " + TableReference(from) + " RENAME TO " + UnqualifiedName(TableReference(to)));
}

std::unique_ptr<TVxTableWriter> TVxOdbcDatabase::Insert(const std::string& table, int columnCount) {
  std::string sql = "INSERT INTO " + TableReference(table) + " VALUES (";
  for (int i = 0; i < columnCount; ++i) sql += i ? ", ?" : "?";
  return std::make_unique<TOdbcWriter>(connection_, sql + ")");
}

std::unique_ptr<TVxTableReader> TVxOdbcDatabase::Select(const std::string& table,
                                                        const std::vector<std::string>& columns,
                                                        const std::vector<TVxValue>& values) {
  std::string sql = "SELECT * FROM " + TableReference(table);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!IsPlainTableName(columns[i]) || columns[i].find('.') != std::string::npos)
      throw EVxInvalidTableName(columns[i]);
    sql += (i ? " AND " : " WHERE ") + columns[i] + " = ?";
  }
  return std::make_unique<TOdbcReader>(connection_.OpenQuery(sql, values));
}

void TVxOdbcDatabase::GrantRead(const std::string& table, const std::string& user) {
  if (user.empty()) return;
  CheckUserName(user);
  connection_.ExecSQL("GRANT SELECT ON " + TableReference(table) + " TO " + user);
}

bool TVxOdbcDatabase::TransactionalDefinitions() { return connection_.TransactionsCoverDefinitions(); }

bool TVxOdbcDatabase::LongKeysNeedHashIndex() const {
  if (!dbms_) dbms_ = connection_.DbmsName();
  return dbms_->find("PostgreSQL") != std::string::npos;
}

std::unique_ptr<TVxTableReader> TVxOdbcDatabase::Describe(const std::string& table) {
  return std::make_unique<TOdbcReader>(connection_.OpenQuery("SELECT * FROM " + TableReference(table) + " WHERE 1 = 0"));
}

}  // namespace pd
