// A 200,000-row dictionary of eight languages saved to text files and loaded again (8-bit
// and UTF-16), against writing the same bytes raw through a temporary file renamed over
// the target and reading them back (the limit), and against msgcat reading and writing
// seven PO files of the same strings (one per target language, contexts as msgctxt), all
// in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "editor/TextProjectStorage.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 200'000;
// Counts the native language at index 0, so the translations are 1 to 7, one PO file each.
constexpr int kLanguages = 8;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Joins two to five entries of the list and a number below 1,000,000, for example "Open file the
// 4711". Texts can repeat here; MakeRows appends the row number to make them distinct.
std::string Word(std::mt19937& rng) {
  static const char* const kWords[] = {"Open", "Save", "file", "project", "Close", "the", "new", "Print #"};
  std::string text = kWords[rng() % 8];
  for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i) text += std::string(" ") + kWords[rng() % 8];
  return text + " " + std::to_string(rng() % 1000000);
}

struct TRows {
  std::vector<std::vector<std::string>> Cells;  // UTF-8, native first
  std::vector<TVxContext> Contexts;
};

// The fixed seed gives the 8-bit and the UTF-16 run the same strings.
TRows MakeRows() {
  std::mt19937 rng(2003);
  TRows rows;
  for (int r = 0; r < kRows; ++r) {
    const std::string native = Word(rng) + " " + std::to_string(r);
    std::vector<std::string> cells;
    // A translation is the native text plus its column number, so it is never empty and differs
    // from the native text and from the other languages.
    for (int c = 0; c < kLanguages; ++c) cells.push_back(c == 0 ? native : native + " " + std::to_string(c));
    rows.Cells.push_back(std::move(cells));
    // Each row gets its own pair of contexts: row 12345 becomes "TForm123" and "Item45".
    rows.Contexts.push_back({"TForm" + std::to_string(r / 100), "Item" + std::to_string(r % 100)});
  }
  return rows;
}

// Builds the same dictionary in either form; the flag chooses both the table's mode and the kind
// of row added, and the two have to agree.
TDictionaryContent MakeContent(const TRows& rows, bool unicode) {
  TDictionaryContent c;
  for (int i = 0; i < kLanguages; ++i) {
    TVxLanguage l;
    l.Name = "Language " + std::to_string(i);
    l.PrimaryLanguage = 7 + i;
    l.SubLanguage = 1;
    l.LanguageCode = std::string(1, static_cast<char>('a' + i)) + "x";
    l.CodePage = 1252;
    l.FillDefaults();
    c.Languages.push_back(l);
  }
  c.Table->SetUnicode(unicode);
  c.SetContextMode(3);
  for (std::size_t r = 0; r < rows.Cells.size(); ++r) {
    if (unicode) {
      auto row = std::make_unique<TVxWideStringList>();
      for (const std::string& s : rows.Cells[r]) row->Add(platform::CodePage::Utf8ToWide(s));
      row->SetRowInfo(std::make_unique<TRowInfo>(rows.Contexts[r]));
      c.Table->AddWideRow(std::move(row));
    } else {
      auto row = std::make_unique<TVxStringList>();
      // The UTF-8 bytes go unconverted into columns of code page 1252. That is right only because
      // MakeRows produces plain ASCII; other characters would need a conversion here.
      for (const std::string& s : rows.Cells[r]) row->Add(s);
      row->SetRowInfo(std::make_unique<TRowInfo>(rows.Contexts[r]));
      c.Table->AddAnsiRow(std::move(row));
    }
  }
  return c;
}

// Quotes a text for a PO file and puts a backslash before quotes and backslashes, so a"b becomes
// "a\"b". Line breaks are not escaped, so the text must not contain one.
std::string PoString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void WritePoFiles(const TRows& rows, const fs::path& dir) {
  for (int lang = 1; lang < kLanguages; ++lang) {
    // The entry with the empty msgid is the PO header, which tells msgcat the character set of the
    // file.
    std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (std::size_t r = 0; r < rows.Cells.size(); ++r)
      po += "msgctxt " + PoString(rows.Contexts[r].Context1 + "." + rows.Contexts[r].Context2) + "\nmsgid " +
            PoString(rows.Cells[r][0]) + "\nmsgstr " + PoString(rows.Cells[r][static_cast<std::size_t>(lang)]) +
            "\n\n";
    platform::WriteFileAtomic((dir / ("l" + std::to_string(lang) + ".po")).string(), po);
  }
}

