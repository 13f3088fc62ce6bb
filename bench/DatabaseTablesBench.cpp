// Saving and loading a dictionary of 65,535 rows in 8 languages as database tables: on
// the desktop tables, through the SQLite ODBC driver and through psqlODBC on a private
// PostgreSQL server, against the shells of the same engines moving the same rows in the
// same run: sqlite3's .import and a CSV export, and psql's \copy in and out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchDataSources.h"
#include "BenchWords.h"
#include "storage/Connection.h"
#include "storage/DesktopDatabase.h"
#include "storage/DictionaryTables.h"
#include "storage/OdbcDatabase.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 65535;
constexpr int kLanguages = 8;
const char* const kNames[kLanguages] = {"English", "German", "French", "Spanish",
                                        "Italian", "Dutch",  "Swedish", "Polish"};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The time includes starting the shell and the program it calls. A non-zero status throws, so a
// failed command can't supply a time for the ratios.
double Run(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return Seconds(start);
}

// Holds the same rows twice, in memory for the table code and as a CSV file for the shells. The
// base class removes the folder at the end, after stopping the server.
struct Setup : pd::bench::TBenchDataSources {
  TVxDictionaryTableData data;
  std::string csv;

  Setup() {
    std::string pattern = (fs::temp_directory_path() / "pd_bench_db_XXXXXX").string();
    // The six X characters are overwritten in place with a unique ending, hence the writable
    // string.
    dir = mkdtemp(pattern.data());
    std::mt19937 rng(20);
    for (int i = 0; i < kLanguages; ++i) {
      TVxLanguage l;
      l.Name = kNames[i];
      l.NativeName = kNames[i];
      l.PrimaryLanguage = i + 7;
      l.SubLanguage = 1;
      l.CodePage = 1252;
      data.Languages.push_back(l);
    }
    csv = (dir / "rows.csv").string();
    std::ofstream out(csv);
    // The header line names the columns; sqlite3 makes its table from it, and psql skips it
    // through the HEADER option.
    for (int i = 0; i < kLanguages; ++i) out << (i ? "," : "") << kNames[i];
    out << "\n";
    for (int r = 0; r < kRows; ++r) {
      TVxDictionaryTableData::TRow row;
      // Three to eight words and the row number, which makes each native text unique.
      const std::string native = bench::Words(rng, 3 + static_cast<int>(rng() % 6)) + " " + std::to_string(r);
      row.Texts.push_back(native);
      // The other languages repeat the native text after two letters of their name, so French gets
      // "Fr: " and the same words. All the columns therefore have similar lengths.
      for (int i = 1; i < kLanguages; ++i) row.Texts.push_back(std::string(kNames[i]).substr(0, 2) + ": " + native);
      // Must run before the row is moved into data below, which leaves its texts empty. The quotes
      // need no escaping because the words contain none.
      for (int i = 0; i < kLanguages; ++i) out << (i ? "," : "") << "\"" << row.Texts[i] << "\"";
      out << "\n";
      data.Rows.push_back(std::move(row));
    }
    out.close();
    // Called last, when the folder exists. It also sets the ODBC environment, which must be in
    // place before a connection is opened.
    StartDataSources();
  }
};

Setup& S() {
  static Setup setup;
  return setup;
}

const TVxTableNames kNamesOf{"bench_languages", "bench_translations", ""};

struct Times {
  double save = 0, load = 0;
};

// Takes the common base class, so all three benchmarks time the same save and load. The database
// is opened by the caller and that isn't counted.
Times Measure(TVxTableDatabase& db) {
  Times t;
  auto start = Clock::now();
  SaveDictionaryTables(db, kNamesOf, S().data);
  t.save = Seconds(start);
  TVxDictionaryTableData back;
  start = Clock::now();
  LoadDictionaryTables(db, kNamesOf, back);
  t.load = Seconds(start);
  // Compares the number of rows and not their texts. It comes after the clock was read, so it adds
  // nothing to the load time.
  if (back.Rows.size() != S().data.Rows.size()) throw std::runtime_error("rows lost");
  return t;
}

