// Saving a project's dictionary and loading it back, for each file type and layout, and
// the project-level open and save paths around it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "TableHelpers.h"
#include "editor/DictionaryStorage.h"
#include "editor/GfdProjectStorage.h"
#include "editor/ProjectIo.h"
#include "model/Format.h"
#include "model/Test.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/CredentialStore.h"
#include "storage/BinaryDictionary.h"
#include "storage/GFDFile.h"
#include "storage/TextLanguageFile.h"
#include "storage/WriteableGFDFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using testing::AnsiRowOf;
using testing::WideRowOf;

// FillDefaults runs last so that it sees the numbers and codes set above it. The native name
// starts as a copy of the name; tests that need another one overwrite it afterwards.
TVxLanguage Lang(const char* name, int primary, int sub, const char* code, int codePage = 1252) {
  TVxLanguage l;
  l.Name = name;
  l.NativeName = name;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  l.LanguageCode = code;
  l.CodePage = codePage;
  l.FillDefaults();
  return l;
}

// Every row as its cells and context, in a stable order, so that files that store rows
// apart compare with the table they were written from.
using RowKey = std::tuple<std::string, std::string, std::string, std::vector<std::string>>;
std::vector<RowKey> Rows(const TDictionaryContent& c) {
  std::vector<RowKey> rows;
  const TTranslationTable& t = *c.Table;
  for (int r = 0; r < t.RowCount(); ++r) {
    std::vector<std::string> cells;
    // Cells of both table kinds end up as UTF-8, so an ANSI table and a wide one with the same
    // texts give equal rows. ANSI cells are decoded as 1252 whatever code page their language has,
    // which fits the three languages of Content. Columns beyond the language list are not
    // compared.
    for (int col = 0; col < static_cast<int>(c.Languages.size()); ++col)
      cells.push_back(t.Unicode() ? platform::CodePage::WideToUtf8(t.WideCell(col, r))
                                  : platform::CodePage::ToUtf8(t.AnsiCell(col, r), 1252));
    // The native text leads the key, so the content needs at least one language. Comments, flags
    // and locations are left out; tests that care about them check them separately.
    rows.emplace_back(cells[0], t.Context(r).Context1, t.Context(r).Context2, cells);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Gives each test an empty directory named after it, so that tests running side by side do not
// share files, and builds the sample project and content that the tests save into it.
class ProjectStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("pd_storage_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left. Names of parameterized tests contain a slash, so
    // the path can be two levels deep and create_directories has to make both.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Fills the project in memory and writes nothing. AnsiStrings is the inverse of the unicode
  // argument, and must agree with the table passed to the save.
  TProjectFile Project(int fileType, int layout, bool unicode) {
    TProjectFile p;
    p.State.ProjectFileName = Path("app.pdp");
    p.State.DictionaryType = dtBinaryFile;
    p.State.DictionaryName = Path("app.gfd");
    p.State.FileType = static_cast<std::uint8_t>(fileType);
    p.State.FileLayout = static_cast<std::uint8_t>(layout);
    p.State.AnsiStrings = unicode ? 0 : 1;
    p.State.Description = "Orders";
    return p;
  }

  // Three languages, rows in two source files and one in none; German half translated.
  TDictionaryContent Content(bool unicode, int contextMode) {
    TDictionaryContent c;
    c.Languages = {Lang("English", 9, 1, "en"), Lang("German", 7, 1, "de"), Lang("French", 12, 1, "fr")};
    c.Languages[2].Countries = {"CA"};
    // The table kind is set before any row is added, because it decides whether rows go in as wide
    // or as ANSI lists below.
    c.Table->SetUnicode(unicode);
    c.SetContextMode(contextMode);
    // Each line holds the English, German and French cells in UTF-8, then the two context parts.
    // The literal for the German "Open" is split after the escape, since a hex escape would
    // otherwise swallow the following letters f. Empty cells stand for missing translations.
    const char* rows[][5] = {{"&File", "&Datei", "&Fichier", "TMainForm", "FileMenu"},
                             {"Open...", "\xC3\x96" "ffnen...", "", "TMainForm", "OpenItem"},
                             {"Total: %d", "", "Total : %d", "", ""},
                             {"Caf\xC3\xA9", "Caf\xC3\xA9", "Caf\xC3\xA9", "", ""}};
    const char* files[] = {"main.dfm", "main.dfm", "orders.pas", nullptr};
    for (int i = 0; i < 4; ++i) {
      int r;
      if (unicode) {
        auto row = std::make_unique<TVxWideStringList>();
        for (int col = 0; col < 3; ++col) row->Add(platform::CodePage::Utf8ToWide(rows[i][col]));
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{rows[i][3], rows[i][4]}));
        r = c.Table->AddWideRow(std::move(row));
      } else {
        auto row = std::make_unique<TVxStringList>();
        for (int col = 0; col < 3; ++col) row->Add(platform::CodePage::FromUtf8(rows[i][col], 1252));
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{rows[i][3], rows[i][4]}));
        r = c.Table->AddAnsiRow(std::move(row));
      }
      // The index returned by the add call is valid until the sort below moves rows, so locations
      // are attached here. The rows of main.dfm get location kind 2, the one of orders.pas kind 1,
      // and the last row gets none.
      if (files[i]) c.Table->RowInfo(r).AddLocation(i < 2 ? 2 : 1, Path(files[i]));
    }
    // After this, row numbers follow the table's sort order and not the order of the array above.
    // Tests that address row 0 or 1 mean these sorted positions.
    c.Table->Sort();
    return c;
  }

  fs::path dir_;
};

