#include "scanning/DictionaryUpdate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "editor/TranslationTable.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "scanning/EXEFile.h"
#include "scanning/FormFile.h"
#include "scanning/IncludeStrings.h"
#include "scanning/ScanFiles.h"
#include "scanning/ScannerKinds.h"
#include "scanning/ScanTextFile.h"
#include "scanning/SourceFile.h"
#include "DFMFormBuilder.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

using testing::ScanTempDir;
namespace fs = std::filesystem;

struct Row {
  std::string Native, Context1, Context2;
  bool Unused;
  std::vector<TLocation> Locations;
};

class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() {
    const std::string root = dir.File("");
    project = {root.substr(0, root.size() - 1), 1};
    files.Project = project;
    update.ScanFiles = &files;
    update.OnModified = [this] { ++modified; };
  }

  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (int r = 0; r < main.RowCount(); ++r) {
      const TRowInfo& info = main.RowInfo(r);
      rows.push_back({main.Native(r), info.Context().Context1, info.Context().Context2, info.HasFlag(rfUnused),
                      info.LocationList()});
    }
    return rows;
  }
  std::vector<std::string> Natives() const {
    std::vector<std::string> out;
    for (int r = 0; r < main.RowCount(); ++r) out.push_back(main.Native(r));
    return out;
  }
  const Row* Find(const std::vector<Row>& rows, const std::string& native) const {
    for (const auto& r : rows)
      if (r.Native == native) return &r;
    return nullptr;
  }
  void AddSource(const std::string& mask, bool subDirs = false) {
    auto e = std::make_unique<TSourceFile>(project);
    e->SetDefaults();
    e->FileName = mask;
    e->SetTypeFromMask();
    e->ScanSubDirs = subDirs;
    files.Add(std::move(e));
  }
  void AddForms(const std::string& mask) {
    auto e = std::make_unique<TFormFile>(project);
    e->SetDefaults();
    e->FileName = mask;
    e->ScanSubDirs = false;
    e->Targets.Add({"", "Caption", vxtkInclude});
    files.Add(std::move(e));
  }
  // A binary form with the caption; cut inside its component tree when broken.
  std::string BinaryForm(const std::string& name, const std::string& caption, bool broken = false) {
    namespace d = testing::dfm;
    std::string form = d::Form(d::Object("TForm1", "Form1", d::Prop("Caption", d::Str(caption)),
                                         d::Object("TLabel", "Label1", d::Prop("Caption", d::Str(caption + " label")))));
    if (broken) form.resize(form.size() - 12);
    return dir.Put(name, form);
  }
  std::string Unit(const std::string& name, const std::string& body) {
    return dir.Put(name, "unit " + name + ";\r\ninterface\r\nimplementation\r\n" + body + "end.\r\n");
  }

  ScanTempDir dir;
  TScanProject project;
  TScanFiles files;
  TTranslationTable main, pending;
  TDictionaryUpdate update{main, pending};
  int modified = 0;
};

