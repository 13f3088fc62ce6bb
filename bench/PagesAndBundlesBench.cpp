// The HTML scanner over 2,000 generated pages (about 50 MB) against `wc -l` on the same
// files, and the .properties reader over 200 bundles of 10 languages (UTF-8 and Latin-1
// files) against a plain read of the same bytes, both baselines measured in the same run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWords.h"
#include "platform/AtomicFile.h"
#include "scanning/HTMLScanner.h"
#include "storage/PropertiesFile.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pd::bench::Words;

constexpr int kPages = 2000;
// A lower bound: MakePage adds blocks until a page reaches it, so 2,000 pages of 25,600 bytes come
// to at least 51.2 MB.
constexpr std::size_t kPageBytes = 25 * 1024;
constexpr int kBundles = 200;
constexpr int kLanguages = 10;
constexpr int kKeys = 300;
constexpr int kRepeats = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string MakePage(std::mt19937& rng, int index) {
  std::string p = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Page " + std::to_string(index) +
                  "</title>\n<style>p > b { color: red; }</style>\n</head>\n<body>\n<div class=\"main\">\n";
  while (p.size() < kPageBytes) {
    switch (rng() % 5) {
      case 0: p += "<h2>" + Words(rng, 4) + " &amp; " + Words(rng, 2) + "</h2>\n"; break;
      case 1:
        p += "<p>\n" + Words(rng, 8) + "\n<a href=\"page" + std::to_string(rng() % kPages) + ".html\">" + Words(rng, 2) +
             "</a>\n" + Words(rng, 6) + " &copy; <b>" + Words(rng, 2) + "</b>.\n</p>\n";
        break;
      case 2:
        p += "<ul>\n";
        for (int i = 0; i < 4; ++i) p += "  <li>" + Words(rng, 5) + "\n";
        p += "</ul>\n";
        break;
      case 3: p += "<table><tr><td><p>" + Words(rng, 3) + "</p></td><td>" + Words(rng, 2) + "</td></tr></table>\n"; break;
      default: p += "<!-- " + Words(rng, 4) + " -->\n<pre class=\"code\">  " + Words(rng, 3) + "\n  " + Words(rng, 3) + "</pre>\n"; break;
    }
  }
  return p + "</div>\n</body>\n</html>\n";
}

// Latin-1 or UTF-8 bundles with escapes, continuations and comments.
std::string MakeBundle(std::mt19937& rng, bool utf8) {
  std::string b = "# generated\n";
  for (int k = 0; k < kKeys; ++k) {
    // Twenty keys share a section number, so key 45 is section2.key45; k does not repeat, so a
    // bundle holds 300 distinct keys.
    b += "section" + std::to_string(k / 20) + ".key" + std::to_string(k) + " = " + Words(rng, 5);
    switch (rng() % 4) {
      // The same word in two encodings: ü and ß take two bytes each in UTF-8 and one in Latin-1.
      // The literal is split before the e because a hex escape takes in all the hex digits that
      // follow it, and e is one.
      case 0: b += utf8 ? " gr\xC3\xBC\xC3\x9F" "e" : " gr\xFC\xDF" "e"; break;
      // The doubled backslash puts the escape itself into the file as plain ASCII. The second one
      // is the euro sign, which has no byte in Latin-1, so the escaped form serves both encodings.
      case 1: b += " \\u00e4\\u20ac"; break;
      // A backslash at the line end continues the value; the format drops the blanks that lead the
      // next line.
      case 2: b += " \\\n    " + Words(rng, 3); break;
      default: b += "\\tend"; break;
    }
    b += "\n";
  }
  return b;
}

struct Corpus {
  fs::path dir;
  std::vector<std::string> files;
  std::size_t bytes = 0;
};

Corpus MakeCorpus(const char* name, int count, const std::function<std::string(std::mt19937&, int)>& make,
                  const char* extension) {
  Corpus c;
  // The process id keeps two runs at the same time out of each other's folder.
  c.dir = fs::temp_directory_path() / (std::string("pd_bench_") + name + "_" + std::to_string(::getpid()));
  fs::create_directories(c.dir);
  // One generator with a fixed seed runs through all the files, so another run repeats the same
  // texts, and the text of a file depends on those made before it.
  std::mt19937 rng(11);
  for (int i = 0; i < count; ++i) {
    const std::string text = make(rng, i);
    const std::string file = (c.dir / ("f" + std::to_string(i) + extension)).string();
    platform::WriteFileAtomic(file, text);
    c.files.push_back(file);
    c.bytes += text.size();
  }
  return c;
}

const Corpus& Pages() {
  // Built at the first call and then kept. The benchmark asks for it before it starts a clock, so
  // writing the files is not measured.
  static const Corpus c = MakeCorpus("pages", kPages, MakePage, ".html");
  return c;
}

