/*
 * Runs the dictionary wizard and the dictionary type dialog as widgets, mostly from the main
 * form's menu, and checks the projects that result by saving and reopening them. A modal dialog
 * blocks the call that opens it, so the cases queue a callback with WhenModal first and then
 * trigger the menu; the callback usually passes the wizard to Drive, which clicks through its
 * pages. The fixture supplies a folder with the example's sources, an SQLite data source and
 * scripted answers to questions. Other cases create a project from a description file on the
 * command line and compare it with the wizard's, or store it on a local server process.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "UiTestSupport.h"
#include "gfds/GfdsProcess.h"
#include "editor/TranslationTable.h"
#include "locales/SystemLocaleTable.h"
#include "locales/ui/LanguagesDialog.h"
#include "platform/AtomicFile.h"
#include "scanning/BundleStorage.h"
#include "server/GDSLink.h"
#include "server/ServerLogon.h"
#include "server/ServerProjectStorage.h"
#include "wizard/ui/DictionaryTypeDialog.h"
#include "wizard/ui/DictionaryWizard.h"
#include "wizard/ui/StorageFrame.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Without PD_GRAB_DIR in the environment nothing is written, so calls can stand in any case at no
// cost.
void Grab(QWidget* w, const std::string& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) w->grab().save(QStringLiteral("%1/%2.png").arg(dir, QString::fromStdString(name)));
}

// Queues itself again until some modal widget is active, without a limit. f then runs inside that
// dialog's event loop and has to end the dialog, or the call that opened it does not return.
void WhenModal(std::function<void(QWidget*)> f) {
  QTimer::singleShot(0, [f] {
    if (QWidget* dialog = QApplication::activeModalWidget()) f(dialog);
    else WhenModal(f);
  });
}

// The native language dialog that the first save of non-ASCII natives opens: cancelled,
// the natives keep no code page (what a batch run does). Gives up after a while.
void CancelNextDialog(int tries = 300) {
  // Looks every 10 ms, 301 times at most, so it gives up after about three seconds. It rejects the
  // first modal dialog it meets, whichever that is, so it belongs directly before the save that
  // opens one.
  QTimer::singleShot(10, [tries] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    else if (tries > 0) CancelNextDialog(tries - 1);
  });
}

// Finds the row by the type stored in the item, so neither the order nor the captions of the list
// matter. Gives -1 when the type is not listed.
int KindRow(QListWidget* list, TDictionaryType type) {
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->data(Qt::UserRole).toInt() == type) return row;
  return -1;
}

// The Languages page's German entry, added as a column.
void AddGerman(TDictionaryWizard& w) {
  TLanguagesDialog* languages = w.Languages();
  QListWidget* list = languages->LanguageList();
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->text() == "German") {
      // AddLanguageClick works on the current row, so the row has to be set first.
      list->setCurrentRow(row);
      languages->AddLanguageClick();
      return;
    }
  ADD_FAILURE() << "no German entry";
}

// The SQLite ODBC driver and one data source over a file in the folder, once per run: the
// driver manager keeps what it read first.
const fs::path& OdbcFolder() {
  // The static initialiser runs on the first call and its result is kept for the process; the
  // process id keeps parallel runs out of each other's folder.
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("pd_wizard_odbc_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Writes the two files unixODBC reads, the drivers and the data sources, and points its
// environment variables at them. The data source names its driver by the section in odbcinst.ini,
// so both must say SQLite3.
void SetUpOdbc(const fs::path& dir) {
  std::ofstream(dir / "odbcinst.ini") << "[SQLite3]\nDriver=" PD_SQLITE_ODBC_DRIVER "\n";
  std::ofstream(dir / "odbc.ini") << "[PdWizard]\nDriver=SQLite3\nDatabase=" << (dir / "wizard.db").string() << "\n";
  setenv("ODBCSYSINI", dir.c_str(), 1);
  setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
}

// Holds the folder, the form and the scripted answers of one case. The form works on files in the
// folder, so it has to be gone before the folder is.
class DictionaryWizardUi : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    RegisterServerStorage();  // as the program's start does
    RegisterBundleStorage();
    folder_ = std::make_unique<test::TWindowFolder>(
        std::string("pd_wizard_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
        PD_EXAMPLES "/invoice", "src");
    src_ = folder_->Dir / "src";
    // Takes the finished project out of the copy, so the wizard starts from bare sources and meets
    // no project or dictionary that it would have to ask about.
    for (const char* f : {"InvoiceDesk.pdp", "InvoiceDesk.pdm", "InvoiceDesk.gfd"}) fs::remove(src_ / f);
    SetUpOdbc(OdbcFolder());
    folder_->Options.Report = [](const std::string&) {};
    // An empty result stands for a cancelled file dialog, so no real one can open and block the
    // run.
    folder_->Options.SaveAsDialog = [](const TFileDialogOptions&) { return std::optional<std::string>(); };
    locales_ = SystemLocaleRecords();
  }
  void TearDown() override {
    // The form goes first, while the files it may still use exist.
    form_.reset();
    fs::remove_all(folder_->Dir);
  }

  // Replaces the form of an earlier call, whose references are then dead. The new form is built
  // before the old one is destroyed, so cases that need the old one closed first reset form_
  // themselves.
  TMainForm& Form(std::vector<std::string> args = {}) {
    form_ = std::make_unique<TMainForm>(folder_->Settings, std::move(args), folder_->Options);
    return *form_;
  }

  TDictionaryWizardSetup WizardSetup() {
    TDictionaryWizardSetup s;
    s.Directory = src_.string();
    s.SystemLocales = locales_;
    s.SaveDialog = [](const TFileDialogOptions&) { return std::optional<std::string>(); };
    return s;
  }

  // Through every page of the route New with the storage chosen and German added.
  void Drive(TDictionaryWizard& w, TDictionaryType type, const std::function<void(TDictionaryWizard&)>& fill = {}) {
    // A failed ASSERT leaves this function but not the test, so the caller goes on with the wizard
    // possibly still open.
    EXPECT_EQ(w.Wizard().CurrentPage(), "Welcome");
    w.DirectoryEdit()->setText(QString::fromStdString(src_.string()));
    w.NextButton()->click();
    ASSERT_EQ(w.Wizard().CurrentPage(), "Source");
    ASSERT_TRUE(w.NextButton()->isEnabled());
    w.NextButton()->click();
    ASSERT_EQ(w.Wizard().CurrentPage(), "Information");
    EXPECT_EQ(w.ProjectNameEdit()->text(), "InvoiceDesk");
    w.NextButton()->click();
    ASSERT_EQ(w.Wizard().CurrentPage(), "Dictionary");
    // The type is chosen before fill runs, so fill finds the fields of that type. It may move
    // between pages but has to end on Dictionary with Next enabled.
    w.Storage()->KindList()->setCurrentRow(KindRow(w.Storage()->KindList(), type));
    ASSERT_EQ(w.Model().Storage.Settings.Type, type);
    if (fill) fill(w);
    ASSERT_TRUE(w.NextButton()->isEnabled()) << DictionaryTypeCaption(type);
    // This click can ask about databases or an existing dictionary; the answers must be in ui_ by
    // now.
    w.NextButton()->click();
    ASSERT_EQ(w.Wizard().CurrentPage(), "Languages");
    // Only the native column is there so far, and a dictionary needs two languages.
    EXPECT_FALSE(w.NextButton()->isEnabled());
    AddGerman(w);
    ASSERT_TRUE(w.NextButton()->isEnabled());
    w.NextButton()->click();
    ASSERT_EQ(w.Wizard().CurrentPage(), "Finish");
    w.NextButton()->click();
  }

  std::unique_ptr<test::TWindowFolder> folder_;
  fs::path src_;
  std::vector<TVxLocale> locales_;
  test::TScriptedUserInterface ui_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(DictionaryWizardUi, EveryPageAndSubPage) {
  TDictionaryWizard w(WizardSetup());
  w.show();
  Grab(&w, "wizard-1-welcome");
  w.NextButton()->click();
  EXPECT_TRUE(w.KindGroup()->button(1)->isChecked());  // InvoiceDesk.dpr
  Grab(&w, "wizard-2-source");
  w.NextButton()->click();
  EXPECT_TRUE(w.ApplicationFileEdit()->isVisible());
  EXPECT_EQ(w.ApplicationFileEdit()->text(), "InvoiceDesk.exe");
  Grab(&w, "wizard-3-information");
  // A name with a separator is refused on the page.
  w.ProjectNameEdit()->setText("../x");
  // The separator brings up one message and keeps the page; the count below proves that the
  // earlier pages asked nothing.
  w.NextButton()->click();
  EXPECT_EQ(w.Wizard().CurrentPage(), "Information");
  ASSERT_EQ(ui_.Asked.size(), 1u);
  w.ProjectNameEdit()->setText("InvoiceDesk");
  w.NextButton()->click();
  ASSERT_EQ(w.Wizard().CurrentPage(), "Dictionary");
  // With the details shown, the picture of each type includes its optional fields.
  w.Storage()->DetailsCheck()->setChecked(true);
  for (TDictionaryType t : WizardDictionaryTypeOrder) {
    const int row = KindRow(w.Storage()->KindList(), t);
    w.Storage()->KindList()->setCurrentRow(row);
    Grab(&w, std::string("wizard-4-dictionary-") + std::to_string(static_cast<int>(t)));
  }
  // The loop ends on whichever type is last, so the binary file is chosen again: it needs no
  // connection and no data source to go on.
  w.Storage()->KindList()->setCurrentRow(KindRow(w.Storage()->KindList(), dtBinaryFile));
  w.NextButton()->click();
  ASSERT_EQ(w.Wizard().CurrentPage(), "Languages");
  AddGerman(w);
  Grab(&w, "wizard-5-languages");
  w.NextButton()->click();
  Grab(&w, "wizard-6-finish");
  EXPECT_EQ(w.Wizard().CurrentPage(), "Finish");
  EXPECT_EQ(w.NextButton()->text(), "&Finish");

  // Export mode over the same kind.
  TDictionaryWizardSetup exporting = WizardSetup();
  exporting.ExportMode = true;
  exporting.Project.ApplicationType = 1;
  exporting.Project.ProjectFileName = (src_ / "InvoiceDesk.pdp").string();
  // The first column stays at its default as the native one and is not listed, so three columns
  // give two entries.
  exporting.Columns.resize(3);
  exporting.Columns[1].PrimaryLanguage = 7;
  exporting.Columns[1].Name = "German";
  exporting.Columns[2].PrimaryLanguage = 12;
  exporting.Columns[2].Name = "French";
  TDictionaryWizard e(exporting);
  e.show();
  EXPECT_EQ(e.windowTitle(), "Export Wizard - Export");
  EXPECT_FALSE(e.NextButton()->isEnabled());
  QListWidget* list = e.ExportLanguages();
  ASSERT_EQ(list->count(), 2);
  // A real click on the row both selects French and names the project after it, which is what
  // enables Next. Item 1 is column 2.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(e.ExportProject()->text().toStdString(), (src_ / "French.pdp").string());
  EXPECT_TRUE(e.NextButton()->isEnabled());
  Grab(&e, "export-1-export");
  e.NextButton()->click();
  ASSERT_EQ(e.Wizard().CurrentPage(), "Dictionary");
  EXPECT_EQ(e.Model().Storage.Settings.GfdFile, (src_ / "French.gfd").string());
  Grab(&e, "export-2-dictionary");
  e.NextButton()->click();
  Grab(&e, "export-3-finish");
}

// For each storage a project is made through the menu, saved, closed and opened again, and the
// native texts read back must equal those from before the save.
TEST_F(DictionaryWizardUi, NewProjectsInEveryStorageReopenWithTheirRows) {
  struct Case {
    TDictionaryType type;
    std::function<void(TDictionaryWizard&)> fill;
    std::deque<int> answers;  // one per question asked
  };
  // Each row has a type, the input its page needs beyond the presets and the answers it will use
  // up. ODBC needs a data source chosen by hand; the file types need nothing.
  const std::vector<Case> cases = {
      {dtBinaryFile, {}, {}},
      {dtTextFiles, {}, {}},
      {dtDesktopTables, {}, {mrYes, mrNo}},  // the warning, then no binary file instead
      {dtOdbcTables,
       [](TDictionaryWizard& w) {
         auto* source = w.Storage()->findChild<QComboBox*>("ODBCDataSource");
         ASSERT_NE(source, nullptr);
         source->setCurrentText("PdWizard");
       },
       {mrYes, mrNo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DictionaryTypeCaption(c.type));
    // Leaves just the Delphi sources, so a project from the round before cannot raise an extra
    // question and shift the answers.
    for (const auto& e : fs::directory_iterator(src_))
      if (e.path().extension() != ".pas" && e.path().extension() != ".dfm" && e.path().extension() != ".dpr")
        fs::remove_all(e.path());
    fs::remove(OdbcFolder() / "wizard.db");
    TMainForm& form = Form();
    ui_.Answers = c.answers;
    ui_.Asked.clear();
    // Has to be queued before the menu is triggered, since the trigger returns only after the
    // wizard has closed.
    WhenModal([&, this](QWidget* dialog) {
      auto* w = qobject_cast<TDictionaryWizard*>(dialog);
      ASSERT_NE(w, nullptr);
      Drive(*w, c.type, c.fill);
      // If a check in Drive failed, the wizard is still open; rejecting it lets the trigger
      // return, so the case fails and does not hang.
      if (QApplication::activeModalWidget() == w) w->reject();
    });
    form.Action("NewMenu")->trigger();
    ASSERT_TRUE(form.State().Opened);
    EXPECT_EQ(form.State().DictionaryType, c.type);
    EXPECT_EQ(form.State().ProjectFileName, (src_ / "InvoiceDesk.pdp").string());
    ASSERT_EQ(form.ColumnLanguages().Count(), 2);
    const int rows = form.Table()->RowCount();
    EXPECT_GT(rows, 20);  // the example's strings
    std::vector<std::string> natives;
    // 65001 is the Windows code page for UTF-8, so the texts are compared without loss before and
    // after.
    for (int r = 0; r < rows; ++r) natives.push_back(form.Table()->Native(r, 65001));
    CancelNextDialog();
    form.SaveMenuClick();
    EXPECT_FALSE(form.State().Modified);
    // Drops the rows held in memory, so those compared below can only come from the storage.
    form.ResetProject();
    form.OpenFile((src_ / "InvoiceDesk.pdp").string());
    ASSERT_EQ(form.Table()->RowCount(), rows);
    for (int r = 0; r < rows; ++r) EXPECT_EQ(form.Table()->Native(r, 65001), natives[static_cast<std::size_t>(r)]);
    EXPECT_EQ(form.State().DictionaryType, c.type);
    // Equal counts show that no answer was left over and no further question came up, in the
    // wizard, the save or the reopening.
    EXPECT_EQ(ui_.Asked.size(), c.answers.size());
    form_.reset();
  }
}

TEST_F(DictionaryWizardUi, ServerPageConnectsAndTheNewDictionaryReopens) {
  test::TGfdsProcess g("wizard");
  const std::string address = "127.0.0.1:" + std::to_string(g.Port());
  // The logon is shared by the whole process; a blank one keeps an earlier logon from deciding how
  // this case connects.
  ServerLogon() = TGDSLogon{};
  SetServerCredentialsPrompt([](const std::string&, int attempt, std::string& u, std::string& p) {
    u = "master";
    p = "secret";
    // Gives the credentials on the first attempt only; if they are refused the prompt counts as
    // cancelled and does not repeat without end.
    return attempt == 0;
  });
  {
    // Creates the dictionary "Taken" with one language over a link of its own, which ends with
    // this block before the wizard connects.
    TVxGDSLink setup;
    setup.SetAddress(address);
    setup.UserName = "master";
    setup.Password = "secret";
    setup.Connect(mtAnsi, 1, 1252, "4");
    setup.EditDictionary("Taken", 1, 1, 3, 0);
    TVxLanguage l;
    l.Name = "English";
    setup.UpdateLanguage(l);
    setup.Post();
  }
  TMainForm& form = Form();
  WhenModal([&, this](QWidget* dialog) {
    auto* w = qobject_cast<TDictionaryWizard*>(dialog);
    ASSERT_NE(w, nullptr);
    // Runs on the Dictionary page as Drive's fill step. It goes ahead to Finish and back again,
    // then leaves the page as Drive expects it.
    Drive(*w, dtServer, [&](TDictionaryWizard& wizard) {
      auto* combo = wizard.Storage()->findChild<QComboBox*>("GDSAddressCombo");
      auto* names = wizard.Storage()->findChild<QComboBox*>("GDSNameCombo");
      combo->setCurrentText(QString::fromStdString(address));
      EXPECT_FALSE(names->isEnabled());
      EXPECT_FALSE(wizard.NextButton()->isEnabled());  // the server's list is not known yet
      // Connecting fetches the list of names: until then the name field and Next are disabled, and
      // afterwards the project's name is still the one proposed.
      wizard.Storage()->ConnectButton()->click();
      EXPECT_TRUE(names->isEnabled());
      EXPECT_EQ(names->findText("Taken"), 0);
      EXPECT_EQ(names->currentText(), "InvoiceDesk");
      // A taken name asks; No uses that dictionary: the Languages page is skipped.
      names->setCurrentText("Taken");
      ui_.Answers = {mrNo};
      wizard.NextButton()->click();
      EXPECT_EQ(ui_.Asked.size(), 1u);
      EXPECT_EQ(wizard.Wizard().CurrentPage(), "Finish");
      EXPECT_EQ(wizard.Model().Route, kRouteProject);
      // Back, and a new name makes a new dictionary again.
      wizard.BackButton()->click();
      ASSERT_EQ(wizard.Wizard().CurrentPage(), "Dictionary");
      EXPECT_TRUE(names->isEnabled());
      // This name is not on the server, so Drive's next click asks nothing and leads to the
      // Languages page, which "Taken" had skipped.
      names->setCurrentText("InvoiceDesk");
    });
  });
  form.Action("NewMenu")->trigger();
  ASSERT_TRUE(form.State().Opened);
  EXPECT_EQ(form.State().DictionaryType, dtServer);
  EXPECT_EQ(form.State().DictionaryAddress, address);
  EXPECT_EQ(form.State().DictionaryName, "InvoiceDesk");
  const int rows = form.Table()->RowCount();
  ASSERT_GT(rows, 20);
  CancelNextDialog();
  form.SaveMenuClick();
  EXPECT_FALSE(form.State().Modified);
  EXPECT_EQ(form.State().DictionaryType, dtServer);  // saved there, no fall-back
  form.ResetProject();
  form.OpenFile((src_ / "InvoiceDesk.pdp").string());
  EXPECT_EQ(form.State().DictionaryType, dtServer);
  EXPECT_EQ(form.Table()->RowCount(), rows);
  // The prompt is shared by the process, so it is taken out again for the cases that follow.
  SetServerCredentialsPrompt(nullptr);
}

TEST_F(DictionaryWizardUi, DescriptionGivesTheWizardsProjectFile) {
  // A link back up the tree: the first update's mask expansion must not follow it forever.
  fs::create_directory_symlink(src_, src_ / "loop");
  // The wizard's project, binary.
  {
    TMainForm& form = Form();
    WhenModal([&, this](QWidget* dialog) {
      auto* w = qobject_cast<TDictionaryWizard*>(dialog);
      ASSERT_NE(w, nullptr);
      Drive(*w, dtBinaryFile);
    });
    form.Action("NewMenu")->trigger();
    ASSERT_TRUE(form.State().Opened);
    CancelNextDialog();
    form.SaveMenuClick();
    form_.reset();
  }
  const std::string project = (src_ / "InvoiceDesk.pdp").string();
  // Kept in memory because the files are deleted next; the description has to create the project
  // from the same bare sources.
  const std::string byWizard = platform::ReadFileBytes(project);
  for (const char* ext : {".pdp", ".pdm", ".gfd", ".log"}) fs::remove(src_ / (std::string("InvoiceDesk") + ext));
  const fs::path description = folder_->Dir / "app.pdn";
  // The source directory is relative, and the project appears in src beside this file: it is
  // resolved from the description's own folder.
  std::ofstream(description) << "[Project]\nSourceDirectory=src\nApplicationType=detect\n[Dictionary]\nType=Binary file\n"
                                "[Languages]\nColumns=Native, de\n";
  TMainForm& form = Form({"-n", description.string(), "-e"});
  CancelNextDialog();
  form.ProcessCommandLine();
  EXPECT_TRUE(form.Terminated());
  ASSERT_TRUE(fs::exists(project));
  // Equality byte by byte means that both ways must arrive at the same settings, languages and
  // counts. The native language dialog is cancelled in both, as its answer would be saved too.
  EXPECT_EQ(platform::ReadFileBytes(project), byWizard);
  form_.reset();

  // A refused description: the key is named, nothing is written.
  for (const char* ext : {".pdp", ".pdm", ".gfd", ".log"}) fs::remove(src_ / (std::string("InvoiceDesk") + ext));
  // Here the languages are numbered and not given as Columns. The type is the faulty value, and
  // the message must name its section and key.
  std::ofstream(description) << "[Project]\nSourceDirectory=src\n[Dictionary]\nType=Paper\n[Languages]\n1=Native\n2=de\n";
  ui_.Asked.clear();
  TMainForm& refused = Form({"-n", description.string(), "-e"});
  refused.ProcessCommandLine();
  ASSERT_FALSE(ui_.Asked.empty());
  EXPECT_NE(ui_.Asked.front().Text.find("[Dictionary] Type"), std::string::npos) << ui_.Asked.front().Text;
  // The description is checked before anything is created, so neither the project nor the
  // dictionary may exist.
  EXPECT_FALSE(fs::exists(project));
  EXPECT_FALSE(fs::exists(src_ / "InvoiceDesk.gfd"));
}

TEST_F(DictionaryWizardUi, BundleProjectTakesTheLanguagesOfItsFiles) {
  const fs::path dir = folder_->Dir / "bundles";
  fs::create_directories(dir);
  // The file without a suffix holds the native texts and the other two a language each: three
  // columns. Two keys in each file make two rows.
  std::ofstream(dir / "Labels.properties") << "ok=OK\ncancel=Cancel\n";
  std::ofstream(dir / "Labels_de.properties") << "ok=OK\ncancel=Abbrechen\n";
  std::ofstream(dir / "Labels_fr.properties") << "ok=OK\ncancel=Annuler\n";
  const fs::path description = folder_->Dir / "bundles.pdn";
  std::ofstream(description) << "[Project]\nSourceDirectory=bundles\n";
  // The description names no languages and no storage; both follow from the files found in the
  // folder.
  TMainForm& form = Form({"-n", description.string()});
  form.ProcessCommandLine();
  ASSERT_TRUE(form.State().Opened);
  EXPECT_EQ(form.State().ApplicationType, 9);
  EXPECT_EQ(form.State().DictionaryType, dtBundleFiles);
  EXPECT_EQ(form.State().ProjectFileName, (dir / "Labels.pdp").string());
  EXPECT_EQ(form.ColumnLanguages().Count(), 3);
  EXPECT_EQ(form.Table()->RowCount(), 2);
}

TEST_F(DictionaryWizardUi, DictionaryTypeAsksBeforeTakingAnotherDictionary) {
  ProjectState state;
  state.ApplicationType = 1;
  state.ProjectFileName = (src_ / "InvoiceDesk.pdp").string();
  state.DictionaryType = dtBinaryFile;
  state.DictionaryName = (src_ / "InvoiceDesk.gfd").string();
  // The file has to exist, but need not be a real dictionary: the dialog asks about its presence
  // and does not open it here.
  platform::WriteFileAtomic((src_ / "Other.gfd").string(), "x");
  TDictionaryTypeDialog dialog(state, {}, nullptr);
  dialog.show();
  Grab(&dialog, "dictionary-type");
  // The project's own storage needs no question.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(ui_.Asked.empty());
  // Clears the Accepted left by the first run before the dialog is shown a second time.
  dialog.setResult(0);
  dialog.show();
  dialog.Frame()->findChild<QLineEdit*>("GFDFileEdit")->setText(QString::fromStdString((src_ / "Other.gfd").string()));
  ui_.Answers = {mrNo};
  // No leaves the dialog open with the path still in its field, so the same accept can be answered
  // with Yes below.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(ui_.Asked.size(), 1u);
  ui_.Answers = {mrYes};
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Page().Settings.GfdFile, (src_ / "Other.gfd").string());
}

TEST_F(DictionaryWizardUi, DictionaryTypeWritesTheNewStorageAtTheNextSave) {
  // A binary project made by the wizard, saved.
  TMainForm& form = Form();
  WhenModal([&, this](QWidget* dialog) {
    auto* w = qobject_cast<TDictionaryWizard*>(dialog);
    ASSERT_NE(w, nullptr);
    Drive(*w, dtBinaryFile);
  });
  form.Action("NewMenu")->trigger();
  ASSERT_TRUE(form.State().Opened);
  CancelNextDialog();
  form.SaveMenuClick();
  const fs::path gfd = src_ / "InvoiceDesk.gfd";
  ASSERT_TRUE(fs::exists(gfd));
  // Taken before the change, to prove afterwards that the new storage was written without touching
  // the old file.
  const std::string oldBytes = platform::ReadFileBytes(gfd.string());
  const int rows = form.Table()->RowCount();
  // Text files instead: the dialog is preset from the project's folder.
  WhenModal([this](QWidget* dialog) {
    auto* d = qobject_cast<TDictionaryTypeDialog*>(dialog);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Page().Settings.Type, dtBinaryFile);
    EXPECT_EQ(d->Page().Settings.TextTranslationFile, (src_ / "translat.txt").string());
    // The text file names are already preset, so choosing the type is enough to accept.
    d->Frame()->KindList()->setCurrentRow(KindRow(d->Frame()->KindList(), dtTextFiles));
    d->accept();
  });
  ui_.Asked.clear();
  // Returns when the dialog has closed. The project's state then names the new storage, but the
  // files appear with the next save; until then the project counts as modified.
  form.Action("DictionaryTypeMenu")->trigger();
  EXPECT_TRUE(ui_.Asked.empty());  // the format stays: no update is asked
  EXPECT_EQ(form.State().DictionaryType, dtTextFiles);
  EXPECT_EQ(form.State().DictionaryName, (src_ / "translat.txt").string());
  EXPECT_TRUE(form.State().Modified);
  CancelNextDialog();
  form.SaveMenuClick();
  EXPECT_TRUE(fs::exists(src_ / "translat.txt"));
  EXPECT_TRUE(fs::exists(src_ / "language.txt"));
  EXPECT_EQ(platform::ReadFileBytes(gfd.string()), oldBytes);  // the old storage is left as it was
  // Reopening proves that the project file points to the text files and that they hold the same
  // number of rows.
  form.ResetProject();
  form.OpenFile((src_ / "InvoiceDesk.pdp").string());
  EXPECT_EQ(form.State().DictionaryType, dtTextFiles);
  EXPECT_EQ(form.Table()->RowCount(), rows);
}

TEST_F(DictionaryWizardUi, DictionaryTypeAppliesTheContextMode) {
  TMainForm& form = Form();
  WhenModal([&, this](QWidget* dialog) {
    auto* w = qobject_cast<TDictionaryWizard*>(dialog);
    ASSERT_NE(w, nullptr);
    Drive(*w, dtBinaryFile);
  });
  form.Action("NewMenu")->trigger();
  ASSERT_TRUE(form.State().Opened);
  ASSERT_EQ(form.State().DictionaryFormat, 1);  // Delphi's default: context sensitive
  const TTranslationTable& table = *form.Table();
  bool anyContext = false;
  // A context equal to a default one is empty. At least one row must have a real context, or the
  // check at the end would pass without proving anything.
  for (int r = 0; r < table.RowCount(); ++r) anyContext = anyContext || !(table.RowInfo(r).Context() == TVxContext{});
  ASSERT_TRUE(anyContext);
  // Flat strings: the contexts go, and the question to update is asked (No: not updated).
  WhenModal([](QWidget* dialog) {
    auto* d = qobject_cast<TDictionaryTypeDialog*>(dialog);
    ASSERT_NE(d, nullptr);
    d->Frame()->DetailsCheck()->setChecked(true);
    auto* format = d->Frame()->findChild<QGroupBox*>("GFDFormat");
    ASSERT_NE(format, nullptr);
    // The first button of the group is flat strings, which turns the format from 1 to 0.
    format->findChildren<QRadioButton*>().front()->click();
    d->accept();
  });
  ui_.Asked.clear();
  // With No there is no update from the sources, so the empty contexts below come from the change
  // of format itself.
  ui_.Answers = {mrNo};
  form.Action("DictionaryTypeMenu")->trigger();
  EXPECT_EQ(form.State().DictionaryFormat, 0);
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Text, "The dictionary format have been changed.\r\nDo you want to update the dictionary?");
  // The table is fetched from the form again here, and each row must have lost its context.
  for (int r = 0; r < form.Table()->RowCount(); ++r) EXPECT_EQ(form.Table()->RowInfo(r).Context(), TVxContext{}) << r;
}

}  // namespace
}  // namespace pd
