/*
 * Stores tables as SQLite files, one table to a file, and gives streaming readers and writers over
 * them. Open keeps one handle per table name in open_, and the other methods get their handle
 * there; CloseTable must run before a file is removed or replaced, or the cache would go on
 * serving the old file. Readers and writers hold prepared statements on these shared handles, so
 * they must be destroyed before the table is closed or the database object goes away. A small key
 * and value table inside the file carries the language driver and the password hash.
 */
#include "storage/DesktopDatabase.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>

#include "model/Translate.h"
#include "storage/SqlNames.h"

namespace pd {
namespace {

// Made by CreateTable in the same file as the data, so its entries travel with the file when
// RenameTable moves it.
constexpr const char* kInfoTable = "VxTableInfo";

// Owns one prepared statement and turns SQLite error codes into EVxDesktopTableError. If preparing
// fails, SQLite leaves the statement null and there is nothing to finalize.
class TStatement {
 public:
  TStatement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
      throw EVxDesktopTableError(sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(stmt_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  // Makes the statement ready for another run. SQLite refuses to bind to a statement that has been
  // stepped and not reset, so the reset comes first; clearing makes parameters beyond the end of
  // values NULL rather than left over from the previous row.
  void Bind(const std::vector<TVxValue>& values) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, so a
      // string_view need only stay valid during this call.
      const int n = static_cast<int>(i + 1);
      int rc;
      if (auto* text = std::get_if<std::string>(&values[i]))
        rc = sqlite3_bind_text(stmt_, n, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      else if (auto* view = std::get_if<std::string_view>(&values[i]))
        rc = sqlite3_bind_text(stmt_, n, view->data(), static_cast<int>(view->size()), SQLITE_TRANSIENT);
      else if (auto* number = std::get_if<long long>(&values[i]))
        rc = sqlite3_bind_int64(stmt_, n, *number);
      else
        rc = sqlite3_bind_null(stmt_, n);
      if (rc != SQLITE_OK) throw EVxDesktopTableError(sqlite3_errmsg(db_));
    }
  }
  // True when a row is ready to be read, false when the statement has run to its end.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw EVxDesktopTableError(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Inserts rows inside one transaction that lasts from construction to Finish. SQLite does not nest
// BEGIN, so a table's handle can serve one writer at a time.
class TDesktopWriter : public TVxTableWriter {
 public:
  // The statement is prepared before BEGIN, so bad SQL throws without leaving a transaction open
  // on the shared handle.
  TDesktopWriter(sqlite3* db, const std::string& sql) : db_(db), statement_(db, sql) {
    SqliteExec(db_, "BEGIN");
  }
  ~TDesktopWriter() override {
    // Reached without Finish, for instance when an exception unwinds: the rows added so far are
    // undone. The plain C call is used because a destructor must not throw.
    if (!finished_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  using TVxTableWriter::Add;
  void Add(const std::vector<TVxValue>& values) override {
    statement_.Bind(values);
    statement_.Step();
  }
  void Finish() override {
    SqliteExec(db_, "COMMIT");
    // Set after COMMIT succeeded; a failed commit is still rolled back by the destructor.
    finished_ = true;
  }

 private:
  sqlite3* db_;
  TStatement statement_;
  bool finished_ = false;
};

// Runs a query row by row. Column count, names and declared types can be asked before the first
// Next, which is how Describe works without any rows.
class TDesktopReader : public TVxTableReader {
 public:
  TDesktopReader(sqlite3* db, const std::string& sql, const std::vector<TVxValue>& values) : statement_(db, sql) {
    statement_.Bind(values);
  }
  int ColumnCount() const override { return sqlite3_column_count(statement_.Handle()); }
  std::string ColumnName(int column) const override { return sqlite3_column_name(statement_.Handle(), column); }
  // Compares the type text from CREATE TABLE, which SQLite keeps as written; FieldSql must
  // therefore go on writing SMALLINT. The type is null for a column that is an expression.
  bool IsSmallInt(int column) const override {
    const char* type = sqlite3_column_decltype(statement_.Handle(), column);
    return type && sqlite3_stricmp(type, "SMALLINT") == 0;
  }
  bool Next() override { return statement_.Step(); }
  // NULL reads as an empty string. The text is fetched before its byte count because fetching may
  // convert the value and change its length.
  std::string Text(int column) const override {
    const unsigned char* text = sqlite3_column_text(statement_.Handle(), column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_.Handle(), column)))
                : std::string();
  }
  long long Integer(int column) const override { return sqlite3_column_int64(statement_.Handle(), column); }

 private:
  TStatement statement_;
};

// One column of a CREATE TABLE: a fixed string of size 2 named Code gives "Code" CHAR(2). SQLite
// does not enforce the size, so callers must check lengths themselves.
std::string FieldSql(const TVxFieldDef& field) {
  std::string sql = QuoteIdentifier(field.Name) + " ";
  switch (field.Type) {
    case vxftString:
      sql += (field.Fixed ? "CHAR(" : "VARCHAR(") + std::to_string(field.Size) + ")";
      break;
    case vxftSmallInt:
      sql += "SMALLINT";
      break;
    case vxftInteger:
      sql += "INTEGER";
      break;
  }
  return sql;
}

// An argon2id hash with its own salt and costs: an access check, not encryption.
std::string PasswordHash(const std::string& password) {
  // The result is a zero-terminated string with the salt and costs inside, so it can be stored as
  // one text value.
  char hash[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 || crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw EVxDesktopTableError(TranslateText(UiText("The table password could not be hashed")));
  return hash;
}

// Flushes a file to disk, or a directory so that a rename in it is kept; a read-only descriptor is
// enough for both.
void SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EVxDesktopTableError(FormatText(UiText("Cannot open the table %s: %s"), {path, std::strerror(errno)}));
  const int rc = ::fsync(fd);
  // Saved because close may overwrite errno before the message is made.
  const int error = errno;
  ::close(fd);
  if (rc != 0) throw EVxDesktopTableError(FormatText(UiText("Cannot open the table %s: %s"), {path, std::strerror(error)}));
}

}  // namespace

// Doubling inner quotes keeps a name one identifier: a"b becomes "a""b".
std::string QuoteIdentifier(const std::string& name) {
  std::string result = "\"";
  for (char c : name) {
    result += c;
    if (c == '"') result += '"';
  }
  return result + "\"";
}

void SqliteExec(sqlite3* db, const std::string& sql, const std::vector<TVxValue>& values) {
  TStatement statement(db, sql);
  statement.Bind(values);
  // Steps to the end and drops any rows; a statement stopped early would not have done its whole
  // work.
  while (statement.Step()) {
  }
}

TVxDesktopDatabase::TVxDesktopDatabase(std::string directory, int tableType)
    : directory_(std::move(directory)), tableType_(tableType) {}

// sqlite3_close refuses a handle that still has unfinalized statements, so readers and writers
// must be gone by now.
TVxDesktopDatabase::~TVxDesktopDatabase() {
  for (auto& [name, db] : open_) sqlite3_close(db);
}

std::string TVxDesktopDatabase::FileName(const std::string& table) const {
  // Checked before the path is built: joining an absolute path would replace directory_
  // altogether.
  CheckDesktopTableName(table);
  return (std::filesystem::path(directory_) / (table + Extension(tableType_))).string();
}

std::string TVxDesktopDatabase::TableReference(const std::string& table) const {
  CheckDesktopTableName(table);
  return QuoteIdentifier(table);
}

// Returns a handle that open_ owns; callers must not close it. Without create a missing file is an
// error, so a mistyped name does not leave an empty database behind.
sqlite3* TVxDesktopDatabase::Open(const std::string& table, bool create) {
  auto it = open_.find(table);
  if (it != open_.end()) return it->second;
  const std::string file = FileName(table);
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails. The message belongs to that handle,
    // so it is copied before the close.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw EVxDesktopTableError(FormatText(UiText("Cannot open the table %s: %s"), {file, message}));
  }
  // The table files are made durable where it matters: before a rename puts them in place.
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  open_[table] = db;
  return db;
}

void TVxDesktopDatabase::CloseTable(const std::string& table) {
  auto it = open_.find(table);
  if (it == open_.end()) return;
  sqlite3_close(it->second);
  open_.erase(it);
}

bool TVxDesktopDatabase::TableExists(const std::string& table) { return std::filesystem::exists(FileName(table)); }

// A table that does not exist is no error. The journal goes too, since SQLite could otherwise play
// a leftover one back into a new file of the same name.
void TVxDesktopDatabase::DropTable(const std::string& table) {
  const std::string file = FileName(table);
  // Without this, CreateTable would get the cached handle of the removed file from Open.
  CloseTable(table);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  std::filesystem::remove(file + "-journal", ignored);
}

void TVxDesktopDatabase::CreateTable(const std::string& table, const std::vector<TVxFieldDef>& fields) {
  DropTable(table);
  sqlite3* db = Open(table, true);
  std::string sql = "CREATE TABLE " + QuoteIdentifier(table) + " (";
  for (std::size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + FieldSql(fields[i]);
  SqliteExec(db, sql + ")");
  SqliteExec(db, std::string("CREATE TABLE ") + kInfoTable + " (Key VARCHAR(32) PRIMARY KEY, Value VARCHAR(128))");
}

void TVxDesktopDatabase::CreateIndex(const std::string& table, const std::string& suffix,
                                     const std::vector<std::string>& columns, bool unique) {
  // The suffix is the whole index name. Index names are unique per database, and here each table
  // has its own.
  std::string sql = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + QuoteIdentifier(suffix) + " ON " +
                    QuoteIdentifier(table) + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + QuoteIdentifier(columns[i]);
  SqliteExec(Open(table, false), sql + ")");
}

// Renames the table inside the file first, then the file: VxMlTempWords.db first holds a table
// Words and then takes the place of Words.db. A cached handle on the target is closed because it
// would still point at the replaced file.
void TVxDesktopDatabase::RenameTable(const std::string& from, const std::string& to) {
  const std::string source = FileName(from), target = FileName(to);
  SqliteExec(Open(from, false), "ALTER TABLE " + QuoteIdentifier(from) + " RENAME TO " + QuoteIdentifier(to));
  CloseTable(from);
  CloseTable(to);
  // Content first, name second: synchronous is off, so without this sync a crash could leave the
  // new name on unwritten data. Syncing the directory afterwards makes the rename itself last.
  SyncFile(source);
  std::filesystem::rename(source, target);
  SyncFile(directory_);
}

// No columns are named, so columnCount must equal the table's own count; 3 gives VALUES (?, ?, ?).
std::unique_ptr<TVxTableWriter> TVxDesktopDatabase::Insert(const std::string& table, int columnCount) {
  std::string sql = "INSERT INTO " + QuoteIdentifier(table) + " VALUES (";
  for (int i = 0; i < columnCount; ++i) sql += i ? ", ?" : "?";
  return std::make_unique<TDesktopWriter>(Open(table, false), sql + ")");
}

// Needs one value per column, joined with AND; no columns means the whole table. A NULL value
// matches nothing, because SQL's = is not true for NULL. Ordering by rowid gives the rows back in
// the order they were inserted.
std::unique_ptr<TVxTableReader> TVxDesktopDatabase::Select(const std::string& table,
                                                           const std::vector<std::string>& columns,
                                                           const std::vector<TVxValue>& values) {
  if (!TableExists(table))
    throw EVxDesktopTableError(FormatText(UiText("The table %s does not exist."), {FileName(table)}));
  std::string sql = "SELECT * FROM " + QuoteIdentifier(table);
  for (std::size_t i = 0; i < columns.size(); ++i)
    sql += (i ? " AND " : " WHERE ") + QuoteIdentifier(columns[i]) + " = ?";
  return std::make_unique<TDesktopReader>(Open(table, false), sql + " ORDER BY rowid", values);
}

// Key is the primary key, so a second value for the same key replaces the first.
void TVxDesktopDatabase::SetInfo(const std::string& table, const std::string& key, const std::string& value) {
  SqliteExec(Open(table, false), std::string("INSERT OR REPLACE INTO ") + kInfoTable + " VALUES (?, ?)",
             {key, value});
}

// A missing key and a NULL value both give an empty string, which HasMasterPassword takes as no
// password.
std::string TVxDesktopDatabase::Info(const std::string& table, const std::string& key) {
  sqlite3* db = Open(table, false);
  TStatement statement(db, std::string("SELECT Value FROM ") + kInfoTable + " WHERE Key = ?");
  statement.Bind({key});
  if (!statement.Step()) return {};
  const unsigned char* text = sqlite3_column_text(statement.Handle(), 0);
  return text ? reinterpret_cast<const char*>(text) : "";
}

void TVxDesktopDatabase::SetLanguageDriver(const std::string& table, const std::string& driver) {
  SetInfo(table, "LanguageDriver", driver);
}

std::string TVxDesktopDatabase::LanguageDriver(const std::string& table) { return Info(table, "LanguageDriver"); }

void TVxDesktopDatabase::AddMasterPassword(const std::string& table, const std::string& password) {
  SetInfo(table, "MasterPassword", PasswordHash(password));
}

bool TVxDesktopDatabase::HasMasterPassword(const std::string& table) { return !Info(table, "MasterPassword").empty(); }

bool TVxDesktopDatabase::CheckMasterPassword(const std::string& table, const std::string& password) {
  const std::string stored = Info(table, "MasterPassword");
  // A table without a password accepts any password.
  if (stored.empty()) return true;
  if (sodium_init() < 0) throw EVxDesktopTableError(TranslateText(UiText("The table password could not be hashed")));
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

std::unique_ptr<TVxTableReader> TVxDesktopDatabase::Describe(const std::string& table) {
  if (!TableExists(table))
    throw EVxDesktopTableError(FormatText(UiText("The table %s does not exist."), {FileName(table)}));
  // WHERE 0 yields no rows, leaving just the column descriptions.
  return std::make_unique<TDesktopReader>(Open(table, false), "SELECT * FROM " + QuoteIdentifier(table) + " WHERE 0",
                                          std::vector<TVxValue>{});
}

}  // namespace pd
