/*
 * Gives a storage test one opened database, whichever of the three back ends it asks for. A setup
 * object shared by the whole process creates a temporary directory, writes the ODBC ini files into
 * it and points the environment at them. A per-test object then opens either a directory of
 * desktop tables or an ODBC connection by data source name. The environment must be set before the
 * first connection opens, so both the skip check and the per-test constructor go through the
 * shared setup. The skip macro belongs before the TestDatabase, because opening PostgreSQL where
 * it cannot run would fail.
 */
#pragma once
// The database back ends of the tests: desktop tables in a temporary directory, the SQLite
// ODBC driver and a private PostgreSQL server (started by the CTest fixture) through
// psqlODBC, each with its own driver and data source files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "storage/Connection.h"
#include "storage/DesktopDatabase.h"
#include "storage/OdbcDatabase.h"

namespace pd::testing {

class OdbcTestSetup {
 public:
  // Built on the first call and destroyed at process exit, which is when the temporary directory
  // goes away.
  static OdbcTestSetup& Instance() {
    static OdbcTestSetup setup;
    return setup;
  }
  const std::filesystem::path& Directory() const { return dir_; }
  static constexpr const char* kSqliteDsn = "PdSqlite";
  static constexpr const char* kPostgresDsn = "PdPostgres";
  // Why PostgreSQL cannot run here; empty when it runs.
  const std::string& PostgresSkip() const { return pgSkip_; }
  // at() throws std::out_of_range when the state file held no such key, so ask only where
  // PostgreSQL runs.
  const std::string& PostgresUser() const { return pg_.at("user"); }
  const std::string& PostgresPassword() const { return pg_.at("password"); }

 private:
  OdbcTestSetup() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "pd_odbc_XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    // Must come before odbc.ini is written: pgSkip_ and pg_ decide whether the PostgreSQL section
    // exists and what it holds.
    ReadPostgresState();
    std::ofstream(dir_ / "odbcinst.ini") << "[SQLite3]\nDriver=" PD_SQLITE_ODBC_DRIVER "\n\n"
                                         << "[PostgreSQL Unicode]\nDriver=" PD_PSQL_ODBC_DRIVER "\n";
    std::ofstream ini(dir_ / "odbc.ini");
    ini << "[" << kSqliteDsn << "]\nDriver=SQLite3\nDatabase=" << (dir_ / "sqlite.db").string() << "\n\n";
    if (pgSkip_.empty())
      ini << "[" << kPostgresDsn << "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" << pg_["port"]
          << "\nDatabase=postgres\nUsername=" << pg_["user"] << "\nPassword=" << pg_["password"] << "\n";
    ini.close();
    // unixODBC looks for odbcinst.ini in the directory ODBCSYSINI names and reads the data sources
    // from the file ODBCINI names. The 1 replaces values inherited from the shell.
    setenv("ODBCSYSINI", dir_.c_str(), 1);
    setenv("ODBCINI", (dir_ / "odbc.ini").c_str(), 1);
  }
  ~OdbcTestSetup() {
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  void ReadPostgresState() {
    std::ifstream state(PD_PG_STATE);
    if (!state) {
      pgSkip_ = "the PostgreSQL fixture did not run (run the tests through ctest)";
      return;
    }
    std::string line;
    while (std::getline(state, line)) {
      if (line.rfind("skip: ", 0) == 0) pgSkip_ = line.substr(6);
      // Splits at the first equals sign only, so "password=a=b" stores "a=b" under "password".
      const auto eq = line.find('=');
      if (eq != std::string::npos) pg_[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (pgSkip_.empty() && !pg_.count("port")) pgSkip_ = "the PostgreSQL fixture left no port";
  }
  std::filesystem::path dir_;
  std::string pgSkip_;
  std::map<std::string, std::string> pg_;
};

enum class Backend { Desktop, SqliteOdbc, Postgres };

inline const char* BackendName(Backend b) {
  switch (b) {
    case Backend::Desktop:
      return "Desktop";
    case Backend::SqliteOdbc:
      return "SqliteOdbc";
    case Backend::Postgres:
      return "Postgres";
  }
  return "";
}

// googletest finds this by argument-dependent lookup and prints the name in place of a number.
inline void PrintTo(Backend b, std::ostream* os) { *os << BackendName(b); }

// One back end, opened for a test; tables made by the test carry its own prefix.
class TestDatabase {
 public:
  // Needs a running test, since the prefix comes from its name: "ReadsRows/2" becomes
  // "treadsrows2_".
  explicit TestDatabase(Backend backend) : backend_(backend) {
    OdbcTestSetup& setup = OdbcTestSetup::Instance();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->name());
    prefix_ = "t";
    for (char c : name)
      if (std::isalnum(static_cast<unsigned char>(c))) prefix_ += static_cast<char>(std::tolower(c));
    // Keeps the first and last 20 characters, so the parameter number at the end of a long name
    // survives.
    if (prefix_.size() > 40) prefix_ = prefix_.substr(0, 20) + prefix_.substr(prefix_.size() - 20);
    prefix_ += "_";
    if (backend == Backend::Desktop) {
      desktopDir_ = setup.Directory() / ("desktop_" + prefix_);
      std::filesystem::remove_all(desktopDir_);
      std::filesystem::create_directories(desktopDir_);
      db_ = std::make_unique<TVxDesktopDatabase>(desktopDir_.string(), 1);
      return;
    }
    // Desktop has returned by now and leaves connection_ null, so Connection() gives nullptr
    // there.
    connection_ = std::make_unique<TVxConnection>(DataSource());
    connection_->Open();
    db_ = std::make_unique<TVxOdbcDatabase>(*connection_);
  }
  ~TestDatabase() {
    // db_ was built on *connection_, so it has to go first.
    db_.reset();
    connection_.reset();
    if (!desktopDir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(desktopDir_, ignored);
    }
  }
  static std::string SkipReason(Backend backend) {
    if (backend == Backend::Postgres) return OdbcTestSetup::Instance().PostgresSkip();
    // Called for its side effect: the ini files and environment are ready even when nothing is
    // skipped.
    OdbcTestSetup::Instance();
    return {};
  }
  std::string DataSource() const {
    return backend_ == Backend::Postgres ? OdbcTestSetup::kPostgresDsn : OdbcTestSetup::kSqliteDsn;
  }
  Backend Kind() const { return backend_; }
  TVxTableDatabase& Db() { return *db_; }
  TVxConnection* Connection() { return connection_.get(); }
  std::string Table(const std::string& name) const { return prefix_ + name; }
  const std::filesystem::path& DesktopDirectory() const { return desktopDir_; }

 private:
  Backend backend_;
  std::string prefix_;
  std::filesystem::path desktopDir_;
  std::unique_ptr<TVxConnection> connection_;
  std::unique_ptr<TVxTableDatabase> db_;
};

// Runs the call and checks that it throws an EVxError whose message holds the text.
template <class F>
void ExpectErrorContains(F&& call, const std::string& text) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected one holding: " << text;
  } catch (const EVxError& e) {
    EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
  }
}

}  // namespace pd::testing

// GTEST_SKIP returns from the enclosing function, so use this directly in a test body or SetUp.
#define PD_SKIP_WITHOUT_BACKEND(backend)                                            \
  do {                                                                              \
    const std::string reason = ::pd::testing::TestDatabase::SkipReason(backend);    \
    if (!reason.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << reason; \
  } while (0)
