/*
 * Drives the dictionary wizard's model without widgets, from detecting the project kind in a
 * source folder to the storage settings, the language columns and the export of a copy.
 * TStoragePage holds the storage choices and can be used alone; TDictionaryWizardModel contains
 * one and moves through named pages by Complete, which tells whether a page is filled in, and
 * BeforeNext, which checks it, asks questions and derives the settings of later pages. Because of
 * that, the route cases call BeforeNext in page order. Questions go to a scripted interface, and
 * files live in a temporary folder removed after the case. The last cases cover changing the
 * dictionary type of an existing project.
 */
#include <gtest/gtest.h>

#include "editor/ProjectIo.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Error.h"
#include "wizard/DictionaryWizardModel.h"
#include "wizard/ExportTarget.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Answers each question with the next scripted answer and keeps the texts it was asked.
class TScriptedUi : public TUserInterface {
 public:
  // Used up from the front, one answer per MessageDlg call.
  std::vector<int> Answers;
  std::vector<std::string> Asked;
  // With the script used up the answer is mrOk, which is neither Yes nor No; the question still
  // shows in Asked.
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Asked.push_back(text);
    if (Answers.empty()) return mrOk;
    const int a = Answers.front();
    Answers.erase(Answers.begin());
    return a;
  }
  // Plain messages land in the same list as questions, so counts of Asked cover both, but they use
  // up no answer.
  void ShowMessage(const std::string& text) override { Asked.push_back(text); }
};

// A folder named after the random seed and the running test. Two instances alive in one test would
// share the path, and the second constructor would empty the folder of the first, so loops create
// and destroy one per round.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("wizard-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An interrupted run with the same seed can leave files behind, and they would change what the
    // detection finds.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string Str() const { return path_.string(); }
  // The content is a single byte: these cases depend on a file's name and presence, not on what is
  // in it.
  std::string Touch(const std::string& name) const {
    std::ofstream((path_ / name).string()) << "x";
    return (path_ / name).string();
  }

 private:
  fs::path path_;
};

// The low ten bits of a locale id are its primary language, which the cases search by: 0x0407 and
// 0x0C07 both give 7, 0x040C gives 12, 0x0409 and 0x0809 give 9.
std::vector<TVxLocale> SomeLocales() {
  std::vector<TVxLocale> locales;
  for (const platform::LCID id : {0x0409u, 0x0809u, 0x0407u, 0x0C07u, 0x040Cu}) {
    TVxLocale locale;
    EXPECT_TRUE(locale.FillFromSystem(id));
    locales.push_back(locale);
  }
  return locales;
}

// The pointers lead into the caller's vector, which must stay alive and must not grow while they
// are in use.
std::vector<const TVxLocale*> Pointers(const std::vector<TVxLocale>& locales) {
  std::vector<const TVxLocale*> out;
  for (const TVxLocale& l : locales) out.push_back(&l);
  return out;
}

TEST(DictionaryWizardDetect, FirstExtensionsOfAllKindsBeforeAnySecondOne) {
  struct Case {
    std::vector<std::string> files;
    int kind;
    std::string name;
  };
  // The order of the extensions decides, not the order of the files: Invoice.vbp beats Invoice.dpr
  // and gives kind 4. The project takes the name of the file that decided, so Form.java beside
  // Proj.jpr gives Proj, and a locale suffix is cut off: Messages_de_AT becomes Messages.
  const std::vector<Case> cases = {
      {{"Invoice.dpr", "Invoice.vbp"}, 4, "Invoice"},  // vbp is a first extension, dpr a second
      {{"unit1.pas", "unit2.pas"}, 1, "unit1"},
      {{}, -1, "Unknown"},
      {{"README.txt"}, -1, "Unknown"},
      {{"MAIN.DPR"}, 1, "MAIN"},                 // sources come from Windows
      {{"App.opt", "App.dpr"}, 0, "App"},
      {{"Messages_de_AT.properties", "Messages.properties"}, 9, "Messages"},
      {{"Form.java", "Proj.jpr"}, 7, "Proj"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& f : c.files) dir.Touch(f);
    TDictionaryWizardModel m;
    // Detection happens inside this call, so the files have to be in place before it.
    m.SetDirectory(dir.Str());
    EXPECT_EQ(m.Kind, c.kind) << ::testing::PrintToString(c.files);
    EXPECT_EQ(m.ProjectName, c.name) << ::testing::PrintToString(c.files);
    // Kind -1 means that nothing was recognised, and the Source page then cannot be left.
    EXPECT_EQ(m.Complete("Source"), c.kind >= 0);
  }
}

