/*
 * Checks the reading and writing of project files, the ini text that holds a project's settings,
 * pages, languages, tests and scan entries. A typical test puts a text or a TProjectFile into a
 * directory of its own, passes it through ReadProjectFile or WriteProjectFile, then looks at the
 * resulting fields or at the raw ini keys. Round trips come first, followed by the rules for
 * stored paths and omitted keys, the handling of bad input and the conversion of older forms.
 * WriteProjectFile takes its target from State.ProjectFileName, so that field has to be set before
 * a project is written.
 */
#include "editor/ProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TableHelpers.h"
#include "editor/GfdProjectStorage.h"
#include "editor/IncludePage.h"
#include "editor/SourcePage.h"
#include "editor/SystemPage.h"
#include "model/Test.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory under the system's temporary one, named after the test, so
// that tests running side by side do not disturb each other. It is also cleared at the start,
// because a run that was broken off skips TearDown and leaves files behind.
class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("pd_projectfile_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Dir() const { return dir_.string(); }
  // A project file of the given text, read back.
  TProjectFile ReadText(const std::string& name, const std::string& text, std::vector<std::string> sets = {}) {
    // The set names stand for installed string sets; without them a set's section is not read as a
    // selection but kept among OtherSections.
    platform::WriteFileAtomic(Path(name), text);
    TProjectFile project;
    ReadProjectFile(Path(name), project, sets);
    return project;
  }
  // Writes the project and opens the result as a plain ini file, which shows the stored text
  // rather than what ReadProjectFile makes of it. The project is not const because writing changes
  // it; OldProjectFileName, for example, is emptied.
  platform::IniFile Written(TProjectFile& project) {
    WriteProjectFile(project);
    return platform::IniFile(project.State.ProjectFileName);
  }

  // Every setting away from its default.
  TProjectFile FullProject() {
    // The values strain the format: line breaks, angle brackets, quotes, a tab, a string of a
    // single space, and paths inside and outside the project directory. A new setting belongs here
    // and in ExpectSameProject, or its loss in a round trip goes unnoticed.
    TProjectFile p;
    ProjectState& s = p.State;
    s.ProjectFileName = Path("app.pdp");
    s.Description = "Order entry\r\nfor the warehouse";
    s.Author = "R. Lind";
    s.Company = "Lind & Co <export>";
    s.ApplicationType = 2;
    s.ApplicationFile = Dir() + "/bin/app.exe";
    s.DictionaryType = dtBinaryFile;
    s.DictionaryFormat = 1;
    s.FileType = 1;
    s.FileLayout = 1;
    s.DictionaryName = Dir() + "/dict/app.gfd";
    s.LanguageTable = "/shared/languages.txt";
    s.TranslationTable = Dir() + "/t.txt";
    s.LocaleTable = "locales";
    s.FieldWidth = 255;
    s.GrantedUser = "reader";
    s.ShowMapInfo = false;
    s.TranslateMode = 2;
    s.Deployed = true;
    s.PrintPage = 3;
    s.PrintOrientation = 2;
    s.PrintFlags = 0x55;
    p.Options.DisplayOptions = doMarkLong;
    p.Options.LongRatio = 1.35;
    p.Options.ChangeKeyboardLayout = false;
    p.GridFontName = "DejaVu Sans";
    p.GridFontSize = 12;
    p.TranslationFiles = {Dir() + "/src/main", "/other/place/unit"};
    p.IgnoredAmbiguousStrings = {"OK", "Cancel"};
    p.ProjectStrings = {"a <b>\tc", "it's \"quoted\""};
    p.ExcludeStrings = {"-", " "};
    p.IncludeSelections = {{"Dialog Strings", {"Explorer Open", "Font"}}};
    p.FindStrings = {"needle", "haystack"};
    p.Tests = {{1, "X"}, {3, "1250"}};
    p.ListViews = {"TListView"};
    p.TreeViews = {"TTreeView", "TVirtualTree"};
    p.ScanFiles = {{"Scan File 1", {{"Type", "SourceFile"}, {"SourceFileType", "3"}, {"FileName", Dir() + "/src/*.cpp"}}},
                   {"Scan File 2", {{"Type", "ExeFile"}, {"FileName", "/opt/app/*.exe"}, {"ScanSubDirs", "1"}}}};
    TSourcePage page(Dir() + "/src/main");
    page.SetPageDisplayName("Main window");
    page.SetDescription("The first window.\r\nIt lists the orders.");
    page.SetImages({Dir() + "/shots/main.png", "/shots/elsewhere.png"});
    p.Pages.push_back(page);
    p.Pages.push_back(TSourcePage(Dir() + "/src/empty"));  // nothing to store
    p.VisiblePage = std::make_unique<TIncludePage>("Dialog Strings", "Font");
    // The first language carries no tests and the second carries both, so the round trip covers an
    // absent as well as a present record.
    TLanguageView native;
    native.Enabled = false;
    TLanguageView german;
    german.Visible = false;
    german.FontName = "Liberation Serif";
    german.FontSize = 11;
    german.ImeMode = 2;
    german.Test = TTestRecord{2, "M"};
    german.FilledTest = TTestRecord{1, "#"};
    p.Languages = {native, german};
    // A section the reader does not know; it must come back unchanged instead of being dropped on
    // the next save.
    p.OtherSections = {{"Installed Elsewhere", {{"Count", "1"}, {"Str1", "Group"}}}};
    return p;
  }

  fs::path dir_;
};

