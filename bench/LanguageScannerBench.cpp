// The C/C++ and Java scanners over 2,000 generated files each (about 50 MB per language,
// with every construct the scanners read: escapes of each kind, adjacent and "+"-joined
// literals, raw strings, text blocks, character literals, digit separators, #include
// lines, comments with quotes and literals with comment markers, continued lines), every
// literal taken (no function names, no tags, all but tagged), against `xgettext -a` on
// the same files in the same run. Prints the time ratios and compares the two sets of
// strings, listing what only one side found.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWords.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "scanning/CPPScanner.h"
#include "scanning/JavaScanner.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pd::bench::Words;

constexpr int kFiles = 2000;
// A lower limit: whole blocks are added until a file reaches it. 2,000 files of 25,600 bytes make
// 51.2 MB per language.
constexpr std::size_t kFileBytes = 25 * 1024;

// Block 7 of file 3 gives "3.7". The number keeps texts of different blocks distinct, so the sets
// compared later don't merge them.
std::string Id(int file, int block) { return std::to_string(file) + "." + std::to_string(block); }

// One block of C++ with a dozen literals; each text carries its file and block.
std::string CppBlock(std::mt19937& rng, int file, int block) {
  const std::string id = Id(file, block);
  std::string s;
  s += "  /* block " + id + ": \"not a text\" */\n";
  s += "  s = \"" + Words(rng, 4) + " " + id + "\";\n";
  s += "  s = \"Tab\\there \\\"quoted\\\" " + id + "\\n\";\n";
  // The space after \x42 matters, as a hex escape runs on over any hex digits that follow.
  // Decoded, the text begins "Codes AB é".
  s += "  s = \"Codes \\101\\x42 \\u00e9 " + id + "\";\n";
  // Adjacent literals form one string, here "Adjacent pieces 3.7" for block 7 of file 3.
  s += "  s = \"Adjacent \" \"pieces \" \"" + id + "\";\n";
  s += "  s = \"" + Words(rng, 2) + " over \"\n      \"lines " + id + "\";\n";
  // In a raw string the backslash stays a backslash, and the inner quotes don't end the text
  // because no closing parenthesis stands right before them.
  s += "  s = R\"(raw \\d \"q\" " + id + ")\";\n";
  // With the delimiter xy the text ends at )xy" and the line break inside belongs to it.
  s += "  s = R\"xy(raw first\nsecond " + id + ")xy\";\n";
  // A scanner that took the quote in '"' for the start of a string, or the separators in 1'000'000
  // for character literals, would lose the text that follows on the same line.
  s += "  c = '\"'; n = 1'000'000; s = \"after a character " + id + "\";\n";
  s += "  s = \"comment // markers /* inside " + id + "\";\n";
  // The backslash at the end carries the comment on to the next line, so neither quoted part is a
  // literal.
  s += "  // a line comment with \"not a text\" \\\n     continued \"not a text\"\n";
  // The backslash and the line break vanish from the text, while the spaces on both sides stay:
  // "Line one", two spaces, then "continued".
  s += "  s = \"Line one \\\n continued " + id + "\";\n";
  s += "  s = u8\"caf\xC3\xA9 " + Words(rng, 3) + " " + id + "\";\n";
  s += "  f(tr(\"" + Words(rng, 3) + " call " + id + "\"), 'x');\n";
  return s;
}

std::string CppFile(std::mt19937& rng, int file) {
  std::string s = "#include \"header" + std::to_string(file) + ".h\"\n#include <cstdio>\n"
                  "#define TITLE \"Title " + std::to_string(file) + "\"\n\nvoid Run" + std::to_string(file) +
                  "() {\n  const char* s;\n  char c;\n  long n;\n";
  // The size is tested before a block is added, so a file passes the limit by less than one block
  // and never ends in the middle of one.
  for (int block = 0; s.size() < kFileBytes; ++block) s += CppBlock(rng, file, block);
  return s + "}\n";
}

std::string JavaBlock(std::mt19937& rng, int file, int block) {
  const std::string id = Id(file, block);
  std::string s;
  s += "    /* block " + id + ": \"not a text\" */\n";
  s += "    s = \"" + Words(rng, 4) + " " + id + "\";\n";
  s += "    s = \"Tab\\there \\\"quoted\\\" " + id + "\\n\";\n";
  // The last escape has a single octal digit and is ended by the space after it. It gives
  // character 7, which a catalog can spell \a; ReadPot turns that back.
  s += "    s = \"Codes \\u00e9\\u4e2d \\101\\7 " + id + "\";\n";
  s += "    s = \"Joined \" + \"with plus " + id + "\";\n";
  s += "    s = \"" + Words(rng, 2) + " over \"\n        + \"lines " + id + "\";\n";
  // Java strips the indentation common to the lines, here 8 spaces. The second line keeps 2 of its
  // 10, and the closing quotes on a line of their own leave a line break at the end of the text.
  s += "    s = \"\"\"\n        Text block " + id + "\n          indented \"q\"\n        \"\"\";\n";
  s += "    c = '\"'; n = 1_000_000; s = \"after a character " + id + "\";\n";
  s += "    s = \"comment // markers /* inside " + id + "\";\n";
  s += "    // a line comment with \"not a text\"\n";
  s += "    s = \"caf\xC3\xA9 " + Words(rng, 3) + " " + id + "\";\n";
  s += "    label.setText(translate(\"" + Words(rng, 3) + " call " + id + "\"));\n";
  return s;
}