// What each form of AddString records and the context a new row gets.
TEST_F(UpdateTest, LocationsPerKindAndTheContextOfNewRows) {
  main.SetContextFlags(3);
  update.AddGroupString("Cancel", "Open", "Dialog Strings");
  update.AddSourceString("From source", "Src/Main.PAS");
  update.AddFormString("Caption text", "Forms/Main.DFM", "TButton", "Caption", "TMainForm", "OkButton");
  update.AddResourceString("Resource text", 1, "IDD_ABOUT", "App.RC");
  update.AddExeString("From exe");
  update.AddHtmlString("Html text", "Pages/Index.HTML", "P");
  update.MovePending();
  const auto rows = Rows();
  struct Case {
    const char* native;
    TLocation location;
    const char *c1, *c2;
  } cases[] = {
      {"Cancel", {lkInclude, "Dialog Strings", "Open", "", ""}, "", ""},
      {"From source", {lkSource, "src/main.pas", "", "", ""}, "", ""},
      {"Caption text", {lkForm, "forms/main.dfm", "TButton", "OkButton", "Caption"}, "TMainForm", "OkButton"},
      {"Resource text", {lkResource, "app.rc", "IDD_ABOUT", "", "1"}, "", ""},
      {"From exe", {lkExecutable, "", "", "", ""}, "", ""},
      {"Html text", {lkHtml, "Pages/Index.HTML", "", "", "P"}, "", ""},
  };
  ASSERT_EQ(rows.size(), std::size(cases));
  for (const auto& c : cases) {
    const Row* r = Find(rows, c.native);
    ASSERT_NE(r, nullptr) << c.native;
    EXPECT_EQ(r->Locations, std::vector<TLocation>{c.location}) << c.native;
    EXPECT_EQ(r->Context1, c.c1) << c.native;
    EXPECT_EQ(r->Context2, c.c2) << c.native;
  }

  // Resource bundles keep the case of names and file their strings by the file.
  TTranslationTable main2, pending2;
  TDictionaryUpdate bundles(main2, pending2);
  bundles.ApplicationType = 9;
  main2.SetContextFlags(1);
  bundles.AddSourceString("Key text", "Res/Labels.properties");
  bundles.AddSourceString("Key text", "Res/Other.properties");
  bundles.AddResourceString("Script", 0, "STRINGTABLE", "App.RC");
  bundles.MovePending();
  ASSERT_EQ(main2.RowCount(), 3);
  EXPECT_EQ(main2.Context(main2.Find("Key text", "Res/Labels.properties")).Context1, "Res/Labels.properties");
  EXPECT_GE(main2.Find("Key text", "Res/Other.properties"), 0);
  EXPECT_EQ(main2.RowInfo(main2.Find("Script")).Locations(0).FileName, "app.rc");  // always lower-cased
}

TEST_F(UpdateTest, FormStringsInTwoComponentsMakeRowsByTheKeyMode) {
  for (int flags : {0, 3}) {
    TTranslationTable m, p;
    m.SetContextFlags(flags);
    TDictionaryUpdate u(m, p);
    u.AddFormString("OK", "main.dfm", "TButton", "Caption", "TMainForm", "OkButton");
    u.AddFormString("OK", "main.dfm", "TButton", "Caption", "TMainForm", "YesButton");
    u.MovePending();
    EXPECT_EQ(m.RowCount(), flags == 0 ? 1 : 2);
    if (flags == 0) {
      EXPECT_EQ(m.RowInfo(0).LocationCount(), 2);
    }
  }
}

TEST_F(UpdateTest, ExcludeStringsAndExcludeCharacters) {
  update.SetExcludeStrings({"Never"});
  update.SetCurrentExcludeChars(kDefaultExcludeChars);
  for (const char* s : {"1.0", "--", "", "Never", "(100%)", "Keep 1.0", "never"}) update.AddSourceString(s, "a.pas");
  update.MovePending();
  EXPECT_EQ(Natives(), (std::vector<std::string>{"Keep 1.0", "never"}));

  update.SetCurrentExcludeChars({});
  update.AddSourceString("1.0", "a.pas");
  update.AddSourceString("Never", "a.pas");
  update.MovePending();
  EXPECT_EQ(main.RowCount(), 3);
}

TEST_F(UpdateTest, TheFiftiethNewStringMovesThePendingRows) {
  for (int i = 0; i < 49; ++i) update.AddSourceString("s" + std::to_string(100 + i), "a.pas");
  EXPECT_EQ(pending.RowCount(), 49);
  EXPECT_EQ(main.RowCount(), 0);
  update.AddSourceString("s149", "a.pas");
  EXPECT_EQ(pending.RowCount(), 0);
  EXPECT_EQ(main.RowCount(), 50);
  update.AddSourceString("s149", "b.pas");  // found in the main table
  update.AddSourceString("a first", "a.pas");
  EXPECT_EQ(pending.RowCount(), 1);
  update.AddSourceString("a first", "b.pas");  // found in the pending table
  EXPECT_EQ(pending.RowInfo(0).LocationCount(), 2);
  EXPECT_EQ(main.RowInfo(main.Find("s149")).LocationCount(), 2);
  update.MovePending();
  EXPECT_EQ(main.Native(0), "a first");
  EXPECT_TRUE(main.Sorted());
  EXPECT_EQ(modified, 51);
}

