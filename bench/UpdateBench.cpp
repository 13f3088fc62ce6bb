// The Update command over a generated tree of 2,000 Pascal units holding 200,000 distinct
// strings: a first update into an empty dictionary and a re-scan into the filled one,
// each against what a gettext user runs for the same work in the same run — the same
// strings in 2,000 C files of the same sizes, extracted with xgettext and merged into the
// previous catalog with msgmerge (an empty one first, then the catalog of the first run).
//
// Then the whole command as a user runs it, `pdesk p.pdp -s -e` from start to saved files,
// over a tree shaped like a real one (long units in several directories, include files,
// strings shared by many files, text forms), into an empty dictionary and again over the
// unchanged tree, each against `cat <files> | wc -l` over the same files in the same run.
// And one string shared by 40,000 small files, merged against `wc -l` over them: a row's
// locations must cost no more than their number.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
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

#include "BenchWords.h"
#include "editor/TranslationTable.h"
#include "model/Language.h"
#include "platform/AtomicFile.h"
#include "editor/ProjectFile.h"
#include "scanning/DictionaryUpdate.h"
#include "scanning/FormFile.h"
#include "scanning/ScannerKinds.h"
#include "scanning/ScanFiles.h"
#include "scanning/SourceFile.h"
#include "storage/WriteableGFDFile.h"

extern char** environ;

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 2000;
constexpr int kStringsPerUnit = 100;

// TheTree() picks with rng() % 16, so the list's length and that number have to change together.
const char* const kWords[] = {"Open", "the",   "file",  "project", "could", "not",   "be",        "saved",
                              "Select", "a",   "language", "column", "row", "table", "Translate", "value"};

// bytes counts the Pascal units and not the C files, which are padded towards the same size.
// main() removes dir after the report.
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
        // The unit and line number make the text distinct whatever the words are, as in "Open the
        // file 12.7"; with them the tree holds 2,000 * 100 different strings.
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
      // The comment's delimiters and line end take 5 characters, so the file comes out at exactly
      // the unit's size: for 9,000 against 8,700, 295 spaces and 5 more make up the 300. The test
      // beforehand keeps the unsigned subtraction from going below zero.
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

// std::system() gives the shell's exit status, so a failed tool stops the benchmark instead of
// yielding a time that is too short.
void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// Times are in seconds. newRows is what the second update added to the table: 0 if it recognised
// the strings of the first.
struct Result {
  double first = 0, rescan = 0, gettextFirst = 0, gettextRescan = 0;
  int rows = 0, newRows = 0;
};
std::optional<Result> g_result;

// xgettext over the C files, then msgmerge of the previous catalog with what it found.
double GettextRun(const Tree& t, const std::string& previous, const std::string& result) {
  const std::string d = t.dir.string();
  const auto t0 = Clock::now();
  // The names in files.txt are relative to the tree, hence the cd. The && keeps msgmerge from
  // merging a stale new.pot after a failed xgettext, and both tools count into the one time.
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
    // Both tables are new in each iteration, which makes the first Update() start from nothing and
    // the second from what the first left.
    main.SetContextFlags(0);
    TScanFiles files;
    files.Project = {d, 1};
    auto entry = std::make_unique<TSourceFile>(files.Project);
    entry->SetDefaults();
    // SetTypeFromMask() takes no argument and has just the entry to go by, so the mask goes in
    // first.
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
    // The tables and the log are those of the first run and the units have not changed, which
    // makes this the re-scan.
    update.Update(d + "/project.log");
    r.rescan = Seconds(Clock::now() - t0);
    r.newRows = main.RowCount() - r.rows;

    // Theirs: the same strings in C, merged into an empty catalog and then into the
    // catalog of the first run.
    std::string list;
    for (int i = 0; i < kUnits; ++i) list += "c/unit" + std::to_string(i) + ".c\n";
    platform::WriteFileAtomic(d + "/files.txt", list);
    // msgmerge wants an existing catalog to merge into; a header alone stands for the empty one,
    // and its charset agrees with xgettext's --from-code.
    platform::WriteFileAtomic(d + "/empty.po",
                              "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n");
    // The order matters: the first run writes first.po, which the second takes as its previous
    // catalog.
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

// The whole command over a tree like a real one.

constexpr int kDirs = 8;
constexpr int kRealUnits = 640;
constexpr int kIncludes = 40;
constexpr int kForms = 320;
// A unit is filled until it reaches this size, so 640 units give at least 640 * 36,864 =
// 23,592,960 bytes.
constexpr std::size_t kRealUnitBytes = 36 * 1024;

using pd::bench::Words;

// Texts that many units and forms share, as messages and captions are in a real tree.
const std::vector<std::string>& SharedTexts() {
  // Nine plain captions followed by 400 phrases, 409 texts together. TextForm() draws button
  // captions from the first twelve, so the captions must stay at the front.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t{"OK", "Cancel", "&Help", "Error", "Warning", "Confirm", "&Close", "Yes", "No"};
    std::mt19937 rng(5);
    for (int i = 0; i < 400; ++i) t.push_back(Words(rng, 3 + static_cast<int>(rng() % 5)) + " " + std::to_string(i));
    return t;
  }();
  return texts;
}

