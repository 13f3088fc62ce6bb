// Sort and Find of a million-row dictionary table, and the sort after a batch of new
// rows, against the plain way of doing the same: std::sort, std::lower_bound and
// inserting at the lower bound, over the full key strings with the same collator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/TranslationTable.h"
#include "platform/CodePage.h"
#include "platform/Collator.h"

namespace {

using namespace pd;
namespace cp = platform::CodePage;

constexpr int kRows = 1'000'000;
constexpr int kFinds = 1'000'000;
// Consecutive rows share a form: with 200 rows to a form, the million rows spread over 5,000
// forms. Row 401, for example, gets form number 401 / 200 = 2 and component number 401 % 200 = 1.
constexpr int kRowsPerForm = 200;
constexpr platform::LCID kLocale = 0x0409;

const char* const kCommon[] = {"OK", "Cancel", "&Help", "&Close", "&Yes", "&No", "Apply", "&Browse...",
                               "&Next >", "< &Back", "Finish", "&Add...", "&Remove", "Properties",
                               "Options...", "&File", "&Edit", "&View", "&Tools", "E&xit", "About..."};
const char* const kVerbs[] = {"Open",   "Save",   "Close",  "Print",  "Delete", "Copy",   "Paste", "Find",
                              "Replace", "Insert", "Remove", "Rename", "Export", "Import", "Update", "Refresh",
                              "Select", "Show",   "Hide",   "Sort",   "Filter", "Add",    "Edit",  "Apply",
                              "Reset",  "Undo",   "Redo",   "Send",   "Load",   "Check"};
const char* const kNouns[] = {"file",   "project", "dictionary", "language", "column",  "row",      "translation",
                              "glossary", "page",  "image",      "comment",  "setting", "option",   "table",
                              "record", "field",   "folder",     "window",   "toolbar", "report",   "template",
                              "package", "locale", "string",     "form",     "property", "value",   "font",
                              "printer", "server"};
const char* const kAdjectives[] = {"selected", "current", "next",    "previous", "first",  "last",   "new", "old",
                                   "default",  "empty",   "hidden",  "visible",  "all",    "other",  "custom"};
const char* const kKinds[] = {"Form", "Dialog", "Frame", "Wizard", "Page"};
const char* const kComponents[] = {"Button", "Label", "Edit", "Menu", "Check", "Radio", "Group", "Action"};
const char* const kProperties[] = {"Caption", "Hint", "Text", "Items.Strings"};

// N is deduced from the array, so a word list can grow without a count to keep in step.
template <std::size_t N>
std::string Pick(std::mt19937& rng, const char* const (&words)[N]) {
  return words[rng() % N];
}

// Changes a leading ASCII letter from a to z and nothing else; an empty string comes back as it
// is. "file" becomes "File".
std::string Capital(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Menu captions, messages and hints with the repeats of a real application: a few
// captions on every dialog, many phrases on a handful of forms, some once.
std::string Native(std::mt19937& rng) {
  // One draw from 0 to 99 picks the group: below 35 a common caption, 35 to 64 a menu caption or
  // command, 65 to 84 a message, and from 85 on a hint. The 21 common captions thus share about
  // 350,000 of the million rows.
  const unsigned kind = rng() % 100;
  if (kind < 35) return Pick(rng, kCommon);
  if (kind < 65) {
    switch (rng() % 4) {
      case 0: return "&" + Pick(rng, kVerbs);
      case 1: return Pick(rng, kVerbs) + " " + Pick(rng, kNouns);
      case 2: return Pick(rng, kVerbs) + " " + Pick(rng, kAdjectives) + " " + Pick(rng, kNouns);
      default: return Pick(rng, kVerbs) + " " + Pick(rng, kNouns) + "...";
    }
  }
  if (kind < 85) {
    switch (rng() % 4) {
      case 0: return "Could not " + AsciiLowerCopy(Pick(rng, kVerbs)) + " the " + Pick(rng, kNouns) + " \"%s\".";
      case 1:
        return "Do you want to " + AsciiLowerCopy(Pick(rng, kVerbs)) + " the " + Pick(rng, kAdjectives) + " " +
               Pick(rng, kNouns) + "?";
      case 2: return "The " + Pick(rng, kNouns) + " %s does not exist.";
      default: return "%d " + Pick(rng, kNouns) + "s updated in " + std::to_string(rng() % 50) + " seconds.";
    }
  }
  // A hint such as "Opens the new file|Save page 417". Five picks and a number below 1,000 give so
  // many combinations that these texts seldom repeat.
  return Pick(rng, kVerbs) + "s the " + Pick(rng, kAdjectives) + " " + Pick(rng, kNouns) + "|" +
         Capital(Pick(rng, kVerbs)) + " " + Pick(rng, kNouns) + " " + std::to_string(rng() % 1000);
}

// full is the baseline's key, joined beforehand so that the timed baseline loop in BM_Find builds
// no strings.
struct Query {
  std::u16string native, context1, context2, full;
};

// table and fullKeys hold the same rows for the two sides of the comparison. A row added to one
// has to be added to the other, or the counts that BM_Find compares drift apart.
struct Data {
  TTranslationTable table;
  std::vector<std::u16string> fullKeys;  // the baseline's keys, in table order before sorting
  std::vector<Query> queries;
};

// Builds the data on the first call and hands out the same object afterwards, so its state passes
// from one benchmark to the next: BM_Sort leaves both sides sorted, and BM_MergeBatch leaves them
// 50 rows longer. It is not deleted and lives until the process ends.
Data& Shared() {
  static Data* data = [] {
    auto* d = new Data;
    std::mt19937 rng(1234567);
    d->table.SetComparisonLocale(kLocale);
    // The baseline's key is the native text with both contexts behind it, so the table has to take
    // the contexts into its comparison as well.
    d->table.SetUseContext(true);
    d->table.SetContextFlags(3);
    d->fullKeys.reserve(kRows);
    std::string form;
    for (int i = 0; i < kRows; ++i) {
      // The form name changes at rows 0, 200, 400 and so on and ends in its own number, while the
      // component carries i % 200. No two rows therefore share both contexts, even where their
      // native texts are equal.
      if (i % kRowsPerForm == 0)
        form = "T" + Capital(Pick(rng, kNouns)) + Pick(rng, kKinds) + std::to_string(i / kRowsPerForm);
      const std::string component =
          Pick(rng, kComponents) + std::to_string(i % kRowsPerForm) + "." + Pick(rng, kProperties);
      const std::u16string native = cp::Utf8ToWide(Native(rng));
      auto row = std::make_unique<TVxWideStringList>();
      // Column 0 holds the native text, which WideCell(0, row) reads back for the queries.
      row->Add(native);
      row->Add(native + u" (de)");
      row->Add(native + u" (fr)");
      row->Add(u"");
      row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{form, component}));
      d->table.AddWideRow(std::move(row));
      // Native text, form, component: the same order as in Query::full, without which the
      // baseline's look-ups would miss.
      d->fullKeys.push_back(native + cp::Utf8ToWide(form) + cp::Utf8ToWide(component));
    }
    // Mostly rows that exist, one in ten with a context no row has.
    d->queries.reserve(kFinds);
    for (int i = 0; i < kFinds; ++i) {
      const int row = static_cast<int>(rng() % kRows);
      Query q;
      q.native = d->table.WideCell(0, row);
      q.context1 = cp::Utf8ToWide(d->table.Context(row).Context1);
      q.context2 = cp::Utf8ToWide(d->table.Context(row).Context2);
      // Form names end in digits, so one with an X behind it, like "TFileDialog12X", matches no
      // row. About 100,000 of the million look-ups therefore test the miss.
      if (rng() % 10 == 0) q.context1 += u"X";
      q.full = q.native + q.context1 + q.context2;
      d->queries.push_back(std::move(q));
    }
    return d;
  }();
  return *data;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Result {
  double table = 0, baseline = 0;
};
std::optional<Result> g_sort, g_find, g_merge;

void Report(benchmark::State& state, const Result& r) {
  state.counters["table_s"] = r.table;
  state.counters["baseline_s"] = r.baseline;
  state.counters["ratio"] = r.table / r.baseline;
}

void BM_Sort(benchmark::State& state) {
  Data& d = Shared();
  const platform::Collator collator(kLocale, /*caseSensitive=*/true);
  Result r;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.table.Sort();
    const auto t1 = std::chrono::steady_clock::now();
    r.table = Seconds(t1 - t0);
    // UseManualTime() makes this the time that the library reports; the baseline's goes into the
    // counters alone.
    state.SetIterationTime(r.table);

    // Copied before the clock starts, so the baseline pays for its sort and not for the copy.
    std::vector<std::u16string> keys = d.fullKeys;
    const auto t2 = std::chrono::steady_clock::now();
    std::sort(keys.begin(), keys.end(),
              [&](const std::u16string& a, const std::u16string& b) { return collator.Compare(a, b) < 0; });
    const auto t3 = std::chrono::steady_clock::now();
    r.baseline = Seconds(t3 - t2);
    d.fullKeys.swap(keys);  // sorted: the find baseline searches it
  }
  g_sort = r;
  Report(state, r);
}