// Compares field by field so that a failure names the setting that was lost. Pages, Version and
// State.Modified are not compared, which leaves them to the caller.
void ExpectSameProject(const TProjectFile& a, const TProjectFile& b) {
  const ProjectState &x = a.State, &y = b.State;
  EXPECT_EQ(x.ProjectFileName, y.ProjectFileName);
  EXPECT_EQ(x.Description, y.Description);
  EXPECT_EQ(x.Author, y.Author);
  EXPECT_EQ(x.Company, y.Company);
  EXPECT_EQ(x.ApplicationType, y.ApplicationType);
  EXPECT_EQ(x.ApplicationFile, y.ApplicationFile);
  EXPECT_EQ(x.DictionaryType, y.DictionaryType);
  EXPECT_EQ(x.DictionaryFormat, y.DictionaryFormat);
  EXPECT_EQ(x.FileType, y.FileType);
  EXPECT_EQ(x.FileLayout, y.FileLayout);
  EXPECT_EQ(x.DictionaryAddress, y.DictionaryAddress);
  EXPECT_EQ(x.DictionaryName, y.DictionaryName);
  EXPECT_EQ(x.LanguageTable, y.LanguageTable);
  EXPECT_EQ(x.TranslationTable, y.TranslationTable);
  EXPECT_EQ(x.LocaleTable, y.LocaleTable);
  EXPECT_EQ(x.FieldWidth, y.FieldWidth);
  EXPECT_EQ(x.GrantedUser, y.GrantedUser);
  EXPECT_EQ(x.ShowMapInfo, y.ShowMapInfo);
  EXPECT_EQ(x.TranslateMode, y.TranslateMode);
  EXPECT_EQ(x.Deployed, y.Deployed);
  EXPECT_EQ(x.PrintPage, y.PrintPage);
  EXPECT_EQ(x.PrintOrientation, y.PrintOrientation);
  EXPECT_EQ(x.PrintFlags, y.PrintFlags);
  EXPECT_EQ(a.Options.DisplayOptions, b.Options.DisplayOptions);
  EXPECT_DOUBLE_EQ(a.Options.LongRatio, b.Options.LongRatio);
  EXPECT_EQ(a.Options.ChangeKeyboardLayout, b.Options.ChangeKeyboardLayout);
  EXPECT_EQ(a.GridFontName, b.GridFontName);
  EXPECT_EQ(a.GridFontSize, b.GridFontSize);
  EXPECT_EQ(a.TranslationFiles, b.TranslationFiles);
  EXPECT_EQ(a.IgnoredAmbiguousStrings, b.IgnoredAmbiguousStrings);
  EXPECT_EQ(a.ProjectStrings, b.ProjectStrings);
  EXPECT_EQ(a.ExcludeStrings, b.ExcludeStrings);
  EXPECT_EQ(a.IncludeSelections, b.IncludeSelections);
  EXPECT_EQ(a.FindStrings, b.FindStrings);
  EXPECT_EQ(a.Tests, b.Tests);
  EXPECT_EQ(a.ListViews, b.ListViews);
  EXPECT_EQ(a.TreeViews, b.TreeViews);
  EXPECT_EQ(a.ScanFiles, b.ScanFiles);
  EXPECT_EQ(a.Languages, b.Languages);
  EXPECT_EQ(a.OtherSections, b.OtherSections);
  // Both must be null or both set; the assertion leaves the function before a null page could be
  // dereferenced.
  ASSERT_EQ(a.VisiblePage == nullptr, b.VisiblePage == nullptr);
  if (a.VisiblePage) {
    EXPECT_TRUE(a.VisiblePage->SamePage(*b.VisiblePage));
  }
}

TEST_F(ProjectFileTest, EverySettingRoundTripsAndASecondWriteIsByteStable) {
  TProjectFile project = FullProject();
  WriteProjectFile(project);
  const std::string first = platform::ReadFileBytes(Path("app.pdp"));

  TProjectFile back;
  // Colour Strings is passed as a set but has no section in the file, and the comparison expects
  // no selection for it.
  ReadProjectFile(Path("app.pdp"), back, {"Dialog Strings", "Colour Strings"});
  EXPECT_EQ(back.Version, kProjectFileVersion);
  EXPECT_FALSE(back.State.Modified);
  TProjectFile expected = FullProject();
  expected.Pages.pop_back();  // the page without name, description or pictures
  ExpectSameProject(back, expected);
  ASSERT_EQ(back.Pages.size(), 1u);
  EXPECT_EQ(back.Pages[0].FileName(), expected.Pages[0].FileName());
  EXPECT_EQ(back.Pages[0].PageDisplayName(), "Main window");
  EXPECT_EQ(back.Pages[0].Description(), "The first window.\r\nIt lists the orders.");
  EXPECT_EQ(back.Pages[0].Images(), expected.Pages[0].Images());

  // Writing what was read must give the same bytes; this catches values that are escaped twice or
  // sections that change their order.
  WriteProjectFile(back);
  EXPECT_EQ(platform::ReadFileBytes(Path("app.pdp")), first);
}

