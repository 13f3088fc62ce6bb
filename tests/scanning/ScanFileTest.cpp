/*
 * Exercises scan entries, each a file mask with settings for one kind of file, and the list that
 * holds them. An entry takes defaults from the project's application type, expands its mask to a
 * sorted list of files and leaves notes on what it skipped or missed. Entries are saved as
 * numbered sections of keys and rebuilt from them through the Type key. The project has to be set
 * before defaults are made or sections are loaded, since masks and types depend on it. Most tests
 * build a real directory tree, because expansion and default entries look at the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/FilePaths.h"
#include "editor/ProjectFile.h"
#include "platform/IniFile.h"
#include "scanning/EXEFile.h"
#include "scanning/FormFile.h"
#include "scanning/ResourceFile.h"
#include "scanning/ScanFiles.h"
#include "scanning/ScanTextFile.h"
#include "scanning/SourceFile.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

using testing::ScanTempDir;

// Creates the parent directories first, so that nested names such as "sub/deep/d.pas" can be
// written.
void Touch(const ScanTempDir& dir, const std::string& name) {
  std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
  dir.Put(name, "x");
}

// Strips the temporary directory, which differs between runs, and keeps the order, so expansion
// order is tested too.
std::vector<std::string> Relative(const std::vector<std::string>& files, const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(RelativePath(f, dir));
  return out;
}

TEST(ScanFile, ExpandListsTheDirectoryThenEachSubdirectoryLeavingOutExcludedNames) {
  ScanTempDir dir;
  const std::string root = dir.File("");
  for (const char* name : {"b.pas", "A.PAS", "skip.pas", "notes.txt", "sub/c.pas", "sub/Skip.pas", "sub/deep/d.pas",
                           "other/e.pas"})
    Touch(dir, name);
  // The project directory is the temporary directory without its trailing separator; "proj" merely
  // supplies a longer path that starts with the same characters.
  TSourceFile entry({dir.File("proj").substr(0, root.size() - 1), 1});
  entry.SetDefaults();
  entry.FileName = "*.pas";  // relative to the project directory
  entry.SetExcludeFilesText("skip.pas");
  // Mask, exclusion and sorting ignore case: "A.PAS" matches "*.pas" and comes before "b.pas",
  // while "sub/Skip.pas" is dropped by "skip.pas". A directory's own files precede those of its
  // subdirectories.
  EXPECT_EQ(Relative(entry.Expand(), entry.Project().Directory),
            (std::vector<std::string>{"A.PAS", "b.pas", "other/e.pas", "sub/c.pas", "sub/deep/d.pas"}));
  entry.ScanSubDirs = false;
  EXPECT_EQ(entry.Expand().size(), 2u);
}

// Links to directories: a loop, a link to a directory of the tree and a link out of it.
// Each directory is listed once under its own name, nothing outside the mask's directory
// is read, and each link left out is noted; a mask's directory is found whatever the case
// of its spelling, and a missing one or a missing named file is noted too.
TEST(ScanFile, ExpandEntersEachDirectoryOnceAndStaysBelowTheMask) {
  namespace fs = std::filesystem;
  ScanTempDir dir;
  for (const char* name : {"Tree/a.pas", "Tree/sub/b.pas", "Tree/zlast/c.pas", "Outside/x.pas"}) Touch(dir, name);
  const fs::path tree = dir.File("Tree");
  // The target is relative to the link's own directory, so ".." from Tree/sub leads back to Tree.
  fs::create_directory_symlink("..", tree / "sub" / "loop");
  // "alias" sorts before "zlast", so a walk that simply followed links would list c.pas under the
  // alias and then miss or repeat it under its own name.
  fs::create_directory_symlink(tree / "zlast", tree / "alias");
  fs::create_directory_symlink(dir.File("Outside"), tree / "out");
  TSourceFile entry({tree.string(), 1});
  entry.SetDefaults();
  entry.FileName = tree.string() + "/*.pas";
  EXPECT_EQ(Relative(entry.Expand(), tree.string()), (std::vector<std::string>{"a.pas", "sub/b.pas", "zlast/c.pas"}));
  std::vector<std::pair<TExpandNote::Kind, std::string>> notes;
  for (const auto& n : entry.Notes) notes.emplace_back(n.What, RelativePath(n.Path, tree.string()));
  // LinkLoop covers any link to a directory inside the tree, including "alias", which forms no
  // cycle. Notes come in the order of the walk.
  EXPECT_EQ(notes, (std::vector<std::pair<TExpandNote::Kind, std::string>>{{TExpandNote::LinkLoop, "alias"},
                                                                           {TExpandNote::LinkOutside, "out"},
                                                                           {TExpandNote::LinkLoop, "sub/loop"}}));
  // A skipped link does not make the result incomplete, since what it leads to is either listed
  // under its own name or outside the mask's directory.
  for (const auto& n : entry.Notes) EXPECT_FALSE(n.Incomplete());

  // In the first case the mask's directory is Tree/sub, so the same link to Tree that was a loop
  // above now leads outside. The last case shows that a plain file name, too, is matched whatever
  // its case and returned as spelled on disk.
  struct Case {
    std::string mask;
    std::vector<std::string> found;
    std::vector<TExpandNote::Kind> notes;
  } cases[] = {
      {dir.File("TREE/SUB/*.pas"), {"sub/b.pas"}, {TExpandNote::LinkOutside}},
      {dir.File("Tree/gone/*.pas"), {}, {TExpandNote::MissingDirectory}},
      {dir.File("Tree/zlast/gone.pas"), {}, {TExpandNote::MissingFile}},
      {dir.File("Tree/zlast/C.PAS"), {"zlast/c.pas"}, {}},
  };
  for (const auto& c : cases) {
    // The entry is reused, so Expand has to start its notes afresh: the last case expects none
    // although the one before it left a missing file.
    entry.FileName = c.mask;
    EXPECT_EQ(Relative(entry.Expand(), tree.string()), c.found) << c.mask;
    std::vector<TExpandNote::Kind> kinds;
    for (const auto& n : entry.Notes) kinds.push_back(n.What);
    EXPECT_EQ(kinds, c.notes) << c.mask;
  }
}

TEST(ScanFile, DefaultsFollowTheApplicationType) {
  // The number is the application type: 1 selects the Delphi defaults and 3 the Java ones.
  const TScanProject delphi{"/p", 1}, java{"/p", 3};
  TSourceFile source(delphi);
  source.SetDefaults();
  EXPECT_EQ(source.FileName, "/p/*.pas");
  EXPECT_EQ(source.SourceFileType, sftDelphi);
  EXPECT_EQ(source.FunctionsText(), "Translate");
  EXPECT_EQ(source.Description(), "Include Tagged Delphi unit");
  EXPECT_EQ(source.ExcludeChars.size(), 45u);

  TScanFiles files;
  files.Project = java;
  files.AddDefaults();
  ASSERT_EQ(files.Count(), 2);
  // A cast to a reference throws if the entry is of another kind, so the kind is checked along
  // with the values.
  const auto& javaSource = dynamic_cast<const TSourceFile&>(files.Items(0));
  EXPECT_EQ(javaSource.FileName, "*.java");
  EXPECT_EQ(javaSource.TagType, ttExcludeTagged);
  EXPECT_EQ(javaSource.FunctionsText(), "translate");
  EXPECT_TRUE(javaSource.IsCaseSensitive());
  EXPECT_EQ(files.Items(1).FileName, "*.ser");

  TSourceFile custom(delphi);
  custom.FileName = "/p/*.xyz";
  // The type follows the mask's extension; one that is not known, like ".xyz", makes the entry
  // custom.
  custom.SetTypeFromMask();
  EXPECT_EQ(custom.SourceFileType, sftCustom);
}

// The keys each kind writes, and that every entry reads back the same.
TEST(ScanFile, ProjectFileKeysOfEveryKind) {
  const TScanProject project{"/p", 1};
  TSourceFile custom(project);
  custom.SetDefaults();
  custom.FileName = "/p/src/*.xyz";
  custom.SetTypeFromMask();
  // A false ScanSubDirs is saved by leaving its key out, unlike the resource entry's Menu, which
  // is written as "0". The expected keys below depend on this difference.
  custom.ScanSubDirs = false;
  custom.StringChar = '\'';
  TFormFile form(project);
  form.SetDefaults();
  form.Targets.Add({"", "Caption", vxtkInclude});
  form.Targets.Add({"TLabel", "Hint", vxtkExclude});
  form.ExcludeChars = "-";
  TEXEFile exe(project);
  exe.SetDefaults();
  exe.SetExcludeFilesText("a.exe;b.exe");
  TResourceFile rc(project);
  rc.SetDefaults();
  rc.Menu = false;
  TTextFile text(project);
  text.SetDefaults();
  text.Indexes = "02";

  struct Case {
    const TScanFile* entry;
    // A vector instead of a map, so the order in which keys are written is compared as well.
    std::vector<std::pair<std::string, std::string>> keys;
  } cases[] = {
      {&custom,
       {{"Type", "SourceFile"}, {"SourceFileType", "0"}, {"Tags", "vxpd"}, {"TagType", "0"}, {"Functions", "Translate"},
        {"LineComment", "//"}, {"StartComment", "/*"}, {"EndComment", "*/"}, {"StringChar", "'"},
        {"FileName", "/p/src/*.xyz"}}},
      {&form,
       {{"Type", "FormFile"}, {"InitializationFunction", ""}, {"TargetCount", "2"}, {"TargetClass1", ""},
        {"TargetProperty1", "Caption"}, {"TargetType1", "0"}, {"TargetClass2", "TLabel"}, {"TargetProperty2", "Hint"},
        {"TargetType2", "1"}, {"FileName", "/p/*.dfm"}, {"ScanSubDirs", "1"}, {"ExcludeChars", "-"}}},
      {&exe, {{"Type", "ExeFile"}, {"FileName", "/p/*.exe"}, {"ScanSubDirs", "1"}, {"ExcludeFiles", "a.exe;b.exe"}}},
      {&rc,
       {{"Type", "ResourceFile"}, {"StringTable", "1"}, {"Dialog", "1"}, {"Menu", "0"}, {"Accelerators", "1"},
        {"SeparateStrings", "1"}, {"FileName", "/p/*.rc"}, {"ScanSubDirs", "1"}}},
      {&text,
       {{"Type", "TextFile"}, {"Indexes", "02"}, {"Separator", "9"}, {"FileName", "/p/*.txt"}, {"ScanSubDirs", "1"}}},
  };
  for (const auto& c : cases) {
    TIniSection section{"Scan File 1", {}};
    c.entry->SaveTo(section);
    EXPECT_EQ(section.Values, c.keys) << c.entry->TypeName();
    // Builds a new entry from the saved keys and saves it again. A setting that is written but not
    // read back would show up as a changed or absent key in the second section.
    auto back = CreateScanFile(section.Value("Type"), project);
    ASSERT_TRUE(back);
    back->LoadFrom(section);
    TIniSection again{"Scan File 1", {}};
    back->SaveTo(again);
    EXPECT_EQ(again.Values, c.keys) << c.entry->TypeName();
  }
}