std::string JavaFile(std::mt19937& rng, int file) {
  // The \s escape, a space in Java, is put in once per file here and not in the blocks.
  std::string s = "package demo;\n\nimport java.util.*;\n\npublic class Demo" + std::to_string(file) +
                  " {\n  void run() {\n    String s;\n    char c;\n    long n;\n"
                  "    s = \"Space \\s escape " + std::to_string(file) + "\";\n";
  for (int block = 0; s.size() < kFileBytes; ++block) s += JavaBlock(rng, file, block);
  return s + "  }\n}\n";
}

struct Tree {
  fs::path dir;
  std::size_t cppBytes = 0, javaBytes = 0;
};

// The first call writes the files and later calls return the same tree. It lies in a directory
// named after the process, so two runs at once don't share one; main removes it at the end.
const Tree& TheTree() {
  static const Tree* t = [] {
    auto* out = new Tree;
    out->dir = fs::temp_directory_path() / ("pd_bench_languages_" + std::to_string(::getpid()));
    fs::create_directories(out->dir / "cpp");
    fs::create_directories(out->dir / "java");
    // One generator feeds both languages in turn, so a change to the draws in CppBlock also
    // changes the words in the Java files.
    std::mt19937 rng(23);
    std::string cppList, javaList;
    for (int i = 0; i < kFiles; ++i) {
      const std::string cpp = CppFile(rng, i), java = JavaFile(rng, i);
      const std::string cppName = "cpp/unit" + std::to_string(i) + (i % 2 ? ".cpp" : ".h");
      const std::string javaName = "java/Demo" + std::to_string(i) + ".java";
      platform::WriteFileAtomic((out->dir / cppName).string(), cpp);
      platform::WriteFileAtomic((out->dir / javaName).string(), java);
      // The lists hold names relative to the tree, as xgettext is started from there; Files puts
      // the directory in front for our scanners.
      cppList += cppName + "\n";
      javaList += javaName + "\n";
      out->cppBytes += cpp.size();
      out->javaBytes += java.size();
    }
    platform::WriteFileAtomic((out->dir / "cpp.txt").string(), cppList);
    platform::WriteFileAtomic((out->dir / "java.txt").string(), javaList);
    return out;
  }();
  return *t;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::vector<std::string> Files(const Tree& t, const char* list) {
  std::ifstream in(t.dir / list);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back((t.dir / line).string());
  return out;
}

// Every literal of every file, in UTF-8.
template <class Scanner>
std::vector<std::string> ScanAll(const std::vector<std::string>& files) {
  std::vector<std::string> found;
  for (const auto& file : files) {
    // A new scanner for each file, so nothing is carried over from the one before. The settings
    // and the handler are in place before Open and Scan.
    Scanner scanner;
    scanner.SetAllButTagged(true);
    scanner.SetCaseSensitive(true);
    scanner.SetOnString([&](TCustomScanner& sender, const AnsiString& s, const std::string&) {
      if (sender.StringCodePage() == platform::CP_UTF8)
        found.push_back(s);
      else
        found.push_back(platform::CodePage::ToUtf8(s, sender.StringCodePage()));
    });
    scanner.SetFileName(file);
    scanner.Open();
    scanner.Scan();
  }
  return found;
}

// The msgids of a catalog, unescaped.
std::set<std::string> ReadPot(const fs::path& pot) {
  // A catalog that can't be opened gives an empty set, as the loop below then reads no line.
  std::ifstream in(pot);
  std::set<std::string> ids;
  std::string line, current;
  bool inId = false;
  auto unquote = [](const std::string& s) {
    std::string out;
    // Takes what lies between the first and the last quote, which drops the msgid keyword and
    // copes with escaped quotes inside. The line must have both quotes.
    const std::size_t a = s.find('"'), b = s.rfind('"');
    for (std::size_t i = a + 1; i < b; ++i) {
      if (s[i] != '\\') {
        out += s[i];
        continue;
      }
      // Steps on to the character after the backslash. The default case drops the backslash alone,
      // which covers \" and \\.
      switch (s[++i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        default: out += s[i]; break;
      }
    }
    return out;
  };
  auto finish = [&] {
    // The catalog's header has an empty msgid and is left out here. A long msgid also starts with
    // an empty line of its own, but its pieces have been added by the time this runs.
    if (inId && !current.empty()) ids.insert(current);
    inId = false;
    current.clear();
  };
  while (std::getline(in, line)) {
    // The space in the prefix keeps msgid_plural from matching; such a line ends the current id
    // instead.
    if (line.rfind("msgid ", 0) == 0) {
      finish();
      inId = true;
      current = unquote(line);
    } else if (inId && !line.empty() && line[0] == '"') {
      current += unquote(line);
    } else {
      // Also reached by the continued lines of a msgstr: they start with a quote, but inId is
      // already false.
      finish();
    }
  }
  // Stores an id that runs up to the end of the file, with no later line to close it.
  finish();
  return ids;
}

struct Result {
  double ours = 0, theirs = 0;
  std::size_t oursCount = 0, theirsCount = 0, both = 0;
  std::vector<std::string> onlyOurs, onlyTheirs;
};
// Keyed by "cpp" and "java", and so printed in that order.
std::map<std::string, Result> g_results;

// Times our scanner and then xgettext on the same list. Reading the list, parsing the catalog and
// comparing the strings stay outside both times.
template <class Scanner>
void Compare(benchmark::State& state, const char* name, const char* list, const char* language) {
  const Tree& t = TheTree();
  const std::vector<std::string> files = Files(t, list);
  Result r;
  std::vector<std::string> found;
  for (auto _ : state) {
    auto t0 = Clock::now();
    found = ScanAll<Scanner>(files);
    r.ours = Seconds(Clock::now() - t0);
    const std::string pot = (t.dir / (std::string(name) + ".pot")).string();
    // The list's names are relative, hence the cd. The -L option sets the language whatever the
    // extension, so the .h files are read as C++ too.
    const std::string command = "cd '" + t.dir.string() + "' && xgettext -a -L " + language +
                                " --from-code=UTF-8 -o '" + pot + "' -f " + list + " 2>/dev/null";
    t0 = Clock::now();
    // A nonzero status, as when xgettext is not installed, throws, so a failed command never
    // yields a ratio.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    r.theirs = Seconds(Clock::now() - t0);
    state.SetIterationTime(r.ours);
  }
  // Repeated strings count once here, to match the catalog, which lists each msgid once.
  const std::set<std::string> ours(found.begin(), found.end());
  const std::set<std::string> theirs = ReadPot(t.dir / (std::string(name) + ".pot"));
  r.oursCount = ours.size();
  r.theirsCount = theirs.size();
  for (const auto& s : ours) {
    if (theirs.count(s))
      ++r.both;
    else
      r.onlyOurs.push_back(s);
  }
  for (const auto& s : theirs)
    if (!ours.count(s)) r.onlyTheirs.push_back(s);
  state.counters["ours_ms"] = r.ours * 1000;
  state.counters["xgettext_ms"] = r.theirs * 1000;
  state.counters["ratio"] = r.ours / r.theirs;
  // The name chooses the byte total. MB means 1,000,000 bytes: 51.2 MB scanned in 0.5 s gives
  // 102.4.
  state.counters["MB_per_s"] = (std::string(name) == "cpp" ? t.cppBytes : t.javaBytes) / 1e6 / r.ours;
  // Moves the string lists away, so the counters above have to be set first.
  g_results[name] = std::move(r);
}

void BM_Cpp(benchmark::State& state) { Compare<TCPPScanner>(state, "cpp", "cpp.txt", "C++"); }
void BM_Java(benchmark::State& state) { Compare<TJavaScanner>(state, "java", "java.txt", "Java"); }

// With manual time the benchmark reports what Compare hands to SetIterationTime, our scan without
// the xgettext run.
BENCHMARK(BM_Cpp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Java)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string Shown(const std::string& s) {
  std::string out;
  for (const char c : s) out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
  // The cut is made after escaping and counts bytes: 69 letters and a line break become 71 and are
  // shortened.
  return out.size() > 70 ? out.substr(0, 70) + "..." : out;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  const Tree& t = TheTree();
  for (const auto& [name, r] : g_results) {
    std::printf("%s: %d files, %.1f MB; ratio %.2fx against xgettext -a (ours %.0f ms, xgettext %.0f ms)\n",
                name.c_str(), kFiles, (name == "cpp" ? t.cppBytes : t.javaBytes) / 1e6, r.ours / r.theirs,
                r.ours * 1000, r.theirs * 1000);
    std::printf("  distinct strings: ours %zu, xgettext %zu, both %zu, only ours %zu, only xgettext %zu\n",
                r.oursCount, r.theirsCount, r.both, r.onlyOurs.size(), r.onlyTheirs.size());
    for (std::size_t i = 0; i < r.onlyOurs.size() && i < 4; ++i)
      std::printf("  only ours:     \"%s\"\n", Shown(r.onlyOurs[i]).c_str());
    for (std::size_t i = 0; i < r.onlyTheirs.size() && i < 4; ++i)
      std::printf("  only xgettext: \"%s\"\n", Shown(r.onlyTheirs[i]).c_str());
  }
  benchmark::Shutdown();
  std::error_code ec;
  // With an error code, a directory that can't be removed neither throws nor changes the exit
  // status.
  fs::remove_all(t.dir, ec);
  return 0;
}