TEST(DictionaryWizardStorage, SetUpForTheApplicationKind) {
  struct Case {
    int kind;
    TDictionaryType chosen;
    std::vector<TDictionaryType> enabled;
    std::vector<int> versions;
    bool charsetChoice, fileTypeChoice, locales;
    int format, fileType;
  };
  // Each row gives the kind, the type chosen at first, the types that can be chosen, the versions
  // offered, three flags for optional fields, and the starting format and file type. Kind 12 is
  // the narrowest of the binary ones: one type, version 3 and no locale fields.
  const std::vector<Case> cases = {
      {0, dtBinaryFile, {dtBinaryFile, dtTextFiles, dtDesktopTables, dtBdeTables, dtOdbcTables}, {1, 2, 3}, false, false, true, 1, 0},
      {12, dtBinaryFile, {dtBinaryFile}, {3}, false, false, false, 1, 0},
      {8, dtBinaryFile, {dtBinaryFile, dtServer, dtDesktopTables, dtBdeTables, dtOdbcTables}, {3}, false, false, true, 0, 1},
      {9, dtBundleFiles, {dtBundleFiles}, {3}, false, false, false, 0, 1},
      {3, dtBinaryFile, {dtBinaryFile, dtTextFiles, dtServer, dtDesktopTables, dtBdeTables, dtOdbcTables}, {2, 3}, false, true, false, 0, 1},
  };
  for (const Case& c : cases) {
    TStoragePage page;
    page.Setup(c.kind);
    EXPECT_EQ(page.Settings.Type, c.chosen) << c.kind;
    // Walks the whole order of types, so one that is enabled by mistake fails as well as one that
    // is missing. A reason has to be present exactly when the type is disabled.
    for (TDictionaryType t : WizardDictionaryTypeOrder) {
      const bool want = std::find(c.enabled.begin(), c.enabled.end(), t) != c.enabled.end();
      EXPECT_EQ(page.Enabled(t), want) << c.kind << " " << DictionaryTypeCaption(t);
      EXPECT_EQ(page.DisabledReason(t).empty(), want) << c.kind << " " << DictionaryTypeCaption(t);
    }
    EXPECT_EQ(page.Versions(), c.versions) << c.kind;
    EXPECT_EQ(page.CharsetChoice(), c.charsetChoice) << c.kind;
    EXPECT_EQ(page.FileTypeChoice(), c.fileTypeChoice) << c.kind;
    EXPECT_EQ(page.LocaleFields(), c.locales) << c.kind;
    EXPECT_EQ(page.Settings.Format.Format, c.format) << c.kind;
    EXPECT_EQ(page.Settings.Format.FileType, c.fileType) << c.kind;
  }
}

TEST(DictionaryWizardStorage, MissingStorageStaysListedDisabledWithItsReason) {
  TStoragePage page;
  page.Availability.Present[dtOdbcTables] = false;
  page.Availability.Missing[dtOdbcTables] = "ODBC has not been installed into this computer.";
  page.Availability.Present[dtDesktopTables] = false;
  page.Availability.Missing[dtDesktopTables] = "This version of Phrasedesk cannot use dictionaries stored as \"%s\".";
  page.Setup(8);  // HTML defaults to binary; the database kind would be desktop tables
  EXPECT_FALSE(page.Enabled(dtOdbcTables));
  EXPECT_EQ(page.DisabledReason(dtOdbcTables), "ODBC has not been installed into this computer.");
  // The %s of the stored reason is replaced by the caption of the storage, so the text is searched
  // for that caption.
  EXPECT_NE(page.DisabledReason(dtDesktopTables).find("Desktop database tables"), std::string::npos);
  // Choosing a disabled type returns false and leaves the earlier choice as it was.
  EXPECT_FALSE(page.Choose(dtOdbcTables));
  EXPECT_EQ(page.Settings.Type, dtBinaryFile);
}

