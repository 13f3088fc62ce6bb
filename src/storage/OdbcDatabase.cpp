/*
 * Turns the dictionary's table operations into SQL on one ODBC connection. Table names go into the
 * statement text after a check, whereas cell values and search values are bound to question marks.
 * Writing collects rows in a TOdbcWriter, which sends them in batches and needs Finish for the
 * last one; reading hands the result set to a TOdbcReader. Whether the server is PostgreSQL is
 * asked once, and the answer decides the form of the inserts, the kind of the non-unique indexes
 * and how rows are fetched.
 */
#include "storage/OdbcDatabase.h"

#include <sql.h>
#include <algorithm>
#include <strings.h>

#include "storage/SqlNames.h"

namespace pd {
namespace {

// Rows go in batches of one multi-row INSERT: a statement per row costs a round trip
// each, which on a server is most of the time of a save. On PostgreSQL rows of texts go as
// one array literal per column (still bound values) unnested by the server: the driver
// handles one parameter per column instead of one per cell.
class TOdbcWriter : public TVxTableWriter {
 public:
  // The batch is the number of whole rows that fit 999 parameters, between 1 and 100: 12 columns
  // give 83 rows, 5 columns give 100 rather than 199, and more than 999 columns still give 1.
  TOdbcWriter(TVxConnection& connection, std::string table, int columns, bool textArrays)
      : connection_(connection), table_(std::move(table)), columns_(columns), textArrays_(textArrays) {
    // Drivers take at least 999 parameters in one statement.
    batch_ = std::max(1, std::min(kMaxBatch, 999 / std::max(columns, 1)));
  }
  void Add(const std::vector<TVxValue>& values) override { Add(std::vector<TVxValue>(values)); }
  // Cells are moved into values_ row after row, so cell c of row r lies at r * columns_ + c. The
  // batch that becomes full is sent from here, so an error may concern rows added earlier.
  void Add(std::vector<TVxValue>&& values) override {
    // The first row decides; a number later on ends the arrays (a text array does not go
    // into a number column).
    if (rows_ == 0) {
      arrays_ = textArrays_ && AllText(values);
    } else if (arrays_ && !AllText(values)) {
      // The waiting rows must go out while arrays_ is still true, because Flush chooses the
      // statement and the form of the values by it. Once off, the arrays do not come back for this
      // writer.
      Flush();
      arrays_ = false;
    }
    if (values_.empty()) values_.reserve(static_cast<std::size_t>(Batch()) * values.size());
    values_.insert(values_.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    ++rows_;
    if (++pending_ == Batch()) Flush();
  }
  void Finish() override { Flush(); }

 private:
  static constexpr int kMaxBatch = 100;
  static constexpr int kArrayBatch = 1000;
  int Batch() const { return arrays_ ? kArrayBatch : batch_; }
  // Whatever is not a number passes, nulls included, since an array can hold NULL. A row of
  // another width is refused because Arrays finds its cells by columns_.
  bool AllText(const std::vector<TVxValue>& values) const {
    if (static_cast<int>(values.size()) != columns_) return false;
    return std::none_of(values.begin(), values.end(),
                        [](const TVxValue& v) { return std::holds_alternative<long long>(v); });
  }
  std::string Sql(int rows) const {
    std::string one = "(";
    for (int i = 0; i < columns_; ++i) one += i ? ", ?" : "?";
    one += ")";
    std::string sql = "INSERT INTO " + table_ + " VALUES ";
    for (int r = 0; r < rows; ++r) sql += (r ? ", " : "") + one;
    return sql;
  }
  // For two columns this gives "unnest(CAST(? AS text[]), CAST(? AS text[]))", which the server
  // expands side by side into rows. The text does not depend on the number of rows, so one
  // prepared statement serves full and short batches alike.
  std::string ArraySql() const {
    std::string sql = "INSERT INTO " + table_ + " SELECT * FROM unnest(";
    for (int i = 0; i < columns_; ++i) sql += i ? ", CAST(? AS text[])" : "CAST(? AS text[])";
    return sql + ")";
  }
  // The array literal of one column: elements quoted, their quotes and backslashes escaped.
  std::vector<TVxValue> Arrays() const {
    // False means the cell holds no text and is written as NULL.
    auto textOf = [](const TVxValue& v, std::string_view& text) {
      if (auto* owned = std::get_if<std::string>(&v)) text = *owned;
      else if (auto* view = std::get_if<std::string_view>(&v)) text = *view;
      else return false;
      return true;
    };
    std::vector<TVxValue> arrays;
    for (int c = 0; c < columns_; ++c) {
      // An estimate to avoid regrowth: two braces, then for each cell its text with two quotes, or
      // four letters for NULL, and a comma. The eighth added below leaves room for escapes.
      std::size_t size = 2;
      std::string_view text;
      for (int r = 0; r < pending_; ++r)
        size += (textOf(values_[static_cast<std::size_t>(r * columns_ + c)], text) ? text.size() + 2 : 4) + 1;
      std::string a;
      a.reserve(size + size / 8);
      a += '{';
      for (int r = 0; r < pending_; ++r) {
        if (r) a += ',';
        if (!textOf(values_[static_cast<std::size_t>(r * columns_ + c)], text)) {
          a += "NULL";
          continue;
        }
        // The quotes keep a text that reads NULL apart from the unquoted null, and let an empty
        // text, a comma or a brace stand as an element.
        a += '"';
        // Copies the stretch up to the next quote or backslash in one piece, then that character
        // behind a backslash: the text a"b is written as a\"b.
        for (std::size_t from = 0;;) {
          const std::size_t special = text.find_first_of("\"\\", from);
          a.append(text.substr(from, special == std::string_view::npos ? std::string_view::npos : special - from));
          if (special == std::string_view::npos) break;
          a += '\\';
          a += text[special];
          from = special + 1;
        }
        a += '"';
      }
      a += '}';
      arrays.emplace_back(std::move(a));
    }
    return arrays;
  }
  // Sends the waiting rows, if there are any. The multi-row SQL contains its row count, so full
  // batches reuse full_ while rest_ is prepared for the one short batch that Finish leaves; Finish
  // therefore belongs after the last Add.
  void Flush() {
    if (pending_ == 0) return;
    std::unique_ptr<TVxStatement>& statement = arrays_ ? array_ : pending_ == batch_ ? full_ : rest_;
    if (!statement) {
      statement = std::make_unique<TVxStatement>(connection_);
      statement->Prepare(arrays_ ? ArraySql() : Sql(pending_));
    }
    // The one-based number of the batch's first row, counted over the whole writer: with batches
    // of 83, the second one is sent at row 166 and starts at 166 - 83 + 1 = 84.
    const int first = rows_ - pending_ + 1;
    const int count = pending_;
    // Arrays reads pending_ and values_, so it has to run before both are reset. They are reset
    // before the execution so that a failed batch is not sent again by a later Flush.
    std::vector<TVxValue> values = arrays_ ? Arrays() : std::move(values_);
    pending_ = 0;
    values_.clear();
    try {
      statement->Execute(std::move(values));
    } catch (const EVxError& e) {
      // The driver's message is passed on with the range of rows sent, as one statement carried
      // them all.
      throw EVxBatchError(e.what(), first, count);
    }
  }
  TVxConnection& connection_;
  std::string table_;
  int columns_;
  bool textArrays_;
  bool arrays_ = false;
  int batch_ = 1;
  int pending_ = 0;
  int rows_ = 0;
  std::vector<TVxValue> values_;
  std::unique_ptr<TVxStatement> full_, rest_, array_;
};

// Owns the result set and walks it forwards; the column functions count from 0, and a column out
// of range makes the name and type queries throw.
class TOdbcReader : public TVxTableReader {
 public:
  explicit TOdbcReader(std::unique_ptr<TVxResultSet> result) : result_(std::move(result)) {}
  int ColumnCount() const override { return result_->ColumnCount(); }
  std::string ColumnName(int column) const override { return result_->Columns().at(column).Name; }
  bool IsSmallInt(int column) const override { return result_->Columns().at(column).Type == SQL_SMALLINT; }
  bool Next() override { return result_->Fetch(); }
  std::string Text(int column) const override { return result_->AsText(column); }
  std::string TakeText(int column) override { return result_->TakeText(column); }
  long long Integer(int column) const override { return result_->AsInteger(column); }

