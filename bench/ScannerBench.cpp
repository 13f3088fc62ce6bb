// The Delphi scanner over 2,000 generated Pascal units (about 50 MB of resource strings,
// captions, messages with character codes and + joins, and all three comment forms),
// against the plain limit of any line-oriented reader: `wc -l` counting the lines of the
// same files in the same run. Prints the ratio and the scanner's throughput.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWords.h"
#include "platform/AtomicFile.h"
#include "scanning/DelphiScanner.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 2000;
constexpr std::size_t kUnitBytes = 25 * 1024;
constexpr int kRepeats = 3;

using pd::bench::Words;

// A literal with a doubled quote now and then.
std::string Literal(std::mt19937& rng) {
  std::string s = "'";
  // Two to seven words. Inside a Pascal literal two quotes stand for one, so the ending added
  // below is read as isn't.
  s += Words(rng, 2 + static_cast<int>(rng() % 6));
  if (rng() % 8 == 0) s += " isn''t";
  return s + "'";
}

std::string MakeUnit(std::mt19937& rng, int index) {
  std::string u = "unit Unit" + std::to_string(index) + ";\r\n\r\n{$I defines.inc}\r\n\r\ninterface\r\n\r\n"
                  "resourcestring\r\n";
  // These lines end in the tag that the second benchmark passes to the scanner: 20 a unit, 40,000
  // in the corpus.
  for (int i = 0; i < 20; ++i)
    u += "  SText" + std::to_string(i) + " = " + Literal(rng) + "; // vxpd\r\n";
  u += "\r\nimplementation\r\n\r\n";
  int proc = 0;
  // Procedures are added whole, so a unit can run past its 25,600 bytes, and the corpus comes to
  // at least 51.2 MB.
  while (u.size() < kUnitBytes) {
    // Uses the procedure number before the next line advances it, so the comment and the procedure
    // carry the same name.
    u += "{ TForm" + std::to_string(index) + ".Proc" + std::to_string(proc) + " - " + Words(rng, 6) + " }\r\n";
    u += "procedure TForm" + std::to_string(index) + ".Proc" + std::to_string(proc++) + "(Sender: TObject);\r\n";
    u += "var\r\n  I: Integer;\r\n  S: string;\r\nbegin\r\n";
    for (int i = 0; i < 6; ++i) {
      switch (rng() % 6) {
        case 0: u += "  Caption := Translate(" + Literal(rng) + ");\r\n"; break;
        // A literal, two character codes and a literal on the next line, joined by +: one string
        // value over two source lines.
        case 1: u += "  S := " + Literal(rng) + "#13#10 +\r\n    " + Literal(rng) + ";\r\n"; break;
        case 2: u += "  (* " + Words(rng, 8) + "\r\n     " + Words(rng, 5) + " *)\r\n"; break;
        case 3: u += "  for I := 0 to Items.Count - 1 do Items[I].Checked := I mod 2 = 0;\r\n"; break;
        case 4: u += "  if Key = #13 then ShowMessage(Format(" + Literal(rng) + ", [I])); // " + Words(rng, 3) + "\r\n"; break;
        // The IntToStr call between the literals keeps them from being one constant text, unlike
        // the join in case 1.
        default: u += "  Label1.Hint := " + Literal(rng) + " + IntToStr(I) + " + Literal(rng) + ";\r\n"; break;
      }
    }
    u += "end;\r\n\r\n";
  }
  return u + "end.\r\n";
}

struct Corpus {
  fs::path dir;
  std::vector<std::string> files;
  std::size_t bytes = 0;
};