// Each generator's parameter string comes back from the project's tests and from a
// column's two tests as the same generator.
TEST_F(ProjectFileTest, EveryTestGeneratorRoundTrips) {
  // Combined options, six expansion percentages and a fill character outside ASCII all have to
  // pass through the parameter string.
  TVxSinglebyteTest single(1253, vxsoBraces | vxsoUpperCase);
  single.ExpandPercents = {1, 2, 3, 4, 5, 1000};
  single.ExpandChar = u'\u00b7';
  const std::unique_ptr<TVxTest> tests[] = {std::make_unique<TVxCoverTest>(u'\u00a4'),
                                            std::make_unique<TVxMinimumTest>(u"z"),
                                            std::make_unique<TVxMinimumTest>(),
                                            single.Clone(),
                                            std::make_unique<TVxMultibyteTest>(936, false),
                                            std::make_unique<TVxBidirectionalTest>(1255)};
  TProjectFile project = FullProject();
  project.Tests.clear();
  for (const auto& t : tests) project.Tests.push_back({t->TestType(), TestToParameters(*t)});
  // A column stores its tests in its own section, so the same records take a second route through
  // the file.
  project.Languages[1].Test = project.Tests[3];
  project.Languages[1].FilledTest = project.Tests[5];
  WriteProjectFile(project);
  TProjectFile back;
  ReadProjectFile(Path("app.pdp"), back);
  ASSERT_EQ(back.Tests, project.Tests);
  for (std::size_t i = 0; i < back.Tests.size(); ++i) {
    const auto read = TestFromParameters(back.Tests[i].Type, back.Tests[i].Parameters);
    // typeid on the dereferenced pointers gives the dynamic class; equal parameter strings alone
    // would not prove that the same generator came back.
    EXPECT_EQ(typeid(*read), typeid(*tests[i]));
    EXPECT_EQ(TestToParameters(*read), TestToParameters(*tests[i]));
    EXPECT_EQ(read->CodePage(), tests[i]->CodePage());
  }
  ASSERT_EQ(back.Languages.size(), 2u);
  EXPECT_EQ(back.Languages[1].Test, project.Tests[3]);
  EXPECT_EQ(back.Languages[1].FilledTest, project.Tests[5]);
}

TEST_F(ProjectFileTest, PathsInsideTheProjectDirectoryAreStoredRelative) {
  TProjectFile project = FullProject();
  const platform::IniFile ini = Written(project);
  // Paths below the project directory lose that part and others stay whole. TranslationTable stays
  // whole too, since with dtBinaryFile it is taken as a table name and not as a path. The line
  // break in the description is stored as two marks, because an ini value has to fit on one line.
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"Project", "ApplicationFile", "bin/app.exe"},
      {"Project", "DictionaryName", "dict/app.gfd"},
      {"Project", "TranslationTable", Dir() + "/t.txt"},  // a table name for this kind
      {"Translation Files", "File1", "src/main"},
      {"Translation Files", "File2", "/other/place/unit"},
      {"Scan File 1", "FileName", "src/*.cpp"},
      {"Scan File 2", "FileName", "/opt/app/*.exe"},
      {"Page1", "Name", "src/main"},
      {"Page1", "Image1", "shots/main.png"},
      {"Page1", "Image2", "/shots/elsewhere.png"},
      {"Project", "Description", "Order entry<cr><lf>for the warehouse"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key), c.value) << c.section << "/" << c.key;

  // With text files the same three fields are paths: t.txt is now shortened, the one outside stays
  // as it is, and the bare name locales has nothing to shorten.
  project.State.DictionaryType = dtTextFiles;
  const platform::IniFile text = Written(project);
  EXPECT_EQ(text.ReadString("Project", "LanguageTable"), "/shared/languages.txt");
  EXPECT_EQ(text.ReadString("Project", "TranslationTable"), "t.txt");
  EXPECT_EQ(text.ReadString("Project", "LocaleTable"), "locales");
}

TEST_F(ProjectFileTest, StoredPathsReadWithEitherSeparator) {
  const TProjectFile p = ReadText("app.pdp",
                                  "[Info]\r\nVersion=41\r\n"
                                  "[Project]\r\nDictionaryType=0\r\nApplicationFile=bin\\app.exe\r\n"
                                  "LanguageTable=dict/lang.txt\r\nTranslationTable=\\srv\\t.txt\r\n"
                                  "LocaleTable=C:\\data\\loc.txt\r\nFileType=1\r\n"
                                  "[Translation Files]\r\nCount=1\r\nFile1=src\\main\r\n"
                                  "[Scan Files]\r\nCount=1\r\n"
                                  "[Scan File 1]\r\nType=FormFile\r\nFileName=forms\\*.dfm\r\n");
  EXPECT_EQ(p.State.ApplicationFile, Dir() + "/bin/app.exe");
  EXPECT_EQ(p.State.LanguageTable, Dir() + "/dict/lang.txt");
  EXPECT_EQ(p.State.TranslationTable, "/srv/t.txt");
  EXPECT_EQ(p.State.LocaleTable, "C:/data/loc.txt");
  EXPECT_EQ(p.TranslationFiles, std::vector<std::string>{Dir() + "/src/main"});
  ASSERT_EQ(p.ScanFiles.size(), 1u);
  EXPECT_EQ(p.ScanFiles[0].Value("FileName"), Dir() + "/forms/*.dfm");
}

