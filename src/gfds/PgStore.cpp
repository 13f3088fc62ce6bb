// The PostgreSQL store, for several gfds processes over one database. Values are bound
// parameters; blobs travel as binary parameters. A load reads in one REPEATABLE READ
// transaction, a save writes in one transaction, and the edit lock of a dictionary is an
// advisory lock of the process's connection, which the server drops when the process ends.
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

#include "gfds/PgStore.h"

namespace pd::gfds {

namespace {

// One bound value of Query. Text is the default; Binary sends the bytes with their length, which
// BYTEA fields need because a zero byte would end a text parameter.
struct TParam {
  std::string Value;
  bool Binary = false;
};

// Owns one PGresult and clears it once. Copying is deleted because two owners would clear the same
// result twice; Query can still return one by value, as the object is built in place at the
// caller.
class TResult {
 public:
  explicit TResult(PGresult* r) : r_(r) {}
  ~TResult() { PQclear(r_); }
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col)));
  }
  // libpq gives an empty string for NULL, so a NULL in a nullable column such as byte_order reads
  // as 0.
  int Int(int row, int col) const { return std::atoi(PQgetvalue(r_, row, col)); }
  // Query asks for results in text form, so BYTEA arrives escaped and is decoded here.
  // PQunescapeBytea allocates its buffer, hence the copy by length before PQfreemem.
  std::string Bytes(int row, int col) const {
    std::size_t n = 0;
    unsigned char* p = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, col)), &n);
    std::string out(reinterpret_cast<const char*>(p), n);
    PQfreemem(p);
    return out;
  }

 private:
  PGresult* r_;
};