TEST(DictionaryWizardStorage, VersionTwoOffersFlatStringsOnly) {
  TStoragePage page;
  page.Setup(1);
  page.SetFormat(1);
  EXPECT_EQ(page.Settings.Format.Format, 1);
  // Going to version 2 pulls the format from 1 back to 0, and the SetFormat(1) that follows has no
  // effect while that version holds.
  page.SetVersion(2);
  EXPECT_FALSE(page.ContextAvailable());
  EXPECT_EQ(page.Settings.Format.Format, 0);
  page.SetFormat(1);
  EXPECT_EQ(page.Settings.Format.Format, 0);
  // Text files have no version: context strings come back.
  ASSERT_TRUE(page.Choose(dtTextFiles));
  EXPECT_TRUE(page.ContextAvailable());
  // Default also undoes the version set above: 2 goes back to 3.
  page.Default();
  EXPECT_EQ(page.Settings.Format.Version, 3);
}

TEST(DictionaryWizardStorage, CompletenessBySubPage) {
  TStoragePage page;
  page.Setup(1);
  // The directory is passed with its trailing slash and joined directly to the names: "/p/" and
  // "App" give /p/App.gfd, while the database directory loses the slash. The text files of this
  // kind have fixed names that do not contain the project's.
  page.PresetFromName("/p/", "App");
  EXPECT_EQ(page.Settings.GfdFile, "/p/App.gfd");
  EXPECT_EQ(page.Settings.TextTranslationFile, "/p/translat.txt");
  EXPECT_EQ(page.Settings.DBDirectory, "/p");
  struct Case {
    TDictionaryType type;
    std::function<void(TStorageSettings&)> clear;
  };
  // Each entry empties one field that its storage type cannot do without.
  const std::vector<Case> cases = {
      {dtBinaryFile, [](TStorageSettings& s) { s.GfdFile.clear(); }},
      {dtTextFiles, [](TStorageSettings& s) { s.TextLocaleFile.clear(); }},
      {dtDesktopTables, [](TStorageSettings& s) { s.DBTranslationTable.clear(); }},
      {dtBdeTables, [](TStorageSettings& s) { s.BDEAlias.clear(); }},
      {dtOdbcTables, [](TStorageSettings& s) { s.ODBCDataSource.clear(); }},
      {dtServer, [](TStorageSettings& s) { s.ServerName.clear(); }},
  };
  // A server's name is complete only once its list is known.
  TStoragePage server = page;
  ASSERT_TRUE(server.Choose(dtServer));
  EXPECT_FALSE(server.Complete());
  for (const Case& c : cases) {
    // Works on a copy, so a field cleared for one type is not missing for the next.
    TStoragePage p = page;
    ASSERT_TRUE(p.Choose(c.type));
    // Alias, data source and connection are filled in for all types, so the field that clear
    // empties is the one gap left when Complete is asked again.
    p.Settings.BDEAlias = "alias";
    p.Settings.ODBCDataSource = "source";
    p.ServerConnected = true;
    EXPECT_TRUE(p.Complete()) << DictionaryTypeCaption(c.type);
    c.clear(p.Settings);
    EXPECT_FALSE(p.Complete()) << DictionaryTypeCaption(c.type);
  }
  // A kind without locales needs no locale file.
  TStoragePage java;
  java.Setup(3);
  java.PresetFromName("/p/", "App");
  ASSERT_TRUE(java.Choose(dtTextFiles));
  EXPECT_EQ(java.Settings.TextLocaleFile, "");
  EXPECT_EQ(java.Settings.TextTranslationFile, "/p/dictionary.translations");  // distributed by default
  EXPECT_TRUE(java.Complete());
  // Combined files take the project's name; names typed by the user stay.
  java.SetFileType(0);
  EXPECT_EQ(java.Settings.TextTranslationFile, "/p/App.translations");
  EXPECT_EQ(java.Settings.TextLanguageFile, "/p/App.languages");
  // A path that is no longer a preset must survive the switch: the file type changes back to 1,
  // but the name does not return to dictionary.translations.
  java.Settings.TextTranslationFile = "/q/mine.translations";
  java.SetFileType(1);
  EXPECT_EQ(java.Settings.TextTranslationFile, "/q/mine.translations");
  EXPECT_EQ(java.Settings.Format.FileType, 1);
}

