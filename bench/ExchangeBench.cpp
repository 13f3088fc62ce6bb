// 200,000 rows exported as PO and imported back into the dictionary, each against
// gettext's msgcat reading and writing that same file in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "editor/DictionaryGrid.h"
#include "editor/WideStringList.h"
#include "exchange/ExportDictionary.h"
#include "exchange/ImportMerge.h"
#include "exchange/ImportSource.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Even, so exactly half of the rows (100,000) carry Spanish text, which is the count the import is
// checked against.
constexpr int kRows = 200000;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Wall-clock seconds of the whole shell command, including the start of the shell. A non-zero
// status is reported on stderr and the elapsed time is still returned.
double Run(const std::string& command) {
  const auto t0 = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return Seconds(Clock::now() - t0);
}

TVxLanguage Lang(int primary) {
  TVxLanguage l;
  // The primary language is set first because FillDefaults runs on the object as it then stands.
  l.PrimaryLanguage = primary;
  l.FillDefaults();
  return l;
}

// Native, German, Spanish; Spanish translated in every second row.
void Fill(TVxDictionaryGrid& grid, bool spanish) {
  TVxDictionaryGrid::TLanguageList languages;
  // The order fixes the column numbers: 0 native, 1 German, 2 Spanish. Fill's rows and the
  // export's {2} both rely on it.
  for (int p : {0, 7, 10}) languages.push_back(std::make_unique<TVxEditLanguage>(Lang(p)));
  auto table = std::make_unique<TTranslationTable>();
  table->SetUnicode(true);
  table->SetContextFlags(1);
  for (int i = 0; i < kRows; ++i) {
    const std::u16string n = u"Message number " + std::u16string(std::to_string(i).begin(), std::to_string(i).end());
    auto row = std::make_unique<TVxWideStringList>();
    row->Add(n + u" with a few more words");
    row->Add(u"Meldung " + n);
    // An odd row, or a row filled with spanish false, still gets an empty cell, so each row has
    // three strings to match the three languages.
    row->Add(spanish && i % 2 == 0 ? u"Mensaje " + n : u"");
    // Every tenth row has a form name as context: row 10 gets "Form3" (10 % 7), row 11 gets none.
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{i % 10 == 0 ? "Form" + std::to_string(i % 7) : "", ""}));
    table->AddWideRow(std::move(row));
  }
  grid.SetData(std::move(languages), std::move(table));
  grid.Sort();
}

void BM_PoExportAndImportAgainstMsgcat(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "pd-exchange-bench";
  fs::create_directories(dir);
  const std::string po = (dir / "es.po").string();
  TVxDictionaryGrid source, target;
  Fill(source, true);
  double exportTime = 0, importTime = 0, msgcat = 0;
  for (auto _ : state) {
    std::vector<TVxLanguage> languages;
    for (int c = 0; c < source.LanguageCount(); ++c) languages.push_back(source.Languages(c));
    auto t0 = Clock::now();
    exchange::ExportToFile(languages, source.Table(), {2}, po);
    exportTime = Seconds(Clock::now() - t0);
    // The quotes keep a temporary path with spaces as one shell word.
    msgcat = Run("msgcat -o '" + (dir / "msgcat.po").string() + "' '" + po + "'");
    // Refilled outside both timed spans, so each iteration merges into empty Spanish cells and not
    // into the result of the previous one.
    Fill(target, false);
    t0 = Clock::now();
    exchange::TImportSource s;
    s.Kind = exchange::ikFirstFormat;
    s.FileName = po;
    exchange::TExchangeReport report;
    TDictionaryContent content = exchange::ReadImportSource(s, report);
    exchange::TImportOptions o;
    // One flag per language found in the file, so this has to follow the read.
    o.Selected.assign(content.Languages.size(), true);
    o.MatchPrimary = true;
    TConsoleUserInterface ui;
    const exchange::TImportResult r = exchange::MergeDictionary(target, content.Languages, *content.Table, o, ui);
    importTime = Seconds(Clock::now() - t0);
    if (r.Filled != kRows / 2) state.SkipWithError("the import did not fill every second row");
    // Manual time leaves out msgcat and the filling of the target. The counters after the loop
    // hold the last iteration's figures.
    state.SetIterationTime(exportTime + importTime);
  }
  state.counters["export_vs_msgcat"] = exportTime / msgcat;
  state.counters["import_vs_msgcat"] = importTime / msgcat;
  state.counters["msgcat_s"] = msgcat;
  fs::remove_all(dir);
}

BENCHMARK(BM_PoExportAndImportAgainstMsgcat)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pd

BENCHMARK_MAIN();
