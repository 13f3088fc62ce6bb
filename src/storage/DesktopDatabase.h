#pragma once
// Desktop tables: a directory of table files, one SQLite database per table, named
// <table>.db (Paradox) or <table>.dbf (dBASE). Table names are kept as they are (quoted in
// statements) but never leave their directory.
#include <map>
#include <string>

#include "storage/TableDatabase.h"

struct sqlite3;

namespace pd {

// A desktop table file that is damaged or no table file.
class EVxDesktopTableError : public EVxError {
 public:
  using EVxError::EVxError;
};

class TVxDesktopDatabase : public TVxTableDatabase {
 public:
  // TableType 2 is dBASE, every other type Paradox.
  TVxDesktopDatabase(std::string directory, int tableType = 0);
  ~TVxDesktopDatabase() override;

  static std::string Extension(int tableType) { return tableType == 2 ? ".dbf" : ".db"; }
  std::string FileName(const std::string& table) const;
  const std::string& Directory() const { return directory_; }

  std::string TableReference(const std::string& table) const override;
  bool TableExists(const std::string& table) override;
  void DropTable(const std::string& table) override;
  void CreateTable(const std::string& table, const std::vector<TVxFieldDef>& fields) override;
  void CreateIndex(const std::string& table, const std::string& suffix, const std::vector<std::string>& columns,
                   bool unique) override;
  void RenameTable(const std::string& from, const std::string& to) override;
  bool RenameReplaces() const override { return true; }
  std::unique_ptr<TVxTableWriter> Insert(const std::string& table, int columnCount) override;
  std::unique_ptr<TVxTableReader> Select(const std::string& table, const std::vector<std::string>& columns,
                                         const std::vector<TVxValue>& values) override;
  std::unique_ptr<TVxTableReader> Describe(const std::string& table) override;
  void GrantRead(const std::string&, const std::string&) override {}
  bool TransactionalDefinitions() override { return false; }
  void StartTransaction() override {}
  void Commit() override {}
  void Rollback() override {}
  bool SqlColumnNames() const override { return false; }

  // The language driver and master password kept in a table file. The password is kept
  // as a salted hash: an access check for the tools that honour it, not encryption.
  void SetLanguageDriver(const std::string& table, const std::string& driver);
  std::string LanguageDriver(const std::string& table);
  void AddMasterPassword(const std::string& table, const std::string& password);
  bool HasMasterPassword(const std::string& table);
  bool CheckMasterPassword(const std::string& table, const std::string& password);

 private:
  sqlite3* Open(const std::string& table, bool create);
  void CloseTable(const std::string& table);
  void SetInfo(const std::string& table, const std::string& key, const std::string& value);
  std::string Info(const std::string& table, const std::string& key);
  std::string directory_;
  int tableType_;
  std::map<std::string, sqlite3*> open_;
};

// Runs one statement on a SQLite handle; EVxDesktopTableError with SQLite's message.
void SqliteExec(sqlite3* db, const std::string& sql, const std::vector<TVxValue>& values = {});
// The identifier in double quotes, inner quotes doubled.
std::string QuoteIdentifier(const std::string& name);

}  // namespace pd