TEST(DictionaryWizardStorage, UnicodeTextFilesAskFirst) {
  TStoragePage page;
  page.Setup(1);
  TScriptedUi ui;
  // Yes keeps the character set as it was, 0; No goes on to the one asked for. The two calls
  // differ in answer and in value, and both ask.
  ui.Answers = {mrYes};
  page.SetTextCharset(1, ui);
  EXPECT_EQ(page.Settings.TextCharset, 0);
  ui.Answers = {mrNo};
  page.SetTextCharset(2, ui);
  EXPECT_EQ(page.Settings.TextCharset, 2);
  EXPECT_EQ(ui.Asked.size(), 2u);
  // A kind that defaults to Unicode does not ask, and has no ANSI text files.
  TStoragePage java;
  java.Setup(3);
  TScriptedUi quiet;
  java.SetTextCharset(1, quiet);
  EXPECT_TRUE(quiet.Asked.empty());
  EXPECT_FALSE(java.TextCharsetEnabled(0));
}

// Follows one page through the checks made on leaving it. BeforeNext returns whether the page may
// be left and reports through useExisting whether a dictionary found there is to be used instead
// of replaced; Exists looks in the file system or in the lists fetched earlier, depending on the
// type.
TEST(DictionaryWizardStorage, DatabaseWarningAndExistingDictionary) {
  TempDir dir;
  TStoragePage page;
  page.Setup(1);
  page.PresetFromName(dir.Str() + "/", "App");
  TScriptedUi ui;
  bool useExisting = false;
  // The database warning: No stays on the page.
  ASSERT_TRUE(page.Choose(dtDesktopTables));
  // No table file exists yet, so the one answer is for the warning about databases.
  ui.Answers = {mrNo};
  EXPECT_FALSE(page.BeforeNext(ui, useExisting));
  ui.Answers = {mrYes};
  EXPECT_TRUE(page.BeforeNext(ui, useExisting));
  EXPECT_FALSE(useExisting);
  // A desktop table is found by its file in the directory, by the table type's extension.
  dir.Touch("language.db");
  EXPECT_TRUE(page.Exists());
  // Another table type looks for another extension, so language.db no longer counts as an existing
  // dictionary.
  page.Settings.DBTableType = 2;
  EXPECT_FALSE(page.Exists());
  // BDE, ODBC and server: the names the lists hold, ignoring case.
  ASSERT_TRUE(page.Choose(dtOdbcTables));
  // The preset translation table is translat; the list holds it in capitals and must still match.
  page.DataSourceTables = {"TRANSLAT"};
  EXPECT_TRUE(page.Exists());
  ASSERT_TRUE(page.Choose(dtServer));
  page.Settings.ServerName = "app";
  page.ServerNames = {"App"};
  EXPECT_TRUE(page.Exists());
  // An existing binary file: Yes replaces, No uses it; export mode stays on No.
  ASSERT_TRUE(page.Choose(dtBinaryFile));
  dir.Touch("App.gfd");
  // Cleared here so that the count of 3 at the end covers the three calls on the binary file, one
  // question each.
  ui.Asked.clear();
  ui.Answers = {mrYes};
  EXPECT_TRUE(page.BeforeNext(ui, useExisting));
  EXPECT_FALSE(useExisting);
  ui.Answers = {mrNo};
  EXPECT_TRUE(page.BeforeNext(ui, useExisting));
  EXPECT_TRUE(useExisting);
  // An export has to write a new dictionary, so No cannot mean using the old one and the page is
  // not left.
  page.ExportMode = true;
  ui.Answers = {mrNo};
  EXPECT_FALSE(page.BeforeNext(ui, useExisting));
  EXPECT_EQ(ui.Asked.size(), 3u);
}