void BM_Find(benchmark::State& state) {
  Data& d = Shared();
  // A filter can run this benchmark without BM_Sort, in which case both sides are put in order
  // here, before the timing starts. std::lower_bound needs sorted keys.
  if (!d.table.Sorted()) d.table.Sort();
  const platform::Collator collator(kLocale, /*caseSensitive=*/true);
  if (!std::is_sorted(d.fullKeys.begin(), d.fullKeys.end(),
                      [&](const std::u16string& a, const std::u16string& b) { return collator.Compare(a, b) < 0; }))
    std::sort(d.fullKeys.begin(), d.fullKeys.end(),
              [&](const std::u16string& a, const std::u16string& b) { return collator.Compare(a, b) < 0; });
  Result r;
  for (auto _ : state) {
    long found = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const Query& q : d.queries) found += d.table.Find(q.native, q.context1, q.context2) >= 0;
    const auto t1 = std::chrono::steady_clock::now();
    r.table = Seconds(t1 - t0);
    state.SetIterationTime(r.table);

    long baselineFound = 0;
    const auto t2 = std::chrono::steady_clock::now();
    for (const Query& q : d.queries) {
      const auto it = std::lower_bound(
          d.fullKeys.begin(), d.fullKeys.end(), q.full,
          [&](const std::u16string& a, const std::u16string& b) { return collator.Compare(a, b) < 0; });
      // lower_bound gives the first key not less than the wanted one, which may be a different key
      // or the end. The end is tested first because it must not be dereferenced.
      baselineFound += it != d.fullKeys.end() && collator.Compare(*it, q.full) == 0;
    }
    const auto t3 = std::chrono::steady_clock::now();
    r.baseline = Seconds(t3 - t2);
    // Both sides get the same queries, so unequal counts mean that they disagree on what a match
    // is, and the ratio would compare different work.
    if (found != baselineFound) state.SkipWithError("the table and the baseline found different rows");
    state.counters["found"] = static_cast<double>(found);
  }
  g_find = r;
  Report(state, r);
}

