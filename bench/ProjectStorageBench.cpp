// A 60,000-row project of eight languages saved and opened as the program does it (the
// rows' order and repeats kept, the files stamped and the map matched to them), against
// the bare GFD writer and reader with the plain map on the same rows in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "editor/GfdProjectStorage.h"
#include "editor/MapFile.h"
#include "storage/GFDFile.h"
#include "storage/WriteableGFDFile.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 60'000;
constexpr int kLanguages = 8;
constexpr int kRepeats = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string Word(std::mt19937& rng) {
  static const char* const kWords[] = {"Open", "Save", "file", "project", "Close", "the", "new", "Print"};
  std::string text = kWords[rng() % 8];
  // n is drawn once in the loop head, so a text has two to five words and then a number below a
  // million.
  for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i) text += std::string(" ") + kWords[rng() % 8];
  return text + " " + std::to_string(rng() % 1000000);
}

TDictionaryContent MakeContent(const std::string& dir) {
  std::mt19937 rng(6060);
  TDictionaryContent c;
  for (int i = 0; i < kLanguages; ++i) {
    TVxLanguage l;
    l.Name = "Language " + std::to_string(i);
    l.PrimaryLanguage = 7 + i;
    l.SubLanguage = 1;
    l.LanguageCode = std::string(1, static_cast<char>('a' + i)) + "x";
    l.CodePage = 1252;
    c.Languages.push_back(l);
  }
  c.SetContextMode(3);
  for (int r = 0; r < kRows; ++r) {
    auto row = std::make_unique<TVxStringList>();
    const std::string native = Word(rng);
    for (int col = 0; col < kLanguages; ++col) row->Add(col == 0 ? native : native + " " + std::to_string(col));
    // A hundred rows in turn share a form: row 250 gets TForm2. The table so has 600 different
    // contexts, all with the same item.
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{"TForm" + std::to_string(r / 100), "Item"}));
    // The row is moved into the table here, so its info is reached through the returned index.
    // That index is used up before the Sort below, which can change the order.
    const int at = c.Table->AddAnsiRow(std::move(row));
    TRowInfo& info = c.Table->RowInfo(at);
    info.SetComment("note " + std::to_string(r));
    info.AddLocation(lkForm, dir + "/form" + std::to_string(r / 100) + ".dfm", "Item", "", "Caption");
  }
  c.Table->Sort();
  return c;
}

TProjectFile MakeProject(const std::string& dir) {
  TProjectFile p;
  // The bare writer and the project save are both given these names, so in the benchmark an open
  // has to follow its own save directly.
  p.State.ProjectFileName = dir + "/app.pdp";
  p.State.DictionaryType = dtBinaryFile;
  p.State.DictionaryName = dir + "/app.gfd";
  p.State.DictionaryFormat = 1;
  p.State.GfdVersion = 3;
  p.State.AnsiStrings = 1;
  return p;
}

// The bare writer: every row to one file, then the map in table order.
void PlainSave(const TProjectFile& p, const TDictionaryContent& c) {
  TVxWriteableGFDFile file;
  file.BeginWrite(p.State.DictionaryName, 1, 3, 3, true);
  for (const TVxLanguage& l : c.Languages) file.AddLanguage(l);
  const TTranslationTable& t = *c.Table;
  std::vector<AnsiString> strings;
  for (int r = 0; r < t.RowCount(); ++r) {
    strings.clear();
    for (int col = 0; col < kLanguages; ++col) strings.push_back(t.AnsiCell(col, r));
    file.AddRow(strings, t.Context(r));
  }
  file.WriteInfo({}, {}, {});
  file.Commit();
  WriteMapFile(p.State.ProjectFileName, t);
}

void PlainOpen(const TProjectFile& p, TDictionaryContent& c) {
  c = TDictionaryContent();
  c.SetContextMode(3);
  TVxGFDFile file;
  file.Open(p.State.DictionaryName);
  // ReadRow takes no row number: the rows come in sequence from where SeekRows leaves the file.
  file.SeekRows();
  for (int r = 0; r < file.RowCount(); ++r) {
    auto row = std::make_unique<TVxStringList>();
    std::vector<AnsiString> strings;
    TVxContext context;
    file.ReadRow(strings, context, kLanguages);
    for (auto& s : strings) row->Add(std::move(s));
    row->SetRowInfo(std::make_unique<TRowInfo>(context));
    c.Table->AddAnsiRow(std::move(row));
  }
  // The map is matched to rows, so they must be in the table first. No layout is passed, unlike in
  // the project's open.
  ReadMapFile(p.State.ProjectFileName, *c.Table, 3);
}

void BM_ProjectSaveAndOpen(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "pd_bench_project_storage";
  // The folder name is the same in all runs, so what an earlier one left there is removed first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  TProjectFile project = MakeProject(dir.string());
  const TDictionaryContent content = MakeContent(dir.string());
  double save = 0, open = 0, plainSave = 0, plainOpen = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRepeats; ++i) {
      auto t0 = Clock::now();
      PlainSave(project, content);
      auto t1 = Clock::now();
      // This content and the loaded one below live to the end of the repeat, so freeing their rows
      // falls after t4 and into none of the intervals.
      TDictionaryContent plain;
      PlainOpen(project, plain);
      auto t2 = Clock::now();
      // The layout returned by the save goes into the map file. On the way back the load runs
      // first, and loaded.Layout is then handed to ReadMapFile to match the map against.
      const TStorageLayout layout = SaveGfdDictionary(project, content);
      WriteMapFile(project.State.ProjectFileName, *content.Table, &layout);
      auto t3 = Clock::now();
      TDictionaryContent loaded;
      loaded.SetContextMode(3);
      LoadGfdDictionary(project, loaded);
      const TMapReadResult map = ReadMapFile(project.State.ProjectFileName, *loaded.Table, 3, &loaded.Layout);
      auto t4 = Clock::now();
      // The times count only if the map matched the files and all 60,000 rows came back.
      if (map.Mismatch || loaded.Table->RowCount() != kRows) state.SkipWithError("the map did not match");
      plainSave += Seconds(t1 - t0);
      plainOpen += Seconds(t2 - t1);
      save += Seconds(t3 - t2);
      open += Seconds(t4 - t3);
    }
    // The mean save, not the best one; the open time shows just in the counter and the printed
    // line.
    state.SetIterationTime(save / kRepeats);
  }
  state.counters["save_ratio"] = save / plainSave;
  state.counters["open_ratio"] = open / plainOpen;
  std::printf("%d rows, %d languages: project save %.3f s against the bare writer %.3f s (ratio %.2f); "
              "open %.3f s against the bare reader %.3f s (ratio %.2f)\n",
              kRows, kLanguages, save / kRepeats, plainSave / kRepeats, save / plainSave, open / kRepeats,
              plainOpen / kRepeats, open / plainOpen);
  fs::remove_all(dir);
}

// Keep it at one iteration: the sums run over all iterations, but the iteration time and the
// printed seconds divide by kRepeats alone.
BENCHMARK(BM_ProjectSaveAndOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