TEST(DictionaryWizardPages, NewRouteThroughItsChecks) {
  TempDir dir;
  dir.Touch("Invoice.dpr");
  const std::vector<TVxLocale> locales = SomeLocales();
  TDictionaryWizardModel m;
  m.SetDirectory(dir.Str());
  m.FillLanguages(Pointers(locales));
  TScriptedUi ui;
  // Leaving the Source page presets the later pages: the application file from the project's name,
  // and the storage names.
  ASSERT_TRUE(m.BeforeNext("Source", ui));
  EXPECT_EQ(m.ApplicationFile, "Invoice.exe");
  EXPECT_EQ(m.Storage.Settings.DBTranslationTable, "translat");

  // The name becomes a file name in the source directory.
  for (const char* bad : {"../Invoice", "a/b", "a\\b", "..", "a\tb"}) {
    // A parent step, both kinds of separator, a bare ".." and a control character are refused,
    // with exactly one message for each.
    m.ProjectName = bad;
    ui.Asked.clear();
    EXPECT_FALSE(m.BeforeNext("Information", ui)) << bad;
    EXPECT_EQ(ui.Asked.size(), 1u) << bad;
  }
  m.ProjectName = "Invoice";
  m.ApplicationFile.clear();
  EXPECT_FALSE(m.Complete("Information"));
  m.ApplicationFile = "Invoice.exe";
  // A project there already: No stays, Yes goes on.
  dir.Touch("Invoice.pdm");
  // Invoice.pdm alone is enough to count as an existing project, though the project file itself
  // would be Invoice.pdp.
  ui.Answers = {mrNo};
  EXPECT_FALSE(m.BeforeNext("Information", ui));
  ui.Answers = {mrYes};
  ASSERT_TRUE(m.BeforeNext("Information", ui));
  EXPECT_EQ(m.ProjectFileName(), dir.Str() + "/Invoice.pdp");
  EXPECT_EQ(m.Storage.Settings.GfdFile, dir.Str() + "/Invoice.gfd");

  ASSERT_TRUE(m.BeforeNext("Dictionary", ui));
  EXPECT_EQ(m.Route, kRouteNew);
  // Languages: the native one is selected; two are needed; a first language that is
  // neither native nor English asks.
  ASSERT_EQ(m.Languages.Selected.size(), 1u);
  // Primary language 0 marks the native column.
  EXPECT_EQ(m.Languages.Selected[0].Language->PrimaryLanguage, 0);
  EXPECT_FALSE(m.Complete("Languages"));
  for (std::size_t i = 0; i < m.Languages.Languages.size(); ++i)
    if (m.Languages.Languages[i].Language->PrimaryLanguage == 7) {
      // Placed at the top, German takes index 0 and pushes the native column to index 1, which is
      // the one removed below.
      AddSelected(m.Languages, false, static_cast<int>(i), kAddAtTop);
      break;
    }
  ASSERT_EQ(m.Languages.Selected.size(), 2u);
  RemoveSelected(m.Languages, 1);  // the native column: German is first now
  for (std::size_t i = 0; i < m.Languages.Languages.size(); ++i)
    if (m.Languages.Languages[i].Language->PrimaryLanguage == 12) {
      // With -1 the new column does not go to the top: German stays at index 0 and remains the
      // language the question names.
      AddSelected(m.Languages, false, static_cast<int>(i), -1);
      break;
    }
  ASSERT_EQ(m.Languages.Selected[0].Language->PrimaryLanguage, 7);
  ui.Asked.clear();
  ui.Answers = {mrNo};
  EXPECT_FALSE(m.BeforeNext("Languages", ui));
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_NE(ui.Asked[0].find("German"), std::string::npos);
  ui.Answers = {mrYes};
  EXPECT_TRUE(m.BeforeNext("Languages", ui));
  EXPECT_EQ(m.SelectedLanguages().size(), 2u);
}