TEST_F(ProjectFileTest, KeysWrittenOnlyWhereTheyApply) {
  TProjectFile project;
  project.State.ProjectFileName = Path("tables.pdp");
  project.State.DictionaryType = dtDesktopTables;
  // The trailing slash is ignored in the comparison with the project directory, so this address is
  // stored as a dot.
  project.State.DictionaryAddress = Dir() + "/";
  project.State.TableType = 1;
  project.State.BDEPassword = "secret";
  // The extra bit is not stored: 4 | 0x80 is written as 4. The test type below is treated alike,
  // 0x82 giving 2.
  project.State.ApplicationType = 4 | 0x80;
  // Of 25 strings the file gets 20 entries but a Count of 25. Reading stops at the entries that
  // exist, so 20 come back.
  project.FindStrings.resize(25, "f");
  TLanguageView tested;
  tested.Test = TTestRecord{0x82, "P"};
  project.Languages = {TLanguageView{}, tested};
  const platform::IniFile ini = Written(project);
  EXPECT_FALSE(ini.ValueExists("Language0", "Type"));
  EXPECT_FALSE(ini.ValueExists("Language0", "FilledType"));
  EXPECT_EQ(ini.ReadString("Language1", "Type"), "2");
  EXPECT_EQ(ini.ReadString("Project", "DictionaryAddress"), ".");
  EXPECT_EQ(ini.ReadString("Project", "TableType"), "1");
  EXPECT_EQ(ini.ReadString("Project", "ApplicationType"), "4");
  EXPECT_FALSE(ini.ValueExists("Project", "BDEPassword"));
  for (const char* key : {"Description", "Author", "Company", "ApplicationFile", "GrantedUser", "FileType",
                          "FileLayout", "LanguageTable", "DefaultLanguage"})
    EXPECT_FALSE(ini.ValueExists("Project", key)) << key;
  EXPECT_FALSE(ini.SectionExists("List Views"));
  EXPECT_FALSE(ini.SectionExists("Translation Files"));
  EXPECT_FALSE(ini.SectionExists("Pages"));
  EXPECT_EQ(ini.ReadInteger("Find Strings", "Count"), 25);
  EXPECT_TRUE(ini.ValueExists("Find Strings", "Str20"));
  EXPECT_FALSE(ini.ValueExists("Find Strings", "Str21"));

  TProjectFile back;
  ReadProjectFile(Path("tables.pdp"), back);
  EXPECT_EQ(back.State.DictionaryAddress, Dir());
  EXPECT_EQ(back.FindStrings.size(), 20u);
  EXPECT_TRUE(back.State.BDEPassword.empty());

  // Only the project directory itself is ".", and an empty address reads as it too.
  std::string otherCase = Dir();
  // The same path in capitals is another directory on a file system that respects case, so it must
  // not become a dot. 14 is the length of pd_projectfile.
  otherCase.replace(otherCase.find("pd_projectfile"), 14, "PD_PROJECTFILE");
  for (const std::string& other : {Dir() + "/tables", otherCase}) {
    project.State.DictionaryAddress = other;
    EXPECT_EQ(Written(project).ReadString("Project", "DictionaryAddress"), other);
  }
  EXPECT_EQ(ReadText("empty.pdp", "[Project]\r\nDictionaryType=1\r\n").State.DictionaryAddress, Dir());
}

TEST_F(ProjectFileTest, APasswordLeftInAnOlderFileIsReadButNotWrittenAgain) {
  TProjectFile p = ReadText("old.pdp", "[Info]\r\nVersion=41\r\n[Project]\r\nDictionaryType=1\r\nBDEPassword=pw\r\n");
  EXPECT_EQ(p.State.BDEPassword, "pw");
  const platform::IniFile ini = Written(p);
  EXPECT_FALSE(ini.ValueExists("Project", "BDEPassword"));
  // The whole file is searched, not one key, so the password may not turn up under another name
  // either.
  EXPECT_EQ(platform::ReadFileBytes(Path("old.pdp")).find("pw"), std::string::npos);
}