 private:
  std::unique_ptr<TVxResultSet> result_;
};

// Only texts use the size: a fixed field of size 10 becomes CHAR(10), any other VARCHAR(10).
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

// Cuts at the first dot, so "main.words" gives "words"; a name without a dot comes back whole.
std::string UnqualifiedName(const std::string& table) {
  const std::size_t dot = table.find('.');
  return dot == std::string::npos ? table : table.substr(dot + 1);
}

// A table name cannot be a bound parameter, so the check comes before it is joined into SQL.
std::string TVxOdbcDatabase::TableReference(const std::string& table) const {
  CheckTableName(table);
  return table;
}

// Searches the catalogue without regard to case, as servers differ in how they fold unquoted
// names. Without a schema in the name, a table of that name in any listed schema counts; views and
// other types do not.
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

// The index is named after the bare table name and the suffix, without a schema, since PostgreSQL
// puts an index into the schema of its table.
void TVxOdbcDatabase::CreateIndex(const std::string& table, const std::string& suffix,
                                  const std::vector<std::string>& columns, bool unique) {
  std::string index = UniqueSqlColumnNames({UnqualifiedName(table) + "_" + suffix})[0];
  std::string sql = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + index + " ON " +
                    TableReference(table);
  // PostgreSQL's hash indexes can be neither unique nor on several columns, so unique indexes stay
  // B-trees and only the first column is used here. They serve equality alone, which is how Select
  // compares.
  if (!unique && LongKeysNeedHashIndex()) {
    // Hash entries have no size limit; a B-tree entry over about 2,700 bytes is refused.
    connection_.ExecSQL(sql + " USING hash (" + columns.at(0) + ")");
    return;
  }
  sql += " (";
  for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
  connection_.ExecSQL(sql + ")");
}

// RENAME TO takes a bare name and leaves the table in its schema, so a schema in the new name is
// checked and then dropped.
void TVxOdbcDatabase::RenameTable(const std::string& from, const std::string& to) {
  connection_.ExecSQL("ALTER TABLE " + TableReference(from) + " RENAME TO " + UnqualifiedName(TableReference(to)));
}

std::unique_ptr<TVxTableWriter> TVxOdbcDatabase::Insert(const std::string& table, int columnCount) {
  return std::make_unique<TOdbcWriter>(connection_, TableReference(table), columnCount, IsPostgreSql());
}

// Columns and values are paired by position: two columns give "WHERE a = ? AND b = ?", none gives
// the whole table. A null value matches no row, because SQL's = is not true for null.
std::unique_ptr<TVxTableReader> TVxOdbcDatabase::Select(const std::string& table,
                                                        const std::vector<std::string>& columns,
                                                        const std::vector<TVxValue>& values) {
  std::string sql = "SELECT * FROM " + TableReference(table);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Column names also go in as text; the table name rule is reused, with the dot ruled out.
    if (!IsPlainTableName(columns[i]) || columns[i].find('.') != std::string::npos)
      throw EVxInvalidTableName(columns[i]);
    sql += (i ? " AND " : " WHERE ") + columns[i] + " = ?";
  }
  // PostgreSQL holds no value longer than its column: its rows can come in blocks.
  return std::make_unique<TOdbcReader>(connection_.OpenQuery(sql, values, LongKeysNeedHashIndex()));
}

// An empty user means that no grant is wanted.
void TVxOdbcDatabase::GrantRead(const std::string& table, const std::string& user) {
  if (user.empty()) return;
  CheckUserName(user);
  connection_.ExecSQL("GRANT SELECT ON " + TableReference(table) + " TO " + user);
}

bool TVxOdbcDatabase::TransactionalDefinitions() { return connection_.TransactionsCoverDefinitions(); }

// The server's name is fetched on the first call and kept, so later calls cost no query.
bool TVxOdbcDatabase::IsPostgreSql() const {
  if (!dbms_) dbms_ = connection_.DbmsName();
  return dbms_->find("PostgreSQL") != std::string::npos;
}

// The condition is false for every row, so the result carries the columns but no data.
std::unique_ptr<TVxTableReader> TVxOdbcDatabase::Describe(const std::string& table) {
  return std::make_unique<TOdbcReader>(connection_.OpenQuery("SELECT * FROM " + TableReference(table) + " WHERE 1 = 0"));
}

}  // namespace pd