TProjectFile MakeProject(const fs::path& dir) {
  TProjectFile p;
  // The path is set before the call below, which gets nothing but the state to place the text
  // files by.
  p.State.ProjectFileName = (dir / "app.pdp").string();
  UseTextFilesBesideProject(p.State);
  p.State.DictionaryFormat = 1;
  return p;
}

// Argument 0 runs the 8-bit form and 1 the UTF-16 form. Rows, content and PO files are prepared
// before the loop, so building them is not measured.
void BM_TextSaveAndLoad(benchmark::State& state) {
  const bool unicode = state.range(0) != 0;
  const fs::path dir = fs::temp_directory_path() / "pd_bench_text_storage";
  // Clears what an interrupted earlier run may have left in this fixed directory.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const TRows rows = MakeRows();
  TProjectFile project = MakeProject(dir);
  const TDictionaryContent content = MakeContent(rows, unicode);
  // The shell returns 0 only if msgcat can be started. Otherwise the PO files, their timing and
  // the msgcat_ratio counter are left out and the other measurements still run.
  const bool msgcat = std::system("msgcat --version > /dev/null 2>&1") == 0;
  if (msgcat) WritePoFiles(rows, dir);
  double ours = 0, raw = 0, po = 0, saving = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SaveTextDictionary(project, content);
    saving += Seconds(Clock::now() - t0);
    TDictionaryContent loaded;
    LoadTextDictionary(project, loaded);
    // Taken before the row check, so t0 to t1 covers just the save and the load into a fresh
    // content object.
    auto t1 = Clock::now();
    if (loaded.Table->RowCount() != kRows) state.SkipWithError("rows lost");
    // The same bytes written raw through a temporary file and rename, and read back.
    const std::vector<std::string> names{project.State.LanguageTable, project.State.TranslationTable};
    std::vector<std::string> bytes;
    // The saved files are read before t2, so the raw time covers only writing these bytes and
    // reading them back.
    for (const std::string& n : names) bytes.push_back(platform::ReadFileBytes(n));
    auto t2 = Clock::now();
    for (std::size_t i = 0; i < names.size(); ++i) platform::WriteFileAtomic(names[i] + ".raw", bytes[i]);
    std::size_t total = 0;
    for (const std::string& n : names) total += platform::ReadFileBytes(n + ".raw").size();
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(total);
    ours += Seconds(t1 - t0);
    raw += Seconds(t3 - t2);
    if (msgcat) {
      auto t4 = Clock::now();
      for (int lang = 1; lang < kLanguages; ++lang) {
        const std::string in = (dir / ("l" + std::to_string(lang) + ".po")).string();
        // The single quotes keep a temporary path with spaces together as one argument. Starting a
        // shell and a process for each of the seven files is part of the msgcat time.
        const std::string command = "msgcat -o '" + in + ".out' '" + in + "'";
        if (std::system(command.c_str()) != 0) state.SkipWithError("msgcat failed");
      }
      po += Seconds(Clock::now() - t4);
    }
    state.SetIterationTime(Seconds(t1 - t0));
  }
  // Both sides are sums over the iterations, so their ratio holds for any count: 0.9 s against 0.3
  // s raw gives 3.00.
  state.counters["raw_ratio"] = ours / raw;
  if (msgcat) state.counters["msgcat_ratio"] = ours / po;
  // The temporary strings behind the c_str() calls live until the whole printf statement ends. The
  // division by po is evaluated only when msgcat ran, as po stays 0 otherwise.
  std::printf("%d rows, %d languages, %s: save and load %.3f s (save %.3f s); raw bytes through a temporary file %.3f s "
              "(ratio %.2f); msgcat over 7 PO files %s (ratio %s)\n",
              kRows, kLanguages, unicode ? "UTF-16" : "8-bit", ours, saving, raw, ours / raw,
              msgcat ? (std::to_string(po) + " s").c_str() : "not on PATH (package gettext)",
              msgcat ? std::to_string(ours / po).c_str() : "-");
  fs::remove_all(dir);
}

// One iteration per argument; only the save and load time given to SetIterationTime is reported as
// the benchmark's time.
BENCHMARK(BM_TextSaveAndLoad)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
