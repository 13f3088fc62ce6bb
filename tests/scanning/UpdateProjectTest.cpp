// A small Delphi project (tests/data/update: units in two directories, one left out by
// name, a text form, project and exclude strings) updated as the Update command does.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "editor/ProjectFile.h"
#include "editor/TranslationTable.h"
#include "platform/AtomicFile.h"
#include "scanning/DictionaryUpdate.h"
#include "scanning/IncludeStrings.h"
#include "scanning/ScanFiles.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

struct Row {
  std::string Native;
  bool Unused;
  std::vector<TLocation> Locations;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.Native << (r.Unused ? " (unused)" : "");
  for (const auto& l : r.Locations)
    *os << " [" << int(l.Kind) << " " << l.FileName << " " << l.Detail1 << " " << l.Detail2 << " " << l.Detail3 << "]";
}

std::vector<Row> Rows(const TTranslationTable& t) {
  std::vector<Row> rows;
  for (int r = 0; r < t.RowCount(); ++r)
    rows.push_back({t.Native(r), t.RowInfo(r).HasFlag(rfUnused), t.RowInfo(r).LocationList()});
  return rows;
}

TEST(UpdateProject, NewAndUnusedRowsAndASecondUpdateChangesNothing) {
  testing::ScanTempDir dir;
  const fs::path root = fs::path(dir.File("project"));
  fs::copy(std::string(PD_TEST_DATA) + "/update", root, fs::copy_options::recursive);
  TProjectFile project;
  ReadProjectFile((root / "app.pdp").string(), project);

  TScanFiles files;
  files.Project = {project.ProjectDirectory(), project.State.ApplicationType};
  files.LoadFrom(project.ScanFiles);
  ASSERT_EQ(files.Count(), 2);

  // The dictionary as the last save left it: one row still in the sources, one gone from
  // them and one on the exclude list.
  TTranslationTable main, pending;
  for (const char* native : {"Ready", "Gone away", "Ignored"}) {
    auto row = std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{native, "x"});
    row->SetRowInfo(std::make_unique<TRowInfo>());
    main.AddAnsiRow(std::move(row));
  }
  main.Sort();

  TDictionaryUpdate update(main, pending);
  update.ApplicationType = project.State.ApplicationType;
  update.DictionaryType = project.State.DictionaryType;
  update.ScanFiles = &files;
  update.ProjectStrings = project.ProjectStrings;
  update.SetExcludeStrings(project.ExcludeStrings);
  int modified = 0;
  update.OnModified = [&] { ++modified; };
  const std::string log = (root / "app.log").string();
  update.Update(log);

  // The project directory keeps its capitals, so that the map file stores the names
  // relative to it; only the names below it are lower-cased.
  const std::string pas = (root / "main.pas").string();
  const std::string tools = (root / "tools/tools.pas").string();
  const std::string dfm = (root / "main.dfm").string();
  const std::vector<Row> expected = {
      {"Cannot read %s", false, {{lkSource, tools, "", "", ""}}},
      {"Gone away", true, {}},
      {"Main window", false, {{lkForm, dfm, "TMainForm", "", "Caption"}}},  // the form itself
      {"Open file", false, {{lkSource, pas, "", "", ""}, {lkForm, dfm, "TButton", "OpenButton", "Caption"}}},
      {"Opens a file", false, {{lkForm, dfm, "TButton", "OpenButton", "Hint"}}},
      {"Project wide", false, {{lkInclude, "System", "Project Strings", "", ""}}},
      {"Ready", false, {{lkSource, pas, "", "", ""}, {lkSource, tools, "", "", ""}}},
      {"Save changes?", false, {{lkSource, pas, "", "", ""}}},
  };
  EXPECT_EQ(Rows(main), expected);
  EXPECT_EQ(update.LastNewCount(), 6);
  EXPECT_TRUE(update.Complete()) << update.Log.Text();
  EXPECT_EQ(platform::ReadFileBytes(log), update.Log.Text());
  EXPECT_EQ(main.AnsiCell(1, main.Find("Ready")), "x");  // translations stay

  modified = 0;
  update.Update(log);
  EXPECT_EQ(Rows(main), expected);
  EXPECT_EQ(update.LastNewCount(), 0);
  EXPECT_EQ(modified, 0);

  EXPECT_EQ(update.RemoveUnusedStrings(), 1);
  EXPECT_EQ(main.Find("Gone away"), -1);
  EXPECT_EQ(main.RowCount(), 7);
}

}  // namespace
}  // namespace pd