// File type 0 keeps the rows in one dictionary and 1 splits them by source page. Layout 0 puts the
// languages together in a file, while 1 writes a language list and a file per language.
struct StorageCase {
  int FileType, Layout;
  bool Unicode;
};

class StorageRoundTrip : public ProjectStorageTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StorageRoundTrip, SavedRowsLoadBackTheSame) {
  const StorageCase k = GetParam();
  TProjectFile project = Project(k.FileType, k.Layout, k.Unicode);
  project.State.DictionaryFormat = 1;
  const TDictionaryContent saved = Content(k.Unicode, k.FileType == 1 ? 3 : 3);
  SaveGfdDictionary(project, saved);

  // Two rows share main.dfm and one belongs to orders.pas, which makes two pages. The row without
  // a source file adds no page to the list, yet the comparison at the end still expects it back.
  if (k.FileType == 1) {
    // One file per source page, named after it; the project lists them.
    ASSERT_EQ(project.TranslationFiles.size(), 2u);
  }
  // The file name takes the language code and, if the language has one, its country: German gives
  // app_de, French with CA gives app_fr_CA.
  if (k.Layout == 1) {
    EXPECT_TRUE(platform::FileExists(Path("app.languages")));
    EXPECT_TRUE(platform::FileExists(Path("app_de.gfd")));
    EXPECT_TRUE(platform::FileExists(Path("app_fr_CA.gfd")));
  }

  TDictionaryContent loaded;
  // The receiving table starts empty and is given the same character kind and context mode as the
  // saved one before the load fills it.
  loaded.Table->SetUnicode(k.Unicode);
  loaded.SetContextMode(3);
  LoadGfdDictionary(project, loaded);
  ASSERT_EQ(loaded.Languages.size(), 3u);
  EXPECT_EQ(loaded.Languages[1].Name, "German");
  EXPECT_EQ(loaded.Table->Unicode(), k.Unicode);
  EXPECT_EQ(project.State.AnsiStrings, k.Unicode ? 0 : 1);
  auto expected = Rows(saved);
  if (k.FileType == 1) {
    // Page files are written without the first context part.
    for (auto& row : expected)
      if (std::get<0>(row) != "Caf\xC3\xA9") std::get<1>(row).clear();
    // The first context part belongs to the sort key, so clearing it can change the order:
    // "&File", "TMainForm", "FileMenu" becomes "&File", "", "FileMenu". The four native texts here
    // all differ, so the sort matters once two rows share one.
    std::sort(expected.begin(), expected.end());
  }
  EXPECT_EQ(Rows(loaded), expected);
}