// The route depends on the last answer on the Dictionary page: No drops Languages from the list of
// pages, and a later Yes puts the model back on the route New, so a user who goes back can change
// the decision.
TEST(DictionaryWizardPages, ExistingDictionaryAnsweredNoSkipsLanguages) {
  TempDir dir;
  dir.Touch("App.dpr");
  dir.Touch("App.gfd");
  TDictionaryWizardModel m;
  m.SetDirectory(dir.Str());
  TScriptedUi ui;
  ASSERT_TRUE(m.BeforeNext("Source", ui));
  ASSERT_TRUE(m.BeforeNext("Information", ui));
  ui.Answers = {mrNo};
  ASSERT_TRUE(m.BeforeNext("Dictionary", ui));
  EXPECT_EQ(m.Route, kRouteProject);
  EXPECT_EQ(m.Pages(), (std::vector<std::string>{"Welcome", "Source", "Information", "Dictionary", "Finish"}));
  // Yes on a second try goes back to creating it.
  ui.Answers = {mrYes};
  ASSERT_TRUE(m.BeforeNext("Dictionary", ui));
  EXPECT_EQ(m.Route, kRouteNew);
}

TEST(DictionaryWizardPages, BundleProjectsTakeTheProjectRoute) {
  TempDir dir;
  dir.Touch("Labels_fr.properties");
  TDictionaryWizardModel m;
  m.SetDirectory(dir.Str());
  TScriptedUi ui;
  // The bundle kind settles the route already on leaving the Source page, before the Dictionary
  // page has been seen.
  ASSERT_TRUE(m.BeforeNext("Source", ui));
  EXPECT_EQ(m.Route, kRouteProject);
  EXPECT_EQ(m.ProjectName, "Labels");
  EXPECT_FALSE(m.ShowsApplicationFile());
  EXPECT_EQ(m.Storage.Settings.Type, dtBundleFiles);
}

TEST(DictionaryWizardPages, ExportPresetsAndNoStaysOnThePage) {
  ProjectState project;
  project.ApplicationType = 3;  // Java: distributed text files by default, but 0 in export mode
  project.ProjectFileName = "/projects/app/App.pdp";
  // Column 0 keeps its default primary language 0, the native one, and is left out of the export
  // list; entry 0 of the list is therefore column 1.
  std::vector<TVxLanguage> columns(3);
  columns[1].PrimaryLanguage = 7;
  columns[1].Name = "German";
  columns[2].PrimaryLanguage = 12;
  columns[2].Name = "French";
  TDictionaryWizardModel m = TDictionaryWizardModel::ForExport(project, columns);
  EXPECT_EQ(m.Pages(), (std::vector<std::string>{"Export", "Dictionary", "Finish"}));
  ASSERT_EQ(m.ExportLanguages.size(), 2u);
  EXPECT_EQ(m.ExportLanguages[0].Column, 1);
  EXPECT_FALSE(m.Complete("Export"));
  // The argument is an index into the export list, so 1 means French, and its name becomes the
  // name of the project file. A click names the file but selects nothing: Complete stays false
  // until ExportSelected is set.
  m.ExportLanguageClicked(1, "/projects/app");
  EXPECT_EQ(m.ExportProject, "/projects/app/French.pdp");
  EXPECT_FALSE(m.Complete("Export"));
  m.ExportSelected[1] = true;
  EXPECT_TRUE(m.Complete("Export"));
  TScriptedUi ui;
  TempDir dir;
  m.ExportProject = dir.Str() + "/Out.pdp";
  // Leaving the Export page derives the storage names from the project file just given: Out.pdp
  // yields Out.gfd, Out.translations and the server name Out.
  ASSERT_TRUE(m.BeforeNext("Export", ui));
  const TStorageSettings& s = m.Storage.Settings;
  EXPECT_EQ(s.Format.FileType, 0);
  EXPECT_EQ(s.GfdFile, dir.Str() + "/Out.gfd");
  EXPECT_EQ(s.TextTranslationFile, dir.Str() + "/Out.translations");
  EXPECT_EQ(s.TextLocaleFile, "");
  EXPECT_EQ(s.ServerName, "Out");
  EXPECT_EQ(s.DBDirectory, dir.Str());
  // Entry 1 of the export list is translated back to dictionary column 2.
  EXPECT_EQ(m.ExportColumns(), std::vector<int>{2});
  dir.Touch("Out.gfd");
  // No keeps the user on the page, and the route remains that of an export.
  ui.Answers = {mrNo};
  EXPECT_FALSE(m.BeforeNext("Dictionary", ui));
  EXPECT_EQ(m.Route, kRouteExport);
}

