// The SQLite store: one gfds process per file, which it holds locked while it runs. Every
// value is bound, never spliced into the SQL.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "gfds/PgStore.h"
#include "gfds/Store.h"

namespace pd::gfds {

// Packs one list of fields into a single value, with DEL as the separator. Unit 2 writes the
// separator as 7F 00, so "a" and "b" in UTF-16LE become 61 00 7F 00 62 00. Nothing is escaped: a
// field that itself holds the separator comes back from SplitFields as two.
std::string JoinFields(const std::vector<std::string>& fields, std::size_t unit) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) {
      out.push_back('\x7F');
      if (unit == 2) out.push_back('\0');
    }
    out += fields[i];
  }
  return out;
}

// Undoes JoinFields, given the same unit. An empty text yields one empty field, not an empty list.
std::vector<std::string> SplitFields(const std::string& text, std::size_t unit) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Stepping by whole units keeps the separator apart from UTF-16 text that merely contains the
  // byte 7F. U+7F41 is stored as 41 7F, and its second byte is not looked at as a start; U+017F is
  // 7F 01 and fails the test for the zero byte. The bound also keeps text[i + 1] in range.
  for (std::size_t i = 0; i + unit <= text.size(); i += unit) {
    if (text[i] == '\x7F' && (unit == 1 || text[i + 1] == '\0')) {
      out.push_back(text.substr(start, i - start));
      start = i + unit;
    }
  }
  out.push_back(text.substr(start));
  return out;
}

