#pragma once
// The few table operations the dictionary tables need, over either back end: the desktop
// tables (a directory of SQLite files) or an ODBC data source. Values always travel bound.
#include <memory>
#include <string>
#include <vector>

#include "storage/Statement.h"

namespace pd {

enum TVxFieldType { vxftString, vxftSmallInt, vxftInteger };

struct TVxFieldDef {
  std::string Name;
  TVxFieldType Type = vxftString;
  int Size = 0;  // characters of a string field
  bool Fixed = false;  // CHAR rather than VARCHAR
};

// Appends rows to one table through one prepared statement.
class TVxTableWriter {
 public:
  virtual ~TVxTableWriter() = default;
  virtual void Add(const std::vector<TVxValue>& values) = 0;
  // The same, taking the values over where the writer can.
  virtual void Add(std::vector<TVxValue>&& values) { Add(static_cast<const std::vector<TVxValue>&>(values)); }
  // Makes the rows lasting; a writer dropped without it keeps none of them where it can.
  virtual void Finish() {}
};

// Reads the rows of one table in their stored order.
class TVxTableReader {
 public:
  virtual ~TVxTableReader() = default;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int column) const = 0;
  // Whether a column is declared as a small integer (code pages above 32767 do not fit).
  virtual bool IsSmallInt(int column) const = 0;
  virtual bool Next() = 0;
  virtual std::string Text(int column) const = 0;
  // The same for a cell not asked for again in this row: the reader may hand its own copy over.
  virtual std::string TakeText(int column) { return Text(column); }
  virtual long long Integer(int column) const = 0;
};

class TVxTableDatabase {
 public:
  virtual ~TVxTableDatabase() = default;
  // The table reference as it goes into a statement; EVxInvalidTableName for a name the
  // back end cannot hold safely.
  virtual std::string TableReference(const std::string& table) const = 0;
  virtual bool TableExists(const std::string& table) = 0;
  virtual void DropTable(const std::string& table) = 0;
  virtual void CreateTable(const std::string& table, const std::vector<TVxFieldDef>& fields) = 0;
  // The index is named after its table, so that two tables of one database never clash.
  virtual void CreateIndex(const std::string& table, const std::string& suffix, const std::vector<std::string>& columns,
                           bool unique) = 0;
  virtual void RenameTable(const std::string& from, const std::string& to) = 0;
  // Whether a rename replaces a table of the target name in one step (table files do):
  // then the old table is never dropped before its successor is in place.
  virtual bool RenameReplaces() const { return false; }
  virtual std::unique_ptr<TVxTableWriter> Insert(const std::string& table, int columnCount) = 0;
  // The rows whose named columns equal the values (all rows without conditions).
  virtual std::unique_ptr<TVxTableReader> Select(const std::string& table, const std::vector<std::string>& columns = {},
                                                 const std::vector<TVxValue>& values = {}) = 0;
  // The table's columns without its rows.
  virtual std::unique_ptr<TVxTableReader> Describe(const std::string& table) = 0;
  // "GRANT SELECT"; nothing for a back end without users.
  virtual void GrantRead(const std::string& table, const std::string& user) = 0;
  // Whether creating tables takes part in transactions: then a save is one transaction,
  // else it goes through temporary tables renamed at the end.
  virtual bool TransactionalDefinitions() = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // How column names are made from language names.
  virtual bool SqlColumnNames() const = 0;
  // PostgreSQL's B-tree index refuses long entries: the native column gets a hash index.
  virtual bool LongKeysNeedHashIndex() const { return false; }
};

// Rows written together failed: the rows First to First + Count - 1 (from 1) of the writer.
class EVxBatchError : public EVxError {
 public:
  EVxBatchError(const std::string& message, int first, int count) : EVxError(message), First(first), Count(count) {}
  int First, Count;
};

// A table or user name that cannot be used; the message names it.
class EVxInvalidTableName : public EVxError {
 public:
  using EVxError::EVxError;
};

}  // namespace pd