// Covers the eight combinations of two file types, two layouts and two character sets.
INSTANTIATE_TEST_SUITE_P(FileTypesAndLayouts, StorageRoundTrip,
                         ::testing::Values(StorageCase{0, 0, false}, StorageCase{0, 0, true},
                                           StorageCase{0, 1, false}, StorageCase{0, 1, true},
                                           StorageCase{1, 0, false}, StorageCase{1, 0, true},
                                           StorageCase{1, 1, false}, StorageCase{1, 1, true}),
                         [](const ::testing::TestParamInfo<StorageCase>& c) {
                           // Builds names such as Type0Layout1Wide. GoogleTest accepts letters,
                           // digits and underscores here and wants each name to be unique; the
                           // name also becomes part of the test's directory.
                           return "Type" + std::to_string(c.param.FileType) + "Layout" +
                                  std::to_string(c.param.Layout) + (c.param.Unicode ? "Wide" : "Ansi");
                         });

TEST_F(ProjectStorageTest, LanguageListReadsOldLinesAndBothCharacterSets) {
  const TVxLanguage german = Lang("German", 7, 1, "de");
  TVxLanguage french = Lang("French", 12, 1, "fr");
  // The literal is split because the "a" after the escape is itself a hex digit and would be read
  // as part of it.
  french.NativeName = "fran\xC3\xA7" "ais";
  french.Countries = {"CA", "BE"};
  for (bool unicode : {false, true}) {
    for (int order : {0, 1}) {
      std::string bytes = LanguageFileBytes({&german, &french}, unicode, order);
      TLanguageFileContent read = ParseLanguageFile(bytes, "x.languages");
      ASSERT_EQ(read.Languages.size(), 2u);
      EXPECT_EQ(read.Unicode, unicode);
      EXPECT_FALSE(read.Old);
      EXPECT_EQ(read.Languages[1].NativeName, french.NativeName);
      EXPECT_EQ(read.Languages[1].CountriesText(), "CA,BE");
      EXPECT_EQ(read.Languages[0].PrimaryLanguage, 7);
      // Byte order has no meaning for single-byte text, so the ANSI form is tried once and the
      // wide form in both orders.
      if (!unicode) break;
    }
  }
  // An old line has its fields separated by tabs, with a number in third place. The failing line
  // below puts a word there, and the error must name the file, the line counted from 1 and the
  // offending text.
  TLanguageFileContent old = ParseLanguageFile("German\tDeutsch\t7\t\t1\tArial\r\n", "old.languages");
  ASSERT_EQ(old.Languages.size(), 1u);
  EXPECT_TRUE(old.Old);
  EXPECT_EQ(old.Languages[0].Name, "German");
  testing::ExpectError<EConvertError>([] { ParseLanguageFile("A\tB\tseven\r\n", "bad.languages"); },
                                      "bad.languages, line 1: 'seven' is not a valid integer value");
}