// Puts the quotes around and changes nothing inside, so s must hold no quote of its own: Pascal
// would end the literal there.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A new text now and then, else one of the shared ones; a few are in every file.
std::string Text(std::mt19937& rng, const std::string& where, int& serial) {
  const auto& shared = SharedTexts();
  // Half of the draws take a shared text and leave serial alone. The others end in the file's name
  // and a number that goes up, for instance "Unit12.3", and so occur once.
  if (rng() % 2 == 0) return shared[rng() % shared.size()];
  return Words(rng, 2 + static_cast<int>(rng() % 7)) + " " + where + "." + std::to_string(serial++);
}

// Appends whole procedures until the size is reached, so a unit ends a little above 36 KB. The
// size is tested between procedures, which keeps each one closed by its own end.
std::string RealUnit(std::mt19937& rng, int index) {
  const std::string name = "Unit" + std::to_string(index);
  int serial = 0;
  // Unit 85 includes inc5.inc, as 85 % 40 = 5; 16 units share each include file. Because 40 is a
  // multiple of the 8 directories, both land in the same one, here part5. Changing kIncludes or
  // kDirs without keeping that would part them.
  std::string u = "unit " + name + ";\r\n\r\n{$I defines.inc}\r\n{$I inc" + std::to_string(index % kIncludes) +
                  ".inc}\r\n\r\ninterface\r\n\r\nuses\r\n  SysUtils, Classes, Forms, Dialogs;\r\n\r\nresourcestring\r\n"
                  "  SError = 'Error';\r\n  SNotFound = 'The file %s could not be found';\r\n";
  for (int i = 0; i < 20; ++i) u += "  S" + name + "_" + std::to_string(i) + " = " + Quoted(Text(rng, name, serial)) + ";\r\n";
  u += "\r\nimplementation\r\n\r\n";
  int proc = 0;
  while (u.size() < kRealUnitBytes) {
    u += "{ " + Words(rng, 9) + "\r\n  " + Words(rng, 7) + " }\r\n";
    u += "procedure T" + name + ".Proc" + std::to_string(proc++) + "(Sender: TObject);\r\nvar\r\n  I: Integer;\r\n"
         "  S: string;\r\nbegin\r\n";
    for (int i = 0; i < 12; ++i) {
      // Most lines of a unit hold no text.
      switch (rng() % 64) {
        // Of the 64 values, 0 to 3 produce a text, 4 to 9 a comment, 10 to 23 other code and the
        // remaining 40 the Inc line. About one line in sixteen thus carries a text.
        case 0: u += "  Caption := " + Quoted(Text(rng, name, serial)) + ";\r\n"; break;
        case 1: u += "  ShowMessage(Format(" + Quoted(Text(rng, name, serial)) + ", [I]));\r\n"; break;
        // The literal runs on into control characters, which Pascal reads as part of the same
        // string constant.
        case 2: u += "  S := " + Quoted(Text(rng, name, serial)) + "#13#10 + IntToStr(I);\r\n"; break;
        case 3: u += "  Label1.Hint := " + Quoted(Text(rng, name, serial)) + ";\r\n"; break;
        case 4: case 5: case 6: case 7: case 8: case 9: u += "  // " + Words(rng, 8) + "\r\n"; break;
        case 10: case 11: case 12: case 13: u += "  if S = '' then Exit;\r\n"; break;
        case 14: case 15: case 16: case 17: case 18: case 19:
          u += "  for I := 0 to Items.Count - 1 do Items[I].Checked := I mod 2 = 0;\r\n"; break;
        case 20: case 21: case 22: case 23: u += "  if Assigned(FOnChange) then FOnChange(Self);\r\n"; break;
        default: u += "  Inc(I, Length(S) * 2 + FCount);\r\n"; break;
      }
    }
    u += "end;\r\n\r\n";
  }
  return u + "end.\r\n";
}