TEST_F(ProjectFileTest, MissingSectionsAndMalformedNumbersGiveTheDefaults) {
  // Each broken value falls back by itself: wide gives a FieldWidth of 128, yes leaves ShowMapInfo
  // true and big gives a FontSize of 0. There is no Info section, so Version is 0.
  const TProjectFile p = ReadText("bare.pdp",
                                  "[Project]\r\nFieldWidth=wide\r\nShowMapInfo=yes\r\n"
                                  "[Grid]\r\nLongTreshold=\r\n[Tests]\r\nCount=99999\r\nType1=x\r\nParameters1=P\r\n"
                                  "[Pages]\r\nCount=99999999\r\n[Language0]\r\nType=cover\r\nFontSize=big\r\n");
  const ProjectState& s = p.State;
  EXPECT_EQ(p.Version, 0);
  EXPECT_EQ(s.ApplicationType, 1);
  EXPECT_EQ(s.DictionaryType, dtTextFiles);
  EXPECT_EQ(s.FieldWidth, 128);
  EXPECT_TRUE(s.ShowMapInfo);
  EXPECT_EQ(s.TableType, 1);
  EXPECT_EQ(s.PrintOrientation, 1);
  EXPECT_EQ(s.PrintFlags, 31);
  EXPECT_EQ(p.GridFontName, "Arial");
  EXPECT_EQ(p.GridFontSize, 10);
  EXPECT_EQ(p.Options.DisplayOptions, doGrayUnsupported | doMarkLong);
  EXPECT_DOUBLE_EQ(p.Options.LongRatio, 1.2);
  // A count far beyond the section's keys reads no more entries than it has keys.
  ASSERT_EQ(p.Tests.size(), 3u);
  EXPECT_EQ(p.Tests[0], (TTestRecord{1, "P"}));
  EXPECT_TRUE(p.Pages.empty());
  ASSERT_EQ(p.Languages.size(), 1u);
  EXPECT_FALSE(p.Languages[0].Test.has_value());  // a type that is no number builds no test
  EXPECT_EQ(p.Languages[0].FontSize, 0);
  EXPECT_EQ(p.VisiblePage, nullptr);
}

TEST_F(ProjectFileTest, TheWindowsPagesGoIntoTheStoredPagesAndTheVisiblePage) {
  TProjectFile p = ReadText("pages.pdp",
                            "[Project]\r\nDictionaryType=4\r\n[Pages]\r\nCount=1\r\n"
                            "[Page1]\r\nType=Source\r\nName=Main\r\nDisplayName=Main window\r\n"
                            "[Visible Page]\r\nType=System\r\nCategory=0\r\n");
  // An edited page takes the place of its stored one; another joins the list.
  TSourcePage main(Dir() + "/Main");
  main.SetDescription("Lists the invoices");
  // StorePage replaces the whole page and merges nothing: main carries no display name, so the
  // stored Main window is gone afterwards.
  p.StorePage(main);
  TSourcePage about(Dir() + "/About");
  about.SetPageDisplayName("About box");
  p.StorePage(about);
  ASSERT_EQ(p.Pages.size(), 2u);
  EXPECT_EQ(p.Pages[0].PageDisplayName(), "");
  EXPECT_EQ(p.Pages[0].Description(), "Lists the invoices");
  const auto known = p.KnownPages();
  ASSERT_EQ(known.size(), 2u);
  EXPECT_EQ(known[1]->DisplayName(), "About box");

  // The page of all rows keeps a stored page of all rows; any other page replaces it.
  struct Case {
    const char* name;
    std::unique_ptr<TPage> shown;
    bool sectionWritten;
  };
  Case cases[3];
  cases[0] = {"all rows over all rows", nullptr, true};
  cases[1] = {"a source page", about.Clone(), true};
  cases[2] = {"all rows over a source page", std::make_unique<TSystemPage>(TSystemCategory::All), false};
  // The cases build on each other, since p keeps its visible page between them. The first starts
  // from the stored page of all rows, the second puts the about page in its place, and only then
  // does the third have something to remove. Reordering them changes what they test.
  for (const Case& c : cases) {
    p.SetVisiblePage(c.shown.get());
    const platform::IniFile ini = Written(p);
    EXPECT_EQ(ini.SectionExists("Visible Page"), c.sectionWritten) << c.name;
    TProjectFile back;
    ReadProjectFile(p.State.ProjectFileName, back);
    if (c.shown && !c.sectionWritten) EXPECT_EQ(back.VisiblePage, nullptr) << c.name;
    if (c.shown && c.sectionWritten) {
      ASSERT_NE(back.VisiblePage, nullptr) << c.name;
      EXPECT_TRUE(back.VisiblePage->SamePage(*c.shown)) << c.name;
    }
    EXPECT_EQ(back.Pages.size(), 2u) << c.name;
  }
}

TEST_F(ProjectFileTest, AFileThatIsNoProjectFileSaysSoWithItsPlace) {
  struct Case {
    const char* name;
    std::string text;
    const char* place;
  } cases[] = {
      {"empty.pdp", "", "it is empty"},
      {"blank.pdp", " \r\n\r\n; a comment\r\n", "it is empty"},
      {"binary.pdp", std::string("GFD\0\x03\x01\x02\r\n\xFF\xFE", 11), "line 1 is neither a section, a key nor a comment"},
      {"loose.pdp", "; settings\r\nDictionaryType=4\r\n", "line 2 is neither a section, a key nor a comment"},
      {"other.pdp", "[Colors]\r\nBack=white\r\n", "it has no section of a project file"},
  };
  for (const Case& c : cases)
    testing::ExpectError<EConvertError>([&] { ReadText(c.name, c.text); },
                                        Path(c.name) + " is not a project file: " + c.place);
  // A stray line in a project file is skipped, as it always was.
  EXPECT_EQ(ReadText("stray.pdp", "[Project]\r\nnote to self\r\nDictionaryType=4\r\n").State.DictionaryType,
            dtBinaryFile);
}