// Each project test adds a language to every file with all languages, with its texts of
// the rows; the run-time dictionary reads them, and loading the project leaves them out.
TEST_F(ProjectStorageTest, ProjectTestsAddTheirLanguagesAndTexts) {
  for (int layout : {0, 1}) {
    SCOPED_TRACE(layout);
    TProjectFile project = Project(0, layout, false);
    // The two tests become languages 3 and 4, behind the three real ones and in this order, which
    // gives the counts of five below. The number that opens the second parameter comes back as
    // that language's code page.
    project.Tests = {{vxttCover, "#"}, {vxttMultibyte, "932;1"}};
    project.State.DictionaryFormat = 1;
    const TDictionaryContent saved = Content(false, 3);
    SaveGfdDictionary(project, saved);
    if (layout == 1) {
      const TLanguageFileContent list = ReadLanguageFile(Path("app.languages"));
      ASSERT_EQ(list.Languages.size(), 5u);
      EXPECT_TRUE(list.Languages[3].IsTest());
      EXPECT_EQ(list.Languages[4].CodePage, 932);
      // Per-language files hold the native and their own language only.
      TVxGFDFile german;
      german.Open(Path("app_de.gfd"));
      EXPECT_EQ(german.ReadLanguages().size(), 2u);
      // The rest of the loop opens app.gfd as a single file with every language in it, which is
      // the form of layout 0.
      continue;
    }
    TVxBinaryDictionary runtime;
    runtime.SetStorage(vxsFile);
    runtime.SetFileName(Path("app.gfd"));
    runtime.SetCheckLevel(vxclNone);
    // Language 4 is the Japanese test language. Its target code page is set to match, because the
    // translated bytes are decoded as 932 further down.
    runtime.SetLanguage(4);
    runtime.SetTargetCodePage(932);
    runtime.Open();
    ASSERT_EQ(runtime.GetLanguageCount(), 5);
    TVxLanguage cover, japanese;
    runtime.GetLanguage(3, cover);
    runtime.GetLanguage(4, japanese);
    EXPECT_EQ(cover.Name, "Test (Cover)");
    EXPECT_EQ(cover.Flags, vxlfTest | vxlfCodePageIndependent);
    EXPECT_EQ(japanese.Flags, vxlfTest);
    EXPECT_EQ(japanese.CodePage, 932);
    EXPECT_EQ(japanese.PrimaryLanguage, 17);
    bool found = false;
    const std::string total = runtime.Translate("Total: %d", found);
    ASSERT_TRUE(found);
    // The letters and the colon turn into their full-width forms, while the placeholder has to
    // survive unchanged so that Format can still put the 7 in.
    EXPECT_EQ(platform::CodePage::ToUtf8(Format(total, {7}), 932), "\uff34\uff4f\uff54\uff41\uff4c\uff1a 7");
    // A row its code page cannot hold has no Japanese text rather than question marks.
    EXPECT_EQ(runtime.Translate("Caf\xE9", found).find('?'), std::string::npos);
    // Switching the language works on the dictionary that is already open. "Total: " has seven
    // characters, each covered by the "#" of the test's parameter, and the placeholder after them
    // stays and receives the 7.
    runtime.SetLanguage(3);
    EXPECT_EQ(Format(runtime.Translate("Total: %d", found), {7}), "#######7");

    // The project still lists its tests, and the files hold five languages, but the load must
    // return the three real ones with their cells in the right columns.
    TDictionaryContent loaded;
    LoadGfdDictionary(project, loaded);
    ASSERT_EQ(loaded.Languages.size(), 3u);
    EXPECT_EQ(Rows(loaded), Rows(saved));
  }
  // The files of source pages hold every language, so the test languages too.
  TProjectFile pages = Project(1, 0, false);
  // One project test on top of three languages makes four in each page file, with the test
  // language last at index 3.
  pages.Tests = {{vxttMinimum, ""}};
  SaveGfdDictionary(pages, Content(false, 3));
  ASSERT_EQ(pages.TranslationFiles.size(), 2u);
  for (const std::string& file : pages.TranslationFiles) {
    TVxGFDFile page;
    // The project lists page files without their extension, so it is added here.
    page.Open(file + ".gfd");
    const auto languages = page.ReadLanguages();
    ASSERT_EQ(languages.size(), 4u) << file;
    EXPECT_TRUE(languages[3].IsTest());
  }
}

// Answers every question with the given result and keeps the texts.
struct ScriptedUi : TUserInterface {
  int Answer = mrYes;
  // Questions and plain messages go into the same list in the order they appear, so a check of its
  // size covers both kinds.
  std::vector<std::string> Texts;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Texts.push_back(text);
    return Answer;
  }
  void ShowMessage(const std::string& text) override { Texts.push_back(text); }
};

TEST_F(ProjectStorageTest, ProjectSavedAndOpenedAgainKeepsRowsFlagsAndComments) {
  TProjectFile project = Project(0, 0, false);
  project.State.DictionaryFormat = 1;
  TDictionaryContent content = Content(false, 3);
  // Set by sorted position. The checks after reopening use the same positions, so they also rely
  // on the opened table having the same row order.
  content.Table->RowInfo(0).SetComment("menu caption");
  content.Table->RowInfo(1).SetFlags(rfUnused);
  ScriptedUi ui;
  std::vector<std::string> status;
  // The first option receives progress texts and the second answers questions. Other tests leave
  // either or both empty, and the save has to work without them.
  SaveDictionary(project, content, {[&](const std::string& t, int) { status.push_back(t); }, &ui});
  EXPECT_EQ(status.back(), "Dictionary saved");

  TProjectFile opened;
  TDictionaryContent again;
  TOpenReport report = OpenProject(Path("app.pdp"), opened, again);
  EXPECT_TRUE(report.Map.Found);
  // Opening files that belong together must not mark the project as changed; a map that does not
  // fit does so, as a later test shows.
  EXPECT_FALSE(opened.State.Modified);
  EXPECT_EQ(Rows(again), Rows(content));
  EXPECT_EQ(again.Table->RowInfo(0).Comment(), "menu caption");
  EXPECT_EQ(again.Table->RowInfo(1).Flags(), rfUnused);
  EXPECT_EQ(again.Table->RowInfo(0).LocationCount(), 1);
}

