// The custom glossary: opening a 1,000,000-row GFM file of one language pair and marking a
// 200,000-row project against msgfmt compiling a PO file of the same pairs; and the glossary
// mode's Save and load of 100,000 rows on SQLite through ODBC and on a private PostgreSQL
// server, against sqlite3's .import and psql's \copy of the same rows, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchDataSources.h"
#include "BenchWords.h"
#include "editor/TranslationTable.h"
#include "glossary/CustomGlossary.h"
#include "locales/SystemLocaleTable.h"
#include "platform/CodePage.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGlossaryRows = 1000000;
constexpr int kProjectRows = 200000;
constexpr int kTableRows = 100000;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
std::string Quote(const std::string& path) { return "'" + path + "'"; }

// Goes through the shell, so the time includes starting the shell and the program. A command that
// fails throws, because its time would make a meaningless ratio.
double Run(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return Seconds(start);
}

// A quote or backslash inside the text gets a backslash before it: a"b becomes "a\"b". Line breaks
// aren't escaped, so the text must not contain one; the generated words don't.
std::string PoQuote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Everything is made in the folder of the base class, whose destructor stops the server and
// deletes the folder when the process ends.
struct Setup : pd::bench::TBenchDataSources {
  std::vector<std::string> natives;  // of the glossary
  std::vector<WideString> project;   // natives of the project, half of them in the glossary
  std::string gfm, po, csv;