// Older versions wrote the file in the system code page; this one writes UTF-8.
TEST_F(ProjectFileTest, TextThatIsNotUtf8IsReadInTheSystemCodePage) {
  // Both texts must give the same description. E9 before a space and FC before a plain letter are
  // invalid UTF-8, which sends the first file through the system code page; its expected result
  // holds where that page maps these bytes to é and ü, as 1252 does.
  struct Case {
    const char* name;
    std::string stored;
  } cases[] = {{"ansi.pdp", "Caf\xE9 M\xFCller"}, {"utf8.pdp", "Caf\xC3\xA9 M\xC3\xBCller"}};
  for (const Case& c : cases) {
    TProjectFile p = ReadText(c.name, "[Project]\r\nDictionaryType=4\r\nDictionaryName=app.gfd\r\nDescription=" +
                                          c.stored + "\r\n");
    EXPECT_EQ(p.State.Description, "Caf\xC3\xA9 M\xC3\xBCller") << c.name;
    WriteProjectFile(p);
    EXPECT_NE(platform::ReadFileBytes(Path(c.name)).find("Description=Caf\xC3\xA9 M\xC3\xBCller\r\n"),
              std::string::npos)
        << c.name;

    // The description reaches the dictionary's info block with every character.
    TDictionaryContent content;
    TVxLanguage english;
    english.Name = "English";
    english.PrimaryLanguage = 9;
    english.CodePage = 1252;
    content.Languages = {english};
    content.Table->AddAnsiRow(testing::AnsiRowOf({"Invoice"}));
    // The project text names the dictionary as a bare app.gfd, yet it is opened from the project
    // directory below, so reading must have resolved the name against that directory.
    SaveGfdDictionary(p, content);
    // A fresh state, so the description can only come from the dictionary file.
    ProjectState opened;
    TDictionaryContent back;
    OpenGfdDictionaryFile(Path("app.gfd"), opened, back);
    EXPECT_EQ(opened.Description, "Caf\xC3\xA9 M\xC3\xBCller") << c.name;
  }
}

TEST_F(ProjectFileTest, DamagedFilesRaiseOneClearError) {
  // A missing file raises another class of error than a file with wrong content, so callers can
  // tell the two apart.
  testing::ExpectError<EInOutError>([&] {
    TProjectFile p;
    ReadProjectFile(Path("none.pdp"), p);
  }, "Could not find the project file: " + Path("none.pdp"));
  // These numbers are readable but out of range and raise an error, unlike malformed text, which
  // falls back to a default.
  EXPECT_THROW(ReadText("a.pdp", "[Project]\r\nDictionaryType=9\r\n"), EConvertError);
  EXPECT_THROW(ReadText("b.pdp", "[Project]\r\nApplicationType=13\r\n"), EConvertError);
  EXPECT_THROW(ReadText("c.pdp", "[Project]\r\nDictionaryFormat=-1\r\n"), EConvertError);
}

TEST_F(ProjectFileTest, OlderProjectFormsAreTakenOver) {
  // Storage kinds counted from one, saved under the new name; the old files go.
  TProjectFile ssc = ReadText("old.ssc", "[Project]\r\nDictionaryType=5\r\nTranslationTable=old.gfd\r\n");
  EXPECT_EQ(ssc.State.DictionaryType, dtBinaryFile);
  EXPECT_EQ(ssc.State.DictionaryName, Dir() + "/old.gfd");  // kept in TranslationTable then
  EXPECT_TRUE(ssc.State.Modified);
  EXPECT_EQ(ssc.State.ProjectFileName, Path("old.pdp"));
  EXPECT_EQ(ssc.State.OldProjectFileName, Path("old.ssc"));
  for (const char* sibling : {"old.dem", "old.del"}) platform::WriteFileAtomic(Path(sibling), "x");
  WriteProjectFile(ssc);
  EXPECT_TRUE(fs::exists(Path("old.pdp")));
  for (const char* gone : {"old.ssc", "old.dem", "old.del"}) EXPECT_FALSE(fs::exists(Path(gone))) << gone;
  EXPECT_TRUE(ssc.State.OldProjectFileName.empty());

  // A missing kind gives dtTextFiles, so the step down by one must not be applied to the default.
  EXPECT_EQ(ReadText("bare.ssc", "[Project]\r\n").State.DictionaryType, dtTextFiles);

  // In this form the kind already counts from zero, so 4 stays dtBinaryFile. TargetOS and Alias
  // are read into ApplicationType and DictionaryAddress.
  const TProjectFile dep = ReadText("x.dep", "[Project]\r\nDictionaryType=4\r\nTargetOS=6\r\nAlias=PDDATA\r\n");
  EXPECT_EQ(dep.State.DictionaryType, dtBinaryFile);
  EXPECT_EQ(dep.State.ApplicationType, 6);
  EXPECT_EQ(dep.State.DictionaryAddress, "PDDATA");
  EXPECT_TRUE(dep.State.Modified);

  // The grid settings had their place in [Project].
  const TProjectFile grid = ReadText(
      "grid.pdp", "[Info]\r\nVersion=41\r\n[Project]\r\nFontName=Tahoma\r\nFontSize=9\r\nChangeKeyboardLayout=0\r\n");
  EXPECT_EQ(grid.GridFontName, "Tahoma");
  EXPECT_EQ(grid.GridFontSize, 9);
  EXPECT_FALSE(grid.Options.ChangeKeyboardLayout);
  // Grid settings found in the old place do not mark the project as modified, unlike the two forms
  // above.
  EXPECT_FALSE(grid.State.Modified);
}

