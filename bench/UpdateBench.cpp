// The Update command over a generated tree of 2,000 Pascal units holding 200,000 distinct
// strings: a first update into an empty dictionary and a re-scan into the filled one,
// each against what a gettext user runs for the same work in the same run — the same
// strings in 2,000 C files of the same sizes, extracted with xgettext and merged into the
// previous catalog with msgmerge (an empty one first, then the catalog of the first run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "editor/TranslationTable.h"
#include "platform/AtomicFile.h"
#include "scanning/DictionaryUpdate.h"
#include "scanning/ScanFiles.h"
#include "scanning/SourceFile.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 2000;
constexpr int kStringsPerUnit = 100;

const char* const kWords[] = {"Open", "the",   "file",  "project", "could", "not",   "be",        "saved",
                              "Select", "a",   "language", "column", "row", "table", "Translate", "value"};

struct Tree {
  fs::path dir;
  std::size_t bytes = 0;
};

// Unit i holds the strings "<words> <i>.<k>" for k below 100, one call a line, with the
// code and comments around them that a unit has; the C file holds the same strings in
// _() calls and is padded with a comment to the unit's size.
const Tree& TheTree() {
  static const Tree* t = [] {
    auto* out = new Tree;
    out->dir = fs::temp_directory_path() / ("pd_bench_update_" + std::to_string(::getpid()));
    fs::create_directories(out->dir / "pas");
    fs::create_directories(out->dir / "c");
    std::mt19937 rng(11);
    for (int i = 0; i < kUnits; ++i) {
      std::string pas = "unit Unit" + std::to_string(i) + ";\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\n"
                        "procedure Run(Sender: TObject);\r\nvar\r\n  S: string;\r\nbegin\r\n";
      std::string c = "#include <libintl.h>\n#define _(s) gettext(s)\n\nvoid run(void) {\n  const char* s;\n";
      for (int k = 0; k < kStringsPerUnit; ++k) {
        std::string text;
        for (int w = 0, n = 2 + static_cast<int>(rng() % 5); w < n; ++w) text += std::string(kWords[rng() % 16]) + " ";
        text += std::to_string(i) + "." + std::to_string(k);
        pas += "  S := Translate('" + text + "');\r\n";
        c += "  s = _(\"" + text + "\");\n";
        if (k % 10 == 0) {
          pas += "  { check the value before it is shown }\r\n  if S = '' then Exit;\r\n";
          c += "  /* check the value before it is shown */\n  if (!*s) return;\n";
        }
      }
      pas += "end;\r\n\r\nend.\r\n";
      c += "}\n";
      if (c.size() + 6 < pas.size()) c += "/*" + std::string(pas.size() - c.size() - 5, ' ') + "*/\n";
      platform::WriteFileAtomic((out->dir / "pas" / ("Unit" + std::to_string(i) + ".pas")).string(), pas);
      platform::WriteFileAtomic((out->dir / "c" / ("unit" + std::to_string(i) + ".c")).string(), c);
      out->bytes += pas.size();
    }
    return out;
  }();
  return *t;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

struct Result {
  double first = 0, rescan = 0, gettextFirst = 0, gettextRescan = 0;
  int rows = 0, newRows = 0;
};
std::optional<Result> g_result;

// xgettext over the C files, then msgmerge of the previous catalog with what it found.
double GettextRun(const Tree& t, const std::string& previous, const std::string& result) {
  const std::string d = t.dir.string();
  const auto t0 = Clock::now();
  Shell("cd '" + d + "' && xgettext -k_ --from-code=ISO-8859-1 -o new.pot -f files.txt && msgmerge -q -o '" + result +
        "' '" + previous + "' new.pot");
  return Seconds(Clock::now() - t0);
}

void BM_Update(benchmark::State& state) {
  const Tree& t = TheTree();
  const std::string d = t.dir.string();
  Result r;
  for (auto _ : state) {
    // Ours: one source entry for the units, the log beside the project.
    TTranslationTable main, pending;
    main.SetContextFlags(0);
    TScanFiles files;
    files.Project = {d, 1};
    auto entry = std::make_unique<TSourceFile>(files.Project);
    entry->SetDefaults();
    entry->FileName = d + "/pas/*.pas";
    entry->SetTypeFromMask();
    files.Add(std::move(entry));
    TDictionaryUpdate update(main, pending);
    update.ScanFiles = &files;
    auto t0 = Clock::now();
    update.Update(d + "/project.log");
    r.first = Seconds(Clock::now() - t0);
    r.rows = main.RowCount();
    std::fprintf(stderr, "first update %.0f ms\n", r.first * 1000);
    int added = 0;
    update.ShowStatus = [&](const std::string&, int) { ++added; };
    t0 = Clock::now();
    update.Update(d + "/project.log");
    r.rescan = Seconds(Clock::now() - t0);
    r.newRows = main.RowCount() - r.rows;

    // Theirs: the same strings in C, merged into an empty catalog and then into the
    // catalog of the first run.
    std::string list;
    for (int i = 0; i < kUnits; ++i) list += "c/unit" + std::to_string(i) + ".c\n";
    platform::WriteFileAtomic(d + "/files.txt", list);
    platform::WriteFileAtomic(d + "/empty.po",
                              "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n");
    r.gettextFirst = GettextRun(t, d + "/empty.po", d + "/first.po");
    r.gettextRescan = GettextRun(t, d + "/first.po", d + "/second.po");
    state.SetIterationTime(r.first + r.rescan);
  }
  state.counters["first_ms"] = r.first * 1000;
  state.counters["rescan_ms"] = r.rescan * 1000;
  state.counters["gettext_first_ms"] = r.gettextFirst * 1000;
  state.counters["gettext_rescan_ms"] = r.gettextRescan * 1000;
  state.counters["first_ratio"] = r.first / r.gettextFirst;
  state.counters["rescan_ratio"] = r.rescan / r.gettextRescan;
  state.counters["rows"] = r.rows;
  g_result = r;
}

BENCHMARK(BM_Update)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_result) {
    const Result& r = *g_result;
    std::printf("tree: %d units, %.1f MB, %d rows after the first update, %d added by the re-scan\n", kUnits,
                TheTree().bytes / 1e6, r.rows, r.newRows);
    std::printf("first update ratio %.2fx against xgettext + msgmerge (update %.0f ms, gettext %.0f ms)\n",
                r.first / r.gettextFirst, r.first * 1000, r.gettextFirst * 1000);
    std::printf("re-scan ratio %.2fx against xgettext + msgmerge (update %.0f ms, gettext %.0f ms)\n",
                r.rescan / r.gettextRescan, r.rescan * 1000, r.gettextRescan * 1000);
  }
  benchmark::Shutdown();
  if (g_result) {
    std::error_code ec;
    fs::remove_all(TheTree().dir, ec);
  }
  return 0;
}