TEST_F(ProjectStorageTest, FailingDatabaseSaveFallsBackToABinaryFileBesideTheProject) {
  TProjectFile project = Project(0, 0, false);
  project.State.DictionaryType = dtServer;  // no server storage in this build: its save fails
  project.State.DictionaryName = "orders";
  project.State.DictionaryFormat = 1;
  TDictionaryContent content = Content(false, 3);
  ScriptedUi ui;
  SaveDictionary(project, content, {{}, &ui});
  // The reason for the failure and the notice about the binary file arrive together in one
  // message.
  ASSERT_EQ(ui.Texts.size(), 1u);
  EXPECT_NE(ui.Texts[0].find("Could not save the dictionary:\r\n"), std::string::npos);
  EXPECT_NE(ui.Texts[0].find("Saving the dictionary to a binary file."), std::string::npos);
  EXPECT_EQ(project.State.DictionaryType, dtBinaryFile);
  // The save switches the passed project in place. The new dictionary name comes from the project
  // file, app.pdp to app.gfd, and not from the old name "orders".
  EXPECT_EQ(project.State.DictionaryName, Path("app.gfd"));
  EXPECT_TRUE(platform::FileExists(Path("app.gfd")));

  TProjectFile opened;
  TDictionaryContent again;
  OpenProject(Path("app.pdp"), opened, again);
  // The project file on disk must record the switch as well; otherwise the next open would look
  // for the server dictionary again.
  EXPECT_EQ(opened.State.DictionaryType, dtBinaryFile);
  EXPECT_EQ(Rows(again), Rows(content));
}

TEST_F(ProjectStorageTest, NonAsciiNativeTextInATableStoreAsksToSwitchToBinary) {
  TProjectFile project = Project(0, 0, false);
  project.State.DictionaryType = dtDesktopTables;
  TDictionaryContent content = Content(false, 0);
  // Of the four native texts, "Café" is the one outside ASCII and brings up the question. The
  // accented German text is a translation, not native text.
  content.Languages[0].PrimaryLanguage = 0;
  ScriptedUi ui;
  SaveDictionary(project, content, {{}, &ui});
  ASSERT_EQ(ui.Texts.size(), 1u);  // asked once, and Yes needs no fall-back
  EXPECT_NE(ui.Texts[0].find("none-ASCII"), std::string::npos);
  EXPECT_EQ(project.State.DictionaryType, dtBinaryFile);
  EXPECT_TRUE(platform::FileExists(Path("app.gfd")));
}

TEST_F(ProjectStorageTest, MissingStorageIsNamedAndNothingIsWritten) {
  TProjectFile project = Project(0, 0, false);
  project.State.DictionaryType = dtBundleFiles;
  TDictionaryContent content = Content(false, 0);
  // In contrast to the failing server save above, this storage type ends in an exception and not
  // in a fall-back to a binary file.
  testing::ExpectError<EVxStorageMissing>(
      [&] { SaveDictionary(project, content, {}); },
      "This version of Phrasedesk cannot use dictionaries stored as \"Bundle files\".");
  // The project file must not exist, which shows that the storage is checked before the project is
  // written.
  EXPECT_FALSE(platform::FileExists(Path("app.pdp")));
}

TEST_F(ProjectStorageTest, DamagedDictionaryFailsTheOpenAndChangesNoFile) {
  TProjectFile project = Project(0, 0, false);
  TDictionaryContent content = Content(false, 0);
  SaveDictionary(project, content, {});
  std::string gfd = platform::ReadFileBytes(Path("app.gfd"));
  // Half of the file keeps its beginning intact, so the damage lies in the missing rest. Both
  // files are compared byte for byte after the failed open, which must neither repair nor rewrite
  // them.
  std::string cut = gfd.substr(0, gfd.size() / 2);
  platform::WriteFileAtomic(Path("app.gfd"), cut);
  const std::string pdp = platform::ReadFileBytes(Path("app.pdp"));
  TProjectFile opened;
  TDictionaryContent again;
  EXPECT_THROW(OpenProject(Path("app.pdp"), opened, again), EVxError);
  EXPECT_EQ(platform::ReadFileBytes(Path("app.gfd")), cut);
  EXPECT_EQ(platform::ReadFileBytes(Path("app.pdp")), pdp);
}

