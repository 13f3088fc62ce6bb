// A new project made in batch, `pdesk -n app.pdn -e` with eight languages (the native one
// and seven targets) in text files, as 200,000 rows are more than a GFD file holds: from
// start to saved files over a tree of 2,000 Pascal units, against what a gettext user runs
// to start the same work in the same run, xgettext over the C form of the tree and then
// msginit for each of the seven target languages.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

// Declared at global scope to name the C library's variable; inside the unnamed namespace it would
// be a different one.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 2000;
constexpr int kStringsPerUnit = 100;
// Used for the project's columns and for the msginit commands, so both sides make the same
// languages.
const char* const kTargets[] = {"de", "fr", "es", "it", "nl", "sv", "pt"};

// The draw in TheTree takes a remainder by 16, so the list must keep at least 16 words.
const char* const kWords[] = {"Open", "the",   "file",  "project", "could", "not",   "be",        "saved",
                              "Select", "a",   "language", "column", "row", "table", "Translate", "value"};

struct Tree {
  fs::path dir;
  std::size_t bytes = 0;
};
// Lets main tell whether there is a tree to remove, as calling TheTree just to ask would build
// one.
bool g_made = false;

// The units of the update benchmark's tree in pas/ with a project file naming them, and
// the same strings in _() calls of C files of the same sizes in c/.
const Tree& TheTree() {
  static const Tree* t = [] {
    auto* out = new Tree;
    out->dir = fs::temp_directory_path() / ("pd_bench_new_" + std::to_string(::getpid()));
    fs::create_directories(out->dir / "src" / "pas");
    fs::create_directories(out->dir / "c");
    std::mt19937 rng(11);
    std::string dpr = "program Bench;\r\n\r\nuses\r\n";
    std::string files;
    for (int i = 0; i < kUnits; ++i) {
      const std::string n = std::to_string(i);
      // The last unit closes the uses clause with a semicolon, the others are followed by a comma.
      dpr += "  Unit" + n + " in 'pas\\Unit" + n + ".pas'" + (i + 1 < kUnits ? ",\r\n" : ";\r\n");
      std::string pas = "unit Unit" + n + ";\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\n"
                        "procedure Run(Sender: TObject);\r\nvar\r\n  S: string;\r\nbegin\r\n";
      std::string c = "#include <libintl.h>\n#define _(s) gettext(s)\n\nvoid run(void) {\n  const char* s;\n";
      for (int k = 0; k < kStringsPerUnit; ++k) {
        std::string text;
        // Between 2 and 6 words. The unit and string numbers added below make each text distinct:
        // 2,000 units of 100 strings give 200,000 rows.
        for (int w = 0, count = 2 + static_cast<int>(rng() % 5); w < count; ++w)
          text += std::string(kWords[rng() % 16]) + " ";
        text += n + "." + std::to_string(k);
        // The same text goes into both languages unescaped, which works because the words hold no
        // quotes or backslashes.
        pas += "  S := Translate('" + text + "');\r\n";
        c += "  s = _(\"" + text + "\");\n";
      }
      pas += "end;\r\n\r\nend.\r\n";
      c += "}\n";
      // Pads the C file to the exact size of the Pascal one. The comment marks and the line break
      // take 5 bytes, so a difference of 40 needs 35 spaces. The test keeps the unsigned
      // subtraction from wrapping round.
      if (c.size() + 6 < pas.size()) c += "/*" + std::string(pas.size() - c.size() - 5, ' ') + "*/\n";
      pd::platform::WriteFileAtomic((out->dir / "src" / "pas" / ("Unit" + n + ".pas")).string(), pas);
      pd::platform::WriteFileAtomic((out->dir / "c" / ("unit" + n + ".c")).string(), c);
      files += "c/unit" + n + ".c\n";
      // Counts the Pascal side; the C files are left out of the total.
      out->bytes += pas.size();
    }
    dpr += "\r\nbegin\r\nend.\r\n";
    pd::platform::WriteFileAtomic((out->dir / "src" / "Bench.dpr").string(), dpr);
    pd::platform::WriteFileAtomic((out->dir / "files.txt").string(), files);
    std::string languages = "Native";
    for (const char* l : kTargets) languages += std::string(", ") + l;
    g_made = true;
    pd::platform::WriteFileAtomic((out->dir / "app.pdn").string(),
                                  "[Project]\nName=Bench\nSourceDirectory=src\nApplicationType=detect\n"
                                  "[Dictionary]\nType=Text files\n[Languages]\nColumns=" +
                                      languages + "\n");
    return out;
  }();
  return *t;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The child's environment: no display, settings of its own.
std::vector<std::string> BatchEnvironment(const fs::path& work) {
  // Copies the current environment without the names listed, then adds three of them with new
  // values. Dropping the old entries first matters, as the child could otherwise find the same
  // name twice.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "XDG_DATA_HOME" ||
        name == "XDG_CONFIG_HOME" || name == "PDESK_INI")
      continue;
    env.push_back(entry);
  }
  // The settings live inside the tree, so the user's own are not touched and these go when the
  // tree is removed.
  env.push_back("PDESK_INI=" + (work / "pdesk.ini").string());
  env.push_back("XDG_DATA_HOME=" + (work / "share").string());
  env.push_back("XDG_CONFIG_HOME=" + (work / "config").string());
  return env;
}

