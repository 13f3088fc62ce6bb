// The project check over a million rows in four languages, every tenth row a message
// string with format specifiers, against reading every cell it looks at; and copying a
// block of 10,000 rows to the clipboard's two forms against reading the same cells.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "editor/DictionaryGrid.h"
#include "editor/EditCommands.h"
#include "platform/IClipboard.h"

namespace {

using namespace pd;

constexpr int kRows = 1'000'000;
constexpr int kLanguages = 4;
constexpr int kBlockRows = 10'000;

// Notes the sizes and drops the data, so the copy benchmark measures the making of the two forms
// without the cost of a system clipboard.
struct NullClipboard : IClipboard {
  std::size_t bytes = 0;
  void SetContent(const std::optional<std::string>& block, const WideString& text) override {
    // The sum mixes units: bytes of the block, if there is one, and characters of the wide text.
    bytes = (block ? block->size() : 0) + text.size();
  }
  std::optional<std::string> Block() const override { return std::nullopt; }
  std::optional<WideString> Text() const override { return std::nullopt; }
  bool HasText() const override { return false; }
};

std::unique_ptr<TVxDictionaryGrid> MakeGrid() {
  // The fixed seed makes the same grid for both benchmarks and in every run.
  std::mt19937 rng(42);
  static const char* const kWords[] = {"&Open", "Save", "file...", "project", "Close", "the", "new", "Print"};
  auto grid = std::make_unique<TVxDictionaryGrid>();
  TVxDictionaryGrid::TLanguageList languages;
  for (int c = 0; c < kLanguages; ++c) {
    auto language = std::make_unique<TVxEditLanguage>();
    language->CodePage = 1252;
    language->Name = "Language " + std::to_string(c);
    languages.push_back(std::move(language));
  }
  auto table = std::make_unique<TTranslationTable>();
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_unique<TVxStringList>();
    std::string native = std::string(kWords[rng() % 8]) + " " + kWords[rng() % 8] + " " + std::to_string(i);
    // True for rows 0, 10, 20 and so on, which makes 100,000 of the million.
    const bool message = i % 10 == 0;
    if (message) native += " %d of %s";
    // The translations repeat the native text with the column number, so row 10 in column 2 ends
    // in "10 %d of %s (2)". The format specifiers thus agree in all four languages, and the check
    // has to go through the whole grid without a mismatch to report.
    for (int c = 0; c < kLanguages; ++c) row->Add(c == 0 ? native : native + " (" + std::to_string(c) + ")");
    auto info = std::make_unique<TRowInfo>();
    if (message) info->SetFlag(rfMessageString, true);
    row->SetRowInfo(std::move(info));
    table->AddAnsiRow(std::move(row));
  }
  // The grid takes over the languages and the table; both pointers are empty afterwards.
  grid->SetData(std::move(languages), std::move(table));
  grid->SetCurrentCell(1, 0);
  return grid;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What any check must do at least: every translation cell and its native text as UTF-16.
std::size_t ReadCells(const TVxDictionaryGrid& grid, int rows) {
  // The lengths are summed and returned so that the caller can pass the result to DoNotOptimize;
  // otherwise the compiler could drop the reading.
  std::size_t n = 0;
  for (int r = 0; r < rows; ++r) {
    n += grid.GetCellWide(0, r).size();
    for (int c = 1; c < grid.LanguageCount(); ++c) n += grid.GetCellWide(c, r).size();
  }
  return n;
}

void BM_Check(benchmark::State& state) {
  auto grid = MakeGrid();
  TEditCommandState commandState;
  TEditCommands commands(*grid, commandState);
  commands.ApplicationType = 1;
  double check = 0, read = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // A failed check is reported as an error, since the benchmark is meant to time a run over rows
    // that pass.
    if (!commands.Check()) state.SkipWithError("a cell failed");
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadCells(*grid, kRows));
    const auto t2 = std::chrono::steady_clock::now();
    // Overwritten in each iteration, so the ratio and the printed line describe the last one,
    // while the benchmark's own time is the mean over the iterations.
    check = Seconds(t1 - t0);
    read = Seconds(t2 - t1);
    state.SetIterationTime(check);
  }
  state.counters["ratio"] = check / read;
  std::printf("check of %d rows x %d languages: %.3f s, reading the cells %.3f s, ratio %.2f\n", kRows, kLanguages,
              check, read, check / read);
}

void BM_CopyBlock(benchmark::State& state) {
  auto grid = MakeGrid();
  TEditCommandState commandState;
  TEditCommands commands(*grid, commandState);
  NullClipboard clipboard;
  grid->SetCurrentCell(0, 0);
  // Extends the selection from the cell set above, column 0 of row 0, to column 3 of row 9,999:
  // 40,000 cells, the same ones ReadCells visits for kBlockRows rows.
  grid->ExtendSelection(kLanguages - 1, kBlockRows - 1);
  double copy = 0, read = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    commands.Copy(clipboard);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadCells(*grid, kBlockRows));
    const auto t2 = std::chrono::steady_clock::now();
    copy = Seconds(t1 - t0);
    read = Seconds(t2 - t1);
    state.SetIterationTime(copy);
  }
  state.counters["ratio"] = copy / read;
  std::printf("copy of %d rows x %d languages: %.4f s, reading the cells %.4f s, ratio %.2f\n", kBlockRows,
              kLanguages, copy, read, copy / read);
}

// The counts are fixed because both functions keep the pair of times of one iteration. Building
// the grid lies before their loops and isn't part of the manual time.
BENCHMARK(BM_Check)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBlock)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