  Setup() {
    std::string pattern = (fs::temp_directory_path() / "pd_bench_glossary_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string that outlives
    // the call.
    dir = mkdtemp(pattern.data());
    // The fixed seed gives the same texts in every run, which keeps runs comparable.
    std::mt19937 rng(26);
    gfm = (dir / "pdesk.gfm").string();
    po = (dir / "rows.po").string();
    csv = (dir / "rows.csv").string();
    TVxGlossaryFile f;
    f.BeginWrite(gfm, gfmLittleEndian, gfmCodePage, 64);
    f.AddLanguage(0, "    ");
    // 0x0407 is the Windows identifier of German (Germany). The native column was added before it,
    // and the rows below give their two texts in that order.
    f.AddLanguage(0x0407, "deDE");
    std::ofstream out(po);
    // The entry with the empty msgid is the PO header, which tells msgfmt the charset of the file.
    out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (int r = 0; r < kGlossaryRows; ++r) {
      // Two to five words and the row number. The number makes every native text different, which
      // msgfmt needs: it refuses a file that defines a msgid twice.
      std::string native = bench::Words(rng, 2 + static_cast<int>(rng() % 4)) + " " + std::to_string(r);
      const std::string german = "de: " + native;
      f.AddRow({platform::CodePage::Utf8ToWide(native), platform::CodePage::Utf8ToWide(german)});
      out << "msgid " << PoQuote(native) << "\nmsgstr " << PoQuote(german) << "\n\n";
      // The text is moved away here, so this must stay the last use of native in the loop.
      natives.push_back(std::move(native));
    }
    f.Commit();
    // Writes out the rest of the buffer, so that msgfmt finds a complete file.
    out.close();
    TSystemLocaleTable((dir / "pdesk.gfl").string()).CreateIfMissing();
    // Odd rows draw one of the glossary's native texts, possibly the same one more than once. Even
    // rows get three words between "&" and "...:", with no row number.
    for (int r = 0; r < kProjectRows; ++r)
      project.push_back(platform::CodePage::Utf8ToWide(
          r % 2 ? natives[static_cast<std::size_t>(rng() % kGlossaryRows)] : "&" + bench::Words(rng, 3) + "...:"));
    std::ofstream table(csv);
    table << "Native,German\n";
    // The texts are put between quotes without escaping, which holds because the generated words
    // contain no quote. These are rows 0 to 99,999 of the glossary, the same ones TableContent
    // puts into the grid.
    for (int r = 0; r < kTableRows; ++r) table << "\"" << natives[static_cast<std::size_t>(r)] << "\",\"de: " << natives[static_cast<std::size_t>(r)] << "\"\n";
    table.close();
    // Needs dir, and must come before the first ODBC connection, since it sets the environment
    // variables that name the data sources.
    StartDataSources();
  }
};

// The first call builds it all. main makes that call before the benchmarks run, so no measured
// time contains it.
Setup& S() {
  static Setup setup;
  return setup;
}

void BM_OpenGfmAndMarkProject(benchmark::State& state) {
  for (auto _ : state) {
    // The clock covers making the glossary object, opening its file and looking up all the
    // project's rows.
    const auto start = Clock::now();
    TCustomGlossary glossary(S().dir.string());
    glossary.OpenStorageStrict();
    int marked = 0;
    for (const auto& native : S().project) marked += glossary.ContainsNative(native);
    const double ours = Seconds(start);
    // The 100,000 rows taken from the glossary must at least be found; fewer would mean that the
    // lookup was measured without working.
    if (marked < kProjectRows / 2) throw std::runtime_error("rows not marked");
    const double msgfmt = Run("msgfmt -o " + Quote((S().dir / "rows.mo").string()) + " " + Quote(S().po));
    state.SetIterationTime(ours);
    state.counters["ours_ms"] = ours * 1000;
    state.counters["msgfmt_ms"] = msgfmt * 1000;
    state.counters["ratio"] = ours / msgfmt;
  }
}

// The first kTableRows rows of the glossary as the grid holds them in the glossary mode.
TDictionaryContent TableContent() {
  TCustomGlossary local(S().dir.string());
  local.OpenStorageStrict();
  TDictionaryContent all;
  // The full load is there for the languages. The rows are built from natives below, so that they
  // match the CSV file row by row.
  local.LoadIntoContent(all);
  TDictionaryContent content;
  content.Languages = all.Languages;
  content.Table->SetUnicode(true);
  for (int r = 0; r < kTableRows; ++r) {
    auto row = std::make_unique<TVxWideStringList>();
    row->Add(platform::CodePage::Utf8ToWide(S().natives[static_cast<std::size_t>(r)]));
    row->Add(platform::CodePage::Utf8ToWide("de: " + S().natives[static_cast<std::size_t>(r)]));
    content.Table->AddWideRow(std::move(row));
  }
  return content;
}

void Tables(benchmark::State& state, const std::string& dataSource, bool postgres) {
  if (postgres && !S().pgSkip.empty()) {
    state.SkipWithError(("PostgreSQL cannot run here: " + S().pgSkip).c_str());
    // After SkipWithError this loop ends at once without running its body.
    for (auto _ : state) {
    }
    return;
  }
  const TDictionaryContent content = TableContent();
  for (auto _ : state) {
    TCustomGlossary glossary(S().dir.string());
    TCustomGlossarySettings settings = glossary.Settings;
    settings.Type = gtOdbcTables;
    settings.Odbc.Database = dataSource;
    // Not timed, so the save measured next writes to a storage that is already set up.
    glossary.SaveAs(settings, content);  // makes the tables
    auto start = Clock::now();
    glossary.SaveFromContent(content);
    const double save = Seconds(start);
    // Loading reads the tables again: the storage is opened anew.
    glossary.CloseStorage();
    start = Clock::now();
    glossary.OpenStorageStrict();
    // Read from the same start as load below, so load_ms includes open_ms: 30 ms to open and 70 ms
    // to read show as 30 and 100.
    const double opened = Seconds(start);
    TDictionaryContent back;
    glossary.LoadIntoContent(back);
    const double load = Seconds(start);
    if (back.Table->RowCount() != kTableRows) throw std::runtime_error("rows lost");
    double in = 0, out = 0;
    if (!postgres) {
      const std::string db = (S().dir / "shell.sqlite").string();
      // Without the table, .import creates it and takes the column names from the first line of
      // the CSV file. In an old file the rows would be added to the earlier ones.
      fs::remove(db);
      in = Run("sqlite3 " + Quote(db) + " '.mode csv' '.import " + S().csv + " rows'");
      out = Run("sqlite3 " + Quote(db) + " '.mode csv' '.once " + (S().dir / "out.csv").string() +
                "' 'SELECT * FROM rows' ");
    } else {
      const auto& pg = S().pg;
      // ON_ERROR_STOP makes psql exit with an error status when a statement fails, which Run turns
      // into an exception. -X ignores the user's start-up file, and the PGOPTIONS setting silences
      // notices such as the one for dropping a table that doesn't exist.
      const std::string psql = "PGOPTIONS='-c client_min_messages=warning' PGPASSWORD=" + pg.at("password") +
                               " psql -q -X -h 127.0.0.1 -p " + pg.at("port") + " -U " + pg.at("user") +
                               " -d postgres -v ON_ERROR_STOP=1 ";
      // Making and dropping the table go through Run for its error check; their times are left out
      // of the comparison.
      Run(psql + "-c 'DROP TABLE IF EXISTS shell_rows' -c 'CREATE TABLE shell_rows (native VARCHAR(128), german VARCHAR(128))'");
      in = Run(psql + "-c \"\\copy shell_rows FROM '" + S().csv + "' CSV HEADER\"");
      out = Run(psql + "-c \"\\copy shell_rows TO '" + (S().dir / "out.csv").string() + "' CSV\"");
      Run(psql + "-c 'DROP TABLE shell_rows'");
    }
    state.SetIterationTime(save + load);
    state.counters["save_ms"] = save * 1000;
    state.counters["load_ms"] = load * 1000;
    state.counters["open_ms"] = opened * 1000;
    state.counters["shell_in_ms"] = in * 1000;
    state.counters["shell_out_ms"] = out * 1000;
    // Below 1 the glossary was faster than the shell.
    state.counters["save_ratio"] = save / in;
    state.counters["load_ratio"] = load / out;
  }
}

void BM_SqliteSaveAndLoad(benchmark::State& state) { Tables(state, "BenchSqlite", false); }
void BM_PostgresSaveAndLoad(benchmark::State& state) { Tables(state, "BenchPostgres", true); }

BENCHMARK(BM_OpenGfmAndMarkProject)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSaveAndLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostgresSaveAndLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Checked before the setup, so a mistyped option ends the program before a million rows are
  // generated.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  S();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