TEST_F(ProjectFileTest, BundleFilesOfANonBundleApplication) {
  // Bundle files with application type 1 do not stay as they are. The stored format decides: 0
  // becomes a binary dictionary with its full path, 1 becomes text files with both table names
  // derived from app, and 2 keeps the kind but changes the application type to 9.
  const struct {
    int format;
    TDictionaryType type;
    int applicationType;
    std::string name, languages, translations;
  } cases[] = {
      {0, dtBinaryFile, 1, Dir() + "/app.gfd", "", ""},
      {1, dtTextFiles, 1, "app", Dir() + "/app.languages", Dir() + "/app.translations"},
      {2, dtBundleFiles, 9, "app", "", ""},
  };
  for (const auto& c : cases) {
    const TProjectFile p = ReadText("b.pdp", "[Info]\r\nVersion=41\r\n[Project]\r\nApplicationType=1\r\nDictionaryType=6\r\n"
                                             "DictionaryName=app\r\nBundleFormat=" +
                                                 std::to_string(c.format) + "\r\n");
    EXPECT_EQ(p.State.DictionaryType, c.type) << c.format;
    EXPECT_EQ(p.State.ApplicationType, c.applicationType) << c.format;
    EXPECT_EQ(p.State.DictionaryName, c.name) << c.format;
    EXPECT_EQ(p.State.LanguageTable, c.languages) << c.format;
    EXPECT_EQ(p.State.TranslationTable, c.translations) << c.format;
    EXPECT_EQ(p.State.FileLayout, c.format < 2 ? 1 : 0) << c.format;
    EXPECT_TRUE(p.State.Modified) << c.format;
  }
}

TEST_F(ProjectFileTest, ScanSettingsBeforeVersion40) {
  // Tags wins over the two other keys; without it they are joined with a semicolon, and with none
  // of the three the text is vxpd.
  const struct {
    const char* keys;
    const char* tags;
  } cases[] = {
      {"", "vxpd"},
      {"StringConstantTag=sc\r\n", "sc"},
      {"TranslateMethodTag=tm\r\n", "tm"},
      {"StringConstantTag=sc\r\nTranslateMethodTag=tm\r\n", "sc;tm"},
      {"StringConstantTag=sc\r\nTags=a;b\r\n", "a;b"},
  };
  for (const auto& c : cases) {
    const TProjectFile p = ReadText("v39.pdp", std::string("[Info]\r\nVersion=39\r\n[Project]\r\n") + c.keys +
                                                   "[Targets]\r\nCount=1\r\nTargetClass1=TLabel\r\n"
                                                   "TargetProperty1=Caption\r\n"
                                                   "[Source Directories]\r\nCount=2\r\nDir1=src\r\nDir2=/abs\r\n"
                                                   "[Scan Files]\r\nCount=1\r\n[Scan File 1]\r\nType=ExeFile\r\n");
    ASSERT_TRUE(p.OldScanSettings.has_value());
    EXPECT_EQ(p.OldScanSettings->TagText, c.tags) << c.keys;
    // The last number is the target type, 0 because the file has no TargetType1.
    EXPECT_EQ(p.OldScanSettings->Targets, (std::vector<TOldScanSettings::TTarget>{{"TLabel", "Caption", 0}}));
    EXPECT_EQ(p.OldScanSettings->SourceDirectories, (std::vector<std::string>{Dir() + "/src", "/abs"}));
    EXPECT_TRUE(p.State.Modified);
  }
}