std::string Include(std::mt19937& rng, int index) {
  int serial = 0;
  std::string s = "{ Shared constants " + std::to_string(index) + " }\r\nconst\r\n";
  for (int i = 0; i < 60; ++i)
    s += "  CText" + std::to_string(i) + " = " + Quoted(Text(rng, "Inc" + std::to_string(index), serial)) + ";\r\n";
  return s;
}

std::string TextForm(std::mt19937& rng, int index) {
  const std::string name = "Form" + std::to_string(index);
  int serial = 0;
  std::string f = "object " + name + ": T" + name + "\r\n  Left = 200\r\n  Top = 120\r\n  Caption = " +
                  Quoted(Text(rng, name, serial)) + "\r\n  ClientHeight = 400\r\n  ClientWidth = 600\r\n";
  for (int c = 0; c < 40; ++c) {
    const bool button = rng() % 2 == 0;
    // The leading std::string is needed: a literal and the result of ?: are both character
    // pointers, which + cannot join.
    f += std::string("  object ") + (button ? "Button" : "Label") + std::to_string(c) + ": " +
         (button ? "TButton" : "TLabel") + "\r\n    Left = " + std::to_string(8 + c) + "\r\n    Top = 16\r\n";
    // The first twelve shared texts are nine fixed captions and three phrases, so buttons repeat
    // across the forms; labels take a new text about half of the time.
    f += "    Caption = " + Quoted(button ? SharedTexts()[rng() % 12] : Text(rng, name, serial)) + "\r\n";
    if (rng() % 3 == 0) f += "    Hint = " + Quoted(Text(rng, name, serial)) + "\r\n";
    f += "    TabOrder = " + std::to_string(c) + "\r\n  end\r\n";
  }
  return f + "end\r\n";
}

struct RealTree {
  fs::path dir;
  std::vector<std::string> files;
  std::size_t bytes = 0;
  std::string pdesk;
};

TVxLanguage BenchLanguage(int primary, int codePage, const char* code, const char* country, const char* name) {
  TVxLanguage l;
  l.PrimaryLanguage = primary;
  l.SubLanguage = 1;
  l.CurrentSubLanguage = 1;
  l.CodePage = codePage;
  l.LanguageCode = code;
  l.CountryCode = country;
  l.Name = name;
  l.NativeName = name;
  return l;
}

