// Pre-translating 100,000 rows of one language from a 1,000,000-entry text glossary against
// `msgmerge --no-fuzzy-matching -C compendium.po` on the same pairs, in the same run. Two
// thirds of the rows are in the glossary as they are, a tenth differ only in hotkey,
// ellipsis or letter case, the rest are not there. Both counts are printed, ours per level.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "editor/EditLanguage.h"
#include "glossary/Glossaries.h"
#include "glossary/GlossaryTranslation.h"
#include "glossary/TextGlossary.h"
#include "platform/CodePage.h"

namespace {

namespace fs = std::filesystem;
namespace cp = pd::platform::CodePage;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 1'000'000;
constexpr int kRows = 100'000;

const char* const kWords[] = {"open", "file", "save", "print", "invoice", "customer", "total", "amount", "date",
                              "record", "delete", "export", "report", "status", "window", "option"};

// The two words repeat after 256 indexes; the number at the end is what keeps the texts distinct.
// For i = 17 both word indexes are 1, which gives "File file 17".
std::string NativeOf(int i) {
  // Distinct texts of a few words, as a program's strings are.
  std::string s = kWords[i % 16];
  s[0] = static_cast<char>(s[0] - 32);
  s += ' ';
  s += kWords[(i / 16) % 16];
  s += ' ';
  s += std::to_string(i);
  return s;
}
// The escapes are UTF-8 bytes, as the PO headers declare. A hex escape runs on through hex digits;
// n and s end these, while a letter from a to f would be swallowed.
std::string TranslationOf(int i) { return "K\xC3\xA4\xC3\xA4nn\xC3\xB6s " + std::to_string(i); }

std::string PoString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct Data {
  fs::path dir;
  std::vector<std::string> natives;  // the rows' native texts
  // Counted per row, repeats included. The 30-row cycle fits 3,333 times into 100,000 and leaves
  // ten exact rows over, so exact is 66,670 and loose 9,999; the other 23,331 rows are absent.
  int exact = 0, loose = 0;
};

// Built on the first call and kept for the rest of the run, so BM_PreTranslate and main see the
// same directory and counts.
const Data& Shared() {
  static Data shared = [] {
    Data d;
    d.dir = fs::temp_directory_path() / ("pd_glossary_bench_" + std::to_string(::getpid()));
    fs::create_directories(d.dir);
    // The streams are locals of the lambda, so their destructors flush and close the files as it
    // returns, before a reader opens them.
    std::ofstream glossary(d.dir / "glossary.txt", std::ios::binary);
    std::ofstream compendium(d.dir / "compendium.po", std::ios::binary);
    glossary << "\xEF\xBB\xBFnative\ttranslation\r\n";
    compendium << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (int i = 0; i < kEntries; ++i) {
      const std::string n = NativeOf(i), t = TranslationOf(i);
      glossary << n << '\t' << t << "\r\n";
      compendium << "msgid " << PoString(n) << "\nmsgstr " << PoString(t) << "\n\n";
    }
    // A fixed seed repeats the same rows from run to run with the same standard library. Draws are
    // with replacement, so a text can come up more than once.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kEntries - 1);
    for (int r = 0; r < kRows; ++r) {
      const int kind = r % 30;  // 20 of 30 exact, 3 of 30 loose, 7 of 30 absent
      std::string n = NativeOf(pick(random));
      if (kind < 20) {
        ++d.exact;
      } else if (kind < 23) {
        ++d.loose;
        // Kinds 20, 21 and 22 turn "File file 17" into "&File file 17", "File file 17..." and
        // "FILE FILE 17".
        if (kind == 20) n = "&" + n;
        else if (kind == 21) n += "...";
        else for (char& c : n) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      } else {
        // No entry of kWords is "absent", so these texts can't match even when case is ignored.
        n = "Absent " + std::to_string(r);
      }
      d.natives.push_back(n);
    }
    std::ofstream pot(d.dir / "rows.pot", std::ios::binary);
    pot << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // msgmerge wants each msgid once; a row seen twice is one message.
    std::vector<std::string> unique = d.natives;
    // std::unique drops equal neighbours only, hence the sort. It works on a copy, because the
    // grid needs d.natives with its repeats.
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (const auto& n : unique) pot << "msgid " << PoString(n) << "\nmsgstr \"\"\n\n";
    // msgmerge requires an existing translation file; with just a header in it, the translations
    // can come from the compendium alone.
    std::ofstream def(d.dir / "empty.po", std::ios::binary);
    def << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    return d;
  }();
  return shared;
}

std::optional<std::string> FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // An empty PATH element stands for the current directory. The <= lets a trailing colon count as
  // one too: start then equals the size and substr gives an empty string.
  while (start <= rest.size()) {
    const std::size_t colon = rest.find(':', start);
    const std::string dir = rest.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

struct Result {
  double ours = 0, msgmerge = 0;  // ms
  // The -1 stays unless msgmerge exits with 0, and main then leaves out the comparison.
  int oursWritten = 0, msgmergeTranslated = -1;
  std::array<int, 3> perLevel{};
};
std::optional<Result> g_result;
std::string g_skipped;

int CountTranslated(const fs::path& po) {
  std::ifstream in(po, std::ios::binary);
  std::string line;
  int n = 0;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.rfind("msgstr ", 0) != 0) continue;
    // The first msgstr belongs to the header and isn't counted. A msgstr wrapped over several
    // lines would begin with an empty string and count as untranslated; the translations here are
    // short enough for one line.
    if (header) {
      header = false;
      continue;
    }
    if (line != "msgstr \"\"") ++n;
  }
  return n;
}