TEST_F(ProjectStorageTest, DictionaryFileOpensWithItsFormAndSavesBack) {
  TProjectFile project = Project(0, 0, true);
  project.State.GfdVersion = 3;
  project.State.ByteOrder = 0;
  TDictionaryContent content = Content(true, 3);
  SaveGfdDictionary(project, content);

  // No project file was saved, so the state starts with defaults and everything checked below has
  // to come out of the dictionary file itself, including the context mode.
  ProjectState state;
  TDictionaryContent opened;
  OpenGfdDictionaryFile(Path("app.gfd"), state, opened);
  EXPECT_EQ(state.ByteOrder, 0);
  EXPECT_EQ(state.AnsiStrings, 0);
  EXPECT_EQ(state.Description, "Orders");
  // The date depends on when the test runs, so a lower bound is checked and not a value.
  EXPECT_GT(state.SavedDate, 40000);
  EXPECT_FALSE(opened.Converted);
  EXPECT_EQ(opened.ContextMode(), 3);
  EXPECT_EQ(Rows(opened), Rows(content));
}

// A save cut off between the dictionary and the map: the old map beside the new rows goes
// by key, never by position, and says so.
TEST_F(ProjectStorageTest, MapOfAnEarlierSaveIsMatchedByKeyAndTold) {
  TProjectFile project = Project(0, 0, false);
  project.State.DictionaryFormat = 1;
  TDictionaryContent content = Content(false, 3);
  // Each comment names the native text of its row, so a comment that ends up on the wrong row
  // shows itself.
  for (int r = 0; r < content.Table->RowCount(); ++r)
    content.Table->RowInfo(r).SetComment("about " + std::string(content.Table->AnsiCell(0, r)));
  SaveDictionary(project, content, {});
  const std::string oldMap = platform::ReadFileBytes(Path("app.pdm"));

  // A row sorted before all others moves every row by one.
  content.Table->AddAnsiRow(AnsiRowOf({"!Alert", "!Alarm", ""}, "TMainForm", "Alert"));
  content.Table->Sort();
  // Writes a new dictionary together with a new map; putting the old map back afterwards creates
  // the mixed state.
  SaveDictionary(project, content, {});
  platform::WriteFileAtomic(Path("app.pdm"), oldMap);

  TProjectFile opened;
  TDictionaryContent again;
  const TOpenReport report = OpenProject(Path("app.pdp"), opened, again);
  EXPECT_TRUE(report.Map.Mismatch);
  // The project counts as changed, so that a save can bring the map and the dictionary into step
  // again.
  EXPECT_TRUE(opened.State.Modified);
  // The old map knows four rows and each of them is still in the dictionary, so nothing is set
  // aside. The new "!Alert" row is not in that map and stays without a comment; matching by
  // position would have given it that of another row.
  EXPECT_EQ(report.Map.Matched, 4);
  EXPECT_EQ(report.Map.SetAside, 0);
  for (int r = 0; r < again.Table->RowCount(); ++r) {
    const std::string native = again.Table->AnsiCell(0, r);
    EXPECT_EQ(again.Table->RowInfo(r).Comment(), native == "!Alert" ? "" : "about " + native) << native;
  }
  ScriptedUi ui;
  AskUpgradeQuestions(opened, 3, report, ui, {});
  ASSERT_EQ(ui.Texts.size(), 1u);
  EXPECT_NE(ui.Texts[0].find("another state of the dictionary. Its 4 rows were matched"), std::string::npos);
  // Changes the counts in a copy of the report to reach the other wording, 3 matched and 1 set
  // aside, without building a dictionary that really lost a row.
  TOpenReport partly = report;
  partly.Map.Matched = 3;
  partly.Map.SetAside = 1;
  AskUpgradeQuestions(opened, 3, partly, ui, {});
  ASSERT_EQ(ui.Texts.size(), 2u);
  EXPECT_NE(ui.Texts[1].find("3 of its rows were matched by their native text and context; 1 rows could not be "
                             "matched and were set aside in " + Path("app.pdm.unmatched")),
            std::string::npos);

  // A map without a stamp, as every older version wrote it, goes by position as ever.
  SaveDictionary(opened, again, {});
  // The save just before makes map and rows agree, so positions are right once the stamp is gone.
  // Searching from the end finds the stamp itself even if a comment contains the same word; if
  // there is none, erase throws and the test fails.
  std::string unstamped = platform::ReadFileBytes(Path("app.pdm"));
  unstamped.erase(unstamped.rfind(";stamp"));
  platform::WriteFileAtomic(Path("app.pdm"), unstamped);
  TDictionaryContent third;
  const TOpenReport plain = OpenProject(Path("app.pdp"), opened, third);
  EXPECT_FALSE(plain.Map.Mismatch);
  EXPECT_FALSE(plain.Map.Old);
  for (int r = 0; r < third.Table->RowCount(); ++r)
    EXPECT_EQ(third.Table->RowInfo(r).Comment(), again.Table->RowInfo(r).Comment()) << r;
}