const Corpus& Bundles() {
  // Even numbers give UTF-8 files and odd ones Latin-1, 1,000 of each.
  static const Corpus c = MakeCorpus(
      "bundles", kBundles * kLanguages, [](std::mt19937& rng, int i) { return MakeBundle(rng, i % 2 == 0); },
      ".properties");
  return c;
}

double WcSeconds(const Corpus& c) {
  // The entries point into the strings of c.files, and the null pointer marks the end for execvp.
  // One process gets all the paths, so starting it is paid once a repeat.
  std::vector<char*> argv{const_cast<char*>("wc"), const_cast<char*>("-l")};
  for (const auto& f : c.files) argv.push_back(const_cast<char*>(f.c_str()));
  argv.push_back(nullptr);
  double best = 1e9;
  for (int r = 0; r < kRepeats; ++r) {
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      // In the child. If exec fails, _exit leaves with 127 without flushing the stdio buffers
      // copied from the parent, and the parent takes the nonzero status as a failure.
      std::freopen("/dev/null", "w", stdout);
      ::execvp("wc", argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first. A wc
    // that failed early would otherwise pass for a very fast baseline.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("wc -l failed");
    best = std::min(best, Seconds(Clock::now() - t0));
  }
  return best;
}

struct Result {
  double run = 0, baseline = 0;
  std::size_t items = 0;
  double mb = 0;
};
// Stays empty when a filter leaves the benchmark out; main then prints no line for it and removes
// no folder.
std::optional<Result> g_pages, g_bundles;

void BM_HtmlPages(benchmark::State& state) {
  const Corpus& c = Pages();
  Result r;
  for (auto _ : state) {
    double best = 1e9;
    for (int rep = 0; rep < kRepeats; ++rep) {
      std::size_t units = 0;
      const auto t0 = Clock::now();
      for (const auto& file : c.files) {
        THTMLScanner scanner;
        scanner.SetOnString([&](const AnsiString& s, const std::string&, const AnsiString&) { units += !s.empty(); });
        scanner.ScanFile(file);
      }
      best = std::min(best, Seconds(Clock::now() - t0));
      // Overwritten, not summed: a repeat counts the units afresh, so this is the number for one
      // pass over the corpus.
      r.items = units;
    }
    r.run = best;
    r.baseline = WcSeconds(c);
    state.SetIterationTime(best);
  }
  r.mb = static_cast<double>(c.bytes) / 1e6;
  state.counters["ratio"] = r.run / r.baseline;
  g_pages = r;
}

void BM_Bundles(benchmark::State& state) {
  const Corpus& c = Bundles();
  Result r;
  for (auto _ : state) {
    double best = 1e9, plain = 1e9;
    for (int rep = 0; rep < kRepeats; ++rep) {
      std::size_t bytes = 0;
      auto t0 = Clock::now();
      for (const auto& file : c.files) bytes += platform::ReadFileBytes(file).size();
      plain = std::min(plain, Seconds(Clock::now() - t0));
      benchmark::DoNotOptimize(bytes);
      std::size_t entries = 0;
      t0 = Clock::now();
      for (const auto& file : c.files) entries += ReadPropertyFile(file).size();
      best = std::min(best, Seconds(Clock::now() - t0));
      r.items = entries;
    }
    r.run = best;
    r.baseline = plain;
    state.SetIterationTime(best);
  }
  r.mb = static_cast<double>(c.bytes) / 1e6;
  state.counters["ratio"] = r.run / r.baseline;
  g_bundles = r;
}

BENCHMARK(BM_HtmlPages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bundles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_pages)
    std::printf("HTML scan of %d pages (%.1f MB): ratio %.2fx against wc -l (scan %.0f ms, wc -l %.0f ms, %zu units); goal 5x\n",
                kPages, g_pages->mb, g_pages->run / g_pages->baseline, g_pages->run * 1000, g_pages->baseline * 1000,
                g_pages->items);
  if (g_bundles)
    std::printf("Bundle read of %d files (%.1f MB): ratio %.2fx against reading the bytes (read %.0f ms, bytes %.0f ms, %zu entries); goal 3x\n",
                kBundles * kLanguages, g_bundles->mb, g_bundles->run / g_bundles->baseline, g_bundles->run * 1000,
                g_bundles->baseline * 1000, g_bundles->items);
  benchmark::Shutdown();
  std::error_code ec;
  // Calling Pages() for a benchmark that did not run would generate the corpus just to delete it,
  // hence the test. The error code overload keeps a failed removal from throwing.
  if (g_pages) fs::remove_all(Pages().dir, ec);
  if (g_bundles) fs::remove_all(Bundles().dir, ec);
  return 0;
}