TEST(ScanFile, LoadingDefaultsAndUnknownKinds) {
  const TScanProject project{"/p", 1};
  TScanFiles files;
  files.Project = project;
  // The kind is matched without regard to case, and a relative mask is joined to the project
  // directory. The unknown "Mystery" is dropped without an error and leaves no gap, so the text
  // entry becomes item 1.
  files.LoadFrom({{"Scan File 1", {{"Type", "sourcefile"}, {"FileName", "src/*.pas"}}},
                  {"Scan File 2", {{"Type", "Mystery"}, {"FileName", "*.x"}}},
                  {"Scan File 3", {{"Type", "TextFile"}, {"FileName", "*.txt"}, {"Separator", "44"}}}});
  ASSERT_EQ(files.Count(), 2);
  const auto& source = dynamic_cast<const TSourceFile&>(files.Items(0));
  EXPECT_EQ(source.FileName, "/p/src/*.pas");
  EXPECT_FALSE(source.ScanSubDirs);  // absent means false, unlike a new entry
  EXPECT_EQ(source.TagsText(), "vxpd");
  EXPECT_EQ(source.FunctionsText(), "Translate");
  const auto& text = dynamic_cast<const TTextFile&>(files.Items(1));
  // The separator is stored as a character code: 44 is the comma, as 9 is the tab in the keys
  // above.
  EXPECT_EQ(text.SeparatorChar(), ',');
  // Without an Indexes key field 7 is taken, so an absent list does not mean that no fields are
  // wanted.
  EXPECT_TRUE(text.TakesField(7));

  TScanFiles copy = files;
  // Emptying the original must not touch the copy, so copying has to duplicate the entries and not
  // share them.
  files.Clear();
  EXPECT_EQ(copy.Count(), 2);
  std::vector<TIniSection> sections;
  copy.SaveTo(sections);
  ASSERT_EQ(sections.size(), 2u);
  // Sections are numbered anew on saving: what was loaded from "Scan File 3" is now the second.
  EXPECT_EQ(sections[1].Name, "Scan File 2");
}