// An update merges its new rows in batches of 50 and sorts after each batch; the plain
// way inserts each new key at its lower bound.
void BM_MergeBatch(benchmark::State& state) {
  constexpr int kBatch = 50;
  Data& d = Shared();
  // Both sides start sorted, so that the timing covers what 50 new rows cost and not a full sort.
  if (!d.table.Sorted()) d.table.Sort();
  const platform::Collator collator(kLocale, /*caseSensitive=*/true);
  auto less = [&](const std::u16string& a, const std::u16string& b) { return collator.Compare(a, b) < 0; };
  if (!std::is_sorted(d.fullKeys.begin(), d.fullKeys.end(), less)) std::sort(d.fullKeys.begin(), d.fullKeys.end(), less);
  std::mt19937 rng(7654321);
  Result r;
  for (auto _ : state) {
    std::vector<std::u16string> batch;
    for (int i = 0; i < kBatch; ++i) {
      const std::string form = "TScannedForm" + std::to_string(rng() % 100);
      const std::string component = "Label" + std::to_string(i) + ".Caption";
      const std::u16string native = cp::Utf8ToWide(Native(rng));
      auto row = std::make_unique<TVxWideStringList>();
      for (int c = 0; c < 4; ++c) row->Add(c == 0 ? native : std::u16string());
      row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{form, component}));
      d.table.AddWideRow(std::move(row));
      batch.push_back(native + cp::Utf8ToWide(form) + cp::Utf8ToWide(component));
    }
    const auto t0 = std::chrono::steady_clock::now();
    // The rows were added before the clock started; the time is that of bringing 50 new rows into
    // the order of a million.
    d.table.Sort();
    const auto t1 = std::chrono::steady_clock::now();
    r.table = Seconds(t1 - t0);
    state.SetIterationTime(r.table);

    const auto t2 = std::chrono::steady_clock::now();
    // Each insertion keeps the keys sorted for the next search and moves up the strings behind its
    // place, which for a key near the front is nearly the whole million.
    for (const std::u16string& key : batch)
      d.fullKeys.insert(std::lower_bound(d.fullKeys.begin(), d.fullKeys.end(), key, less), key);
    const auto t3 = std::chrono::steady_clock::now();
    r.baseline = Seconds(t3 - t2);
  }
  g_merge = r;
  Report(state, r);
}

// BM_Sort is registered first and with a single iteration because it leaves the shared data
// sorted: run later, or a second time, it would time rows that are already in order.
BENCHMARK(BM_Sort)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeBatch)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatio(const char* name, const std::optional<Result>& r) {
  if (!r) return;
  std::printf("%s ratio %.2fx (table %.2f s, baseline %.2f s)\n", name, r->table / r->baseline, r->table,
              r->baseline);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio("sort", g_sort);
  PrintRatio("find", g_find);
  PrintRatio("merge of 50 rows", g_merge);
  benchmark::Shutdown();
  return 0;
}