// Read-only files are refused before anything is written, as root too.
TEST_F(ProjectStorageTest, ReadOnlyProjectOrDictionaryIsRefusedAndNothingChanges) {
  for (const char* readOnly : {"app.pdp", "app.pdm", "app.gfd"}) {
    TProjectFile project = Project(0, 0, false);
    TDictionaryContent content = Content(false, 0);
    SaveDictionary(project, content, {});
    const std::string gfd = platform::ReadFileBytes(Path("app.gfd"));
    // Whichever of the three files is read-only, the dictionary must keep its bytes. This requires
    // checking them all before the first one is written.
    fs::permissions(Path(readOnly), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A changed cell makes sure that a dictionary written in spite of the refusal would differ
    // from the copy read above.
    content.Table->SetAnsiCell(1, 0, "changed");
    testing::ExpectError<platform::EFileReadOnly>([&] { SaveDictionary(project, content, {}); },
                                                  "The file " + Path(readOnly) + " is read-only. Nothing was saved.");
    EXPECT_EQ(platform::ReadFileBytes(Path("app.gfd")), gfd) << readOnly;
    // Makes the file writable again, since the first save of the next pass writes to the same
    // paths.
    fs::permissions(Path(readOnly), fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(ProjectStorageTest, FifoAsDictionaryFailsInsteadOfHanging) {
  TProjectFile project = Project(0, 0, false);
  TDictionaryContent content = Content(false, 0);
  SaveDictionary(project, content, {});
  // The regular file has to go first, because mkfifo fails on an existing path. Opening a FIFO for
  // reading normally blocks until a writer appears, so both ways of opening a dictionary must
  // notice it beforehand.
  fs::remove(Path("app.gfd"));
  ASSERT_EQ(::mkfifo(Path("app.gfd").c_str(), 0644), 0);
  TProjectFile opened;
  TDictionaryContent again;
  EXPECT_THROW(OpenProject(Path("app.pdp"), opened, again), EInOutError);
  ProjectState state;
  EXPECT_THROW(OpenGfdDictionaryFile(Path("app.gfd"), state, again), EInOutError);
}

// A test language stored before a real one is skipped, not the real one's texts.
TEST_F(ProjectStorageTest, TestLanguageBeforeARealOneIsSkipped) {
  TVxLanguage test = Lang("Test", 9, 1, "en");
  test.Flags |= vxlfTest;
  TVxWriteableGFDFile w;
  w.BeginWrite(Path("plain.gfd"), 1, 3, 0, true);
  for (const TVxLanguage& l : {Lang("English", 9, 1, "en"), test, Lang("German", 7, 1, "de")}) w.AddLanguage(l);
  // The cells follow the order in which the languages were added, so "[Open]" belongs to the test
  // language in the middle.
  w.AddRow(std::vector<AnsiString>{"Open", "[Open]", "Offen"}, {});
  w.Commit();
  ProjectState state;
  TDictionaryContent opened;
  OpenGfdDictionaryFile(Path("plain.gfd"), state, opened);
  ASSERT_EQ(opened.Languages.size(), 2u);
  EXPECT_EQ(opened.Languages[1].Name, "German");
  // German is column 2 in the file but column 1 after loading. Dropping the language without its
  // cells would give "[Open]" here.
  EXPECT_EQ(opened.Table->AnsiCell(1, 0), "Offen");
}

// With a file per source page a row of two source files is in both files; it comes back
// once, whether the map tells so, is missing or is of an older form.
TEST_F(ProjectStorageTest, RowOfTwoSourceFilesComesBackOnce) {
  for (const char* map : {"stamped", "none", "unstamped"}) {
    TProjectFile project = Project(1, 0, false);
    TDictionaryContent content = Content(false, 1);
    content.Table->RowInfo(0).AddLocation(lkSource, Path("orders.pas"));  // also in main.dfm
    const int rows = content.Table->RowCount();
    SaveDictionary(project, content, {});
    if (std::string(map) == "none") fs::remove(Path("app.pdm"));
    if (std::string(map) == "unstamped") {
      std::string text = platform::ReadFileBytes(Path("app.pdm"));
      platform::WriteFileAtomic(Path("app.pdm"), text.erase(text.rfind(";stamp")));
    }
    // The second cycle opens what the first one saved, so a row doubled on either the way in or
    // the way out shows up as a count above four.
    for (int cycle = 0; cycle < 2; ++cycle) {
      TProjectFile opened;
      TDictionaryContent again;
      OpenProject(Path("app.pdp"), opened, again);
      EXPECT_EQ(again.Table->RowCount(), rows) << map << " " << cycle;
      SaveDictionary(opened, again, {});
    }
  }
}

TEST(LanguageIdentities, DuplicatesOfOneLanguageGetTheirOwnSubLanguage) {
  std::vector<TVxLanguage> languages = {Lang("English", 9, 1, "en"), Lang("German", 7, 1, "de"),
                                        Lang("German (Swiss)", 7, 1, "de"), Lang("German (Austrian)", 7, 3, "de")};
  // Emptied so that whatever the lists hold afterwards was put there by FixLanguageIdentities.
  for (auto& l : languages) l.SubLanguages.clear();
  FixLanguageIdentities(languages);
  EXPECT_EQ(languages[1].SubLanguage, 1);
  // The first German keeps 1 and the Austrian entry already has 3, so the second German moves to
  // 2, which must also appear in its list of sublanguages. English has no rival and its list stays
  // empty.
  EXPECT_EQ(languages[2].SubLanguage, 2);  // collided with the first German
  EXPECT_EQ(languages[3].SubLanguage, 3);
  EXPECT_TRUE(languages[2].HasSubLanguage(2));
  EXPECT_TRUE(languages[0].SubLanguages.empty());
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// Run inside a private session bus and keyring (see the platform tests' session script).
TEST(CredentialStoreSession, ProjectPasswordGoesToTheStoreAndNotIntoTheFile) {
  if (!platform::CredentialStoreAvailable()) GTEST_SKIP() << "no credential store in this session";
  const fs::path dir = fs::temp_directory_path() / "pd_storage_password";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string pdp = (dir / "tables.pdp").string();
  // A project file written by hand with the password in plain text, as input for the move into the
  // credential store.
  platform::WriteFileAtomic(pdp, "[Info]\r\nVersion=41\r\n[Project]\r\nDictionaryType=1\r\nBDEPassword=pw\r\n");
  TProjectFile project;
  ReadProjectFile(pdp, project);
  TDictionaryContent content;
  content.Languages = {Lang("English", 9, 1, "en")};
  content.Table->AddAnsiRow(AnsiRowOf({"Hello"}));
  SaveDictionary(project, content, {});  // no table storage here: it falls back to a binary file
  // Searches the whole file, so no other text in it, such as a path or a language name, may
  // contain the same two letters.
  EXPECT_EQ(platform::ReadFileBytes(pdp).find("pw"), std::string::npos);
  EXPECT_EQ(platform::LookupPassword(pdp).value_or(""), "pw");
  // The store lies outside the temporary directory, so its entry, kept under the project's path,
  // has to be removed separately.
  platform::ClearPassword(pdp);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pd