TEST(ScanFile, SelectScanFileListsAndSplitting) {
  // Inner empty items survive splitting and joining, but an empty text gives an empty list, not a
  // list with one empty item.
  EXPECT_EQ(SplitList("a;;b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitList("").empty());
  EXPECT_EQ(JoinList({"a", "", "b"}), "a;;b");
  EXPECT_EQ(ApplicationScanKindOf(8).OfferedKinds, skbSource | skbText);
}

TEST(ScanFiles, DelphiProjectGivesSourceEntriesPerDirectoryAndFormEntriesWhereFormsAre) {
  ScanTempDir dir;
  // Tools and More share "lib" and so yield one entry. The semicolon after More ends the uses
  // clause, which is why "late" gives no entry. Backslashes in the unit paths come out as "/" in
  // the masks.
  dir.Put("app.dpr",
          "program App;\r\n\r\nuses\r\n  Forms,\r\n  Main in 'forms\\Main.pas' {MainForm},\r\n"
          "  Tools in 'lib\\Tools.pas',\r\n  More in 'lib\\More.pas';\r\n\r\n  Extra in 'late\\Extra.pas';\r\nbegin\r\nend.\r\n");
  std::filesystem::create_directories(dir.File("forms"));
  dir.Put("forms/Main.dfm", "object MainForm: TMainForm\r\n  Caption = 'Main'\r\n  object Ok: TButton\r\n"
                            "    Hint = 'Closes'\r\n    Caption = 'OK'\r\n  end\r\nend\r\n");
  const std::string root = dir.File("");
  TScanFiles files;
  files.Project = {root.substr(0, root.size() - 1), 1};
  // Two source entries and one form entry result. The lib directory does not exist on disk, so
  // source entries come from the project text, while the form entry needs an actual .dfm file.
  files.MakeDefault();
  ASSERT_EQ(files.Count(), 3);
  // The form entry starts with the properties its forms hold, in the order first met.
  const auto& targets = dynamic_cast<const TFormFile&>(files.Items(2)).Targets;
  // Caption occurs in both the form and the button but becomes one target, with an empty class
  // name.
  ASSERT_EQ(targets.Count(), 2);
  EXPECT_EQ(targets.Items(0), (TVxTargetProperty{"", "Caption", vxtkInclude}));
  EXPECT_EQ(targets.Items(1).PropertyName, "Hint");
  EXPECT_EQ(RelativePath(files.Items(0).FileName, files.Project.Directory), "forms/*.pas");
  EXPECT_EQ(RelativePath(files.Items(1).FileName, files.Project.Directory), "lib/*.pas");
  EXPECT_NE(dynamic_cast<const TFormFile*>(&files.Items(2)), nullptr);
  EXPECT_EQ(RelativePath(files.Items(2).FileName, files.Project.Directory), "forms/*.dfm");

  // Without forms the default entries follow.
  dir.Put("app.dpr", "program App;\r\nuses\r\n  Tools in 'lib\\Tools.pas';\r\nbegin end.\r\n");
  // Main.dfm is still on disk, but the project no longer names a unit in its directory, so it
  // counts as a project without forms.
  files.MakeDefault();
  EXPECT_EQ(files.Count(), 1 + 3 + 1);
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// Follows two masks through the whole path: list to sections, sections to project file, and back.
// The one below the project directory turns relative in the file and absolute again on loading;
// the one elsewhere keeps its full path throughout.
TEST(ScanFiles, MasksBelowTheProjectAreStoredRelativeAndComeBackAbsolute) {
  testing::ScanTempDir dir;
  const std::string root = dir.File("");
  TProjectFile project;
  project.State.ProjectFileName = dir.File("app.pdp");
  TScanFiles files;
  files.Project = {root.substr(0, root.size() - 1), 1};
  auto inside = std::make_unique<TSourceFile>(files.Project);
  inside->SetDefaults();
  inside->FileName = dir.File("src/*.pas");
  files.Add(std::move(inside));
  auto outside = std::make_unique<TEXEFile>(files.Project);
  outside->SetDefaults();
  outside->FileName = "/opt/app/*.exe";
  outside->ScanSubDirs = false;
  files.Add(std::move(outside));
  files.SaveTo(project.ScanFiles);
  // Writes to the file name held in the project's State, so that has to be set first.
  WriteProjectFile(project);

  const auto ini = platform::IniFile(dir.File("app.pdp"));
  EXPECT_EQ(ini.ReadString("Scan Files", "Count"), "2");
  EXPECT_EQ(ini.ReadString("Scan File 1", "FileName"), "src/*.pas");
  EXPECT_EQ(ini.ReadString("Scan File 2", "FileName"), "/opt/app/*.exe");
  // The missing key is how false is stored, and loading below turns its absence back into false.
  EXPECT_FALSE(ini.ValueExists("Scan File 2", "ScanSubDirs"));

  TProjectFile back;
  ReadProjectFile(dir.File("app.pdp"), back);
  TScanFiles loaded;
  loaded.Project = files.Project;
  loaded.LoadFrom(back.ScanFiles);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Items(0).FileName, dir.File("src/*.pas"));
  EXPECT_TRUE(loaded.Items(0).ScanSubDirs);
  EXPECT_FALSE(loaded.Items(1).ScanSubDirs);
}

}  // namespace
}  // namespace pd