std::unique_ptr<pd::TVxEditLanguage> LanguageOf(int primary) {
  pd::TVxLanguage base;
  base.PrimaryLanguage = primary;
  base.CodePage = 1252;
  base.Name = primary ? "Finnish" : "Native";
  return std::make_unique<pd::TVxEditLanguage>(base);
}

void BM_PreTranslate(benchmark::State& state) {
  const Data& d = Shared();
  const auto msgmerge = FindOnPath("msgmerge");
  for (auto _ : state) {
    Result r;
    // Ours: reading the glossary, its indexes and the run over the grid.
    pd::TVxDictionaryGrid grid;
    grid.AddLanguage(LanguageOf(0));
    grid.AddLanguage(LanguageOf(11));
    grid.SetUnicode(true);
    for (const auto& n : d.natives) grid.AppendRow(cp::Utf8ToWide(n));
    pd::TGlossaries list;
    auto text = std::make_unique<pd::TTextGlossary>();
    text->FileName = (d.dir / "glossary.txt").string();
    text->LangId = 11;
    list.Add(std::move(text));
    list.Loaded = true;
    pd::TGlossaryTranslateHost host;
    const auto t0 = Clock::now();
    const auto result = pd::TranslateByGlossaries(grid, list, 1, host);
    r.ours = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.oursWritten = result.Written;
    r.perLevel = result.PerLevel;

    if (msgmerge) {
      const fs::path out = d.dir / "out.po";
      const auto m0 = Clock::now();
      // The child replaces itself with msgmerge. execl returns only on failure, and _exit then
      // ends the child without flushing stdio buffers or running exit handlers copied from the
      // parent. The 127 arrives as a non-zero exit status below.
      const pid_t pid = ::fork();
      if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::execl(msgmerge->c_str(), msgmerge->c_str(), "--quiet", "--no-fuzzy-matching", "-C",
                (d.dir / "compendium.po").c_str(), "-o", out.c_str(), (d.dir / "empty.po").c_str(),
                (d.dir / "rows.pot").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      // Taken after waitpid, so process start, parsing and writing out.po all count.
      r.msgmerge = std::chrono::duration<double, std::milli>(Clock::now() - m0).count();
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) r.msgmergeTranslated = CountTranslated(out);
      else g_skipped = "msgmerge failed";
    } else {
      g_skipped = "msgmerge is not on PATH (package gettext): the comparison is skipped";
    }
    // The library expects seconds while Result holds milliseconds: 2,500 ms becomes 2.5.
    state.SetIterationTime(r.ours / 1000);
    if (r.msgmerge > 0) state.counters["ratio"] = r.ours / r.msgmerge;
    g_result = r;
  }
}
BENCHMARK(BM_PreTranslate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  const Data& d = Shared();
  if (g_result) {
    const Result& r = *g_result;
    std::printf("rows %d: %d in the glossary as they are, %d differing in hotkey, ellipsis or case\n", kRows, d.exact,
                d.loose);
    std::printf("ours: %d written (exact %d, normalised %d, any case %d) in %.0f ms\n", r.oursWritten, r.perLevel[0],
                r.perLevel[1], r.perLevel[2], r.ours);
    // msgmerge's count is of distinct messages, while our run goes over the rows with their
    // repeats, so the two counts aren't directly comparable.
    if (r.msgmergeTranslated >= 0)
      std::printf("msgmerge: %d of the distinct messages translated in %.0f ms\npre-translate ratio %.2fx (ours / msgmerge)\n",
                  r.msgmergeTranslated, r.msgmerge, r.ours / r.msgmerge);
  }
  if (!g_skipped.empty()) std::printf("%s\n", g_skipped.c_str());
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(d.dir, ec);
  return 0;
}