TEST(DictionaryWizardPages, TheExportRouteWritesTheCopyWithItsProject) {
  TempDir dir;
  // Works on copies of the example, because the export reads an opened project and writes its
  // result beside it.
  for (const char* ext : {".pdp", ".pdm", ".gfd"})
    std::filesystem::copy_file(std::string(PD_EXAMPLES) + "/invoice/InvoiceDesk" + ext,
                               dir.Str() + "/InvoiceDesk" + ext);
  TProjectFile open;
  TDictionaryContent content;
  OpenProject(dir.Str() + "/InvoiceDesk.pdp", open, content);
  TDictionaryWizardModel m = TDictionaryWizardModel::ForExport(open.State, content.Languages);
  m.ExportLanguageClicked(0, dir.Str());
  m.ExportSelected[0] = true;
  TScriptedUi ui;
  ASSERT_TRUE(m.BeforeNext("Export", ui));
  ASSERT_EQ(m.Storage.Settings.Type, dtBinaryFile);
  ASSERT_EQ(m.ExportColumns(), std::vector<int>{1});  // an English native is no language to export
  const TExportTarget target{m.Storage.Settings, m.ExportColumns(), m.TranslateOnly, m.ExportProject};
  ASSERT_TRUE(WriteDictionaryExport(target, open, content));
  TProjectFile copy;
  TDictionaryContent rows;
  OpenProject(m.ExportProject, copy, rows);
  // The copy holds the native column and the one exported, and it keeps the full number of rows.
  EXPECT_EQ(rows.Languages.size(), 2u);
  EXPECT_EQ(rows.Table->RowCount(), content.Table->RowCount());
  // The open project's own dictionary is no target.
  TExportTarget own = target;
  // The copy of the target is turned towards the open project's own file. The write must throw, as
  // it would replace the dictionary it is reading from.
  own.Storage.GfdFile = dir.Str() + "/InvoiceDesk.gfd";
  EXPECT_THROW(WriteDictionaryExport(own, open, content), EVxError);
}

TEST(DictionaryWizardPages, FinishNotes) {
  struct Case {
    int kind, format, fileType;
    const char* note;
  };
  // The note depends on kind, format and file type together: kind 1 gets one with format 1 and
  // none with format 0, while kind 12 gets none even with format 1. An empty expected note means
  // that FinishNote returns an empty text.
  const std::vector<Case> cases = {
      {3, 0, 1, "Java Edition 2.0.2"}, {7, 1, 0, "Java Edition 2.0 or"}, {4, 1, 0, "VB Edition 4.1"},
      {5, 0, 1, "WFC Edition 1.0.2"},  {1, 1, 0, "VCL Edition 4.1.5"},  {1, 0, 0, ""},
      {12, 1, 0, ""},
  };
  for (const Case& c : cases) {
    TDictionaryWizardModel m;
    m.SetKind(c.kind);
    m.Storage.Settings.Format.Format = c.format;
    m.Storage.Settings.Format.FileType = c.fileType;
    const std::string note = m.FinishNote();
    if (*c.note == 0) EXPECT_EQ(note, "") << c.kind;
    else EXPECT_NE(note.find(c.note), std::string::npos) << c.kind << ": " << note;
  }
}