// The merge keeps the table as one full sort leaves it, whatever the order of arrival.
TEST_F(UpdateTest, MergedTableEqualsAFullSort) {
  main.SetContextFlags(3);
  std::vector<std::tuple<std::string, std::string, std::string>> keys;
  for (int i = 0; i < 400; ++i)
    keys.emplace_back("Text " + std::to_string((i * 7919) % 263), "Form" + std::to_string(i % 3), std::to_string(i % 5));
  for (const auto& [t, c1, c2] : keys) update.AddFormString(t, "f.dfm", "TLabel", "Caption", c1, c2);
  update.MovePending();
  // Reversed before a full sort, so that only the sort can put them in order.
  TTranslationTable shuffled;
  shuffled.SetContextFlags(3);
  for (int r = main.RowCount() - 1; r >= 0; --r) {
    auto row = std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{main.Native(r)});
    row->SetRowInfo(std::make_unique<TRowInfo>(main.Context(r)));
    shuffled.AddAnsiRow(std::move(row));
  }
  shuffled.Sort();
  ASSERT_EQ(shuffled.RowCount(), main.RowCount());
  for (int r = 0; r < main.RowCount(); ++r) {
    EXPECT_EQ(shuffled.Native(r), main.Native(r));
    EXPECT_EQ(shuffled.Context(r), main.Context(r));
  }
  for (const auto& [t, c1, c2] : keys) EXPECT_GE(main.Find(t, c1, c2), 0);
}

TEST_F(UpdateTest, SecondUpdateChangesNothingAndUnusedRowsGoOnRequest) {
  Unit("one.pas", "  a := Translate('Shared');\r\n  b := Translate('Only one');\r\n  c := Translate('1.0');\r\n");
  Unit("two.pas", "  a := Translate('Shared');\r\n  b := Translate('Only two');\r\n");
  AddSource(dir.File("one.pas"));
  AddSource(dir.File("two.pas"));
  update.Update({});
  EXPECT_EQ(Natives(), (std::vector<std::string>{"Only one", "Only two", "Shared"}));
  const auto first = Rows();
  EXPECT_EQ(Find(first, "Shared")->Locations.size(), 2u);

  modified = 0;
  update.Update({});
  const auto second = Rows();
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_FALSE(second[i].Unused);
    EXPECT_EQ(second[i].Locations, first[i].Locations);
  }
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(update.NewCount(), -1);

  files.Remove(1);
  update.Update({});
  EXPECT_TRUE(Find(Rows(), "Only two")->Unused);
  EXPECT_FALSE(Find(Rows(), "Shared")->Unused);
  EXPECT_EQ(Find(Rows(), "Shared")->Locations.size(), 1u);
  EXPECT_EQ(update.RemoveUnusedStrings(), 1);
  EXPECT_EQ(Natives(), (std::vector<std::string>{"Only one", "Shared"}));
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(update.RemoveUnusedStrings(), 0);
  EXPECT_EQ(modified, 1);
}

TEST_F(UpdateTest, ExcludedStringsLoseTheirFirstRowAtTheEnd) {
  Unit("one.pas", "  a := Translate('Drop me');\r\n");
  AddSource(dir.File("one.pas"));
  update.Update({});
  ASSERT_EQ(main.RowCount(), 1);
  main.SetContextFlags(1);  // two rows of one native text, in two contexts
  auto row = std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{"Drop me"});
  row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{"zzz", ""}));
  main.AddAnsiRow(std::move(row));
  main.Sort();
  update.SetExcludeStrings({"Drop me"});
  update.Update({});
  ASSERT_EQ(main.RowCount(), 1);
  EXPECT_EQ(main.Context(0).Context1, "zzz");
}