// One object is one connection, so a method called inside another's transaction takes part in it,
// and Begin must not be nested. Names match without regard to case: the key, user_key and
// dictionary columns hold lower(name), computed by the server, while the name columns keep the
// spelling given.
class TPgStore : public TGfdsStore {
 public:
  explicit TPgStore(const std::string& uri) : uri_(uri), db_(PQconnectdb(uri.c_str())) {
    // A failed PQconnectdb still returns an object that needs PQfinish, and the message lives in
    // that object, so it is copied out first.
    if (PQstatus(db_) != CONNECTION_OK) {
      std::string m = PQerrorMessage(db_);
      PQfinish(db_);
      throw EGfdsStoreError("cannot open the PostgreSQL store: " + m);
    }
    // Without this the server sends a notice for each table and index that CREATE ... IF NOT
    // EXISTS finds in place.
    Exec("SET client_min_messages = warning");
    // PQexec runs the whole string as one implicit transaction, so a failing statement leaves none
    // of the schema behind. There are no foreign keys: the code itself keeps the dependent tables
    // in step.
    Exec(R"sql(
CREATE TABLE IF NOT EXISTS gfds_users(key TEXT PRIMARY KEY, name TEXT NOT NULL, hash TEXT NOT NULL,
  owner TEXT NOT NULL, description TEXT NOT NULL, type INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS gfds_dictionaries(key TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL,
  owner TEXT NOT NULL, byte_order INTEGER, charset INTEGER, context_code INTEGER, file_version INTEGER);
CREATE TABLE IF NOT EXISTS gfds_grants(dictionary TEXT, user_key TEXT, user_name TEXT, position INTEGER);
CREATE TABLE IF NOT EXISTS gfds_languages(dictionary TEXT, position INTEGER, fields BYTEA);
CREATE TABLE IF NOT EXISTS gfds_rows(dictionary TEXT, position INTEGER, fields BYTEA);
CREATE TABLE IF NOT EXISTS gfds_locales(dictionary TEXT, position INTEGER, fields BYTEA);
CREATE TABLE IF NOT EXISTS gfds_log(directory TEXT, body TEXT, period INTEGER, groups TEXT);
CREATE INDEX IF NOT EXISTS gfds_rows_by_dictionary ON gfds_rows(dictionary, position);
CREATE INDEX IF NOT EXISTS gfds_languages_by_dictionary ON gfds_languages(dictionary, position);
CREATE INDEX IF NOT EXISTS gfds_locales_by_dictionary ON gfds_locales(dictionary, position);
CREATE INDEX IF NOT EXISTS gfds_grants_by_dictionary ON gfds_grants(dictionary, position);
)sql");
  }
  ~TPgStore() override { PQfinish(db_); }

  // The new store has its own connection, and so its own transactions and advisory locks. Its
  // constructor runs the schema statements again, which change nothing where the tables exist.
  std::unique_ptr<TGfdsStore> OpenAnother() override { return std::make_unique<TPgStore>(uri_); }

  bool Initialised() override { return Query("SELECT count(*) FROM gfds_users", {}).Int(0, 0) > 0; }

  // Acts only while gfds_users is empty, so a later call returns false and leaves the master's
  // hash alone. If two processes pass that test together, the primary key lets one insert through
  // and the other gets EGfdsStoreError.
  bool Init(const std::string& masterHash) override {
    if (Initialised()) return false;
    AddUser(TStoredUser{"master", masterHash, "master", "", utAdministrator});
    Query("INSERT INTO gfds_log VALUES('', '', 0, '1,0,1,1,1')", {});
    return true;
  }

  std::vector<TStoredUser> Users() override {
    TResult r = Query("SELECT name, hash, owner, description, type FROM gfds_users ORDER BY key", {});
    std::vector<TStoredUser> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back(UserOf(r, i));
    return out;
  }

  std::optional<TStoredUser> FindUser(const std::string& name) override {
    TResult r = Query("SELECT name, hash, owner, description, type FROM gfds_users WHERE key = lower($1)", {{name}});
    if (r.Rows() == 0) return std::nullopt;
    return UserOf(r, 0);
  }

  void AddUser(const TStoredUser& u) override {
    Query("INSERT INTO gfds_users VALUES(lower($1), $1, $2, $3, $4, $5)",
          {{u.Name}, {u.Hash}, {u.Owner}, {u.Description}, {std::to_string(u.Type)}});
  }

  // Changes the user and, on a rename, each column that repeats the name, all in one transaction.
  // A new name that another user holds breaks the primary key, and the rollback undoes everything;
  // an unknown oldName matches no user row and raises no error.
  void UpdateUser(const std::string& oldName, const TStoredUser& u) override {
    Begin();
    try {
      Query("UPDATE gfds_users SET key = lower($1), name = $1, hash = $2, owner = $3, description = $4, type = $5 "
            "WHERE key = lower($6)",
            {{u.Name}, {u.Hash}, {u.Owner}, {u.Description}, {std::to_string(u.Type)}, {oldName}});
      // A change of case counts as a rename: from "ann" to "Ann" the key stays "ann", but the
      // owner and user_name columns hold the spelled name and have to follow.
      if (oldName != u.Name) {
        Query("UPDATE gfds_users SET owner = $1 WHERE lower(owner) = lower($2)", {{u.Name}, {oldName}});
        Query("UPDATE gfds_dictionaries SET owner = $1 WHERE lower(owner) = lower($2)", {{u.Name}, {oldName}});
        Query("UPDATE gfds_grants SET user_key = lower($1), user_name = $1 WHERE user_key = lower($2)",
              {{u.Name}, {oldName}});
      }
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  // The user's grants go too. Users and dictionaries that name this user as owner keep that name.
  void DeleteUser(const std::string& name) override {
    Begin();
    try {
      Query("DELETE FROM gfds_users WHERE key = lower($1)", {{name}});
      Query("DELETE FROM gfds_grants WHERE user_key = lower($1)", {{name}});
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  std::vector<TDictionaryMeta> Dictionaries() override {
    TResult r = Query("SELECT name FROM gfds_dictionaries ORDER BY key", {});
    std::vector<TDictionaryMeta> out;
    // Each dictionary is looked up by a query of its own, so one that another process deletes
    // after the list was read is left out.
    for (int i = 0; i < r.Rows(); ++i)
      if (auto m = FindDictionary(r.Text(i, 0))) out.push_back(*m);
    return out;
  }

  std::optional<TDictionaryMeta> FindDictionary(const std::string& name) override {
    TResult r = Query("SELECT name, description, owner, byte_order, charset, context_code, file_version "
                      "FROM gfds_dictionaries WHERE key = lower($1)",
                      {{name}});
    if (r.Rows() == 0) return std::nullopt;
    TDictionaryMeta m;
    m.Name = r.Text(0, 0);
    m.Description = r.Text(0, 1);
    m.Owner = r.Text(0, 2);
    m.ByteOrder = r.Int(0, 3);
    m.Charset = r.Int(0, 4);
    m.ContextCode = r.Int(0, 5);
    m.FileVersion = r.Int(0, 6);
    TResult g = Query("SELECT user_name FROM gfds_grants WHERE dictionary = lower($1) ORDER BY position", {{name}});
    for (int i = 0; i < g.Rows(); ++i) m.Users.push_back(g.Text(i, 0));
    return m;
  }

  // Returns false and leaves c untouched when the name is unknown. On an error c may already be
  // partly filled, so it is of use only after true.
  bool LoadDictionary(const std::string& name, TDictionaryContent& c) override {
    // All the reads below see one snapshot, so a save committed by another process in between
    // cannot mix old rows with new ones.
    Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
      auto meta = FindDictionary(name);
      if (!meta) {
        Rollback();
        return false;
      }
      c = TDictionaryContent{};
      c.Meta = *meta;
      // Charset 0 gives the rows two-byte units, any other value one-byte units; languages and
      // locales use one byte in both cases. SaveDictionary must choose the same way, or the fields
      // would be split differently from how they were joined.
      const std::size_t unit = meta->Charset == 0 ? 2 : 1;
      ReadList("gfds_languages", name, 1, c.Languages);
      ReadList("gfds_rows", name, unit, c.Rows);
      ReadList("gfds_locales", name, 1, c.Locales);
      Commit();
      return true;
    } catch (...) {
      Rollback();
      throw;
    }
  }

  // Replaces the dictionary whole: everything under the name is deleted and written anew in one
  // transaction, so other connections see the old content or the new. Saving "Abc" over "abc"
  // replaces it and takes the new spelling.
  void SaveDictionary(const TDictionaryContent& c) override {
    const TDictionaryMeta& m = c.Meta;
    Begin();
    try {
      DeleteAll(m.Name);
      Query("INSERT INTO gfds_dictionaries VALUES(lower($1), $1, $2, $3, $4, $5, $6, $7)",
            {{m.Name}, {m.Description}, {m.Owner}, {std::to_string(m.ByteOrder)}, {std::to_string(m.Charset)},
             {std::to_string(m.ContextCode)}, {std::to_string(m.FileVersion)}});
      WriteGrants(m.Name, m.Users);
      const std::size_t unit = m.Charset == 0 ? 2 : 1;
      WriteList("gfds_languages", m.Name, 1, c.Languages);
      WriteList("gfds_rows", m.Name, unit, c.Rows);
      WriteList("gfds_locales", m.Name, 1, c.Locales);
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  // The list of users replaces the earlier grants rather than adding to them; the dictionary's
  // content is not touched.
  void SetInfo(const std::string& name, const std::string& description, const std::string& owner,
               const std::vector<std::string>& users) override {
    Begin();
    try {
      Query("UPDATE gfds_dictionaries SET description = $1, owner = $2 WHERE key = lower($3)",
            {{description}, {owner}, {name}});
      Query("DELETE FROM gfds_grants WHERE dictionary = lower($1)", {{name}});
      WriteGrants(name, users);
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  void DeleteDictionary(const std::string& name) override {
    Begin();
    try {
      DeleteAll(name);
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  // With no row in the table the settings keep the defaults of TLogSettings.
  TLogSettings Log() override {
    TLogSettings l;
    TResult r = Query("SELECT directory, body, period, groups FROM gfds_log", {});
    if (r.Rows() > 0) {
      l.Directory = r.Text(0, 0);
      l.Body = r.Text(0, 1);
      l.Period = r.Int(0, 2);
      l.Groups = r.Text(0, 3);
    }
    return l;
  }

  // Deleting before inserting keeps the table at one row, which Log relies on as it reads row 0
  // without an order.
  void SetLog(const TLogSettings& l) override {
    Begin();
    try {
      Query("DELETE FROM gfds_log", {});
      Query("INSERT INTO gfds_log VALUES($1, $2, $3, $4)", {{l.Directory}, {l.Body}, {std::to_string(l.Period)}, {l.Groups}});
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  // Does not wait: false means another connection holds the lock. The lock belongs to the
  // connection, not to a transaction, and is counted, so a connection that takes it twice gets
  // true twice and must release it twice.
  bool LockForEdit(const std::string& key) override {
    TResult r = Query("SELECT pg_try_advisory_lock(hashtext($1))", {{key}});
    return r.Text(0, 0) == "t";
  }

  // Must run on the store object that took the lock, since the server ignores a release from
  // another connection.
  void UnlockEdit(const std::string& key) override { Query("SELECT pg_advisory_unlock(hashtext($1))", {{key}}); }

 private:
  // Several statements at once: the first error ends them and is the result.
  void Exec(const char* sql) { Check(PQexec(db_, sql)); }
  void Begin() { Check(PQexec(db_, "BEGIN")); }
  void Commit() { Check(PQexec(db_, "COMMIT")); }
  // The result is dropped without a check, so that a failing ROLLBACK does not replace the
  // exception the caller is about to rethrow.
  void Rollback() { PQclear(PQexec(db_, "ROLLBACK")); }
  // Takes over r and clears it. The message can be read afterwards because it is kept by the
  // connection, not by the result.
  void Check(PGresult* r) {
    const auto status = PQresultStatus(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw EGfdsStoreError(std::string("PostgreSQL: ") + PQerrorMessage(db_));
  }

  // Runs one statement with $1, $2 and so on taken from params in order, and throws on an error.
  // No parameter types are passed, so the server infers them from the statement.
  TResult Query(const char* sql, const std::vector<TParam>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const TParam& p : params) {
      // The pointers refer into params, which outlives the call. data() is not null even for an
      // empty string, so an empty value is sent as '' and not as NULL, which the NOT NULL columns
      // would refuse.
      values.push_back(p.Value.data());
      lengths.push_back(static_cast<int>(p.Value.size()));
      formats.push_back(p.Binary ? 1 : 0);
    }
    PGresult* r = PQexecParams(db_, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                               formats.data(), 0);
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // This message belongs to the result, so it is copied before PQclear.
      std::string m = PQresultErrorMessage(r);
      PQclear(r);
      throw EGfdsStoreError("PostgreSQL: " + m);
    }
    return TResult(r);
  }

  // Relies on the column order name, hash, owner, description, type, which both SELECTs over
  // gfds_users keep.
  static TStoredUser UserOf(const TResult& r, int i) {
    return TStoredUser{r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4)};
  }

  // Opens no transaction of its own: both callers have begun one, so a failure halfway brings
  // everything back.
  void DeleteAll(const std::string& name) {
    for (const char* sql : {"DELETE FROM gfds_languages WHERE dictionary = lower($1)",
                            "DELETE FROM gfds_rows WHERE dictionary = lower($1)",
                            "DELETE FROM gfds_locales WHERE dictionary = lower($1)",
                            "DELETE FROM gfds_grants WHERE dictionary = lower($1)",
                            "DELETE FROM gfds_dictionaries WHERE key = lower($1)"})
      Query(sql, {{name}});
  }

  // The position numbers the users from 0, and FindDictionary sorts by it to return them in the
  // order given.
  void WriteGrants(const std::string& name, const std::vector<std::string>& users) {
    int i = 0;
    for (const std::string& u : users)
      Query("INSERT INTO gfds_grants VALUES(lower($1), lower($2), $2, $3)", {{name}, {u}, {std::to_string(i++)}});
  }

  // Appends to out, so the caller passes an empty list. The table name is pasted into the SQL
  // because a parameter cannot stand for one; callers pass literals.
  void ReadList(const char* table, const std::string& name, std::size_t unit, std::vector<std::vector<std::string>>& out) {
    const std::string sql = std::string("SELECT fields FROM ") + table + " WHERE dictionary = lower($1) ORDER BY position";
    TResult r = Query(sql.c_str(), {{name}});
    for (int i = 0; i < r.Rows(); ++i) out.push_back(SplitFields(r.Bytes(i, 0), unit));
  }

  void WriteList(const char* table, const std::string& name, std::size_t unit,
                 const std::vector<std::vector<std::string>>& list) {
    // Many rows at a time: one round trip per block, not per row.
    const std::size_t block = 500;
    // A list of 1200 entries takes three statements, for 0 to 499, 500 to 999 and 1000 to 1199; an
    // empty list sends none. A full block binds 1 + 2 * 500 = 1001 parameters, well under the
    // protocol's limit of 65535.
    for (std::size_t start = 0; start < list.size(); start += block) {
      const std::size_t end = std::min(list.size(), start + block);
      std::string sql = std::string("INSERT INTO ") + table + " VALUES ";
      std::vector<TParam> params{{name}};
      for (std::size_t i = start; i < end; ++i) {
        if (i > start) sql += ",";
        // $1 is the name, shared by all rows. The first row finds n = 1 and uses $2 and $3, the
        // second finds n = 3 and uses $4 and $5, so the two pushes below must stay in this order.
        const std::size_t n = params.size();
        sql += "(lower($1), $" + std::to_string(n + 1) + "::integer, $" + std::to_string(n + 2) + "::bytea)";
        // The position is the index in the whole list, not in the block, so sorting by it joins
        // the blocks again.
        params.push_back({std::to_string(i)});
        params.push_back({JoinFields(list[i], unit), true});
      }
      Query(sql.c_str(), params);
    }
  }

  // Kept for OpenAnother, which connects with it again.
  std::string uri_;
  PGconn* db_;
};

}  // namespace

std::unique_ptr<TGfdsStore> OpenPgStore(const std::string& uri) { return std::make_unique<TPgStore>(uri); }

}  // namespace pd::gfds