// The project of the tree and an empty dictionary of two languages.
void WriteRealProject(const RealTree& t) {
  const std::string d = t.dir.string();
  std::string pdp =
      "[Info]\r\nVersion=41\r\n\r\n[Project]\r\nApplicationType=1\r\nDictionaryType=4\r\nDictionaryName=bench.gfd\r\n"
      "\r\n[Scan Files]\r\nCount=3\r\n\r\n";
  pdp += "[Scan File 1]\r\nType=SourceFile\r\nSourceFileType=2\r\nTags=vxpd\r\nTagType=1\r\nFunctions=Translate\r\n"
         "FileName=src\\*.pas\r\nScanSubDirs=1\r\n\r\n";
  pdp += "[Scan File 2]\r\nType=SourceFile\r\nSourceFileType=2\r\nTags=vxpd\r\nTagType=1\r\nFunctions=Translate\r\n"
         "FileName=src\\*.inc\r\nScanSubDirs=1\r\n\r\n";
  pdp += "[Scan File 3]\r\nType=FormFile\r\nTargetCount=2\r\nTargetClass1=\r\nTargetProperty1=Caption\r\n"
         "TargetType1=0\r\nTargetClass2=\r\nTargetProperty2=Hint\r\nTargetType2=0\r\nFileName=src\\*.dfm\r\n"
         "ScanSubDirs=1\r\n";
  platform::WriteFileAtomic(d + "/bench.pdp", pdp);
  std::error_code ec;
  // Removed so that a round does not start with the file of the one before. The error code keeps
  // its absence, as on the first call, from throwing.
  fs::remove(d + "/bench.pdm", ec);
  TVxWriteableGFDFile w;
  // Languages and an info block, but no rows: the first run of pdesk then has the whole tree's
  // strings to add.
  w.BeginWrite(d + "/bench.gfd", 1, 3, 0, true);
  w.AddLanguage(BenchLanguage(9, 1252, "en", "US", "English"));
  w.AddLanguage(BenchLanguage(7, 1252, "de", "DE", "German"));
  w.WriteInfo("Benchmark project", "", {});
  w.Commit();
}

const RealTree& TheRealTree() {
  static const RealTree* t = [] {
    auto* out = new RealTree;
    out->dir = fs::temp_directory_path() / ("pd_bench_update_real_" + std::to_string(::getpid()));
    // One generator feeds the files in turn, so the order of the loops below and their counts
    // decide the texts that come after; changing kIncludes gives the units and forms other texts
    // too.
    std::mt19937 rng(29);
    // Records each file as it is written, which keeps the list and the byte count equal to the
    // tree.
    auto put = [&](const std::string& rel, const std::string& bytes) {
      const fs::path file = out->dir / rel;
      fs::create_directories(file.parent_path());
      platform::WriteFileAtomic(file.string(), bytes);
      out->files.push_back(file.string());
      out->bytes += bytes.size();
    };
    auto sub = [](int i) { return "src/part" + std::to_string(i % kDirs) + "/"; };
    put("src/defines.inc", "{$DEFINE BENCH}\r\n{$H+}\r\n");
    for (int i = 0; i < kIncludes; ++i) put(sub(i) + "inc" + std::to_string(i) + ".inc", Include(rng, i));
    for (int i = 0; i < kRealUnits; ++i) put(sub(i) + "Unit" + std::to_string(i) + ".pas", RealUnit(rng, i));
    for (int i = 0; i < kForms; ++i) put(sub(i) + "Form" + std::to_string(i) + ".dfm", TextForm(rng, i));
    return out;
  }();
  return *t;
}

// The child's environment: no display, settings of its own.
std::vector<std::string> BatchEnvironment(const fs::path& work) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // The last three are dropped because values of our own follow: a name given twice would leave
    // it to the program which one it sees.
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "XDG_DATA_HOME" ||
        name == "XDG_CONFIG_HOME" || name == "PDESK_INI")
      continue;
    env.push_back(entry);
  }
  // These paths lie under the tree's directory, so the program is pointed away from the user's own
  // settings, and what it writes there goes when the tree is removed.
  env.push_back("PDESK_INI=" + (work / "pdesk.ini").string());
  env.push_back("XDG_DATA_HOME=" + (work / "share").string());
  env.push_back("XDG_CONFIG_HOME=" + (work / "config").string());
  return env;
}

