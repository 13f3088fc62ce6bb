#pragma once
// The data sources of the database benchmarks: an SQLite file and, when it can run here, a
// private PostgreSQL server, as the ODBC data sources "BenchSqlite" and "BenchPostgres" of a
// folder of their own. The benchmark's target defines PD_SQLITE_ODBC_DRIVER,
// PD_PSQL_ODBC_DRIVER and PD_PG_FIXTURE.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace pd::bench {

struct TBenchDataSources {
  std::filesystem::path dir;              // removed at the end, after the server stopped
  std::map<std::string, std::string> pg;  // port, user, password; empty when skipped
  std::string pgSkip;                     // why PostgreSQL cannot run here
  std::string state;

  static std::string Quote(const std::string& path) { return "'" + path + "'"; }

  // The driver list, the server, the data sources, and the environment that points at them.
  void StartDataSources() {
    std::ofstream(dir / "odbcinst.ini") << "[SQLite3]\nDriver=" PD_SQLITE_ODBC_DRIVER
                                           "\n\n[PostgreSQL Unicode]\nDriver=" PD_PSQL_ODBC_DRIVER "\n";
    StartPostgres();
    std::ofstream ini(dir / "odbc.ini");
    ini << "[BenchSqlite]\nDriver=SQLite3\nDatabase=" << (dir / "odbc.sqlite").string() << "\nSync=OFF\n\n";
    if (pgSkip.empty())
      ini << "[BenchPostgres]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" << pg["port"]
          << "\nDatabase=postgres\nUsername=" << pg["user"] << "\nPassword=" << pg["password"] << "\n";
    ini.close();
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
  }

  ~TBenchDataSources() {
    if (!state.empty()) std::system(("'" PD_PG_FIXTURE "' stop " + Quote(state)).c_str());
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

 private:
  void StartPostgres() {
    state = (dir / "postgres.state").string();
    if (std::system(("'" PD_PG_FIXTURE "' start " + Quote(state) + " >/dev/null").c_str()) != 0) {
      pgSkip = "PostgreSQL did not start";
      return;
    }
    std::ifstream in(state);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("skip: ", 0) == 0) pgSkip = line.substr(6);
      const auto eq = line.find('=');
      if (eq != std::string::npos) pg[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
};

}  // namespace pd::bench