const Corpus& TheCorpus() {
  static const Corpus* c = [] {
    auto* out = new Corpus;
    out->dir = fs::temp_directory_path() / ("pd_bench_scanner_" + std::to_string(::getpid()));
    fs::create_directories(out->dir);
    // The fixed seed gives another run of the same program the same units, so its figures can be
    // compared.
    std::mt19937 rng(7);
    for (int i = 0; i < kUnits; ++i) {
      const std::string unit = MakeUnit(rng, i);
      const std::string file = (out->dir / ("Unit" + std::to_string(i) + ".pas")).string();
      platform::WriteFileAtomic(file, unit);
      out->files.push_back(file);
      out->bytes += unit.size();
    }
    return out;
  }();
  return *c;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// `wc -l` over every file, its output thrown away; the best of the repeats.
double WcSeconds(const Corpus& c) {
  std::vector<char*> argv{const_cast<char*>("wc"), const_cast<char*>("-l")};
  for (const auto& f : c.files) argv.push_back(const_cast<char*>(f.c_str()));
  argv.push_back(nullptr);
  double best = 1e9;
  for (int r = 0; r < kRepeats; ++r) {
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      // In the child. Should exec fail, _exit(127) ends it without running the parent's exit
      // handlers a second time, and the status check below throws.
      std::freopen("/dev/null", "w", stdout);
      ::execvp("wc", argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("wc -l failed");
    best = std::min(best, Seconds(Clock::now() - t0));
  }
  return best;
}

struct Result {
  double scan = 0, wc = 0, mbps = 0;
  std::size_t strings = 0;
};
std::optional<Result> g_all, g_default;

void ScanCorpus(benchmark::State& state, bool allButTagged, std::optional<Result>& out) {
  const Corpus& c = TheCorpus();
  // Both lists are handed to the scanners by address, so they are kept here, outside the loops,
  // and outlive them.
  const std::vector<AnsiString> functions{"Translate"};
  const std::vector<AnsiString> tags{"vxpd"};
  Result r;
  for (auto _ : state) {
    double best = 1e9;
    for (int rep = 0; rep < kRepeats; ++rep) {
      std::size_t strings = 0;
      const auto t0 = Clock::now();
      for (const auto& file : c.files) {
        TDelphiScanner scanner;
        scanner.SetFileName(file);
        // One flag switches three settings together: either no lists and all-but-tagged on, or
        // both lists given and it off.
        scanner.SetFunctions(allButTagged ? nullptr : &functions);
        scanner.SetTags(allButTagged ? nullptr : &tags);
        scanner.SetAllButTagged(allButTagged);
        scanner.SetOnString([&](TCustomScanner&, const AnsiString& s, const std::string&) { strings += !s.empty(); });
        // The settings come before Open, and Open before Scan. All of it is inside the clock, so
        // creating and opening a scanner is paid 2,000 times a repeat.
        scanner.Open();
        scanner.Scan();
      }
      best = std::min(best, Seconds(Clock::now() - t0));
      r.strings = strings;
    }
    r.scan = best;
    // Timed in the same iteration, right after the scans, but the iteration time handed on below
    // is the scan's alone.
    r.wc = WcSeconds(c);
    state.SetIterationTime(best);
  }
  // A megabyte is a million bytes here: 51.2 MB scanned in 0.2 s would show as 256 MB/s.
  r.mbps = static_cast<double>(c.bytes) / 1e6 / r.scan;
  state.counters["scan_ms"] = r.scan * 1000;
  state.counters["wc_ms"] = r.wc * 1000;
  state.counters["ratio"] = r.scan / r.wc;
  state.counters["MB_per_s"] = r.mbps;
  state.counters["strings"] = static_cast<double>(r.strings);
  // Stored last, so the summary in main sees either a complete result or none.
  out = r;
}

void BM_ScanAllLiterals(benchmark::State& state) { ScanCorpus(state, true, g_all); }
void BM_ScanDefaultSettings(benchmark::State& state) { ScanCorpus(state, false, g_default); }

BENCHMARK(BM_ScanAllLiterals)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDefaultSettings)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void Print(const char* name, const std::optional<Result>& r) {
  if (r)
    std::printf("%s ratio %.2fx against wc -l (scan %.0f ms, wc -l %.0f ms, %.0f MB/s, %zu strings)\n", name,
                r->scan / r->wc, r->scan * 1000, r->wc * 1000, r->mbps, r->strings);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // TheCorpus() builds at its first call, so without this test a run whose filter matched no
  // benchmark would write 2,000 files just to print their size.
  if (g_all || g_default) std::printf("corpus: %d units, %.1f MB\n", kUnits, TheCorpus().bytes / 1e6);
  Print("Delphi scan, all literals", g_all);
  Print("Delphi scan, Translate and vxpd", g_default);
  benchmark::Shutdown();
  if (g_all || g_default) {
    std::error_code ec;
    fs::remove_all(TheCorpus().dir, ec);
  }
  return 0;
}
