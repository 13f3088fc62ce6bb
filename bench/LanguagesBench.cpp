// OK of the Languages dialog on a million rows in six languages (one removed, one added,
// one moved) against a plain copy of the same table: every row list and its row
// information copied into a new table. Each run rebuilds a copy, as a rebuild spends the
// table it takes the row information from.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "editor/DictionaryGrid.h"
#include "editor/StringList.h"
#include "locales/LanguagesApply.h"

namespace {

using namespace pd;

constexpr int kRows = 1'000'000;
constexpr int kLanguages = 6;
const int kPrimaries[kLanguages] = {0, 9, 7, 12, 10, 16};

std::unique_ptr<TVxDictionaryGrid> MakeGrid() {
  std::mt19937 rng(42);
  static const char* const kWords[] = {"&Open", "Save", "file...", "project", "Close", "the", "new", "Print"};
  auto grid = std::make_unique<TVxDictionaryGrid>();
  TVxDictionaryGrid::TLanguageList languages;
  for (const int primary : kPrimaries) {
    TVxLanguage plain;
    plain.PrimaryLanguage = primary;
    plain.SubLanguage = 1;
    languages.push_back(std::make_unique<TVxEditLanguage>(plain));
  }
  auto table = std::make_unique<TTranslationTable>();
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_unique<TVxStringList>();
    // The row number at the end keeps the native texts distinct. Row 17 may be "Save project 17",
    // and its column 2 then reads "Save project 17 (2)".
    const std::string native = std::string(kWords[rng() % 8]) + " " + kWords[rng() % 8] + " " + std::to_string(i);
    for (int c = 0; c < kLanguages; ++c) row->Add(c == 0 ? native : native + " (" + std::to_string(c) + ")");
    // The remainder repeats each form name over 10,000 of the million rows.
    auto info = std::make_unique<TRowInfo>(TVxContext{"Form" + std::to_string(i % 100), "Label.Caption"});
    if (i % 7 == 0) info->SetComment("checked");
    info->AddLocation(1, "unit" + std::to_string(i % 100) + ".pas");
    row->SetRowInfo(std::move(info));
    table->AddAnsiRow(std::move(row));
  }
  table->SetContextFlags(3);
  // Sorted once here, before the grid takes the table; BM_LanguagesOk later hands this order to
  // each copy.
  table->Sort();
  grid->SetData(std::move(languages), std::move(table));
  return grid;
}

// French moved above German, Italian removed, Dutch added.
TLanguageEntries Selected(const TVxDictionaryGrid& grid) {
  TLanguageEntries selected;
  // The last argument is the column a language has now, and the position in the list is the new
  // one: 3 before 2 is the move, and the missing 5 is the removal. Dutch below passes no column,
  // as it has none yet.
  for (const int c : {0, 1, 3, 2, 4}) selected.emplace_back(grid.Languages(c).CloneEdit(), grid.Languages(c).Name, c);
  TVxLanguage dutch;
  dutch.PrimaryLanguage = 19;
  dutch.SubLanguage = 1;
  selected.emplace_back(std::make_unique<TVxEditLanguage>(dutch), "Dutch");
  return selected;
}

std::unique_ptr<TTranslationTable> PlainCopy(const TTranslationTable& table) {
  auto copy = std::make_unique<TTranslationTable>();
  // The locale and the context flags are carried over by hand, as the loop copies just the rows
  // and their information.
  copy->SetComparisonLocale(table.ComparisonLocale());
  copy->SetContextFlags(table.ContextFlags());
  for (int r = 0; r < table.RowCount(); ++r) {
    auto row = std::make_unique<TVxStringList>();
    row->Assign(table.AnsiRow(r));
    // Makes a new TRowInfo for the copy, so the source table keeps its own and can be copied again
    // on the next run.
    row->SetRowInfo(std::make_unique<TRowInfo>(table.RowInfo(r)));
    copy->AddAnsiRow(std::move(row));
  }
  return copy;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_LanguagesOk(benchmark::State& state) {
  auto grid = MakeGrid();
  const TLanguageEntries selected = Selected(*grid);
  // One plan, made before the clock starts, serves all runs; the time taken for OK is that of
  // RebuildTable alone.
  const TLanguagesPlan plan = PlanLanguages(selected, *grid);
  double ok = 0, copy = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto copied = PlainCopy(grid->Table());
    const auto t1 = std::chrono::steady_clock::now();
    // The copy was filled row by row and gets its order from the original here. This falls between
    // t1 and t2, so it counts for neither side.
    if (!copied->TakeOrderOf(grid->Table())) state.SkipWithError("the copy lost the order");
    const auto t2 = std::chrono::steady_clock::now();
    auto rebuilt = RebuildTable(*copied, plan);
    const auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(rebuilt->RowCount());
    // Checked after t3, so the test adds nothing to the measured time.
    if (!rebuilt->Sorted()) state.SkipWithError("the rebuilt table is not sorted");
    // Both times are overwritten on each run, so the printed ratio is that of the last run and not
    // a mean.
    copy = Seconds(t1 - t0);
    ok = Seconds(t3 - t2);
    state.SetIterationTime(ok);
  }
  state.counters["ratio"] = ok / copy;
  std::printf("Languages OK on %d rows x %d languages: %.3f s, a plain table copy %.3f s, ratio %.2f\n", kRows,
              kLanguages, ok, copy, ok / copy);
}

BENCHMARK(BM_LanguagesOk)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