// Runs a program with its output thrown away; the seconds it took.
double RunProcess(const std::vector<std::string>& args, const std::vector<std::string>* env = nullptr) {
  // The pointers refer to the strings in args and env, which have to stay unchanged until the
  // child has started. Both lists must end in a null pointer.
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (env) {
    for (const auto& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  // The time covers starting the process, its whole run and the wait for it.
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // _exit leaves without running the parent's exit handlers or writing out its copied buffers.
    // 126 and the 127 below are nonzero, so the parent reports either as a failure.
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(126);
    // execve does no search, so with an environment args[0] must be a path; execvp looks through
    // PATH. Both return only on failure, which leads to the 127.
    if (env) ::execve(argv[0], argv.data(), envp.data());
    else ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = Seconds(Clock::now() - t0);
  // A program ended by a signal counts as failed too, so no time is returned for work that was cut
  // short.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("failed: " + args[0]);
  return seconds;
}

// Resolves the link to the running program, so pdesk is found relative to it whatever the current
// directory is.
std::string ProgramDirectory() { return fs::canonical("/proc/self/exe").parent_path().string(); }

struct Result {
  // Start far above any real time, so the first round always replaces them in std::min.
  double pdesk = 1e9, gettext = 1e9;
  std::uintmax_t dictionaryBytes = 0;
};
std::optional<Result> g_result;

void BM_NewProject(benchmark::State& state) {
  const Tree& t = TheTree();
  const std::string pdesk = (fs::path(ProgramDirectory()) / ".." / "apps" / "pdesk" / "pdesk").lexically_normal().string();
  if (!fs::exists(pdesk)) {
    // Without the program g_result stays empty, and main then prints no summary.
    state.SkipWithError(("no " + pdesk).c_str());
    return;
  }
  const std::vector<std::string> env = BatchEnvironment(t.dir);
  const std::string d = t.dir.string();
  // The commands are joined with &&, so the first failure stops the chain and RunProcess throws.
  // -k_ makes xgettext take the strings in _() calls, the ones TheTree wrote.
  std::string gettext = "cd '" + d + "' && xgettext -k_ --from-code=ISO-8859-1 -o app.pot -f files.txt";
  for (const char* l : kTargets)
    gettext += std::string(" && msginit --no-translator -l ") + l + " -i app.pot -o " + l + ".po";
  Result r;
  for (auto _ : state) {
    // The best of three each, alternating, so that both meet the same machine.
    for (int round = 0; round < 3; ++round) {
      // Removes what the round before left, so that each round makes the project anew. In the
      // first round the files aren't there, which fs::remove accepts without throwing.
      for (const char* name : {"Bench.pdp", "Bench.pdm", "Bench.log", "translat.txt", "language.txt", "locale.txt"})
        fs::remove(t.dir / "src" / name);
      r.pdesk = std::min(r.pdesk, RunProcess({pdesk, "-n", (t.dir / "app.pdn").string(), "-e"}, &env));
      r.gettext = std::min(r.gettext, RunProcess({"/bin/sh", "-c", gettext}));
    }
    state.SetIterationTime(r.pdesk);
  }
  std::error_code ec;
  // Taken after the last round, whose files are still in place.
  r.dictionaryBytes = fs::file_size(t.dir / "src" / "translat.txt", ec);
  state.counters["pdesk_ms"] = r.pdesk * 1000;
  state.counters["gettext_ms"] = r.gettext * 1000;
  state.counters["ratio"] = r.pdesk / r.gettext;
  g_result = r;
}

BENCHMARK(BM_NewProject)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // Empty if the benchmark was filtered out or skipped; otherwise TheTree below returns the tree
  // already made.
  if (g_result) {
    const Result& r = *g_result;
    std::printf("tree: %d units, %.1f MB; dictionary of 8 languages %.1f MB\n", kUnits, TheTree().bytes / 1e6,
                static_cast<double>(r.dictionaryBytes) / 1e6);
    std::printf("new project (pdesk -n -e) ratio %.2fx against xgettext + 7 msginit (pdesk %.0f ms, gettext %.0f ms)\n",
                r.pdesk / r.gettext, r.pdesk * 1000, r.gettext * 1000);
  }
  benchmark::Shutdown();
  std::error_code ec;
  if (g_made) fs::remove_all(TheTree().dir, ec);
  return 0;
}