TEST_F(ProjectFileTest, SourceDirectoriesBeforeVersion40BecomeScanFileEntries) {
  const TProjectFile p = ReadText("v39.pdp",
                                  "[Info]\r\nVersion=39\r\n[Project]\r\nApplicationType=1\r\nTags=tr\r\n"
                                  "[Targets]\r\nCount=1\r\nTargetClass1=TLabel\r\nTargetProperty1=Caption\r\n"
                                  "TargetType1=2\r\n[Source Directories]\r\nCount=1\r\nDir1=src\r\n"
                                  "[Scan Files]\r\nCount=1\r\n[Scan File 1]\r\nType=ExeFile\r\n");
  // The "Scan File" sections are of version 40 on; Delphi has three source extensions and forms.
  std::vector<std::string> masks;
  for (const auto& entry : p.ScanFiles) masks.push_back(entry.Value("Type") + " " + entry.Value("FileName"));
  EXPECT_EQ(masks, (std::vector<std::string>{"SourceFile " + Dir() + "/src/*.pas", "SourceFile " + Dir() + "/src/*.dpr",
                                              "SourceFile " + Dir() + "/src/*.inc", "FormFile " + Dir() + "/src/*.dfm"}));
  // The one directory yields four entries in a fixed order, so index 0 is the first source mask
  // and index 3 the form mask. The tags are checked on the source entry, the targets on the form
  // entry.
  EXPECT_EQ(p.ScanFiles[0].Value("Tags"), "tr");
  EXPECT_EQ(p.ScanFiles[0].Value("SourceFileType"), "2");
  EXPECT_EQ(p.ScanFiles[0].Value("Functions"), "Translate");
  EXPECT_EQ(p.ScanFiles[3].Value("TargetCount"), "1");
  EXPECT_EQ(p.ScanFiles[3].Value("TargetProperty1"), "Caption");
  EXPECT_EQ(p.ScanFiles[3].Value("TargetType1"), "2");

  // Saved and read again, the entries are what the file now holds.
  TProjectFile saved = ReadText("v39.pdp", platform::ReadFileBytes(Path("v39.pdp")));
  WriteProjectFile(saved);
  TProjectFile back;
  ReadProjectFile(Path("v39.pdp"), back);
  EXPECT_EQ(back.Version, kProjectFileVersion);
  EXPECT_FALSE(back.OldScanSettings.has_value());
  EXPECT_EQ(back.ScanFiles, p.ScanFiles);
}

TEST_F(ProjectFileTest, SectionsOfSetsAndEntriesNotKnownHere) {
  const TProjectFile p = ReadText("s.pdp",
                                  "[Info]\r\nVersion=41\r\n[Scan Files]\r\nCount=3\r\n"
                                  "[Scan File 1]\r\nType=SourceFile\r\nFileName=a.pas\r\n"
                                  "[Scan File 2]\r\nType=Hologram\r\n"
                                  "[Scan File 3]\r\nType=textfile\r\nFileName=b.txt\r\n"
                                  "[Dialog Strings]\r\nCount=1\r\nStr1=Font\r\n"
                                  "[Plug-in Strings]\r\nCount=1\r\nStr1=All\r\n");
  // Hologram is no known type and its entry is dropped, so the third one moves up to index 1. Type
  // names match without regard to case and keep their spelling.
  ASSERT_EQ(p.ScanFiles.size(), 2u);
  EXPECT_EQ(p.ScanFiles[1].Value("Type"), "textfile");
  // Without the set installed its section is kept as it was.
  EXPECT_TRUE(p.IncludeSelections.empty());
  std::vector<std::string> kept;
  for (const auto& section : p.OtherSections) kept.push_back(section.Name);
  EXPECT_EQ(kept, (std::vector<std::string>{"Dialog Strings", "Plug-in Strings"}));

  // Once the set is installed, its selection replaces the kept section.
  TProjectFile again = ReadText("s.pdp", platform::ReadFileBytes(Path("s.pdp")));
  again.IncludeSelections = {{"Plug-in Strings", {"First", "Second"}}};
  const platform::IniFile ini = Written(again);
  EXPECT_EQ(ini.ReadSectionValues("Plug-in Strings"),
            (std::vector<std::pair<std::string, std::string>>{{"Count", "2"}, {"Str1", "First"}, {"Str2", "Second"}}));
  EXPECT_EQ(ini.ReadString("Dialog Strings", "Str1"), "Font");
}

TEST_F(ProjectFileTest, WritingReplacesTheFileThroughARename) {
  TProjectFile project = FullProject();
  platform::WriteFileAtomic(Path("app.pdp"), "[Info]\r\nVersion=40\r\n");
  // A hard link is a second name for the same file. A rename puts a new file under app.pdp and
  // leaves before.pdp on the old content, while writing in place would change both.
  fs::create_hard_link(Path("app.pdp"), Path("before.pdp"));
  WriteProjectFile(project);
  // The old file was not opened and cut: its other name still shows the old text.
  EXPECT_EQ(platform::ReadFileBytes(Path("before.pdp")), "[Info]\r\nVersion=40\r\n");
  EXPECT_NE(platform::ReadFileBytes(Path("app.pdp")).find("Version=41"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  // The order of directory_iterator is unspecified, hence the sort. Finding exactly two names also
  // shows that no temporary file is left behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"app.pdp", "before.pdp"}));

  // A write that cannot be finished leaves what was there.
  fs::create_directory(Path("busy.pdp"));
  project.State.ProjectFileName = Path("busy.pdp");
  EXPECT_THROW(WriteProjectFile(project), EInOutError);
  EXPECT_TRUE(fs::is_directory(Path("busy.pdp")));
}

}  // namespace
}  // namespace pd
