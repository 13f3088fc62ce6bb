// The pending rows of an update merged into a sorted million-row table, 50 at a time, as
// AddPendingRow does it, against the same batch appended and the table sorted anew.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "editor/DictionaryGrid.h"

namespace {

using namespace pd;

constexpr int kRows = 1'000'000;
constexpr int kLanguages = 8;
constexpr int kBatches = 20;
// Fewer than kBatches because each of these batches costs a full sort of the table.
constexpr int kBaselineBatches = 3;

std::string Word(std::mt19937& rng) {
  static const char* const kWords[] = {"Open",  "Save",   "file",     "project", "Close",  "the",     "new",
                                       "Print", "window", "language", "column",  "Delete", "selected", "row"};
  // The 14 must match the length of kWords. The result has two to five words and a number below
  // 100,000, so equal texts are possible.
  std::string text = kWords[rng() % 14];
  const int n = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < n; ++i) text += std::string(" ") + kWords[rng() % 14];
  return text + " " + std::to_string(rng() % 100000);
}

std::unique_ptr<TVxDictionaryGrid> MakeGrid(std::mt19937& rng) {
  auto grid = std::make_unique<TVxDictionaryGrid>();
  TVxDictionaryGrid::TLanguageList languages;
  for (int c = 0; c < kLanguages; ++c) {
    auto language = std::make_unique<TVxEditLanguage>();
    language->CodePage = 1252;
    languages.push_back(std::move(language));
  }
  auto table = std::make_unique<TTranslationTable>();
  table->SetContextFlags(cfContext1);
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_unique<TVxStringList>();
    const std::string native = Word(rng);
    for (int c = 0; c < kLanguages; ++c) row->Add(c == 0 ? native : native + " (" + std::to_string(c) + ")");
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{"TForm" + std::to_string(i / 200), ""}));
    table->AddAnsiRow(std::move(row));
  }
  // The table is filled on its own, handed over whole and sorted once, so that the merges start
  // from sorted rows.
  grid->SetData(std::move(languages), std::move(table));
  grid->Sort();
  return grid;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_MergePendingRows(benchmark::State& state) {
  std::mt19937 rng(5150);
  auto grid = MakeGrid(rng);
  double merge = 0, full = 0;
  for (auto _ : state) {
    const TLocation location{lkSource, "unit.pas", "1", "", ""};
    const auto t0 = std::chrono::steady_clock::now();
    // The last AddPendingRow of a batch is expected to trigger the merge, and the check below
    // reports an error if rows are still pending or the table isn't sorted. The time includes
    // making up the words.
    for (int b = 0; b < kBatches; ++b)
      for (int i = 0; i < TVxDictionaryGrid::PendingBatch; ++i)
        grid->AddPendingRow(Word(rng), "TFormNew", "", location);
    const auto t1 = std::chrono::steady_clock::now();
    merge = Seconds(t1 - t0) / kBatches;
    if (!grid->Table().Sorted() || grid->PendingTable().RowCount() != 0) state.SkipWithError("not merged");

    // The baseline: the batch appended, and a change of a key, so the table sorts in full.
    TTranslationTable& table = grid->Table();
    const auto t2 = std::chrono::steady_clock::now();
    for (int b = 0; b < kBaselineBatches; ++b) {
      for (int i = 0; i < TVxDictionaryGrid::PendingBatch; ++i) grid->AppendRow(Word(rng), "TFormNew");
      // Writes the cell's own text back: the write itself is what counts, the contents stay the
      // same.
      table.SetAnsiCell(0, 0, table.AnsiCell(0, 0));
      table.Sort();
    }
    const auto t3 = std::chrono::steady_clock::now();
    full = Seconds(t3 - t2) / kBaselineBatches;
    // Just the merge time goes to the library, in seconds; the full sort shows up in the counters.
    state.SetIterationTime(merge);
  }
  state.counters["merge_s"] = merge;
  state.counters["full_sort_s"] = full;
  // Both are seconds per batch, so 0.02 against 2 gives 0.01, and below 1 the merge is the cheaper
  // way.
  state.counters["ratio"] = merge / full;
  std::printf("merge of 50 pending rows into %d rows: %.4f s, full sort %.3f s, ratio %.4f\n", kRows, merge, full,
              merge / full);
}

BENCHMARK(BM_MergePendingRows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
