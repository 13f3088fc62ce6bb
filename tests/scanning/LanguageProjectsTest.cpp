// Small C++, Visual Basic and Java projects (tests/data/languages) updated as the Update
// command does: the rows and locations each scanner gives, and a second update that
// changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "editor/ProjectFile.h"
#include "editor/TranslationTable.h"
#include "scanning/DictionaryUpdate.h"
#include "scanning/ScanFiles.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

struct Row {
  std::string Native;  // UTF-8
  std::vector<TLocation> Locations;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << "{\"" << r.Native << "\"";
  for (const auto& l : r.Locations)
    *os << " [" << int(l.Kind) << " " << l.FileName << " " << l.Detail1 << " "
        << l.Detail2 << " " << l.Detail3 << "]";
  *os << "}";
}

std::vector<Row> Rows(const TTranslationTable& t) {
  std::vector<Row> rows;
  for (int r = 0; r < t.RowCount(); ++r) rows.push_back({t.Native(r, 65001), t.RowInfo(r).LocationList()});
  return rows;
}

struct Project {
  fs::path root;
  TProjectFile file;
  TScanFiles files;
  TTranslationTable main, pending;
  TDictionaryUpdate update{main, pending};

  explicit Project(const fs::path& pdp) : root(pdp.parent_path()) {
    ReadProjectFile(pdp.string(), file);
    files.Project = {file.ProjectDirectory(), file.State.ApplicationType};
    files.LoadFrom(file.ScanFiles);
    main.SetUnicode(true);
    update.ApplicationType = file.State.ApplicationType;
    update.DictionaryType = file.State.DictionaryType;
    update.ScanFiles = &files;
  }
  std::string Name(const std::string& name) const { return (root / name).string(); }
  // Lower-cased recorded names keep the case of the project directory.
  std::string Lower(const std::string& name) const { return (root / AsciiLowerCopy(name)).string(); }
};

void UpdateTwice(Project& p, const std::vector<Row>& expected) {
  const std::string log = (p.root / "update.log").string();
  p.update.Update(log);
  EXPECT_TRUE(p.update.Complete()) << p.update.Log.Text();
  EXPECT_EQ(Rows(p.main), expected);
  int modified = 0;
  p.update.OnModified = [&] { ++modified; };
  p.update.Update(log);
  EXPECT_EQ(Rows(p.main), expected);
  EXPECT_EQ(p.update.LastNewCount(), 0);
  EXPECT_EQ(modified, 0);
}

fs::path Copy(const testing::ScanTempDir& dir, const char* project) {
  const fs::path root = fs::path(dir.File("languages"));
  fs::copy(std::string(PD_TEST_DATA) + "/languages", root, fs::copy_options::recursive);
  return root / project;
}

TEST(LanguageProjects, Cpp) {
  testing::ScanTempDir dir;
  Project p(Copy(dir, "cpp/cpp.pdp"));
  // Resource locations are lower-cased; this application type keeps the case of the rest.
  const std::string cpp = p.Name("main.cpp"), rc = p.Lower("app.rc");
  const TLocation source{lkSource, cpp, "", "", ""};
  // The script is UTF-16 with DIALOGEX and MENUEX; the dialog's CAPTION is one of its texts.
  UpdateTwice(p, {
                     {"&File", {{lkResource, rc, "IDR_MAIN", "", "2"}}},
                     {"About", {{lkResource, rc, "IDD_ABOUT", "", "1"}}},
                     {"C:\\path\\d", {source}},  // a raw string
                     {"E&xit", {{lkResource, rc, "IDR_MAIN", "", "2"}}},
                     {"Hello world", {source}},  // adjacent literals
                     {"Line one continued", {source}},
                     {"OK", {{lkResource, rc, "IDD_ABOUT", "", "1"}}},
                     {"Ready", {source, {lkResource, rc, "STRINGTABLE", "", "0"}}},
                     {"Tab\there", {source}},
                     {"Version 1.0", {{lkResource, rc, "IDD_ABOUT", "", "1"}}},
                 });
}

TEST(LanguageProjects, VisualBasic) {
  testing::ScanTempDir dir;
  Project p(Copy(dir, "vb/vb.pdp"));
  const std::string frm = p.Lower("frmmain.frm");
  const TLocation source{lkSource, p.Lower("module1.bas"), "", "", ""};
  UpdateTwice(p, {
                     {"&File", {{lkForm, frm, "VB.Menu", "mnuFile", "Caption"}}},
                     {"A", {source}},  // "&" joins nothing
                     {"B", {source}},
                     {"Closes the window", {{lkForm, frm, "VB.CommandButton", "cmdOK", "ToolTipText"}}},
                     {"Hello, world!", {source}},  // over a continued line, with Chr(33)
                     {"Main window", {{lkForm, frm, "VB.Form", "", "Caption"}}},
                     {"OK", {{lkForm, frm, "VB.CommandButton", "cmdOK", "Caption"}}},
                     {"Options", {{lkForm, frm, "VB.Frame", "fraOptions", "Caption"}}},
                     {"q", {source}},  // after Chr(KeyAscii), which is code
                     {"Say \"hi\"", {source}},
                 });
}

TEST(LanguageProjects, Java) {
  testing::ScanTempDir dir;
  Project p(Copy(dir, "java/java.pdp"));
  // Java keeps the case of file names.
  const std::string frame = p.Name("Frame1.java");
  const TLocation source{lkSource, p.Name("Main.java"), "", "", ""};
  UpdateTwice(p, {
                     {"caf\xC3\xA9 \xE4\xB8\xAD", {source}},  // \u escapes as characters
                     {"Demo frame", {{lkForm, frame, "", "", "Title"}}},
                     {"Hello, world", {source}},  // joined over "+"
                     {"Name:", {{lkForm, frame, "JLabel", "label1", "Text"}}},
                     {"OK", {{lkForm, frame, "JButton", "okButton", "Text"}}},
                     {"Tab\there", {source}},
                     {"Two\n  lines\n", {source}},  // a text block
                 });
}

}  // namespace
}  // namespace pd
