// Memory of a loaded dictionary table of a million rows in eight languages, against the
// bytes of the strings it holds (cell texts and context parts): the heap in use before and
// after the load, as the allocator reports it (headers and rounding included), and after
// the first sort with its look-up. Both row kinds, 8-bit and UTF-16.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/TranslationTable.h"
#include "platform/CodePage.h"

namespace {

using namespace pd;
namespace cp = platform::CodePage;

constexpr int kRows = 1'000'000;
constexpr int kLanguages = 8;
// A million rows at 200 a form makes 5,000 forms.
constexpr int kRowsPerForm = 200;

const char* const kCommon[] = {"OK", "Cancel", "&Help", "&Close", "&Yes", "&No", "Apply", "&Browse...",
                               "&Next >", "< &Back", "Finish", "&Add...", "&Remove", "Properties",
                               "Options...", "&File", "&Edit", "&View", "&Tools", "E&xit", "About..."};
const char* const kVerbs[] = {"Open",   "Save",   "Close",  "Print",  "Delete", "Copy",   "Paste", "Find",
                              "Replace", "Insert", "Remove", "Rename", "Export", "Import", "Update", "Refresh",
                              "Select", "Show",   "Hide",   "Sort",   "Filter", "Add",    "Edit",  "Apply"};
const char* const kNouns[] = {"file",   "project", "dictionary", "language", "column",  "row",      "translation",
                              "glossary", "page",  "image",      "comment",  "setting", "option",   "table",
                              "record", "field",   "folder",     "window",   "toolbar", "report",   "template"};
const char* const kAdjectives[] = {"selected", "current", "next", "previous", "first", "last", "new", "default"};
const char* const kComponents[] = {"Button", "Label", "Edit", "Menu", "Check", "Radio", "Group", "Action"};
const char* const kProperties[] = {"Caption", "Hint", "Text", "Items.Strings"};

template <std::size_t N>
std::string Pick(std::mt19937& rng, const char* const (&words)[N]) {
  return words[rng() % N];
}

// Captions, phrases and messages in the mix of a real application.
std::string Native(std::mt19937& rng) {
  // Out of 100: 35 stock captions, 35 three-word phrases, 20 questions and 10 long messages. The
  // captions come from a list of 21, so many rows share a native text.
  const unsigned kind = rng() % 100;
  if (kind < 35) return Pick(rng, kCommon);
  if (kind < 70) return Pick(rng, kVerbs) + " " + Pick(rng, kAdjectives) + " " + Pick(rng, kNouns);
  if (kind < 90) return "Do you want to save the " + Pick(rng, kNouns) + " \"%s\"?";
  return "The " + Pick(rng, kNouns) + " %s could not be opened because it is used by another " + Pick(rng, kNouns) + ".";
}

// A translation is a little longer than its native text; one cell in six is still empty.
std::string Translation(std::mt19937& rng, const std::string& native, int language) {
  if (rng() % 6 == 0) return {};
  std::string text = native;
  // The leading letter differs by language, from B for column 1 to H for column 7. "Cancel" in
  // column 1 becomes "BCancel" plus 6 / 5 = 1 random letter, eight characters in all.
  text.insert(0, 1, static_cast<char>('A' + language));
  const std::size_t extra = native.size() / 5;
  for (std::size_t i = 0; i < extra; ++i) text += static_cast<char>('a' + rng() % 26);
  return text;
}

// Needs glibc. mallinfo2 has size_t fields; the int fields of the older mallinfo would wrap on a
// heap of several gigabytes.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

struct Figures {
  // Summed by Measure from the string lengths, while the other two are differences between heap
  // readings.
  double stringBytes = 0;
  double loadedBytes = 0;
  double sortedBytes = 0;
};

// The fixed seed gives both row kinds the same texts, so their figures can be compared.
Figures Measure(bool wide) {
  std::mt19937 rng(424242);
  Figures f;
  malloc_trim(0);
  const std::size_t before = HeapInUse();
  auto table = std::make_unique<TTranslationTable>();
  table->SetUnicode(wide);
  table->SetContextFlags(3);
  std::string form;
  // Applies to the cell texts; the context parts are counted as one byte a character in both row
  // kinds.
  const double unit = wide ? 2.0 : 1.0;
  for (int i = 0; i < kRows; ++i) {
    // Rows 0 to 199 share a name ending in "Form0", and row 200 starts the one ending in "Form1".
    if (i % kRowsPerForm == 0) form = "T" + Pick(rng, kNouns) + "Form" + std::to_string(i / kRowsPerForm);
    std::string component = Pick(rng, kComponents) + std::to_string(i % kRowsPerForm) + "." + Pick(rng, kProperties);
    const std::string native = Native(rng);
    // Must come before the move below, which may leave component empty. The form is counted again
    // for each row, just as it is passed into each row's context.
    f.stringBytes += static_cast<double>(form.size() + component.size());
    auto info = std::make_unique<TRowInfo>(TVxContext{form, std::move(component)});
    if (wide) {
      auto row = std::make_unique<TVxWideStringList>();
      row->SetCapacity(kLanguages);
      for (int c = 0; c < kLanguages; ++c) {
        WideString text = cp::ToWide(c == 0 ? native : Translation(rng, native, c), 1252);
        f.stringBytes += unit * static_cast<double>(text.size());
        row->Add(std::move(text));
      }
      row->SetRowInfo(std::move(info));
      table->AddWideRow(std::move(row));
    } else {
      auto row = std::make_unique<TVxStringList>();
      row->SetCapacity(kLanguages);
      for (int c = 0; c < kLanguages; ++c) {
        AnsiString text = c == 0 ? native : Translation(rng, native, c);
        f.stringBytes += static_cast<double>(text.size());
        row->Add(std::move(text));
      }
      row->SetRowInfo(std::move(info));
      table->AddAnsiRow(std::move(row));
    }
  }
  // Both readings subtract the same starting value, so sortedBytes is the whole growth of the heap
  // after the sort, not just what the sort added.
  f.loadedBytes = static_cast<double>(HeapInUse() - before);
  table->Sort();
  f.sortedBytes = static_cast<double>(HeapInUse() - before);
  // Runs after the last heap reading, so whatever Find allocates stays out of the figures.
  // DoNotOptimize keeps the result from being optimised away.
  benchmark::DoNotOptimize(table->Find(u"OK"));
  // Releases the million rows before the next benchmark takes its starting value.
  table.reset();
  return f;
}

void Run(benchmark::State& state, bool wide) {
  Figures f;
  for (auto _ : state) f = Measure(wide);
  state.counters["string_MB"] = f.stringBytes / 1e6;
  state.counters["loaded_MB"] = f.loadedBytes / 1e6;
  state.counters["sorted_MB"] = f.sortedBytes / 1e6;
  // Heap bytes per byte of text: 300 MB of strings in 450 MB of heap gives 1.5. A megabyte here is
  // 1,000,000 bytes.
  state.counters["loaded_ratio"] = f.loadedBytes / f.stringBytes;
  state.counters["sorted_ratio"] = f.sortedBytes / f.stringBytes;
  std::printf("%s table, %d rows x %d languages: strings %.1f MB, loaded %.1f MB (%.2fx), sorted %.1f MB (%.2fx)\n",
              wide ? "UTF-16" : "8-bit", kRows, kLanguages, f.stringBytes / 1e6, f.loadedBytes / 1e6,
              f.loadedBytes / f.stringBytes, f.sortedBytes / 1e6, f.sortedBytes / f.stringBytes);
}

void BM_AnsiTable(benchmark::State& state) { Run(state, false); }
void BM_WideTable(benchmark::State& state) { Run(state, true); }

// One iteration, as each builds a million rows. The reported time includes generating the texts;
// the memory counters are the result that matters.
BENCHMARK(BM_AnsiTable)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WideTable)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