TEST_F(UpdateTest, LogFileAndFailingFiles) {
  Unit("good.pas", "  a := Translate('Good');\r\n");
  // A "#" that starts no character code is code: the file scans.
  Unit("bad.pas", "  a := Translate(#);\r\n");
  AddSource(dir.File("bad.pas"));
  AddSource(dir.File("good.pas"));
  AddSource(dir.File("*.cpp"));  // a kind without scanner: its files fail one by one
  const TScanFunction cpp = *FindScanner(skCpp);
  RegisterScanner(skCpp, nullptr);
  struct Restore {
    const TScanFunction& scan;
    ~Restore() { RegisterScanner(skCpp, scan); }
  } restore{cpp};
  dir.Put("x.cpp", "s = translate(\"C\");\n");
  const std::string log = dir.File("project.log");
  platform::WriteFileAtomic(log, "old log");
  std::vector<std::string> shown;
  std::string duringUpdate;
  update.Log.OnText = [&](const std::string& text, bool append) {
    if (duringUpdate.empty()) duringUpdate = platform::ReadFileBytes(log);
    if (append && !shown.empty())
      shown.back() += text;
    else
      shown.push_back(text);
  };
  update.Update(log);
  EXPECT_EQ(Natives(), (std::vector<std::string>{"Good"}));
  EXPECT_FALSE(update.Complete());
  const std::string text = platform::ReadFileBytes(log);
  EXPECT_EQ(text, update.Log.Text());
  EXPECT_EQ(text.rfind("Start scanning...\r\n", 0), 0u);
  EXPECT_NE(text.find("bad.pas, OK\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("good.pas, OK\r\n"), std::string::npos);
  EXPECT_NE(text.find("x.cpp, ERROR at line 0: No scanner for C/C++ file files\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Language and country names, OK\r\nProject strings, OK\r\nExcluding strings, OK\r\n"
                      "Getting the glossary data.\r\nScanning completed, 1 new strings added, Could not scan all files.\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown[2], dir.File("good.pas") + ", OK");  // as spelled on disk, not lower-cased
  // The old log stays whole until the new one is renamed over it; no temporary is left.
  EXPECT_EQ(duringUpdate, "old log");
  for (const auto& e : fs::directory_iterator(dir.File("")))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// What an update could not read keeps its rows: a form cut inside its component tree, a
// scan directory that is gone and a named file that is gone. Each is an error in the log
// with its name and makes the update incomplete; a row only in a file that was read and
// no longer has it still turns unused.
TEST_F(UpdateTest, RowsOfWhatCouldNotBeReadStayUsedWithTheirLocations) {
  enum Break { kCutForm, kGoneDirectory, kGoneFile };
  for (const Break what : {kCutForm, kGoneDirectory, kGoneFile}) {
    SCOPED_TRACE(what);
    TTranslationTable m, p;
    TDictionaryUpdate u(m, p);
    TScanFiles list;
    list.Project = project;
    u.ScanFiles = &list;
    files.Clear();
    fs::remove_all(dir.File("Sub"));
    fs::create_directories(dir.File("Sub"));
    Unit("a.pas", "  a := Translate('In A');\r\n  b := Translate('Leaves A');\r\n");
    const std::string b = BinaryForm("b.dfm", "Only in B");
    Unit("Sub/c.pas", "  a := Translate('Only in C');\r\n");
    AddSource(dir.File("a.pas"));
    AddForms(dir.File("*.dfm"));
    AddSource(what == kGoneFile ? dir.File("Sub/c.pas") : dir.File("Sub/*.pas"));
    list = files;
    u.Update({});
    ASSERT_TRUE(u.Complete()) << u.Log.Text();
    ASSERT_EQ(m.RowCount(), 5);
    const auto locationsOf = [&](const char* native) { return m.RowInfo(m.Find(native)).LocationList(); };
    const auto bLocations = locationsOf("Only in B"), cLocations = locationsOf("Only in C");

    Unit("a.pas", "  a := Translate('In A');\r\n");
    std::string gone;
    switch (what) {
      case kCutForm: BinaryForm("b.dfm", "Only in B", true); gone = b; break;
      case kGoneDirectory: fs::remove_all(dir.File("Sub")); gone = dir.File("Sub"); break;
      case kGoneFile: fs::remove(dir.File("Sub/c.pas")); gone = dir.File("Sub/c.pas"); break;
    }
    u.Update({});
    EXPECT_FALSE(u.Complete());
    EXPECT_NE(u.Log.Text().find(gone + ", ERROR"), std::string::npos) << u.Log.Text();
    EXPECT_NE(u.Log.Text().find("Could not scan all files"), std::string::npos);
    EXPECT_TRUE(m.RowInfo(m.Find("Leaves A")).HasFlag(rfUnused));
    EXPECT_FALSE(m.RowInfo(m.Find("In A")).HasFlag(rfUnused));
    const char* kept = what == kCutForm ? "Only in B" : "Only in C";
    EXPECT_FALSE(m.RowInfo(m.Find(kept)).HasFlag(rfUnused));
    EXPECT_EQ(locationsOf(kept), what == kCutForm ? bLocations : cLocations);
    EXPECT_EQ(u.RemoveUnusedStrings(), 1);
    EXPECT_GE(m.Find(kept), 0);

    // Once it reads again, a row it no longer has goes the usual way.
    if (what == kCutForm) {
      BinaryForm("b.dfm", "Renamed");
      u.Update({});
      EXPECT_TRUE(u.Complete()) << u.Log.Text();
      EXPECT_TRUE(m.RowInfo(m.Find("Only in B")).HasFlag(rfUnused));
    }
  }
}

// Recorded names are made relative to the project directory first (its spelling in any
// case), then lower-cased, so that the map file can store them relative.
TEST_F(UpdateTest, RecordedNamesKeepTheProjectDirectoryAsSpelled) {
  struct Case {
    int applicationType;
    const char* file;
    const char* recorded;
  } cases[] = {
      {1, "/Data/My Proj/Src/Main.PAS", "/Data/My Proj/src/main.pas"},
      {1, "/data/my proj/Src/Main.PAS", "/Data/My Proj/src/main.pas"},
      {1, "/Data/My Proj2/Main.PAS", "/data/my proj2/main.pas"},
      {1, "/Other/Main.PAS", "/other/main.pas"},
      {1, "Src/Main.PAS", "src/main.pas"},
      {9, "/data/my proj/Res/Labels.properties", "/Data/My Proj/Res/Labels.properties"},
  };
  for (const auto& c : cases) {
    TTranslationTable m, p;
    TDictionaryUpdate u(m, p);
    u.ProjectDirectory = "/Data/My Proj";
    u.ApplicationType = c.applicationType;
    u.AddSourceString("Text", c.file);
    u.AddFormString("Form text", c.file, "TLabel", "Caption", "TForm1", "Label1");
    u.AddResourceString("Script", 0, "STRINGTABLE", c.file);
    u.MovePending();
    EXPECT_EQ(m.RowInfo(m.Find("Text")).Locations(0).FileName, c.recorded) << c.file;
    if (c.applicationType == 1) {
      EXPECT_EQ(m.RowInfo(m.Find("Form text")).Locations(0).FileName, c.recorded) << c.file;
      EXPECT_EQ(m.RowInfo(m.Find("Script")).Locations(0).FileName, c.recorded) << c.file;
    }
  }
}

// A string met again in the same file, in the same file listed by a second entry, and in
// many files: each place once, in the order found.
TEST_F(UpdateTest, EachLocationOnceWhereverTheStringIsMetAgain) {
  for (int i = 0; i < 300; ++i)
    Unit("u" + std::to_string(1000 + i) + ".pas", "  a := Translate('Shared');\r\n  b := Translate('Shared');\r\n");
  AddSource(dir.File("*.pas"));
  AddSource(dir.File("u1005.pas"));
  update.Update({});
  ASSERT_EQ(main.RowCount(), 1);
  const auto& locations = main.RowInfo(0).LocationList();
  ASSERT_EQ(locations.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(locations[i].FileName, dir.File("u" + std::to_string(1000 + i) + ".pas"));
  update.Update({});
  EXPECT_EQ(main.RowInfo(0).LocationList(), locations);
}

// A log that cannot be written does not stop the update; it says why.
TEST_F(UpdateTest, ALogThatCannotBeWrittenLeavesTheUpdateDone) {
  Unit("a.pas", "  a := Translate('Found');\r\n");
  AddSource(dir.File("a.pas"));
  fs::create_directories(dir.File("project.log"));  // in the way of the rename
  update.Update(dir.File("project.log"));
  EXPECT_EQ(Natives(), std::vector<std::string>{"Found"});
  EXPECT_TRUE(update.Complete());
  EXPECT_NE(update.Log.WriteError().find("project.log"), std::string::npos) << update.Log.WriteError();
  update.Update(dir.File("missing/project.log"));
  EXPECT_FALSE(update.Log.WriteError().empty());
  update.Update(dir.File("fine.log"));
  EXPECT_EQ(update.Log.WriteError(), "");
}

TEST_F(UpdateTest, IncludeSetsProjectStringsAndLanguageNames) {
  dir.Put("dialogs.pds",
          "Dialog Strings\tD32 CB\t77\r\n"
          "Open\tLook &in:\r\n"
          "Open\tOpen as &read-only\tD16\r\n"
          "Save\tSave &in:\r\n"
          "Explorer Save\tSave as &type:\r\n");
  TIncludeStrings sets(dir.File(""));
  ASSERT_EQ(sets.Count(), 1);
  EXPECT_EQ(sets.Items(0).HelpContext, 77);
  sets.Items(0).Selected = {"open"};
  update.IncludeStrings = &sets;
  update.ProjectStrings = {"Project wide"};
  std::vector<TVxLanguage> languages(2);
  languages[0].Name = "Native";
  languages[1].PrimaryLanguage = 7;
  languages[1].SubLanguage = 3;
  languages[1].Name = "German";
  update.Languages = &languages;
  update.SelectForComponent("TSaveDialog");  // a 32-bit project: the explorer group
  update.Update({});
  const auto rows = Rows();
  EXPECT_NE(Find(rows, "Look &in:"), nullptr);
  EXPECT_EQ(Find(rows, "Open as &read-only"), nullptr);  // the line is for 16-bit only
  EXPECT_NE(Find(rows, "Save as &type:"), nullptr);
  EXPECT_EQ(Find(rows, "Save &in:"), nullptr);
  EXPECT_EQ(Find(rows, "Native"), nullptr);  // the native column has no language
  ASSERT_NE(Find(rows, "German"), nullptr);
  EXPECT_EQ(Find(rows, "German")->Locations[0], (TLocation{lkInclude, "System", "Dictionary Languages", "", ""}));
  ASSERT_NE(Find(rows, "Austria"), nullptr);
  EXPECT_EQ(Find(rows, "Germany"), nullptr);
  EXPECT_EQ(Find(rows, "Project wide")->Locations[0], (TLocation{lkInclude, "System", "Project Strings", "", ""}));

  languages[1].SubLanguage = 1;  // every country of the language
  sets.ClearSelections();
  update.Update({});
  EXPECT_TRUE(Find(Rows(), "Look &in:")->Unused);
  EXPECT_NE(Find(Rows(), "Germany"), nullptr);
  EXPECT_FALSE(Find(Rows(), "Austria")->Unused);

  // Bundle dictionaries take neither sets nor names.
  update.DictionaryType = dtBundleFiles;
  update.Update({});
  EXPECT_TRUE(Find(Rows(), "German")->Unused);
  EXPECT_FALSE(Find(Rows(), "Project wide")->Unused);
}

// Country names come from the locale data as UTF-8; the native column is 8-bit text in
// its language's code page, and a name that code page cannot hold is told, not mangled.
TEST_F(UpdateTest, CountryNamesAreWrittenInTheNativeColumnsCodePage) {
  std::vector<TVxLanguage> languages(2);
  languages[0].PrimaryLanguage = 9;
  languages[0].SubLanguage = 1;
  languages[0].Name = "English";
  languages[0].CodePage = 1252;
  languages[1].PrimaryLanguage = 0x0C;
  languages[1].SubLanguage = 1;  // every French-speaking country
  languages[1].Name = "French";
  update.Languages = &languages;
  const std::string log = dir.File("update.log");
  update.Update(log);
  const std::string ivoryCoast = "C\xF4te d\x92Ivoire";  // in code page 1252
  const auto rows = Rows();
  ASSERT_NE(Find(rows, ivoryCoast), nullptr);
  EXPECT_EQ(Find(rows, ivoryCoast)->Locations[0], (TLocation{lkInclude, "System", "Dictionary Countries", "", ""}));
  EXPECT_NE(Find(rows, "France"), nullptr);
  for (const auto& native : Natives())
    EXPECT_EQ(native.find("\xC3"), std::string::npos) << native;  // no UTF-8 lead byte
  EXPECT_EQ(platform::ReadFileBytes(log).find("cannot be written"), std::string::npos);

  // Cyrillic has no "\xF4": the name stays out and the log says so.
  languages[0].CodePage = 1251;
  main.Clear();
  update.Update(log);
  EXPECT_NE(Find(Rows(), "France"), nullptr);
  for (const auto& native : Natives()) EXPECT_EQ(native.find("Ivoire"), std::string::npos) << native;
  EXPECT_NE(update.Log.Text().find("C\xC3\xB4te d\xE2\x80\x99Ivoire cannot be written in code page 1251 and is left out"),
            std::string::npos)
      << update.Log.Text();
}

TEST_F(UpdateTest, TextFilesTakeTheChosenFields) {
  dir.Put("table.txt", "zero\tone\ttwo\tthree\r\nalpha\t\tgamma\r\n");
  auto e = std::make_unique<TTextFile>(project);
  e->SetDefaults();
  e->FileName = dir.File("table.txt");
  e->Indexes = "02";
  files.Add(std::move(e));
  update.Update({});
  EXPECT_EQ(Natives(), (std::vector<std::string>{"alpha", "gamma", "two", "zero"}));
}

TEST_F(UpdateTest, ExecutableEntriesReadStringTables) {
  for (const char* name : {"strings32.dll", "strings64.dll"})
    fs::copy_file(std::string(PD_TEST_DATA) + "/pe/" + name, dir.File(name));
  dir.Put("zz.dll", "not an image");
  auto e = std::make_unique<TEXEFile>(project);
  e->SetDefaults();
  e->FileName = dir.File("*.dll");
  files.Add(std::move(e));
  update.Update({});
  EXPECT_EQ(Natives(), (std::vector<std::string>{"Cannot read %s", "Datei \xF6" "ffnen", "Gr\xFC\xDF" "e", "Open file",
                                                 "Ready", "Save &as..."}));
  EXPECT_EQ(main.RowInfo(0).LocationList(), (std::vector<TLocation>{TLocation{lkExecutable, "", "", "", ""}}));
  EXPECT_NE(update.Log.Text().find("Scanning application file\r\nScanning application file\r\n"), std::string::npos);

  // A file that is no image is an error of its own: the images after it are still read,
  // and as executable strings record no file, none of them turns unused.
  fs::rename(dir.File("zz.dll"), dir.File("a.dll"));
  update.Update({});
  EXPECT_EQ(Natives().size(), 6u);
  for (const auto& row : Rows()) EXPECT_FALSE(row.Unused) << row.Native;
  EXPECT_FALSE(update.Complete());
  EXPECT_NE(update.Log.Text().find("a.dll, ERROR: Not an executable file with resources\r\nScanning application file\r\n"),
            std::string::npos)
      << update.Log.Text();
}

TEST_F(UpdateTest, UnicodeDictionaryConvertsFromTheSystemCodePage) {
  main.SetUnicode(true);
  update.AddSourceString("Gr\xFC\xDF" "e", "a.pas");
  update.AddSourceString("Gr\xFC\xDF" "e", "b.pas");
  update.MovePending();
  ASSERT_EQ(main.RowCount(), 1);
  EXPECT_EQ(main.WideCell(0, 0), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(main.RowInfo(0).LocationCount(), 2);
}

// A UTF-16 table keeps the contexts of its rows in UTF-8: an update finds the rows of a
// form whose class name is not ASCII again, and adds none twice.
TEST_F(UpdateTest, UnicodeRowsWithContextsAreFoundAgainByTheNextUpdate) {
  namespace d = testing::dfm;
  main.SetUnicode(true);
  main.SetContextFlags(3);
  dir.Put("f.dfm", d::Form(d::Object("TF\xC4rm", "F\xC4rm1", d::Prop("Caption", d::Str("Gr\xFC\xDF" "e")))));
  AddForms(dir.File("*.dfm"));
  update.Update({});
  ASSERT_EQ(main.RowCount(), 1) << update.Log.Text();
  EXPECT_EQ(main.Context(0).Context1, "TF\u00C4rm");
  update.Update({});
  EXPECT_EQ(main.RowCount(), 1);
  EXPECT_EQ(update.LastNewCount(), 0);
  EXPECT_FALSE(main.RowInfo(0).HasFlag(rfUnused));
  EXPECT_EQ(main.RowInfo(0).LocationCount(), 1);
}

// A form's error follows the log's prefix without the file again; view items that do not
// decode are named on a line of their own, and the form's other strings are kept.
TEST_F(UpdateTest, FormErrorsAndSkippedViewItemsInTheLog) {
  std::string deep = "object Form1: TForm1\r\n";
  for (int i = 0; i < 300; ++i) deep += "  Items = <\r\n";
  dir.Put("deep.dfm", deep);
  dir.Put("tree.dfm",
          "object Form2: TForm2\r\n  Caption = 'Kept'\r\n  object TreeView1: TTreeView\r\n"
          "    Items.Data = {\r\n      F9FFFFFF02000100}\r\n  end\r\nend\r\n");
  auto forms = std::make_unique<TFormFile>(project);
  forms->SetDefaults();
  forms->Targets.Add({"", "Caption", vxtkInclude});
  forms->FileName = dir.File("*.dfm");
  files.Add(std::move(forms));
  update.Update(dir.File("project.log"));
  const std::string text = update.Log.Text();
  EXPECT_NE(text.find("deep.dfm, ERROR: line 258: Collections nested too deeply\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("tree.dfm, OK\r\nSkipped TreeView1.Items.Data: data in an unknown layout\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(Natives(), (std::vector<std::string>{"Kept"}));
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// A scanner's text arrives in its file's code page: a Unicode dictionary gets the file's
// characters, an 8-bit one the system code page's bytes.
TEST_F(UpdateTest, TextsInTheScannersCodePage) {
  main.SetUnicode(true);
  update.SetTextCodePage(65001);
  update.AddSourceString("\xE4\xB8\xAD", "a.cpp");
  update.SetTextCodePage(0);
  update.AddSourceString("\xE9", "b.cpp");
  update.MovePending();
  std::vector<std::string> natives;
  for (int r = 0; r < main.RowCount(); ++r) natives.push_back(main.Native(r, 65001));
  std::sort(natives.begin(), natives.end());
  EXPECT_EQ(natives, (std::vector<std::string>{"\xC3\xA9", "\xE4\xB8\xAD"}));

  TTranslationTable ansi, ansiPending;
  TDictionaryUpdate ansiUpdate{ansi, ansiPending};
  ansiUpdate.SetTextCodePage(65001);
  ansiUpdate.AddSourceString("\xC3\xA9", "a.cpp");
  ansiUpdate.MovePending();
  ASSERT_EQ(ansi.RowCount(), 1);
  EXPECT_EQ(ansi.Native(0), "\xE9");
}

}  // namespace
}  // namespace pd
