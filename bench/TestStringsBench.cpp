// Fill and Remove of test strings over a million rows, one generator at a time, against a
// plain copy of the same native texts into the same cells and a plain comparison pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "BenchWords.h"
#include "editor/DictionaryGrid.h"
#include "editor/TestStrings.h"
#include "model/Test.h"

namespace {

using namespace pd;

// Run also expects exactly this count in Cells[1] after a fill and after a removal, so a row that
// could not be filled would fail the benchmark.
constexpr int kRows = 1'000'000;

// A native column and one translation column of the generator's code page, all empty.
std::unique_ptr<TVxDictionaryGrid> MakeGrid(int codePage) {
  // The fixed seed gives each grid the same random sequence, so the generators work on the same
  // native texts and their ratios can be compared.
  std::mt19937 rng(7);
  auto grid = std::make_unique<TVxDictionaryGrid>();
  TVxDictionaryGrid::TLanguageList languages;
  for (int c = 0; c < 2; ++c) {
    auto language = std::make_unique<TVxEditLanguage>();
    language->CodePage = c == 0 ? 1252 : codePage;
    language->PrimaryLanguage = c == 0 ? 0 : 7;
    languages.push_back(std::move(language));
  }
  auto table = std::make_unique<TTranslationTable>();
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_unique<TVxStringList>();
    // One to five words, then the row number, which keeps the native texts distinct. Rows 0, 10,
    // 20 and so on also get an ampersand and two placeholders, so row 10 ends in "10 %d of %s".
    std::string native = bench::Words(rng, 1 + static_cast<int>(rng() % 5)) + " " + std::to_string(i);
    if (i % 10 == 0) native = "&" + native + " %d of %s";
    row->Add(native);
    row->Add(std::string());
    row->SetRowInfo(std::make_unique<TRowInfo>());
    table->AddAnsiRow(std::move(row));
  }
  grid->SetData(std::move(languages), std::move(table));
  return grid;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Empties only the translation column. CopyNatives skips cells that hold text, so without this the
// second iteration would copy nothing and its ratio would be meaningless.
void ClearColumn(TVxDictionaryGrid& grid) {
  TTranslationTable& t = grid.Table();
  for (int r = 0; r < t.RowCount(); ++r) t.AnsiRow(r).Put(1, AnsiString());
}

// The least a fill does: every empty cell of a row that may be translated gets a text.
void CopyNatives(TVxDictionaryGrid& grid) {
  TTranslationTable& t = grid.Table();
  for (int r = 0; r < t.RowCount(); ++r) {
    if (t.RowInfo(r).Flags() & rfDoNotTranslate) continue;
    const TVxStringList& row = t.AnsiRow(r);
    if (!row.Strings(1).empty()) continue;
    t.AnsiRow(r).Put(1, AnsiString(row.Strings(0)));
  }
}

// The least a removal does: every cell compared with a text of the row.
std::size_t CompareCells(const TVxDictionaryGrid& grid) {
  const TTranslationTable& t = grid.Table();
  std::size_t equal = 0;
  for (int r = 0; r < t.RowCount(); ++r) {
    const TVxStringList& row = t.AnsiRow(r);
    // Run calls this right after CopyNatives, when the two texts of a copied row are equal, so no
    // comparison can stop early at a differing character.
    if (!row.Strings(1).empty() && row.Strings(1) == row.Strings(0)) ++equal;
  }
  return equal;
}

// Each iteration measures the plain copy and comparison first, then clears the column and measures
// the real fill and removal on the same grid. The four times are overwritten, not summed, so the
// counters and the printed line show the last iteration.
void Run(benchmark::State& state, const char* name, const TVxTest& test) {
  // A test that reports code page 0 gets a 1252 column.
  auto grid = MakeGrid(test.CodePage() ? test.CodePage() : 1252);
  double fill = 0, copy = 0, remove = 0, compare = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ClearColumn(*grid);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    CopyNatives(*grid);
    auto t1 = std::chrono::steady_clock::now();
    copy = Seconds(t1 - t0);
    // The count is not used otherwise; DoNotOptimize keeps the compiler from dropping the
    // comparison.
    benchmark::DoNotOptimize(CompareCells(*grid));
    compare = Seconds(std::chrono::steady_clock::now() - t1);

    state.PauseTiming();
    ClearColumn(*grid);
    // FillTestStrings receives only the grid and the column number, so the generator has to be set
    // on the column's language before the call.
    grid->Languages(1).FillTest = test;
    state.ResumeTiming();
    t0 = std::chrono::steady_clock::now();
    const TTestStringsCount filled = FillTestStrings(*grid, 1);
    t1 = std::chrono::steady_clock::now();
    const TTestStringsCount removed = RemoveTestStrings(*grid, 1);
    const auto t2 = std::chrono::steady_clock::now();
    // SkipWithError marks the run as failed but does not leave the loop body, so the lines below
    // still run.
    if (filled.Cells[1] != kRows || removed.Cells[1] != kRows) state.SkipWithError("not every cell was filled");
    fill = Seconds(t1 - t0);
    remove = Seconds(t2 - t1);
    state.SetIterationTime(fill + remove);
  }
  // A fill of 0.6 s against a copy of 0.2 s gives 3.00.
  state.counters["fill_ratio"] = fill / copy;
  state.counters["remove_ratio"] = remove / compare;
  std::printf("%-28s fill %.3f s, plain copy %.3f s, ratio %.2f; remove %.3f s, plain comparison %.3f s, ratio %.2f\n",
              name, fill, copy, fill / copy, remove, compare, remove / compare);
}

void BM_Cover(benchmark::State& state) { Run(state, "Cover", TVxCoverTest(u'.')); }
void BM_Minimum(benchmark::State& state) { Run(state, "Minimum", TVxMinimumTest()); }
void BM_Singlebyte(benchmark::State& state) {
  Run(state, "Single byte, every option",
      TVxSinglebyteTest(1252, vxsoExpand | vxsoBraces | vxsoAlternateCase | vxsoUpperCase | vxsoDiacritics));
}
void BM_Multibyte(benchmark::State& state) { Run(state, "Multi byte 932", TVxMultibyteTest(932)); }
void BM_Bidirectional(benchmark::State& state) { Run(state, "Bidirectional 1255", TVxBidirectionalTest(1255)); }

// The fixed iteration count stops the library from calling Run repeatedly to find one, which would
// build the million rows again each time. With manual time only the fill and removal passed to
// SetIterationTime are reported.
BENCHMARK(BM_Cover)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Minimum)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Singlebyte)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multibyte)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bidirectional)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