namespace {

// Owns one prepared statement and finalizes it on scope exit, also when a step throws. Parameters
// count from 1 and result columns from 0, as in SQLite itself.
class TStatement {
 public:
  TStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw EGfdsStoreError(std::string("SQL: ") + sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(stmt_); }
  TStatement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary may be bound and die before the
    // statement runs. An empty string is bound as empty text, not as NULL, which the NOT NULL
    // columns accept.
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& Blob(int i, const std::string& v) {
    sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& Bind(int i, long long v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // True means a row is ready to read, false that the statement has finished. Any other result,
  // such as a broken constraint or a busy database, becomes an EGfdsStoreError.
  bool Step() {
    int r = sqlite3_step(stmt_);
    if (r == SQLITE_ROW) return true;
    if (r == SQLITE_DONE) return false;
    throw EGfdsStoreError(std::string("SQL: ") + sqlite3_errmsg(db_));
  }
  // For statements whose rows do not matter. The bindings survive the reset, so a loop that wants
  // them gone calls Reset as well.
  void Run() {
    Step();
    sqlite3_reset(stmt_);
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Takes the column as raw bytes with their length, so the zero bytes of UTF-16 texts survive.
  // SQLite returns a null pointer for NULL and for an empty blob; both become an empty string.
  std::string Text(int col) {
    const void* p = sqlite3_column_blob(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
  }
  long long Int(int col) { return sqlite3_column_int64(stmt_, col); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs at each opening by the main connection, hence IF NOT EXISTS. The inserts below give their
// values by position, so the column order here is part of their contract. NOCASE makes names match
// whatever the case of their ASCII letters, in the primary keys too. The position columns hold the
// list order, and fields holds one JoinFields value.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(name TEXT PRIMARY KEY COLLATE NOCASE, hash TEXT NOT NULL,
  owner TEXT NOT NULL, description TEXT NOT NULL, type INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS dictionaries(name TEXT PRIMARY KEY COLLATE NOCASE, description TEXT NOT NULL,
  owner TEXT NOT NULL COLLATE NOCASE, byte_order INTEGER, charset INTEGER, context_code INTEGER, file_version INTEGER);
CREATE TABLE IF NOT EXISTS grants(dictionary TEXT COLLATE NOCASE, user TEXT COLLATE NOCASE, position INTEGER);
CREATE TABLE IF NOT EXISTS languages(dictionary TEXT COLLATE NOCASE, position INTEGER, fields BLOB);
CREATE TABLE IF NOT EXISTS rows(dictionary TEXT COLLATE NOCASE, position INTEGER, fields BLOB);
CREATE TABLE IF NOT EXISTS locales(dictionary TEXT COLLATE NOCASE, position INTEGER, fields BLOB);
CREATE TABLE IF NOT EXISTS log(directory TEXT, body TEXT, period INTEGER, groups TEXT);
CREATE INDEX IF NOT EXISTS rows_by_dictionary ON rows(dictionary, position);
CREATE INDEX IF NOT EXISTS languages_by_dictionary ON languages(dictionary, position);
CREATE INDEX IF NOT EXISTS locales_by_dictionary ON locales(dictionary, position);
CREATE INDEX IF NOT EXISTS grants_by_dictionary ON grants(dictionary, position);
)sql";

class TSqliteStore : public TGfdsStore {
 public:
  // reader: another connection of the process that holds the file, for loads only.
  explicit TSqliteStore(const std::string& file, bool reader = false) : file_(file) {
    // The lock sits on a file beside the database and lasts as long as the descriptor stays open.
    // A reader must skip it: flock treats a second open of the file as another holder, even within
    // one process, and would refuse it.
    if (file != ":memory:" && !reader) {
      lockFd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      // LOCK_NB makes a second process fail at once instead of waiting for the first to end.
      if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (lockFd_ >= 0) ::close(lockFd_);
        throw EGfdsStoreError("the store " + file + " is in use by another gfds process");
      }
    }
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails; it carries the message and
      // still has to be closed. The destructor does not run for a constructor that throws, so the
      // lock is released here too.
      std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      if (lockFd_ >= 0) ::close(lockFd_);
      throw EGfdsStoreError("cannot open the store " + file + ": " + m);
    }
    // The reader relies on the main connection for the tables and the WAL mode, which is recorded
    // in the database file. It waits up to 10000 ms when the database is busy before a statement
    // fails.
    if (reader) {
      sqlite3_busy_timeout(db_, 10000);
      return;
    }
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;");
    Exec(kSchema);
  }

  // WAL lets a reader connection load beside the one writer; saves stay on this one.
  std::unique_ptr<TGfdsStore> OpenAnother() override {
    // Each ":memory:" connection would be a separate, empty database.
    if (file_ == ":memory:") return nullptr;
    return std::make_unique<TSqliteStore>(file_, true);
  }
  bool WritesBeside() const override { return false; }
  ~TSqliteStore() override {
    sqlite3_close(db_);
    if (lockFd_ >= 0) ::close(lockFd_);
  }

  // Being set up means having at least one user; the tables prove nothing, since the constructor
  // creates them.
  bool Initialised() override {
    TStatement s(db_, "SELECT count(*) FROM users");
    s.Step();
    return s.Int(0) > 0;
  }

  // Leaves an existing store and its password hashes untouched. The first user owns itself, and
  // the log row holds the same values as a default TLogSettings.
  bool Init(const std::string& masterHash) override {
    if (Initialised()) return false;
    TStoredUser master{"master", masterHash, "master", "", utAdministrator};
    AddUser(master);
    TStatement s(db_, "INSERT INTO log VALUES('', '', 0, '1,0,1,1,1')");
    s.Run();
    return true;
  }

  std::vector<TStoredUser> Users() override {
    std::vector<TStoredUser> out;
    TStatement s(db_, "SELECT name, hash, owner, description, type FROM users ORDER BY name COLLATE NOCASE");
    while (s.Step()) out.push_back(UserOf(s));
    return out;
  }

  // The name column ignores ASCII case, so "MASTER" finds "master"; the result carries the stored
  // spelling.
  std::optional<TStoredUser> FindUser(const std::string& name) override {
    TStatement s(db_, "SELECT name, hash, owner, description, type FROM users WHERE name = ?1");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return UserOf(s);
  }

  // A name already taken, even in another letter case, breaks the primary key and throws.
  void AddUser(const TStoredUser& u) override {
    TStatement s(db_, "INSERT INTO users VALUES(?1, ?2, ?3, ?4, ?5)");
    s.Bind(1, u.Name).Bind(2, u.Hash).Bind(3, u.Owner).Bind(4, u.Description).Bind(5, static_cast<long long>(u.Type));
    s.Run();
  }

  void UpdateUser(const std::string& oldName, const TStoredUser& u) override {
    TTransaction t(*this);
    TStatement s(db_, "UPDATE users SET name = ?1, hash = ?2, owner = ?3, description = ?4, type = ?5 WHERE name = ?6");
    s.Bind(1, u.Name).Bind(2, u.Hash).Bind(3, u.Owner).Bind(4, u.Description).Bind(5, static_cast<long long>(u.Type));
    s.Bind(6, oldName);
    s.Run();
    // The comparison is case-sensitive, so a change of letter case alone is carried through as
    // well. The user's own row is renamed first; if it names itself as owner under the old name,
    // the first statement below corrects that too. That statement spells out NOCASE because
    // users.owner, unlike the other two columns, is declared without it.
    if (oldName != u.Name) {
      for (const char* sql : {"UPDATE users SET owner = ?1 WHERE owner = ?2 COLLATE NOCASE",
                              "UPDATE dictionaries SET owner = ?1 WHERE owner = ?2",
                              "UPDATE grants SET user = ?1 WHERE user = ?2"}) {
        TStatement r(db_, sql);
        r.Bind(1, u.Name).Bind(2, oldName);
        r.Run();
      }
    }
    t.Commit();
  }

  // Takes the user's grants along, but what the user owned keeps the name as its owner.
  void DeleteUser(const std::string& name) override {
    TTransaction t(*this);
    for (const char* sql : {"DELETE FROM users WHERE name = ?1", "DELETE FROM grants WHERE user = ?1"}) {
      TStatement s(db_, sql);
      s.Bind(1, name);
      s.Run();
    }
    t.Commit();
  }

  std::vector<TDictionaryMeta> Dictionaries() override {
    std::vector<TDictionaryMeta> out;
    {
      TStatement s(db_, "SELECT name FROM dictionaries ORDER BY name COLLATE NOCASE");
      // The names are collected before the details are fetched, so the listing query has finished
      // when FindDictionary runs its own two.
      std::vector<std::string> names;
      while (s.Step()) names.push_back(s.Text(0));
      for (const std::string& n : names)
        if (auto m = FindDictionary(n)) out.push_back(*m);
    }
    return out;
  }

  std::optional<TDictionaryMeta> FindDictionary(const std::string& name) override {
    TStatement s(db_, "SELECT name, description, owner, byte_order, charset, context_code, file_version "
                      "FROM dictionaries WHERE name = ?1");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    TDictionaryMeta m;
    m.Name = s.Text(0);
    m.Description = s.Text(1);
    m.Owner = s.Text(2);
    m.ByteOrder = static_cast<int>(s.Int(3));
    m.Charset = static_cast<int>(s.Int(4));
    m.ContextCode = static_cast<int>(s.Int(5));
    m.FileVersion = static_cast<int>(s.Int(6));
    // Uses the spelling just read from the store, not the caller's, and returns the grants in the
    // order they were saved.
    TStatement g(db_, "SELECT user FROM grants WHERE dictionary = ?1 ORDER BY position");
    g.Bind(1, m.Name);
    while (g.Step()) m.Users.push_back(g.Text(0));
    return m;
  }

  bool LoadDictionary(const std::string& name, TDictionaryContent& c) override {
    // A read transaction: one snapshot of the committed state, beside a writer.
    TTransaction t(*this, false);
    auto meta = FindDictionary(name);
    // Leaves c as it was; the transaction, not committed, is rolled back on the way out.
    if (!meta) return false;
    c = TDictionaryContent{};
    c.Meta = *meta;
    // Only the rows depend on the character set: with Charset 0 they are UTF-16LE and split in
    // two-byte units. Languages and locales are UTF-8, so one byte is right for them.
    // SaveDictionary must choose the same units, or the fields come back cut in the wrong places.
    const std::size_t unit = meta->Charset == 0 ? 2 : 1;
    ReadList("SELECT fields FROM languages WHERE dictionary = ?1 ORDER BY position", meta->Name, 1, c.Languages);
    ReadList("SELECT fields FROM rows WHERE dictionary = ?1 ORDER BY position", meta->Name, unit, c.Rows);
    ReadList("SELECT fields FROM locales WHERE dictionary = ?1 ORDER BY position", meta->Name, 1, c.Locales);
    t.Commit();
    return true;
  }

  void SaveDictionary(const TDictionaryContent& c) override {
    TTransaction t(*this);
    const TDictionaryMeta& m = c.Meta;
    // The old version goes first, grants included, so c must carry the full list of users. The
    // match ignores case: saving "Foo" replaces "foo" and takes over the new spelling. Until the
    // commit other connections still see the old version, and an exception brings it back.
    DeleteContent(m.Name, true);
    TStatement d(db_, "INSERT INTO dictionaries VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    d.Bind(1, m.Name).Bind(2, m.Description).Bind(3, m.Owner).Bind(4, static_cast<long long>(m.ByteOrder));
    d.Bind(5, static_cast<long long>(m.Charset)).Bind(6, static_cast<long long>(m.ContextCode));
    d.Bind(7, static_cast<long long>(m.FileVersion));
    d.Run();
    WriteGrants(m.Name, m.Users);
    const std::size_t unit = m.Charset == 0 ? 2 : 1;
    WriteList("INSERT INTO languages VALUES(?1, ?2, ?3)", m.Name, 1, c.Languages);
    WriteList("INSERT INTO rows VALUES(?1, ?2, ?3)", m.Name, unit, c.Rows);
    WriteList("INSERT INTO locales VALUES(?1, ?2, ?3)", m.Name, 1, c.Locales);
    t.Commit();
  }

  // Changes the description, owner and grants without touching languages, rows or locales. The
  // user list replaces the old grants as a whole.
  void SetInfo(const std::string& name, const std::string& description, const std::string& owner,
               const std::vector<std::string>& users) override {
    TTransaction t(*this);
    TStatement s(db_, "UPDATE dictionaries SET description = ?1, owner = ?2 WHERE name = ?3");
    s.Bind(1, description).Bind(2, owner).Bind(3, name);
    s.Run();
    {
      TStatement g(db_, "DELETE FROM grants WHERE dictionary = ?1");
      g.Bind(1, name);
      g.Run();
    }
    WriteGrants(name, users);
    t.Commit();
  }

  void DeleteDictionary(const std::string& name) override {
    TTransaction t(*this);
    DeleteContent(name, true);
    t.Commit();
  }

  // With no row in the table the defaults of TLogSettings are returned.
  TLogSettings Log() override {
    TLogSettings l;
    TStatement s(db_, "SELECT directory, body, period, groups FROM log");
    if (s.Step()) {
      l.Directory = s.Text(0);
      l.Body = s.Text(1);
      l.Period = static_cast<int>(s.Int(2));
      l.Groups = s.Text(3);
    }
    return l;
  }

  void SetLog(const TLogSettings& l) override {
    TTransaction t(*this);
    // Clearing the table first keeps it at one row, which is what Log reads.
    TStatement d(db_, "DELETE FROM log");
    d.Run();
    TStatement s(db_, "INSERT INTO log VALUES(?1, ?2, ?3, ?4)");
    s.Bind(1, l.Directory).Bind(2, l.Body).Bind(3, static_cast<long long>(l.Period)).Bind(4, l.Groups);
    s.Run();
    t.Commit();
  }

 private:
  // Rolls back on scope exit unless Commit was reached. Only the outermost object on a connection
  // issues SQL; a nested one joins it, and its Commit writes nothing by itself. Declare it before
  // the statements of a method, so that they are finalized before a rollback.
  class TTransaction {
   public:
    explicit TTransaction(TSqliteStore& s, bool write = true) : s_(s), outer_(s.depth_++ == 0) {
      // BEGIN IMMEDIATE claims the write lock at the start rather than at the first change. A
      // plain BEGIN takes its snapshot at the first read.
      if (outer_) s_.Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    void Commit() {
      if (outer_ && !done_) s_.Exec("COMMIT");
      // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
      done_ = true;
    }
    ~TTransaction() {
      --s_.depth_;
      // Calls SQLite directly because Exec can throw, which must not happen in a destructor.
      if (outer_ && !done_) sqlite3_exec(s_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

   private:
    TSqliteStore& s_;
    bool outer_;
    bool done_ = false;
  };

  // Accepts several statements separated by semicolons, as the schema needs; a TStatement would
  // prepare only the first.
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      // The message belongs to SQLite, so it is copied before it is freed.
      std::string m = err ? err : "unknown";
      sqlite3_free(err);
      throw EGfdsStoreError("SQL: " + m);
    }
  }

  // Expects the columns in the order name, hash, owner, description, type, which each query that
  // uses it must select.
  static TStoredUser UserOf(TStatement& s) {
    return TStoredUser{s.Text(0), s.Text(1), s.Text(2), s.Text(3), static_cast<int>(s.Int(4))};
  }

  // Runs inside the caller's transaction. With meta false the dictionary's own record stays; only
  // the last statement contains the word "dictionaries", so the strstr test picks out just that
  // one.
  void DeleteContent(const std::string& name, bool meta) {
    for (const char* sql : {"DELETE FROM languages WHERE dictionary = ?1", "DELETE FROM rows WHERE dictionary = ?1",
                            "DELETE FROM locales WHERE dictionary = ?1", "DELETE FROM grants WHERE dictionary = ?1",
                            "DELETE FROM dictionaries WHERE name = ?1"}) {
      if (!meta && std::strstr(sql, "dictionaries")) continue;
      TStatement s(db_, sql);
      s.Bind(1, name);
      s.Run();
    }
  }

  void WriteGrants(const std::string& name, const std::vector<std::string>& users) {
    TStatement g(db_, "INSERT INTO grants VALUES(?1, ?2, ?3)");
    long long i = 0;
    for (const std::string& u : users) {
      g.Bind(1, name).Bind(2, u).Bind(3, i++);
      g.Run();
      g.Reset();
    }
  }

  // Appends to out, so the caller passes an empty list. The order comes from the query's ORDER BY.
  void ReadList(const char* sql, const std::string& name, std::size_t unit, std::vector<std::vector<std::string>>& out) {
    TStatement s(db_, sql);
    s.Bind(1, name);
    while (s.Step()) out.push_back(SplitFields(s.Text(0), unit));
  }

  void WriteList(const char* sql, const std::string& name, std::size_t unit,
                 const std::vector<std::vector<std::string>>& list) {
    TStatement s(db_, sql);
    long long i = 0;
    for (const auto& fields : list) {
      // Numbers the entries from 0 so that ReadList can restore their order. The joined value is a
      // temporary, which is fine because Blob copies it.
      s.Bind(1, name).Bind(2, i++).Blob(3, JoinFields(fields, unit));
      s.Run();
      s.Reset();
    }
  }

  sqlite3* db_ = nullptr;
  std::string file_;
  // Stays -1 for a reader and for ":memory:", which hold no lock.
  int lockFd_ = -1;
  int depth_ = 0;
};

}  // namespace

// The prefix test is case-sensitive, and whatever does not match is taken as a SQLite file name.
std::unique_ptr<TGfdsStore> OpenStore(const std::string& location) {
  if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
    return OpenPgStore(location);
  return std::make_unique<TSqliteStore>(location);
}

}  // namespace pd::gfds