// sqlite3's own import of the CSV file and export of the table to CSV.
Times SqliteShell() {
  const std::string db = (S().dir / "shell.sqlite").string();
  // An existing table would make .import append to it and treat the header line as a row, so the
  // file is removed first.
  fs::remove(db);
  Times t;
  t.save = Run("sqlite3 " + Quote(db) + " '.mode csv' '.import " + S().csv + " rows'");
  t.load = Run("sqlite3 " + Quote(db) + " '.mode csv' '.once " + (S().dir / "out.csv").string() +
               "' 'SELECT * FROM rows' ");
  return t;
}

Times PsqlShell() {
  const auto& pg = S().pg;
  // ON_ERROR_STOP gives psql a failing exit status on an SQL error, and Run then throws. -X keeps
  // the user's own psql settings out of the measurement.
  const std::string psql = "PGOPTIONS='-c client_min_messages=warning' PGPASSWORD=" + pg.at("password") + " psql -q -X -h 127.0.0.1 -p " + pg.at("port") +
                           " -U " + pg.at("user") + " -d postgres -v ON_ERROR_STOP=1 ";
  std::string columns;
  // Builds "English VARCHAR(200), German VARCHAR(200), ...". The longest word has 10 letters, so
  // eight words with seven spaces take 87 characters, a space and a five-digit number make 93, and
  // the language prefix brings it to 97, well below 200.
  for (int i = 0; i < kLanguages; ++i) columns += std::string(i ? ", " : "") + kNames[i] + " VARCHAR(200)";
  // Creating the table here and dropping it at the end stay outside the two times, which cover the
  // copying alone.
  Run(psql + "-c 'DROP TABLE IF EXISTS shell_rows' -c 'CREATE TABLE shell_rows (" + columns + ")'");
  Times t;
  t.save = Run(psql + "-c \"\\copy shell_rows FROM '" + S().csv + "' CSV HEADER\"");
  t.load = Run(psql + "-c \"\\copy shell_rows TO '" + (S().dir / "out.csv").string() + "' CSV\"");
  Run(psql + "-c 'DROP TABLE shell_rows'");
  return t;
}

// The reported iteration time is that of the table code; the shell's times appear in the counters.
// A ratio below 1 means the table code was faster.
void Report(benchmark::State& state, const Times& ours, const Times& shell) {
  state.SetIterationTime(ours.save + ours.load);
  state.counters["save_ms"] = ours.save * 1000;
  state.counters["load_ms"] = ours.load * 1000;
  state.counters["shell_in_ms"] = shell.save * 1000;
  state.counters["shell_out_ms"] = shell.load * 1000;
  state.counters["save_ratio"] = ours.save / shell.save;
  state.counters["load_ratio"] = ours.load / shell.load;
}

void BM_DesktopTables(benchmark::State& state) {
  for (auto _ : state) {
    fs::create_directories(S().dir / "desktop");
    TVxDesktopDatabase db((S().dir / "desktop").string(), 1);
    const Times ours = Measure(db);
    // The shell runs straight after the measured code in the same iteration, so both meet a
    // similar load on the machine.
    Report(state, ours, SqliteShell());
  }
}

void BM_SqliteOdbc(benchmark::State& state) {
  for (auto _ : state) {
    // The name is a section of the odbc.ini written during the setup. The driver manager finds
    // that file through the environment, so S() must have run by now, as main ensures.
    TVxConnection connection("BenchSqlite");
    connection.Open();
    // Declared after the connection it is built on, and so destroyed before it.
    TVxOdbcDatabase db(connection);
    const Times ours = Measure(db);
    Report(state, ours, SqliteShell());
  }
}

void BM_PostgresOdbc(benchmark::State& state) {
  if (!S().pgSkip.empty()) {
    state.SkipWithError(("PostgreSQL cannot run here: " + S().pgSkip).c_str());
    // The body stays empty because the loop ends immediately once the benchmark has been skipped.
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    TVxConnection connection("BenchPostgres");
    connection.Open();
    TVxOdbcDatabase db(connection);
    const Times ours = Measure(db);
    Report(state, ours, PsqlShell());
  }
}

BENCHMARK(BM_DesktopTables)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOdbc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostgresOdbc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Builds the rows and starts the server before the first benchmark, so that the first one isn't
  // slowed by it.
  S();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