TEST(DictionaryTypeDialog, PresetsFromTheProjectAndClearedFields) {
  ProjectState state;
  state.ApplicationType = 1;
  state.ProjectFileName = "/p/App.pdp";
  state.DictionaryType = dtDesktopTables;
  state.DictionaryAddress = "/p/tables";
  state.LanguageTable = "lang";
  state.TranslationTable = "trans";
  state.LocaleTable = "loc";
  state.TableType = 1;
  state.BDEPassword = "secret";
  state.FieldWidth = 200;
  state.GfdVersion = 2;
  TStoragePage page;
  // Only the project's current storage comes from its state, here the desktop tables; the other
  // types are preset from the project's path, which is why /p/App.gfd appears although this
  // project has no such file. The field width becomes text, 200 to "200".
  page.FromState(state);
  EXPECT_EQ(page.Settings.Type, dtDesktopTables);
  EXPECT_EQ(page.Settings.DBDirectory, "/p/tables");
  EXPECT_EQ(page.Settings.DBFieldWidth, "200");
  EXPECT_EQ(page.Settings.GfdFile, "/p/App.gfd");
  EXPECT_EQ(page.Settings.TextLanguageFile, "/p/language.txt");
  EXPECT_TRUE(page.SameAs(state));
  ASSERT_TRUE(page.Choose(dtBinaryFile));
  EXPECT_FALSE(page.SameAs(state));
  // Writes the fields of the new type and resets those of the old one, so that no table name or
  // password of the desktop tables stays in the project. Width and table type go back to their
  // defaults, 200 to 128 and 1 to 0.
  ChangeDictionaryType(page.Settings, state);
  EXPECT_EQ(state.DictionaryType, dtBinaryFile);
  EXPECT_EQ(state.DictionaryName, "/p/App.gfd");
  EXPECT_EQ(state.DictionaryAddress, "");
  EXPECT_EQ(state.LanguageTable, "");
  EXPECT_EQ(state.BDEPassword, "");
  EXPECT_EQ(state.FieldWidth, 128);
  EXPECT_EQ(state.TableType, 0);
  EXPECT_EQ(state.GfdVersion, 2);  // the binary file keeps the project's version
  // A desktop project preset elsewhere: the desktop page gets the project's directory.
  ProjectState binary;
  binary.ProjectFileName = "/q/Other.pdp";
  TStoragePage other;
  other.FromState(binary);
  EXPECT_EQ(other.Settings.DBDirectory, "/q");
  EXPECT_EQ(other.Settings.DBLanguageTable, "language");
}

// A type is given by its full caption in any case or by its number. A number outside the range and
// a shortened caption are both refused.
TEST(DictionaryTypeDialog, CaptionsAndNumbersNameTheTypes) {
  TDictionaryType t;
  ASSERT_TRUE(ParseDictionaryType("Text files", t));
  EXPECT_EQ(t, dtTextFiles);
  ASSERT_TRUE(ParseDictionaryType("odbc DATABASE tables", t));
  EXPECT_EQ(t, dtOdbcTables);
  ASSERT_TRUE(ParseDictionaryType("4", t));
  EXPECT_EQ(t, dtBinaryFile);
  EXPECT_FALSE(ParseDictionaryType("7", t));
  EXPECT_FALSE(ParseDictionaryType("Binary", t));
}

}  // namespace
}  // namespace pd