// Runs the program with its output thrown away; the seconds it took. cpu, when given, gets
// the processor seconds of the program and the children it waited for, which a busy
// machine disturbs less than the clock.
double RunProcess(const std::vector<std::string>& args, const std::vector<std::string>* env = nullptr,
                  double* cpu = nullptr) {
  // The pointers refer to the strings in args and env, which have to stay unchanged until the
  // exec. Both lists end in a null pointer, as exec requires.
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (env) {
    for (const auto& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // _exit() leaves without flushing the stdio buffers copied from the parent, whose pending text
    // could otherwise appear twice. 126 marks a failed redirection and 127, below, a failed exec;
    // the parent turns either into an exception.
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(126);
    if (env)
      ::execve(argv[0], argv.data(), envp.data());
    else
      ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  // wait4() fills this for the one child together with the descendants it waited for, so for a
  // shell pipeline cat and wc are counted.
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const double seconds = Seconds(Clock::now() - t0);
  if (cpu)
    *cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("failed: " + args[0]);
  return seconds;
}

// `cat <files> | wc -l`, the best of three (and the least processor time).
double CatWcSeconds(const std::vector<std::string>& files, double* cpu = nullptr) {
  // The word after the script becomes $0 and the names after it "$@", so the sh at the end is a
  // placeholder; without it the first file would be lost from the list.
  std::vector<std::string> args{"/bin/sh", "-c", "cat \"$@\" | wc -l", "sh"};
  args.insert(args.end(), files.begin(), files.end());
  // Higher than a run can take, so the first round replaces them. The two minima are taken apart
  // and can come from different rounds.
  double best = 1e9, bestCpu = 1e9;
  for (int r = 0; r < 3; ++r) {
    double c = 0;
    best = std::min(best, RunProcess(args, nullptr, &c));
    bestCpu = std::min(bestCpu, c);
  }
  if (cpu) *cpu = bestCpu;
  return best;
}

struct WholeResult {
  double first = 0, rescan = 0, catWc = 0;
  double firstCpu = 0, rescanCpu = 0, catWcCpu = 0;
  std::size_t mapBytes = 0;
};
std::optional<WholeResult> g_whole;

std::string ProgramDirectory() {
  return fs::canonical("/proc/self/exe").parent_path().string();
}

void BM_WholeUpdate(benchmark::State& state) {
  const RealTree& t = TheRealTree();
  // Found from this program's own directory, one level up and down into apps/pdesk, so the working
  // directory does not matter. lexically_normal() takes out the two dots by text alone.
  const std::string pdesk = (fs::path(ProgramDirectory()) / ".." / "apps" / "pdesk" / "pdesk").lexically_normal().string();
  if (!fs::exists(pdesk)) {
    state.SkipWithError(("no " + pdesk).c_str());
    return;
  }
  const auto env = BatchEnvironment(t.dir);
  const std::vector<std::string> args{pdesk, (t.dir / "bench.pdp").string(), "-s", "-e"};
  WholeResult r;
  for (auto _ : state) {
    // The best of three of each, the baseline measured between them.
    r.first = r.rescan = r.catWc = r.firstCpu = r.rescanCpu = r.catWcCpu = 1e9;
    for (int rep = 0; rep < 3; ++rep) {
      // Rewriting the project empties the dictionary, which makes the first run a first update.
      // The second run follows without it and therefore finds what the first has saved.
      WriteRealProject(t);
      double cpu = 0;
      r.catWc = std::min(r.catWc, CatWcSeconds(t.files, &cpu));
      r.catWcCpu = std::min(r.catWcCpu, cpu);
      r.first = std::min(r.first, RunProcess(args, &env, &cpu));
      r.firstCpu = std::min(r.firstCpu, cpu);
      r.rescan = std::min(r.rescan, RunProcess(args, &env, &cpu));
      r.rescanCpu = std::min(r.rescanCpu, cpu);
    }
    state.SetIterationTime(r.first + r.rescan);
  }
  // file_size() throws for a missing file, so a pdesk that ends with 0 but writes no bench.pdm
  // does not pass unnoticed.
  r.mapBytes = fs::file_size(t.dir / "bench.pdm");
  state.counters["first_ms"] = r.first * 1000;
  state.counters["rescan_ms"] = r.rescan * 1000;
  state.counters["cat_wc_ms"] = r.catWc * 1000;
  state.counters["first_ratio"] = r.first / r.catWc;
  state.counters["rescan_ratio"] = r.rescan / r.catWc;
  g_whole = r;
}

BENCHMARK(BM_WholeUpdate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same tree inside one process: the scanners alone (their strings thrown away), and
// the update into an empty table and again, so that the share outside the scanners shows.
struct PartsResult {
  double scanners = 0, first = 0, rescan = 0, catWc = 0;
  int rows = 0;
};
std::optional<PartsResult> g_parts;

// Counts and drops what the scanners deliver, so the time measured with it holds the scanning and
// no table work.
class NullSink : public TScanSink {
 public:
  std::size_t strings = 0;
  void AddSourceString(const AnsiString&, const std::string&) override { ++strings; }
  void AddFormString(const AnsiString&, const std::string&, const AnsiString&, const AnsiString&, const AnsiString&,
                     const AnsiString&) override {
    ++strings;
  }
  void AddResourceString(const AnsiString&, int, const AnsiString&, const std::string&) override { ++strings; }
  void AddHtmlString(const AnsiString&, const std::string&, const AnsiString&) override { ++strings; }
  void AddExeString(const AnsiString&) override { ++strings; }
  void SelectForComponent(const AnsiString&) override {}
};

void BM_UpdateParts(benchmark::State& state) {
  const RealTree& t = TheRealTree();
  // Writes the project that the next step reads back, which gives this benchmark the same three
  // scan entries as pdesk.
  WriteRealProject(t);
  TProjectFile project;
  ReadProjectFile((t.dir / "bench.pdp").string(), project);
  TScanFiles files;
  files.Project = {project.ProjectDirectory(), project.State.ApplicationType};
  files.LoadFrom(project.ScanFiles);
  PartsResult r;
  for (auto _ : state) {
    NullSink sink;
    auto t0 = Clock::now();
    for (int i = 0; i < files.Count(); ++i) {
      TScanFile& entry = files.Items(i);
      // Two of the project's entries are source files and one is a form file. A null source means
      // that the form scanner is run, and just the form entry has targets to pass.
      const auto* source = dynamic_cast<const TSourceFile*>(&entry);
      auto* form = dynamic_cast<TFormFile*>(&entry);
      // The mask is expanded inside the timed span, so finding the files counts into the scanners'
      // time.
      for (const auto& file : entry.Expand()) {
        TScanJob job;
        job.Entry = &entry;
        job.FileName = file;
        job.Sink = &sink;
        job.ApplicationType = 1;
        if (form) job.Targets = &form->Targets;
        RunScanner(source ? SourceScannerKind(source->SourceFileType) : FormScannerKind(1), job);
      }
    }
    r.scanners = Seconds(Clock::now() - t0);
    TTranslationTable main, pending;
    TDictionaryUpdate update(main, pending);
    update.ScanFiles = &files;
    t0 = Clock::now();
    update.Update({});
    r.first = Seconds(Clock::now() - t0);
    r.rows = main.RowCount();
    t0 = Clock::now();
    update.Update({});
    r.rescan = Seconds(Clock::now() - t0);
    r.catWc = CatWcSeconds(t.files);
    state.SetIterationTime(r.first + r.rescan);
  }
  state.counters["scanners_ms"] = r.scanners * 1000;
  state.counters["first_ms"] = r.first * 1000;
  state.counters["rescan_ms"] = r.rescan * 1000;
  state.counters["rows"] = r.rows;
  g_parts = r;
}

BENCHMARK(BM_UpdateParts)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One string in 40,000 files: the merge of its locations.
constexpr int kSharingFiles = 40000;

struct SharedResult {
  double update = 0, wc = 0;
  int locations = 0;
};
std::optional<SharedResult> g_shared;

void BM_OneStringInManyFiles(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("pd_bench_update_shared_" + std::to_string(::getpid()));
  std::vector<std::string> files;
  for (int i = 0; i < kSharingFiles; ++i) {
    // A thousand files to a directory, which is made when its first file comes: number 2,500 goes
    // to d2/u2500.pas, and 40 directories hold the 40,000 files.
    const fs::path sub = dir / ("d" + std::to_string(i / 1000));
    if (i % 1000 == 0) fs::create_directories(sub);
    const std::string file = (sub / ("u" + std::to_string(i) + ".pas")).string();
    // One text is the same in every file and one is the file's own, so 40,000 files hold 40,001
    // different texts.
    platform::WriteFileAtomic(file, "unit u" + std::to_string(i) + ";\r\nbegin\r\n  S := 'Shared by all';\r\n"
                                    "  T := 'Own text " + std::to_string(i) + "';\r\nend.\r\n");
    files.push_back(file);
  }
  SharedResult r;
  for (auto _ : state) {
    TTranslationTable main, pending;
    TScanFiles list;
    list.Project = {dir.string(), 1};
    auto entry = std::make_unique<TSourceFile>(list.Project);
    entry->SetDefaults();
    entry->FileName = dir.string() + "/*.pas";
    entry->SetTypeFromMask();
    entry->TagType = 1;
    list.Add(std::move(entry));
    TDictionaryUpdate update(main, pending);
    update.ScanFiles = &list;
    const auto t0 = Clock::now();
    update.Update({});
    r.update = Seconds(Clock::now() - t0);
    // Finds the row of the shared text; one location for each file would make 40,000.
    r.locations = main.RowInfo(main.Find("Shared by all")).LocationCount();
    // Too many names for one command line: xargs hands them to cat in batches.
    std::string names;
    // One name a line; the -d option of xargs splits at line ends alone, so a blank in the
    // temporary directory's path does no harm.
    for (const auto& f : files) names += f + "\n";
    platform::WriteFileAtomic((dir / "files.txt").string(), names);
    // Here files.txt takes the place of $0, so the script gets it quoted as one word. wc sees a
    // single stream, however many times cat is started.
    const std::vector<std::string> args{"/bin/sh", "-c", "xargs -d '\\n' cat < \"$0\" | wc -l",
                                        (dir / "files.txt").string()};
    r.wc = 1e9;
    for (int rep = 0; rep < 3; ++rep) r.wc = std::min(r.wc, RunProcess(args));
    state.SetIterationTime(r.update);
  }
  state.counters["update_ms"] = r.update * 1000;
  state.counters["cat_wc_ms"] = r.wc * 1000;
  state.counters["ratio"] = r.update / r.wc;
  g_shared = r;
  // Removed here, as main() does not know this directory. The error code keeps a failed removal
  // from throwing.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK(BM_OneStringInManyFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  if (g_whole) {
    const WholeResult& w = *g_whole;
    // The tree was built while the benchmark ran, so the call just returns it. Its 1,001 files are
    // 640 units, 320 forms, 40 include files and defines.inc, for which 1 is added below.
    const RealTree& t = TheRealTree();
    std::printf("real tree: %zu files (%d units, %d include files, %d forms), %.1f MB\n", t.files.size(), kRealUnits,
                kIncludes + 1, kForms, t.bytes / 1e6);
    std::printf("whole update (pdesk -s -e) ratio %.2fx against cat | wc -l (update %.0f ms, cat | wc -l %.0f ms)\n",
                w.first / w.catWc, w.first * 1000, w.catWc * 1000);
    std::printf("whole re-scan (pdesk -s -e) ratio %.2fx against cat | wc -l (re-scan %.0f ms)\n", w.rescan / w.catWc,
                w.rescan * 1000);
    std::printf("in processor time: update %.2fx, re-scan %.2fx against cat | wc -l (%.0f, %.0f and %.0f ms)\n",
                w.firstCpu / w.catWcCpu, w.rescanCpu / w.catWcCpu, w.firstCpu * 1000, w.rescanCpu * 1000,
                w.catWcCpu * 1000);
  }
  if (g_parts)
    std::printf("in one process: scanners alone %.2fx, update %.2fx, re-scan %.2fx against cat | wc -l (%d rows)\n",
                g_parts->scanners / g_parts->catWc, g_parts->first / g_parts->catWc, g_parts->rescan / g_parts->catWc,
                g_parts->rows);
  if (g_shared)
    std::printf("one string in %d files: %d locations, update ratio %.2fx against cat | wc -l (%.0f ms, %.0f ms)\n",
                kSharingFiles, g_shared->locations, g_shared->update / g_shared->wc, g_shared->update * 1000,
                g_shared->wc * 1000);
  benchmark::Shutdown();
  std::error_code ec;
  // Asked for after a result alone, because TheTree() would otherwise generate 4,000 files just to
  // have them removed.
  if (g_result) fs::remove_all(TheTree().dir, ec);
  if (g_whole) fs::remove_all(TheRealTree().dir, ec);
  return 0;
}
