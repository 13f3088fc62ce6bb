/*
 * Drives a real TMainForm through its menus, dialogs, command line and files, and checks what the
 * user would see and what lands on disk. The base fixture gives each test a directory with its own
 * settings file; Open builds the form over it, and opening once more with the same file plays the
 * next start of the program. Message boxes and file dialogs never wait for a user: a test first
 * puts the answers into ui_ and dialogAnswers_, then runs the command, then reads the recorded
 * questions back. Dialogs that really run modally are handled by a callback queued before the
 * command that opens them. Later fixtures build on the first one, adding recorded help addresses
 * and copies of the example project.
 */
#include "editor/ui/MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "TableHelpers.h"
#include "editor/ColumnLanguages.h"
#include "editor/DictionaryGrid.h"
#include "editor/FilePaths.h"
#include "editor/PageList.h"
#include "editor/Settings.h"
#include "editor/SourcePage.h"
#include "editor/SystemPage.h"
#include "editor/TranslationTable.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/TestLanguageDialog.h"
#include "editor/ui/TestLanguagesDialog.h"
#include "editor/ui/UpDown.h"
#include "locales/ui/LanguageCommands.h"
#include "model/LocaleConverter.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Help.h"
#include "scanning/ui/UpdateCommands.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Runs f on the modal dialog that the next exec() shows.
void WhenModal(std::function<void(QWidget*)> f) {
  // The timer fires only once an event loop runs, so the call belongs before the command that
  // opens the dialog. If no dialog ever opens, f never runs, and a test that relies on checks
  // inside f also needs a check after the command.
  QTimer::singleShot(0, [f] {
    // A long operation's progress lets timers run before its dialog opens: wait for it.
    if (QWidget* dialog = QApplication::activeModalWidget()) f(dialog);
    else WhenModal(f);
  });
}

// Polls while the event loop keeps running, so timers and queued calls can make the condition
// true. With the default of 2000 ms that is up to 200 checks, 10 ms apart.
bool WaitFor(const std::function<bool()>& condition, int ms = 2000) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (condition()) return true;
    QTest::qWait(10);
  }
  // One more look, for a condition that came true during the last wait; with ms at 0 this is the
  // single check.
  return condition();
}

// Base fixture: at most one form is kept at a time, in a directory named after the running test,
// so tests do not see each other's files.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    dir_ = fs::temp_directory_path() /
           (std::string("pd_mainform_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that broke off may have left files behind, and a leftover pdesk.ini would change how
    // the form starts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    iniName_ = (dir_ / "pdesk.ini").string();
  }
  void TearDown() override {
    // The form holds a reference to *settings_ and has to go before it; the files go when nobody
    // uses them any more.
    form_.reset();
    settings_.reset();
    fs::remove_all(dir_);
  }

  // Loads the settings anew from iniName_ and builds the form over them, so values written by an
  // earlier form or straight into the ini file take effect here. The command line is stored but
  // not carried out: that takes ProcessCommandLine or the first show.
  TMainForm& Open(std::vector<std::string> args = {}, const std::function<void(TMainFormOptions&)>& adjust = {}) {
    settings_ = std::make_unique<TSettings>(iniName_, dir_.string());
    settings_->Load();
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.StartDirectory = dir_.string();
    options.Report = [this](const std::string& line) { reported_.push_back(line); };
    options.OpenDialog = [this](const TFileDialogOptions& o) { return Dialog(o); };
    options.SaveAsDialog = [this](const TFileDialogOptions& o) { return Dialog(o); };
    // Runs last, so that a test can replace any of the defaults above before the form is
    // constructed.
    if (adjust) adjust(options);
    form_ = std::make_unique<TMainForm>(*settings_, std::move(args), options);
    return *form_;
  }

  // For tests in which a file merely has to exist; the content is a single "x" and no valid
  // project.
  std::string MakeFile(const std::string& name) {
    const std::string path = (dir_ / name).string();
    platform::WriteFileAtomic(path, "x");
    return path;
  }

  // Looks an action up by name. EXPECT is used because ASSERT cannot stand in a function that
  // returns a value, so after a failure the caller gets null and has to check it where the loop
  // should go on.
  QAction* A(const char* name) {
    QAction* a = form_->Action(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  fs::path dir_;
  // Stays the same for the whole test, which is what lets a second Open read what the first form
  // wrote.
  std::string iniName_;
  // Takes the place of the message boxes: results are put into Answers before a command, and Asked
  // keeps the text, type and buttons of each question. Tests clear Asked between steps so that its
  // size counts one step's questions.
  test::TScriptedUserInterface ui_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
  // Lines the form passed to options.Report, such as "German: 0 test strings filled". Opening
  // another form does not empty it.
  std::vector<std::string> reported_;
  // What the file dialogs were asked, and what they answer next (nothing: cancelled).
  std::vector<TFileDialogOptions> dialogs_;
  // Used up from the front by Open and Save As alike, so the order has to match the order of the
  // dialogs.
  std::vector<std::string> dialogAnswers_;
  // Records the request first, so a cancelled dialog can be checked too. With one answer queued,
  // the first dialog gets it and a second one counts as cancelled.
  std::optional<std::string> Dialog(const TFileDialogOptions& o) {
    dialogs_.push_back(o);
    if (dialogAnswers_.empty()) return std::nullopt;
    std::string answer = dialogAnswers_.front();
    dialogAnswers_.erase(dialogAnswers_.begin());
    return answer;
  }
};

TEST_F(MainFormTest, EveryMenuItemHasItsCaptionShortcutHintAndHelpContext) {
  Open();
  // The ampersands are part of the comparison: a menu letter that moves, as in "Cu&t", fails the
  // test just like a changed word.
  struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
  } items[] = {
      {"NewMenu", "&New...", ""},
      {"OpenMenu", "&Open...", "Ctrl+O"},
      {"ReopenMenu", "&Reopen", ""},
      {"GlossaryMenu", "&Glossary", ""},
      {"SaveMenu", "&Save", "Ctrl+S"},
      {"SaveAsMenu", "Save &As...", ""},
      {"CloseMenu", "&Close", ""},
      {"ImportMenu", "&Import...", ""},
      {"ExportMenu", "&Export...", ""},
      {"SendToTranslatorMenu", "&Translator...", ""},
      {"SendToDeveloperMenu", "&Developer...", ""},
      {"PrintMenu", "&Print...", ""},
      {"ExitMenu", "E&xit", ""},
      {"UndoMenu", "&Undo", "Ctrl+Z"},
      {"RedoMenu", "&Redo", "Shift+Ctrl+Z"},
      {"EditCellMenu", "C&ell...", "Ctrl+E"},
      {"CutMenu", "Cu&t", "Ctrl+X"},
      {"CopyMenu", "&Copy", "Ctrl+C"},
      {"PasteMenu", "&Paste", "Ctrl+V"},
      {"PasteNativeMenu", "Paste &Native", "Ctrl+N"},
      {"FindMenu", "&Find...", "Ctrl+F"},
      {"FindAgainMenu", "Find &again", "F3"},
      {"SortMenu", "&Sort", "Ctrl+Q"},
      {"NextUntranslatedItemMenu", "Ne&xt Untranslated Item", "Ctrl+T"},
      {"NextIncompleteMenu", "Next &Incomplete Item", "Ctrl+I"},
      {"UpdateDictionaryMenu", "&Update", "Ctrl+U"},
      {"IncludeMenu", "&Include Strings", ""},
      {"ProjectStringsMenu", "&Project Strings...", ""},
      {"ExcludeStringsMenu", "&Exclude Strings...", ""},
      {"RemoveUnusedStringsMenu", "&Remove Unused Strings", ""},
      {"ScanFilesMenu", "&Scan Files...", ""},
      {"CheckMenu", "&Check", ""},
      {"TranslateGlossariesMenu", "&Using Glossaries", ""},
      {"TranslateDuplicateMenu", "&Duplicates", ""},
      {"TestsPropertiesMenu", "&Properties...", ""},
      {"TestsFillMenu", "&Fill", ""},
      {"TestsRemoveMenu", "&Remove", ""},
      {"DictionaryTypeMenu", "&Dictionary Type...", ""},
      {"LanguagesMenu", "&Languages...", ""},
      {"LocalesMenu", "L&ocales...", ""},
      {"AccessRightsMenu", "&Access Rights...", ""},
      {"DefaultEditFontMenu", "Edit Fo&nt...", ""},
      {"ProjectOptionsMenu", "&Options...", ""},
      {"SelectMenu", "&Select", ""},
      {"TranslateLanguageGlossariesMenu", "&Using Glossaries", ""},
      {"TranslateLanguageDuplicateMenu", "&Duplicates", ""},
      {"NativeLanguageMenu", "&Language", ""},
      {"SubLanguagesMenu", "S&ub Languages...", ""},
      {"FontMenu", "&Font...", ""},
      {"DefaultLanguageMenu", "Def&ault Language", ""},
      {"TestPropertiesMenu", "&Properties...", ""},
      {"TestFillMenu", "&Fill", ""},
      {"TestRemoveMenu", "&Remove", ""},
      {"EditFontMenu", "&Edit Font...", ""},
      {"RevertMenu", "&Revert Edit Font to Default", ""},
      {"DefaultIMEModeMenu", "&Default IME Mode...", ""},
      {"CommentMenu", "&Comment...", ""},
      {"DoNotTranslateMenu", "Do &Not Translate", ""},
      {"MessageStringMenu", "&Message String", ""},
      {"AddRowMenu", "&Add", ""},
      {"InsertRowMenu", "&Insert", "Ctrl+Ins"},
      {"DeleteRowMenu", "&Delete", "Ctrl+Del"},
      {"ExcludeRowMenu", "&Exclude", ""},
      {"AddToGlossaryMenu", "Add to &Glossary", "Ctrl+M"},
      {"ShowAllLanguagesMenu", "Show &All Languages", ""},
      {"ShowSupportedLanguagesMenu", "Show &Supported Languages", ""},
      {"ShowNativeAndMenu", "Show &Native and", ""},
      {"HideAllButNativeMenu", "&Hide All But Native", ""},
      {"CustomGlossaryMenu", "&Custom Glossary...", ""},
      {"GlossariesMenu", "&Glossaries...", ""},
      {"SystemLocalesMenu", "System &Locales...", ""},
      {"UpdateSystemLocalesMenu", "&Update System Locales", ""},
      {"GDSManagerMenu", "&GDS Manager...", ""},
      {"OptionsMenu", "&Options...", ""},
      {"BalticMenu", "&Baltic...", ""},
      {"EastEuropeMenu", "&East Europe...", ""},
      {"TurkishMenu", "&Turkish...", ""},
      {"WesternMenu", "&Western...", ""},
      {"ContentsMenu", "&Contents", ""},
      {"AboutMenu", "&About...", ""},
  };
  for (const Item& item : items) {
    QAction* a = A(item.name);
    // A has already reported the absent action; going on checks the remaining items in the same
    // run.
    if (!a) continue;
    EXPECT_EQ(a->text().toStdString(), item.caption) << item.name;
    // An empty string gives an empty key sequence, so the rows with "" demand that the item has no
    // shortcut.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut))) << item.name;
    EXPECT_FALSE(a->statusTip().isEmpty()) << item.name;
    // A property that was never set reads as 0, so this also catches an item that got no help
    // context.
    EXPECT_GT(a->property("helpContext").toInt(), 0) << item.name;
  }
}

TEST_F(MainFormTest, HintsOfTheWindowsOwnItemsAndButtons) {
  Open();
  struct Hint {
    const char* name;
    const char* hint;
  } actions[] = {
      {"NewMenu", "Creates a new dictionary"},
      {"OpenMenu", "Opens an existing dictionary"},
      {"ReopenMenu", "Reopens a previous dictionary"},
      {"GlossaryMenu", "Opens the custom glossary"},
      {"SaveMenu", "Saves the dictionary or glossary"},
      {"SaveAsMenu", "Saves the dictionary project to another name"},
      {"CloseMenu", "Closes the dictionary or glossary"},
      {"ExitMenu", "Exits the application"},
      {"ShowAllLanguagesMenu", "Sets all languages visible"},
      {"ShowNativeAndMenu", "Shows the native language and one other language"},
      {"HideAllButNativeMenu", "Hides all languages but the native one"},
      {"OptionsMenu", "Edits the application options"},
  };
  for (const Hint& h : actions) {
    if (QAction* a = A(h.name)) {
      EXPECT_EQ(a->statusTip().toStdString(), h.hint) << h.name;
    }
  }
  const Hint widgets[] = {
      {"OpenButton", "Open a project"},
      {"SaveButton", "Save the project"},
      {"FindButton", "Find a word from the dictionary"},
      {"UpdateButton", "Update the dictionary"},
      {"IncompleteButton", "Find the next incomplete translation on the current language"},
      {"LanguageButton", "Select the active language of Phrasedesk"},
      {"VisiblePage", "Selects the visible form or string group"},
      {"VisibleUpDown", "Sets either the next or previous page active"},
  };
  // With hints switched on, a widget carries the same text twice: as status tip for the status bar
  // and as tool tip. The next test covers the case with hints off.
  for (const Hint& h : widgets) {
    auto* w = form_->findChild<QWidget*>(h.name);
    ASSERT_NE(w, nullptr) << h.name;
    EXPECT_EQ(w->statusTip().toStdString(), h.hint) << h.name;
    EXPECT_EQ(w->toolTip().toStdString(), h.hint) << h.name;
  }
}

TEST_F(MainFormTest, HintsOffLeaveTheStatusTipsButNoToolTips) {
  platform::IniFile ini(iniName_);
  ini.WriteBool("Options", "ShowHint", false);
  // Has to reach the disk before Open, whose Load reads the file.
  ini.UpdateFile();
  Open();
  auto* open = form_->findChild<QToolButton*>("OpenButton");
  EXPECT_TRUE(open->toolTip().isEmpty());
  EXPECT_EQ(open->statusTip().toStdString(), "Open a project");
}

TEST_F(MainFormTest, FileMenuRulesFollowTheStateAndUnbuiltCommandsStayDisabled) {
  Open();
  struct Case {
    bool opened;
    TProjectMode mode;
    bool deployed;
    bool close, sendTo;
  } cases[] = {
      {false, pmProject, false, false, false},
      {true, pmProject, false, true, true},
      {true, pmProject, true, true, true},
      {true, pmCsvGlossary, false, true, true},
      {true, pmGlossary, false, true, true},
  };
  // Checked in each round below, so that no state of the project enables them by accident.
  const char* pending[] = {"NewMenu", "GlossaryMenu"};
  for (const Case& c : cases) {
    // The cases write the state directly and then call the handler that runs when the File menu
    // opens; it has to work out the items from the state alone.
    form_->State().Opened = c.opened;
    form_->State().Mode = c.mode;
    form_->State().Deployed = c.deployed;
    form_->FileMenuClick();
    EXPECT_EQ(A("CloseMenu")->isEnabled(), c.close) << c.opened << c.mode;
    EXPECT_EQ(A("SendToMenu")->isEnabled(), c.sendTo) << c.opened << c.mode;
    // The two Send To items exclude each other: an undeployed project goes to the translator, a
    // deployed one back to the developer. The third case has deployed set, so there Translator is
    // off and Developer on; with nothing opened both are off.
    EXPECT_EQ(A("SendToTranslatorMenu")->isEnabled(), c.opened && !c.deployed) << c.opened << c.mode;
    EXPECT_EQ(A("SendToDeveloperMenu")->isEnabled(), c.opened && c.deployed) << c.opened << c.mode;
    EXPECT_TRUE(A("ReopenMenu")->isEnabled());
    EXPECT_TRUE(A("ExitMenu")->isEnabled());
    for (const char* name : pending) EXPECT_FALSE(A(name)->isEnabled()) << name;
  }
  // Goes through the form's own list of pending commands, in the state of the last case, an opened
  // glossary.
  for (QAction* a : form_->PendingActions()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(MainFormTest, ProjectMenuShowsWhatTheModeAndStorageAllow) {
  Open();
  // The rows vary one thing at a time. The project items need pmProject; the scan group shows in
  // each mode but pmGlossary. Locales goes for application types 3 and 9, though not in the
  // glossary row, which also has type 3. Access rights shows for the two table types without an
  // access user, and not for the server row that has one.
  struct Case {
    TProjectMode mode;
    int applicationType;
    TDictionaryType type;
    std::string accessUser;
    bool projectItems, scanFiles, locales, accessRights;
  } cases[] = {
      {pmProject, 1, dtBinaryFile, "", true, true, true, false},
      {pmProject, 3, dtBinaryFile, "", true, true, false, false},  // Java: no locales
      {pmProject, 9, dtBundleFiles, "", true, true, false, false},
      {pmProject, 1, dtOdbcTables, "", true, true, true, true},
      {pmProject, 1, dtBdeTables, "", true, true, true, true},
      {pmProject, 1, dtServer, "someone", true, true, true, false},
      {pmDictionaryFile, 1, dtBinaryFile, "", false, true, true, false},
      {pmGlossary, 3, dtBinaryFile, "", false, false, true, false},
      {pmCsvGlossary, 1, dtBinaryFile, "", false, true, true, false},
  };
  for (const Case& c : cases) {
    ProjectState& s = form_->State();
    s.Opened = true;
    s.Mode = c.mode;
    s.ApplicationType = static_cast<std::uint8_t>(c.applicationType);
    s.DictionaryType = c.type;
    s.DictionaryAccessUser = c.accessUser;
    form_->ProjectMenuClick();
    // Names the failing row in the messages as mode/type/storage, since the same item names are
    // checked in each round.
    const std::string where = std::to_string(c.mode) + "/" + std::to_string(c.applicationType) + "/" +
                              std::to_string(c.type);
    for (const char* name : {"UpdateDictionaryMenu", "IncludeMenu", "ExcludeStringsMenu", "RemoveUnusedStringsMenu",
                             "CheckMenu", "DictionaryTypeMenu", "ProjectItemsSeparator"})
      EXPECT_EQ(A(name)->isVisible(), c.projectItems) << name << " " << where;
    for (const char* name : {"ScanFilesMenu", "TranslateMenu", "TestsMenu", "DefaultEditFontMenu",
                             "ProjectOptionsMenu", "ProjectSeparator2", "ProjectSeparator3"})
      EXPECT_EQ(A(name)->isVisible(), c.scanFiles) << name << " " << where;
    EXPECT_EQ(A("LocalesMenu")->isVisible(), c.locales) << where;
    EXPECT_EQ(A("AccessRightsMenu")->isVisible(), c.accessRights) << where;
    // Languages does not depend on the row: it stays in the menu throughout.
    EXPECT_TRUE(A("LanguagesMenu")->isVisible()) << where;
  }
}

TEST_F(MainFormTest, ResetHidesTheProjectMenusButtonsAndPageSelector) {
  TMainForm& form = Open();
  // isVisible is false for a child of a hidden window whatever its own setting, so the window must
  // be on screen before the widgets can be told apart.
  form.show();
  auto visible = [&](const char* name) { return form.findChild<QWidget*>(name)->isVisible(); };
  for (const char* menu : {"EditMenu", "ProjectMenu", "LanguageMenu", "TranslationMenu", "ViewMenu"})
    EXPECT_FALSE(A(menu)->isVisible()) << menu;
  for (const char* name : {"SaveButton", "FindButton", "UpdateButton", "IncompleteButton", "PageSelector", "Grid"})
    EXPECT_FALSE(visible(name)) << name;
  EXPECT_TRUE(visible("OpenButton"));
  EXPECT_TRUE(form.findChild<QWidget*>("OpenButton")->isEnabled());
  EXPECT_FALSE(visible("LanguageButton"));  // no dictionary translates the program yet

  EXPECT_FALSE(A("CloseMenu")->isEnabled());
  // Writing the state alone shows nothing; ShowProjectControls brings out the menus, buttons,
  // selector and grid.
  form.State().Opened = true;
  form.ShowProjectControls();
  QApplication::processEvents();  // the tool panel lays out its widgets in the event loop
  for (const char* menu : {"EditMenu", "ProjectMenu", "LanguageMenu", "TranslationMenu", "ViewMenu"})
    EXPECT_TRUE(A(menu)->isVisible()) << menu;
  for (const char* name : {"SaveButton", "FindButton", "UpdateButton", "IncompleteButton", "PageSelector", "Grid"})
    EXPECT_TRUE(visible(name)) << name;

  EXPECT_TRUE(A("CloseMenu")->isEnabled()) << "Close follows the state without the menu opening";
  form.State().ProjectFileName = "/Projects/Demo.PDP";
  form.UpdateTitle();
  EXPECT_EQ(form.windowTitle().toStdString(), "Phrasedesk 4 - /Projects/Demo.PDP");  // not on disk: as given
  // Closing undoes all of it: the state, the title without a file name, and the project menus and
  // page selector.
  form.CloseMenuClick();
  QApplication::processEvents();
  EXPECT_FALSE(form.State().Opened);
  EXPECT_EQ(form.windowTitle().toStdString(), "Phrasedesk 4");
  EXPECT_FALSE(A("ProjectMenu")->isVisible());
  EXPECT_FALSE(visible("PageSelector"));
  EXPECT_FALSE(A("CloseMenu")->isEnabled());
}

TEST_F(MainFormTest, ResetKeepsTheFixedViewItemsOnly) {
  TMainForm& form = Open();
  QMenu* view = form.Menu("ViewMenu");
  QMenu* nativeAnd = form.Menu("ShowNativeAndMenu");
  // Five fixed entries in View, and in Show Native and the single placeholder that is there when
  // no language is offered.
  ASSERT_EQ(view->actions().size(), 5);
  ASSERT_EQ(nativeAnd->actions().size(), 1);
  // What opening a project with two languages adds.
  for (const char* language : {"German", "French"}) {
    view->addAction(language)->setCheckable(true);
    nativeAnd->addAction(language);
  }
  // Must take out what was added after the fixed entries and nothing else: 5 + 2 goes back to 5,
  // and 1 + 2 back to 1. The positions checked next show that the right ones stayed.
  form.ResetProject();
  EXPECT_EQ(view->actions().size(), 5);
  EXPECT_EQ(nativeAnd->actions().size(), 1);
  EXPECT_EQ(view->actions()[0], form.Action("ShowAllLanguagesMenu"));
  EXPECT_EQ(view->actions()[3], form.Action("HideAllButNativeMenu"));
}

TEST_F(MainFormTest, QuerySaveAnswers) {
  Open();
  int saves = 0;
  // Replaces the real save with a counter. It clears the modified flag as a successful save does,
  // because QuerySave is judged below by that flag.
  form_->SaveCommand = [&] {
    ++saves;
    form_->ClearModified();
  };
  struct Case {
    int answer;
    bool modifiedAfter;
    int savesAfter;
  } cases[] = {{mrYes, false, 1}, {mrNo, false, 0}, {mrCancel, true, 0}};
  // Yes saves once and leaves nothing modified, No drops the changes by clearing the flag without
  // saving, and Cancel keeps the flag so that the caller can see that it must not go on.
  for (const Case& c : cases) {
    saves = 0;
    ui_.Asked.clear();
    form_->SetModified();
    // The answer must be in place before the call, since the question is answered at once.
    ui_.Answers = {c.answer};
    form_->QuerySave();
    ASSERT_EQ(ui_.Asked.size(), 1u);
    EXPECT_EQ(ui_.Asked[0].Text, "Save project?");
    EXPECT_EQ(ui_.Asked[0].Type, mtConfirmation);
    EXPECT_EQ(ui_.Asked[0].Buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_EQ(form_->State().Modified, c.modifiedAfter) << c.answer;
    EXPECT_EQ(saves, c.savesAfter) << c.answer;
  }
  ui_.Asked.clear();
  form_->ClearModified();
  form_->QuerySave();
  EXPECT_TRUE(ui_.Asked.empty());  // nothing to save, nothing asked
}

TEST_F(MainFormTest, CancelInSaveProjectKeepsTheWindowOpenAndYesWithoutSavingToo) {
  TMainForm& form = Open();
  form.show();
  form.SetModified();
  ui_.Answers = {mrCancel};
  // close() returns false when the window refuses the close event, which is how Cancel holds it
  // open.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  // Yes with no project file asks for a name; cancelling that keeps the changes.
  ui_.Answers = {mrYes};
  // dialogAnswers_ is empty, so the dialog for the project name comes back cancelled, nothing is
  // saved, and the window has to stay open as after Cancel.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.State().Modified);
  ui_.Answers = {mrNo};
  EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, ClosingWritesTheSettingsAndTheNextStartReadsThem) {
  std::vector<std::string> files;
  // Real files, because the next start drops names that are not on disk.
  for (int i = 1; i <= 19; ++i) files.push_back(MakeFile("p" + std::to_string(i) + ".pdp"));
  {
    platform::IniFile ini(iniName_);
    // Keys within the range that will be written: closing has to replace them, not leave them
    // beside the new names.
    ini.WriteString("RecentList", "File18", "stale");
    ini.WriteString("RecentList", "File17", "stale");
    ini.UpdateFile();
  }
  TMainForm& form = Open();
  // Set on the live settings after Load; closing the window is what writes them out.
  settings_->RecentFiles = files;
  settings_->ShowHint = false;
  settings_->Servers = {"dict1:1099", "dict2:1099"};
  ASSERT_TRUE(form.close());

  platform::IniFile ini(iniName_);
  for (int i = 1; i <= 19; ++i)
    EXPECT_EQ(ini.ReadString("RecentList", "File" + std::to_string(i)), files[i - 1]) << i;
  EXPECT_FALSE(ini.ReadBool("Options", "ShowHint", true));
  // The default of 99 tells a stored -1 from a key that was not written.
  EXPECT_EQ(ini.ReadInteger("Options", "Language", 99), -1);
  EXPECT_EQ(ini.ReadString("Servers", "Server2"), "dict2:1099");

  // The next start: 16 names, the one deleted meanwhile is left out.
  fs::remove(files[1]);
  // The first form goes before Open replaces the settings it refers to.
  form_.reset();
  TMainForm& again = Open();
  // Of the 19 stored names the start reads the first 16, and p2.pdp among them is gone, which
  // leaves 15. p3.pdp therefore moves up to index 1.
  ASSERT_EQ(settings_->RecentFiles.size(), 15u);
  EXPECT_EQ(settings_->RecentFiles[0], files[0]);
  EXPECT_EQ(settings_->RecentFiles[1], files[2]);
  QMenu* reopen = again.Menu("ReopenMenu");
  ASSERT_EQ(reopen->actions().size(), 15);
  EXPECT_EQ(reopen->actions()[0]->text().toStdString(), files[0]);
  EXPECT_EQ(reopen->actions()[0]->property("helpContext").toInt(), 1031);
  EXPECT_EQ(reopen->actions()[0]->statusTip().toStdString(), "Reopens this dictionary");

  // Fewer items than before: the keys after them go.
  settings_->RecentFiles.resize(2);
  ASSERT_TRUE(again.close());
  // A new IniFile reads the file as closing left it; the one above still holds the earlier
  // contents.
  platform::IniFile after(iniName_);
  EXPECT_TRUE(after.ValueExists("RecentList", "File2"));
  for (int i = 3; i <= 17; ++i) EXPECT_FALSE(after.ValueExists("RecentList", "File" + std::to_string(i))) << i;
}

TEST_F(MainFormTest, AnEmptyRecentListShowsThePlaceholder) {
  TMainForm& form = Open();
  QMenu* reopen = form.Menu("ReopenMenu");
  // The menu is never empty: without recent files it holds one disabled item with no text.
  ASSERT_EQ(reopen->actions().size(), 1);
  EXPECT_TRUE(reopen->actions()[0]->text().isEmpty());
  EXPECT_FALSE(reopen->actions()[0]->isEnabled());
}

TEST_F(MainFormTest, CommandLineWarningsStopProcessing) {
  // Options start with - or / and ignore case; the message shows them in upper case, so "-x" is
  // reported as X. One bad parameter refuses the whole line: in {"demo", "-x"} there is no second
  // message about the file demo, and in {"-e", "/q"} the valid -e does not end the program either.
  struct Case {
    std::vector<std::string> args;
    const char* warning;  // empty: accepted
    bool terminated;
  } cases[] = {
      {{"-"}, "Invalid command line parameter -", false},
      {{"/"}, "Invalid command line parameter /", false},
      {{"demo", "-x"}, "Invalid command line option X", false},
      {{"-e", "/q"}, "Invalid command line option Q", false},
      {{"-E"}, "", true},
      {{"-e"}, "", true},
      {{}, "", false},
  };
  for (const Case& c : cases) {
    ui_.Asked.clear();
    form_.reset();
    Open(c.args);
    form_->ProcessCommandLine();
    // The second call must do nothing, or a bad parameter would be reported twice and the size
    // check below would find 2.
    form_->ProcessCommandLine();  // once only
    // The first character is the terminating null for the accepted rows, so this separates them
    // from the ones with a warning.
    if (*c.warning) {
      ASSERT_EQ(ui_.Asked.size(), 1u) << c.warning;
      EXPECT_EQ(ui_.Asked[0].Text, c.warning);
      EXPECT_EQ(ui_.Asked[0].Type, mtWarning);
      EXPECT_EQ(ui_.Asked[0].Buttons, unsigned(mbYes));
      EXPECT_TRUE(form_->CommandLineRefused());
    } else {
      EXPECT_TRUE(ui_.Asked.empty());
      EXPECT_FALSE(form_->CommandLineRefused());
    }
    EXPECT_EQ(form_->Terminated(), c.terminated) << c.warning;
  }
}

TEST_F(MainFormTest, CommandLineOpensTheFileAndAMissingOneEndsClosed) {
  Open({"demo", "-s", "-t"});
  form_->ProcessCommandLine();
  // The failed open is the one message: no command runs on a file that did not open.
  ASSERT_EQ(ui_.Asked.size(), 1u);
  // A bare name is completed with the .pdp extension and looked for in the start directory, so
  // demo becomes demo.pdp in the test's directory.
  EXPECT_EQ(ui_.Asked[0].Text, "Could not find the project file: " + (dir_ / "demo.pdp").string());
  EXPECT_EQ(ui_.Asked[0].Type, mtError);
  EXPECT_FALSE(form_->Terminated());
  EXPECT_FALSE(form_->State().Opened);
}

// A command the run cannot carry out is an error, and -e then saves nothing.
TEST_F(MainFormTest, CommandsNotCarriedOutAreErrorsAndNothingIsSaved) {
  const std::string pdp = (dir_ / "InvoiceDesk.pdp").string();
  // In the first four rows no file is named, so nothing is open. The last row does open a
  // dictionary file, but updating needs a project, so it ends with the same error as the row
  // before.
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"-t", "-e"}, "Filling test translations needs an open dictionary"},
      {{"-t1,X", "-e"}, "Filling test translations needs an open dictionary"},
      {{"-r", "-e"}, "Removing test translations needs an open dictionary"},
      {{"-s", "-e"}, "Updating the dictionary needs an open project"},
      {{"InvoiceDesk.gfd", "-s", "-e"}, "Updating the dictionary needs an open project"},
  };
  // The files are copied again for each row, and the time and bytes are taken right after that, so
  // a row that did write something cannot hide behind the one before.
  for (const Case& c : cases) {
    for (const char* name : {"InvoiceDesk.pdp", "InvoiceDesk.pdm", "InvoiceDesk.gfd"})
      fs::copy_file(fs::path(PD_EXAMPLES) / "invoice" / name, dir_ / name, fs::copy_options::overwrite_existing);
    const auto before = fs::last_write_time(dir_ / "InvoiceDesk.gfd");
    const std::string project = platform::ReadFileBytes(pdp);
    ui_.Asked.clear();
    form_.reset();
    Open(c.args);
    form_->ProcessCommandLine();
    ASSERT_EQ(ui_.Asked.size(), 1u) << c.error;
    EXPECT_EQ(ui_.Asked[0].Text, c.error);
    EXPECT_EQ(ui_.Asked[0].Type, mtError) << c.error;
    // An error does not cancel -e: the program still ends, only without saving.
    EXPECT_TRUE(form_->Terminated()) << c.error;
    EXPECT_FALSE(form_->State().Modified) << c.error;
    EXPECT_EQ(platform::ReadFileBytes(pdp), project) << c.error;
    EXPECT_EQ(fs::last_write_time(dir_ / "InvoiceDesk.gfd"), before) << c.error;
  }
}

TEST_F(MainFormTest, CommandLineRunsAfterTheFirstShow) {
  Open({"-"});
  // Building the form must not run the command line yet; its messages need a window to belong to.
  EXPECT_TRUE(ui_.Asked.empty());
  form_->show();
  // The command line follows from the event loop after show() has returned, hence the wait.
  ASSERT_TRUE(WaitFor([&] { return !ui_.Asked.empty(); }));
  EXPECT_EQ(ui_.Asked[0].Text, "Invalid command line parameter -");
}

TEST_F(MainFormTest, StatusBarMessagesAndTheirClearing) {
  TMainForm& form = Open();
  form.show();
  auto* panel = form.findChild<QLabel*>("StatusPanel3");
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->width(), 70);

  // A time of 0 means that no clearing is started; the wait after it gives a wrongly started timer
  // the chance to show.
  form.ShowMessage("Dictionary updated. ", 0);
  QTest::qWait(30);
  EXPECT_EQ(form.PanelText(3), "Dictionary updated. ");  // 0 keeps the text

  form.ShowMessage("No items on the page", 20);
  EXPECT_EQ(form.PanelText(3), "No items on the page");
  EXPECT_TRUE(WaitFor([&] { return form.PanelText(3).isEmpty(); }));
  // The timer has to stop after clearing once, otherwise it would go on wiping later messages.
  EXPECT_FALSE(form.findChild<QTimer*>("ClearMessageTimer")->isActive());

  // A text with a percent sign must be taken literally, and an empty text with time 0 clears the
  // panel at once.
  form.ShowMessage("50 % done", 0);
  form.ShowMessage("", 0);
  EXPECT_TRUE(form.PanelText(3).isEmpty());

  // A long hint arrives as a status tip and shows for a while.
  QStatusTipEvent tip(QStringLiteral("Opens an existing dictionary"));
  QApplication::sendEvent(&form, &tip);
  EXPECT_EQ(form.PanelText(3), "Opens an existing dictionary");
  // Status tips get 3000 ms, which replaces the 20 ms of the message before.
  EXPECT_EQ(form.findChild<QTimer*>("ClearMessageTimer")->interval(), 3000);

  // Panel 1 is tied to the modified flag and is not touched by the message timer.
  form.SetModified();
  EXPECT_EQ(form.PanelText(1), "Modified");
  form.ClearModified();
  EXPECT_TRUE(form.PanelText(1).isEmpty());
}

TEST_F(MainFormTest, ProjectOptionsWriteBackAndMarkModified) {
  TMainForm& form = Open();
  form.State().Opened = true;
  form.State().ApplicationType = 1;
  WhenModal([](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("DeployedCheck")->setChecked(true);
    dialog->findChild<QSpinBox*>("ThresholdEdit")->setValue(50);
    dialog->findChild<QCheckBox*>("ShowMapInfoCheck")->setChecked(false);
    // The helper hands over a plain QWidget, while accept() and reject() belong to QDialog.
    static_cast<QDialog*>(dialog)->accept();
  });
  form.ProjectOptionsMenuClick();
  EXPECT_TRUE(form.State().Deployed);
  EXPECT_FALSE(form.State().ShowMapInfo);
  // The dialog asks for a percentage over the original length and the option stores a factor: 50
  // becomes 1 + 50 / 100 = 1.5.
  EXPECT_DOUBLE_EQ(form.Options().LongRatio, 1.5);
  EXPECT_TRUE(form.State().Modified);
  EXPECT_EQ(form.PanelText(1), "Modified");

  form.ClearModified();
  // Cancelling must not mark the project as modified, although the dialog was filled from its
  // values.
  WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  form.ProjectOptionsMenuClick();
  EXPECT_FALSE(form.State().Modified);
}

TEST_F(MainFormTest, OptionsDialogWritesTheOptionsAndTheDirectoryHistory) {
  {
    platform::IniFile ini(iniName_);
    ini.WriteString("Directories", "Dir1", (dir_ / "old").string());
    ini.UpdateFile();
  }
  // The directory has to exist, since accepting the dialog makes it the current one.
  fs::create_directories(dir_ / "work");
  const std::string work = (dir_ / "work").string();
  TMainForm& form = Open();
  WhenModal([&](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QComboBox*>("DirectoryCombo")->setEditText(QString::fromStdString(work));
    dialog->findChild<QCheckBox*>("ShowHintsCheck")->setChecked(false);
    dialog->findChild<QCheckBox*>("HelpEnabledCheck")->setChecked(false);
    static_cast<QDialog*>(dialog)->accept();
  });
  form.OptionsMenuClick();
  // Read while the form is still open: the dialog writes its options when it is accepted and does
  // not leave them for the closing of the window.
  platform::IniFile ini(iniName_);
  EXPECT_EQ(ini.ReadString("Options", "DefaultDirectory"), work);
  // The chosen directory goes to the front of the history and the former first entry moves to
  // Dir2.
  EXPECT_EQ(ini.ReadString("Directories", "Dir1"), work);
  EXPECT_EQ(ini.ReadString("Directories", "Dir2"), (dir_ / "old").string());
  EXPECT_FALSE(ini.ReadBool("Options", "ShowHint", true));
  EXPECT_FALSE(ini.ReadBool("Options", "HelpEnabled", true));
  EXPECT_EQ(platform::CurrentDirectory(), work);
  // Switching hints off takes the tool tips away at once, without a restart.
  EXPECT_TRUE(form.findChild<QToolButton*>("OpenButton")->toolTip().isEmpty());

  // The same directory in another case is not added twice.
  std::string upper = work;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold in a non-ASCII path.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  WhenModal([&](QWidget* dialog) {
    dialog->findChild<QComboBox*>("DirectoryCombo")->setEditText(QString::fromStdString(upper));
    static_cast<QDialog*>(dialog)->accept();
  });
  form.OptionsMenuClick();
  EXPECT_EQ(settings_->Directories.size(), 2u);
  // The dialog moved the whole process into the work directory, which TearDown is about to delete;
  // later tests need a current directory that exists.
  platform::SetCurrentDirectory(fs::temp_directory_path().string());
}

TEST_F(MainFormTest, PageSelectorFollowsTheUpDownAndShowsTheDescriptionButtonForSourcePages) {
  TMainForm& form = Open();
  form.ShowProjectControls();
  form.show();
  TPageList list;
  list.Entries.push_back({"Main", std::make_unique<TSourcePage>((dir_ / "Main").string())});
  list.Entries.push_back({"Resource Strings", std::make_unique<TSystemPage>(TSystemCategory::ResourceStrings)});
  // Counts within Entries. The selector puts All and Untranslated in front, so entry 1 is shown at
  // index 3 and two entries make four pages.
  list.Current = 1;
  form.SetPages(list);
  ASSERT_EQ(form.PageCount(), 4);
  EXPECT_EQ(form.VisiblePage()->itemText(0).toStdString(), "All");
  EXPECT_EQ(form.VisiblePage()->itemText(1).toStdString(), "Untranslated");
  EXPECT_EQ(form.VisiblePage()->currentIndex(), 3);
  EXPECT_EQ(form.VisibleUpDown()->Position(), 3);
  EXPECT_EQ(form.VisibleUpDown()->Max(), 3);
  EXPECT_FALSE(form.VisibleDescription()->isVisible());

  // The buttons move the selector as well, from 3 to 2, where the source page brings out the
  // description button.
  form.VisibleUpDown()->PreviousButton()->click();
  EXPECT_EQ(form.VisiblePage()->currentIndex(), 2);
  EXPECT_TRUE(form.VisibleDescription()->isVisible());

  // A page without rows: back to all rows, with a message.
  form.PageFilter = [](const TPage& page) { return dynamic_cast<const TSourcePage*>(&page) == nullptr; };
  // The refused page must not stay half chosen: selector and up-down both go back to 0, and the
  // description button goes with them.
  form.VisiblePageChange();
  EXPECT_EQ(form.VisiblePage()->currentIndex(), 0);
  EXPECT_EQ(form.VisibleUpDown()->Position(), 0);
  EXPECT_EQ(form.PanelText(3), "No items on the page");
  EXPECT_FALSE(form.VisibleDescription()->isVisible());
}

TEST_F(MainFormTest, TheDescriptionButtonEditsTheSourcePage) {
  TMainForm& form = Open();
  form.ShowProjectControls();
  TPageList list;
  list.Entries.push_back({"Main", std::make_unique<TSourcePage>((dir_ / "Main").string())});
  list.Current = 0;
  form.SetPages(list);
  // Entry 0 of the list stands behind the two fixed pages, at index 2.
  ASSERT_EQ(form.VisiblePage()->currentIndex(), 2);

  WhenModal([](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("NameEdit")->setText("Main window");
    static_cast<QDialog*>(dialog)->accept();
  });
  form.VisibleDescriptionClick();
  EXPECT_TRUE(form.State().Modified);
  // The new name has to reach the selector's text as well as the page object, or the two would
  // drift apart until the next open.
  EXPECT_EQ(form.VisiblePage()->itemText(2).toStdString(), "Main window");
  EXPECT_EQ(form.SelectedPage()->DisplayName(), "Main window");

  // A deployed dictionary shows the page and changes nothing.
  form.ClearModified();
  // The second dialog is accepted, not cancelled, to show that accepting is harmless when the
  // dictionary is deployed.
  form.State().Deployed = true;
  WhenModal([](QWidget* dialog) {
    auto* name = dialog->findChild<QLineEdit*>("NameEdit");
    EXPECT_TRUE(name->isReadOnly());
    static_cast<QDialog*>(dialog)->accept();
  });
  form.VisibleDescriptionClick();
  EXPECT_FALSE(form.State().Modified);
  EXPECT_EQ(form.VisiblePage()->itemText(2).toStdString(), "Main window");
}

TVxLanguage LanguageOf(const char* name, int primary, int codePage) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  l.CodePage = codePage;
  return l;
}

// English native; German; Korean in Johab, which this system cannot convert; French,
// which the project does not let the user edit. Rows on two source pages and the
// resource strings.
void OpenSmallProject(TMainForm& form, const fs::path& dir) {
  TColumnLanguages languages;
  languages.Add(LanguageOf("English", 9, 1252));
  languages.Add(LanguageOf("German", 7, 1252));
  languages.Add(LanguageOf("Korean", 0x12, 1361));
  languages.Add(LanguageOf("French & Co", 12, 1252), false);
  auto table = std::make_unique<TTranslationTable>();
  auto add = [&](std::string_view native, TLocation location) {
    // One cell per language column, here the native text and three empty ones.
    auto row = testing::AnsiRowOf({native, "", "", ""});
    // The location is added while row still owns the object; the next line moves it into the
    // table.
    row->RowInfo()->AddLocation(std::move(location));
    table->AddAnsiRow(std::move(row));
  };
  add("Open", {lkForm, (dir / "main.dfm").string(), "TMainForm", "OpenButton", "Caption"});
  add("Save", {lkSource, (dir / "files.pas").string(), "", "", ""});
  add("Cancel", {lkExecutable, "", "", "", ""});
  // Set before ProjectOpened, which puts the name into the window's title.
  form.State().ProjectFileName = (dir / "Demo.pdp").string();
  form.ProjectOpened(std::move(languages), std::move(table));
}

TEST_F(MainFormTest, ProjectOpenedGivesTheViewMenuOneItemPerLanguage) {
  TMainForm& form = Open();
  OpenSmallProject(form, dir_);
  QMenu* view = form.Menu("ViewMenu");
  QMenu* nativeAnd = form.Menu("ShowNativeAndMenu");
  // The native language gets no entry, so four columns add three.
  ASSERT_EQ(view->actions().size(), 5 + 3);
  ASSERT_EQ(nativeAnd->actions().size(), 1 + 3);
  EXPECT_FALSE(nativeAnd->actions()[0]->isVisible()) << "the placeholder hides while languages are offered";
  struct Item {
    const char* caption;
    bool enabled;
  } items[] = {{"German", true}, {"Korean", true}, {"French && Co", false}};
  for (int column = 1; column <= 3; ++column) {
    const Item& item = items[column - 1];
    // The language entries follow the five fixed ones, so column 1 is at index 5. In the other
    // menu they follow the one placeholder and the index equals the column.
    QAction* a = view->actions()[4 + column];
    // The ampersand of the name is doubled; a single one would turn into a menu letter and vanish
    // from the caption.
    EXPECT_EQ(a->text().toStdString(), item.caption);
    EXPECT_EQ(a->data().toInt(), column);
    EXPECT_EQ(a->property("helpContext").toInt(), 605);
    EXPECT_EQ(a->statusTip().toStdString(), "If checked the language is visible");
    EXPECT_TRUE(a->isCheckable());
    EXPECT_TRUE(a->isChecked());
    // The language the user may not edit is disabled here but still checked, because its column is
    // visible.
    EXPECT_EQ(a->isEnabled(), item.enabled) << item.caption;
    QAction* only = nativeAnd->actions()[column];
    EXPECT_EQ(only->text().toStdString(), item.caption);
    EXPECT_EQ(only->data().toInt(), column);
    EXPECT_EQ(only->property("helpContext").toInt(), 6031);
    EXPECT_EQ(only->statusTip().toStdString(), "Shows the native language and this language");
  }
  EXPECT_TRUE(A("ViewMenu")->isVisible());
  EXPECT_EQ(form.windowTitle(), "Phrasedesk 4 - " + QString::fromStdString((dir_ / "Demo.pdp").string()));
  // All, Untranslated, the two source pages and the resource strings.
  EXPECT_EQ(form.PageCount(), 5);

  // Closing takes the language entries out again, brings the placeholder back and leaves no
  // columns and no pages, not even All and Untranslated.
  form.CloseMenuClick();
  EXPECT_EQ(view->actions().size(), 5);
  ASSERT_EQ(nativeAnd->actions().size(), 1);
  EXPECT_TRUE(nativeAnd->actions()[0]->isVisible());
  EXPECT_EQ(form.ColumnLanguages().Count(), 0);
  EXPECT_EQ(form.PageCount(), 0);
}

TEST_F(MainFormTest, ViewCommandsChangeTheVisibleLanguagesAndTheMenuFollows) {
  TMainForm& form = Open();
  OpenSmallProject(form, dir_);
  QMenu* view = form.Menu("ViewMenu");
  using V = std::vector<bool>;
  auto visible = [&] {
    V v;
    for (int i = 0; i < form.ColumnLanguages().Count(); ++i) v.push_back(form.ColumnLanguages().Visible(i));
    return v;
  };
  // Each row starts from what the row before left. The number in an action's name is its column:
  // ShowNativeAnd2 leaves native and Korean, then ViewLanguage1 switches German on beside them.
  // Show Supported drops Korean and brings French back. Show All is enabled while some column is
  // hidden, and Show Supported, in these rows, while Korean is visible.
  struct Case {
    const char* action;  // triggered in this order
    V after;
    bool showAll, showSupported;
  } cases[] = {
      {"ShowNativeAnd2", {true, false, true, false}, true, true},
      {"ViewLanguage1", {true, true, true, false}, true, true},
      {"ShowSupportedLanguagesMenu", {true, true, false, true}, true, false},
      {"ShowAllLanguagesMenu", {true, true, true, true}, false, true},
      {"ViewLanguage2", {true, true, false, true}, true, false},
      {"HideAllButNativeMenu", {true, false, false, false}, true, false},
  };
  for (const Case& c : cases) {
    QAction* a = form.findChild<QAction*>(c.action);
    ASSERT_NE(a, nullptr) << c.action;
    a->trigger();
    // The menu brings its items up to date when it is about to open; sending the signal by hand
    // does that without popping it up.
    emit view->aboutToShow();
    EXPECT_EQ(visible(), c.after) << c.action;
    EXPECT_EQ(A("ShowAllLanguagesMenu")->isEnabled(), c.showAll) << c.action;
    EXPECT_EQ(A("ShowSupportedLanguagesMenu")->isEnabled(), c.showSupported) << c.action;
    for (int column = 1; column <= 3; ++column)
      EXPECT_EQ(view->actions()[4 + column]->isChecked(), c.after[column]) << c.action << " " << column;
  }
}

TEST_F(MainFormTest, APageWithoutRowsIsRefused) {
  TMainForm& form = Open();
  form.show();
  OpenSmallProject(form, dir_);
  TPageList list;
  // A row of the small project comes from files.pas, so this page has something to show; nothing
  // comes from "gone", and there are no project strings.
  list.Entries.push_back({"files", std::make_unique<TSourcePage>((dir_ / "files").string())});
  list.Entries.push_back({"gone", std::make_unique<TSourcePage>((dir_ / "gone").string())});
  list.Entries.push_back({"Project Strings", std::make_unique<TSystemPage>(TSystemCategory::ProjectStrings)});
  form.SetPages(list);
  // Index 0 is in the list to tell two things apart: ending on All because the user chose it gives
  // no message, ending there after a refusal does.
  struct Case {
    int index;
    int selectedAfter;
    bool refused;
  } cases[] = {{2, 2, false}, {3, 0, true}, {4, 0, true}, {0, 0, false}};
  for (const Case& c : cases) {
    // Clears the message of the round before, which would otherwise pass for this one's.
    form.ShowMessage("", 0);
    form.VisiblePage()->setCurrentIndex(c.index);
    form.VisiblePageChange();
    EXPECT_EQ(form.VisiblePage()->currentIndex(), c.selectedAfter) << c.index;
    EXPECT_EQ(form.VisibleUpDown()->Position(), c.selectedAfter) << c.index;
    EXPECT_EQ(form.PanelText(3).toStdString(), c.refused ? "No items on the page" : "") << c.index;
  }
  EXPECT_EQ(form.findChild<QTimer*>("ClearMessageTimer")->interval(), 3000);
}

TEST_F(MainFormTest, AMissingIsoLocaleTableIsToldAndStartGoesOn) {
  const std::string table = (dir_ / "isotonls.txt").string();
  Open({}, [&](TMainFormOptions& o) { o.IsoTableFile = table; });
  // The message comes while the form is being built, and construction still finishes.
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Text, "Could not find the ISO locale to NLS locale convertion table " + table +
                                   " \r\nYou can not open ISO coded GFD files");
  EXPECT_EQ(ui_.Asked[0].Type, mtInformation);
  EXPECT_EQ(ui_.Asked[0].Buttons, unsigned(mbYes));
  EXPECT_EQ(TVxLocaleConverter::TableFile(), table);

  ui_.Asked.clear();
  form_.reset();
  // Any file under that name is enough for a quiet start: this one holds just "x", so its content
  // is not judged here.
  MakeFile("isotonls.txt");
  Open({}, [&](TMainFormOptions& o) { o.IsoTableFile = table; });
  EXPECT_TRUE(ui_.Asked.empty());
  EXPECT_EQ(TVxLocaleConverter::TableFile(), table);
  // The table's name is static and outlives the form, and the file goes with the test's directory,
  // so it must not stay set for later tests.
  TVxLocaleConverter::SetTableFile("");
}

// The help pages that the build copies beside the program.
const std::string kHelpPages = std::string(PD_TEST_DATA) + "/../../docs/help";

// Records the addresses that would go to the browser. The opener and the help directory are shared
// by the whole program and the opener captures this fixture, so both are put back before the base
// fixture takes the form down.
class HelpTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    SetHelpOpener([this](const QUrl& url) {
      opened_.push_back(url);
      // Tells the caller that the page was opened.
      return true;
    });
  }
  void TearDown() override {
    SetHelpOpener(nullptr);
    SetHelpDirectory("");
    MainFormTest::TearDown();
  }
  std::vector<QUrl> opened_;
};

TEST_F(HelpTest, EveryMenuItemsHelpContextIsAnAnchorOnItsPage) {
  TMainForm& form = Open();
  // An open project adds the entries per language, so their contexts are checked along with the
  // fixed ones.
  OpenSmallProject(form, dir_);
  int checked = 0;
  for (QAction* a : form.findChildren<QAction*>()) {
    const int context = a->property("helpContext").toInt();
    // Actions without a context, for instance separators, have no page to look up.
    if (context == 0) continue;
    const std::string page = kHelpPages + "/" + HelpPageForContext(context);
    ASSERT_TRUE(platform::FileExists(page)) << page;
    // The closing quote belongs to the search: without it ctx-60 would also be found in ctx-602.
    const std::string anchor = "id=\"ctx-" + std::to_string(context) + "\"";
    EXPECT_NE(platform::ReadFileBytes(page).find(anchor), std::string::npos)
        << a->objectName().toStdString() << " " << anchor << " on " << HelpPageForContext(context);
    ++checked;
  }
  // Guards against a loop that passes because it found hardly any contexts to check.
  EXPECT_GT(checked, 80);
}

// The help tells what a command does: a built command's section never says it is not
// available, and a command still pending says so.
TEST_F(HelpTest, TheHelpOfACommandSaysWhatTheProgramDoes) {
  TMainForm& form = Open();
  OpenSmallProject(form, dir_);
  const std::string notAvailable = "Not available in this version yet";
  int built = 0;
  for (QAction* a : form.findChildren<QAction*>()) {
    const int context = a->property("helpContext").toInt();
    // Submenus have no command of their own, and 1031, 605 and 6031 belong to the entries made for
    // recent files and languages, which share one context among many items.
    if (context == 0 || a->menu() || context == 1031 || context == 605 || context == 6031) continue;
    const std::string text = platform::ReadFileBytes(kHelpPages + "/" + HelpPageForContext(context));
    const auto start = text.find("id=\"ctx-" + std::to_string(context) + "\"");
    ASSERT_NE(start, std::string::npos) << context;
    // A command's section reaches from its anchor to the next heading, or to the end of the page
    // for the last one, so a neighbour's text does not count.
    const auto end = text.find("<h", start);
    const std::string section = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool pending = a->property("pending").toBool();
    // Checks both directions at once: a pending command must carry the sentence, and a built one
    // must not. Whoever builds a command therefore has to change its help in the same step.
    EXPECT_EQ(section.find(notAvailable) != std::string::npos, pending)
        << a->objectName().toStdString() << (pending ? " is pending but its help describes it"
                                                     : " is built but its help says it is not available");
    if (!pending) ++built;
  }
  EXPECT_GT(built, 30);
  // Hints that once told another command's story.
  const std::pair<const char*, const char*> hints[] = {
      {"PasteNativeMenu", "Copies the native string into the current cell"},
      {"SortMenu", "Sorts the rows by their native strings"},
      {"CheckMenu", "Checks the translations: long texts, ambiguous hotkeys and format strings"},
  };
  for (const auto& [name, hint] : hints) EXPECT_EQ(A(name)->statusTip().toStdString(), hint) << name;
}

TEST_F(HelpTest, ContextsOpenTheirPageAtTheirAnchor) {
  SetHelpDirectory("/opt/phrasedesk/help");
  // Context 0 opens the start page without an anchor. Contexts of different length can share a
  // page, as 101 and 1101 do, and 950 falls back to the start page but keeps its anchor.
  struct Case {
    int context;
    const char* url;
  } cases[] = {
      {0, "file:///opt/phrasedesk/help/index.html"},
      {1, "file:///opt/phrasedesk/help/index.html#ctx-1"},
      {101, "file:///opt/phrasedesk/help/file.html#ctx-101"},
      {1101, "file:///opt/phrasedesk/help/file.html#ctx-1101"},
      {3140, "file:///opt/phrasedesk/help/project.html#ctx-3140"},
      {6031, "file:///opt/phrasedesk/help/view.html#ctx-6031"},
      {710, "file:///opt/phrasedesk/help/tools.html#ctx-710"},
      {802, "file:///opt/phrasedesk/help/help.html#ctx-802"},
      {950, "file:///opt/phrasedesk/help/index.html#ctx-950"},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpUrl(c.context).toString().toStdString(), c.url) << c.context;
}

TEST_F(HelpTest, TheHelpCommandsOpenTheBrowserOrSayThereIsNoHelp) {
  TMainForm& form = Open();
  form.show();
  OpenSmallProject(form, dir_);
  A("ContentsMenu")->trigger();
  // No help directory is set yet, so the command answers with a message and must not hand any
  // address to the browser.
  EXPECT_TRUE(opened_.empty());
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Text, "No help is available");

  SetHelpDirectory(kHelpPages);
  A("ContentsMenu")->trigger();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].fileName().toStdString(), "index.html");

  // F1 on a highlighted menu item opens that item's help.
  QMenu* view = form.Menu("ViewMenu");
  QMenu* nativeAnd = form.Menu("ShowNativeAndMenu");
  struct Case {
    QMenu* menu;
    QAction* item;
    const char* page;
    const char* anchor;
  } cases[] = {
      {view, A("ShowSupportedLanguagesMenu"), "view.html", "ctx-602"},
      {view, view->actions()[5], "view.html", "ctx-605"},
      {nativeAnd, nativeAnd->actions()[1], "view.html", "ctx-6031"},
      {form.Menu("FileMenu"), A("CloseMenu"), "file.html", "ctx-107"},
  };
  for (const Case& c : cases) {
    opened_.clear();
    c.menu->popup(QPoint(0, 0));
    // Highlights the item without triggering it, which is the state in which F1 has to find its
    // context.
    c.menu->setActiveAction(c.item);
    QTest::keyClick(c.menu, Qt::Key_F1);
    ASSERT_EQ(opened_.size(), 1u) << c.anchor;
    EXPECT_EQ(opened_[0].fileName().toStdString(), c.page);
    EXPECT_EQ(opened_[0].fragment().toStdString(), c.anchor);
    // F1 also closes the menu; left open it would keep the keyboard and mouse to itself.
    EXPECT_FALSE(c.menu->isVisible()) << c.anchor;
  }

  // A dialog's Help button opens the dialog's help.
  opened_.clear();
  WhenModal([](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QWidget*>("HelpButton")->setFocus();
    QTest::mouseClick(static_cast<QAbstractButton*>(dialog->findChild<QWidget*>("HelpButton")), Qt::LeftButton);
    // Help leaves the dialog open, so it has to be closed here for OptionsMenuClick to return.
    static_cast<QDialog*>(dialog)->reject();
  });
  form.OptionsMenuClick();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].fragment().toStdString(), "ctx-710");
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// Works on copies of the example project, because these tests save and the originals must stay as
// they are for the others.
class MainFormFileTest : public MainFormTest {
 protected:
  // The example's dictionary in the test's directory.
  std::string CopyExample(const std::string& name) {
    const std::string target = (dir_ / name).string();
    fs::copy_file(fs::path(PD_EXAMPLES) / "invoice" / name, target, fs::copy_options::overwrite_existing);
    return target;
  }
};

TEST_F(MainFormFileTest, OpenSaveAndSaveAsADictionaryFile) {
  const std::string gfd = CopyExample("InvoiceDesk.gfd");
  TMainForm& form = Open();
  dialogAnswers_ = {gfd};
  form.OpenMenuClick();
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].Title, "Open Phrasedesk File");
  EXPECT_EQ(dialogs_[0].FilterIndex, 2);
  EXPECT_NE(dialogs_[0].Filter.find("Glottaform Dictionary (*.gfd)|*.gfd"), std::string::npos);
  // If the open failed, the first message box says why, so its text goes into the test's output.
  ASSERT_TRUE(form.State().Opened) << (ui_.Asked.empty() ? "" : ui_.Asked[0].Text);
  EXPECT_EQ(form.State().Mode, pmDictionaryFile);
  EXPECT_EQ(form.ColumnLanguages().Count(), 4);
  EXPECT_EQ(form.Table()->RowCount(), 45);
  EXPECT_EQ(settings_->RecentFiles.front(), gfd);

  // Save writes the file it came from; Save As turns it into a project beside it.
  form.SetModified();
  form.SaveMenuClick();
  EXPECT_FALSE(form.State().Modified);
  EXPECT_EQ(form.PanelText(3).toStdString(), "Dictionary saved");
  dialogAnswers_ = {(dir_ / "Invoices").string()};
  form.SaveAsMenuClick();
  EXPECT_EQ(dialogs_.back().Title, "Save Project As");
  // The proposal is the dictionary's own name with the project extension, in the dictionary's
  // directory.
  EXPECT_EQ(dialogs_.back().InitialName, (dir_ / "InvoiceDesk.pdp").string());
  EXPECT_EQ(form.State().Mode, pmProject);
  // The answer had no extension; .pdp is added, and the map file gets the same base name.
  EXPECT_EQ(form.State().ProjectFileName, (dir_ / "Invoices.pdp").string());
  EXPECT_TRUE(platform::FileExists((dir_ / "Invoices.pdp").string()));
  EXPECT_TRUE(platform::FileExists((dir_ / "Invoices.pdm").string()));
  EXPECT_EQ(settings_->RecentFiles.front(), (dir_ / "Invoices.pdp").string());

  // The project opens again with the same rows.
  form.CloseMenuClick();
  EXPECT_FALSE(form.State().Opened);
  form.ReopenClick((dir_ / "Invoices.pdp").string());
  ASSERT_TRUE(form.State().Opened);
  EXPECT_EQ(form.Table()->RowCount(), 45);
  // Save As wrote no second dictionary: the new project refers to the file that was opened at
  // first.
  EXPECT_EQ(form.State().DictionaryName, gfd);
}

TEST_F(MainFormFileTest, AFailedOpenEndsClosedAndLeavesTheRecentList) {
  const std::string bad = (dir_ / "broken.gfd").string();
  platform::WriteFileAtomic(bad, "not a dictionary");
  TMainForm& form = Open();
  // The second name does not exist either, but it was not tried. It has to stay, which shows that
  // the failed name alone is taken out.
  settings_->RecentFiles = {bad, "/elsewhere/other.pdp"};
  // The list was replaced behind the menu's back, so the menu has to be built again before its
  // first item stands for the broken file.
  form.RebuildReopenMenu();
  form.Menu("ReopenMenu")->actions()[0]->trigger();
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Type, mtError);
  EXPECT_NE(ui_.Asked[0].Text.find("broken.gfd"), std::string::npos) << ui_.Asked[0].Text;
  EXPECT_FALSE(form.State().Opened);
  EXPECT_EQ(settings_->RecentFiles, std::vector<std::string>{"/elsewhere/other.pdp"});
  // A file that cannot be read must be left byte for byte as it was.
  EXPECT_EQ(platform::ReadFileBytes(bad), "not a dictionary");

  // A package that is not there names itself.
  ui_.Asked.clear();
  form.ReopenClick((dir_ / "x.gfp").string());
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_NE(ui_.Asked[0].Text.find("x.gfp"), std::string::npos) << ui_.Asked[0].Text;
}

TEST_F(MainFormFileTest, CsvGlossaryOpensReadOnlyAndIsNeverWritten) {
  const std::string csv = (dir_ / "german.csv").string();
  // Has a header line, an empty line and a quoted cell with doubled quotes. Neither the header nor
  // the empty line becomes a row, which leaves Hello, Yes, Save "all" and No: four rows, with
  // "Alle speichern" in row 2.
  const std::string bytes = "Source;Target\r\nHello;Hallo\r\n\r\nYes;Ja\r\n\"Save \"\"all\"\"\";Alle speichern\r\nNo;N\r\n";
  platform::WriteFileAtomic(csv, bytes);
  TMainForm& form = Open();
  dialogAnswers_ = {csv};
  form.OpenMenuClick();
  ASSERT_TRUE(form.State().Opened) << (ui_.Asked.empty() ? "" : ui_.Asked[0].Text);
  EXPECT_EQ(form.State().Mode, pmCsvGlossary);
  EXPECT_TRUE(form.State().ReadOnly());
  ASSERT_EQ(form.ColumnLanguages().Count(), 2);
  ASSERT_EQ(form.Table()->RowCount(), 4);
  EXPECT_EQ(form.Table()->AnsiCell(1, 2), "Alle speichern");
  EXPECT_EQ(settings_->RecentFiles.front(), csv);
  if (const char* dir = std::getenv("PD_GRAB_DIR")) form.grab().save(QStringLiteral("%1/CsvGlossary.png").arg(dir));

  form.SaveMenuClick();
  ASSERT_FALSE(ui_.Asked.empty());
  // Save refuses with a message, and the comparison of the bytes shows that the file was not even
  // rewritten in another form.
  EXPECT_EQ(ui_.Asked.back().Text, csv + " is opened read-only and is not saved.");
  EXPECT_EQ(platform::ReadFileBytes(csv), bytes);

  // Save As makes a project over a new GFD file beside it; the glossary stays as it was.
  dialogAnswers_ = {(dir_ / "Glossary").string()};
  form.SaveAsMenuClick();
  EXPECT_EQ(form.State().Mode, pmProject);
  EXPECT_TRUE(platform::FileExists((dir_ / "Glossary.pdp").string()));
  // The CSV file cannot serve as the project's dictionary, so here, unlike with a GFD file, Save
  // As also creates one.
  EXPECT_TRUE(platform::FileExists((dir_ / "Glossary.gfd").string()));
  EXPECT_EQ(platform::ReadFileBytes(csv), bytes);
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// A project's stored pages name the selector's pages, its visible page is shown on open,
// and what the user chose and wrote about a page is there after a save and a new open.
TEST_F(MainFormFileTest, StoredPagesAndTheVisiblePageSurviveOpenAndSave) {
  for (const char* name : {"InvoiceDesk.pdp", "InvoiceDesk.gfd"}) CopyExample(name);
  const std::string pdp = (dir_ / "InvoiceDesk.pdp").string();
  const std::string main = (dir_ / "Main").string(), about = (dir_ / "About").string();
  // The map is written by hand so that exactly two files, Main and About, give source pages.
  platform::WriteFileAtomic((dir_ / "InvoiceDesk.pdm").string(),
                            "0\t\t2,Main.dfm,TMainForm,OpenButton,Caption\r\n0\t\t1,About.pas,,,\r\n");
  {
    platform::IniFile ini(pdp);
    // The project stores one page, Main. About is known from the map alone, so it appears in the
    // selector without a stored name.
    ini.WriteInteger("Pages", "Count", 1);
    ini.WriteString("Page1", "Type", "Source");
    ini.WriteString("Page1", "Name", "Main");
    ini.WriteString("Page1", "DisplayName", "Main window");
    ini.WriteString("Page1", "Description", "Lists the invoices");
    ini.WriteString("Visible Page", "Type", "Source");
    ini.WriteString("Visible Page", "Name", "Main");
    ini.UpdateFile();
  }
  TMainForm& form = Open();
  form.ReopenClick(pdp);
  ASSERT_TRUE(form.State().Opened) << (ui_.Asked.empty() ? "" : ui_.Asked[0].Text);
  // Finds the selector's index for a source file by selecting one page after another, and leaves
  // the selector on the page it found. It returns -1 with the last page selected if there is none.
  auto entry = [&](const std::string& file) {
    for (int i = 1; i < form.PageCount(); ++i) {
      form.VisiblePage()->setCurrentIndex(i);
      const auto* page = dynamic_cast<const TSourcePage*>(form.SelectedPage());
      if (page && page->FileName() == file) return i;
    }
    return -1;
  };
  // Read before entry is used, since entry moves the selector.
  const int shown = form.VisiblePage()->currentIndex();
  ASSERT_EQ(form.PageCount(), 4);  // All, Untranslated and the two source pages
  EXPECT_EQ(form.VisiblePage()->itemText(shown).toStdString(), "Main window");
  ASSERT_NE(form.GridWidget()->Grid().Page(), nullptr);
  EXPECT_TRUE(form.GridWidget()->Grid().Page()->SamePage(TSourcePage(main)));

  // The user shows the other page and describes it.
  const int aboutIndex = entry(about);
  ASSERT_GT(aboutIndex, 0);
  // The search above already moved the selector to About; this applies that choice to the grid.
  form.VisiblePageChange();
  WhenModal([](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("NameEdit")->setText("About box");
    static_cast<QDialog*>(dialog)->accept();
  });
  form.VisibleDescriptionClick();
  form.SaveMenuClick();
  ASSERT_FALSE(form.State().Modified);

  // The second round opens what was saved after a plain reopen, so it catches a save that keeps
  // the pages once and loses them when nothing was edited.
  for (int cycle = 0; cycle < 2; ++cycle) {
    form.CloseMenuClick();
    form.ReopenClick(pdp);
    ASSERT_TRUE(form.State().Opened);
    EXPECT_EQ(form.VisiblePage()->currentText().toStdString(), "About box") << cycle;
    if (const char* grab = std::getenv("PD_GRAB_DIR"); grab && cycle == 0) {
      form.resize(800, 400);
      form.show();
      form.grab().save(QStringLiteral("%1/StoredVisiblePage.png").arg(grab));
    }
    ASSERT_NE(form.GridWidget()->Grid().Page(), nullptr);
    EXPECT_TRUE(form.GridWidget()->Grid().Page()->SamePage(TSourcePage(about)));
    // Two pages are stored now: Main with the name and description it came with, and About, added
    // by the edit.
    ASSERT_EQ(form.Project().Pages.size(), 2u);
    for (const TSourcePage& page : form.Project().Pages) {
      if (page.FileName() == main) {
        EXPECT_EQ(page.PageDisplayName(), "Main window");
        EXPECT_EQ(page.Description(), "Lists the invoices");
      } else {
        EXPECT_EQ(page.FileName(), about);
        EXPECT_EQ(page.PageDisplayName(), "About box");
      }
    }
    form.SaveMenuClick();
  }
}

TEST_F(MainFormFileTest, ExcludedRowsFindTextsAndIgnoredHotkeysTravelWithTheProject) {
  for (const char* name : {"InvoiceDesk.pdp", "InvoiceDesk.pdm", "InvoiceDesk.gfd"}) CopyExample(name);
  const std::string pdp = (dir_ / "InvoiceDesk.pdp").string();
  TMainForm& form = Open();
  form.ReopenClick(pdp);
  ASSERT_TRUE(form.State().Opened);
  const int rows = form.Table()->RowCount();
  form.GridWidget()->Grid().SetCurrentCell(1, 0);
  // Taken before the command, because afterwards row 0 holds another string.
  const std::string excluded = platform::CodePage::WideToUtf8(form.GridWidget()->Grid().GetCellWide(0, 0));
  form.ExcludeRowMenuClick();
  EXPECT_EQ(form.Table()->RowCount(), rows - 1);
  EXPECT_TRUE(form.State().Modified);
  // Neither of these is part of a row, so the save has to carry them in the project itself.
  form.EditState().FindHistory = {"invoice"};
  form.EditState().AddIgnoredAmbiguous("&Open");
  form.SaveMenuClick();
  ASSERT_FALSE(form.State().Modified);

  form.CloseMenuClick();
  form.ReopenClick(pdp);
  ASSERT_TRUE(form.State().Opened);
  // The dictionary read on reopening must not bring the row back; the project's list of excluded
  // strings keeps it out.
  EXPECT_EQ(form.Table()->RowCount(), rows - 1);
  EXPECT_EQ(form.Project().ExcludeStrings, std::vector<std::string>{excluded});
  EXPECT_EQ(form.EditState().FindHistory, std::vector<std::string>{"invoice"});
  EXPECT_TRUE(form.EditState().IsIgnoredAmbiguous("&Open"));
}

// The command line gives every language a single-byte test, fills and saves; a second
// run removes the test strings again and the rows are those of before.
TEST_F(MainFormFileTest, CommandLineFillsTestsAndRemovesThemAgain) {
  for (const char* name : {"InvoiceDesk.pdp", "InvoiceDesk.pdm", "InvoiceDesk.gfd"}) CopyExample(name);
  const std::string pdp = (dir_ / "InvoiceDesk.pdp").string();
  // Collects the texts row by row, so with four languages the cell of column c in row r is at r *
  // 4 + c. The check after filling relies on that.
  auto cells = [](TMainForm& form) {
    std::vector<std::string> all;
    const TVxDictionaryGrid& grid = form.GridWidget()->Grid();
    for (int r = 0; r < grid.RowCount(); ++r)
      for (int c = 0; c < grid.LanguageCount(); ++c)
        all.push_back(platform::CodePage::WideToUtf8(grid.GetCellWide(c, r)));
    return all;
  };
  Open({pdp});
  form_->ProcessCommandLine();
  ASSERT_TRUE(form_->State().Opened);
  const std::vector<std::string> original = cells(*form_);
  const TVxDictionaryGrid& before = form_->GridWidget()->Grid();
  long long empty = 0;
  for (int r = 0; r < before.RowCount(); ++r)
    if (before.GetCellWide(3, r).empty() && !(before.Table().RowInfo(r).Flags() & rfDoNotTranslate)) ++empty;
  ASSERT_GT(empty, 0);
  const int rows = before.RowCount();
  // The index into original below has the 4 built in.
  ASSERT_EQ(before.LanguageCount(), 4);

  reported_.clear();
  Open({pdp, "-t3:10110_X200;100;70;50;30;20;1252", "-e"});
  form_->ProcessCommandLine();
  EXPECT_TRUE(form_->Terminated());
  const std::string spanish = form_->GridWidget()->Grid().Languages(3).Name;
  EXPECT_NE(std::find(reported_.begin(), reported_.end(),
                      spanish + ": " + std::to_string(empty) + " test strings filled"),
            reported_.end());
  // A language is reported even when it had no cell to fill.
  EXPECT_NE(std::find(reported_.begin(), reported_.end(), "German: 0 test strings filled"), reported_.end());
  // -e saves before it ends, so no change is left over.
  EXPECT_FALSE(form_->State().Modified);  // saved

  Open({pdp});
  form_->ProcessCommandLine();
  const std::vector<std::string> filled = cells(*form_);
  EXPECT_NE(filled, original);
  const TVxDictionaryGrid& grid = form_->GridWidget()->Grid();
  EXPECT_EQ(grid.Languages(3).FilledTest.Type(), vxttSinglebyte);
  // The comparison needs the same rows in the same places as in the first run, hence the check of
  // the row count. A cell that was empty then must now hold the native text as the stored test
  // transforms it.
  for (int r = 0; r < grid.RowCount(); ++r)
    if (rows == grid.RowCount() && original[static_cast<std::size_t>(r * 4 + 3)].empty() &&
        !(grid.Table().RowInfo(r).Flags() & rfDoNotTranslate)) {
      EXPECT_EQ(grid.GetCellWide(3, r), grid.Languages(3).FilledTest->Transform(grid.GetCellWide(0, r)));
    }

  reported_.clear();
  Open({pdp, "-r", "-e"});
  form_->ProcessCommandLine();
  EXPECT_NE(std::find(reported_.begin(), reported_.end(),
                      spanish + ": " + std::to_string(empty) + " test strings removed"),
            reported_.end());
  Open({pdp});
  form_->ProcessCommandLine();
  EXPECT_EQ(cells(*form_), original);
  // FilledTest tells which test is in the cells and is gone after the removal; FillTest is the
  // test chosen for the column and stays, so it can be filled again.
  EXPECT_EQ(form_->GridWidget()->Grid().Languages(3).FilledTest.Type(), vxttNone);
  EXPECT_EQ(form_->GridWidget()->Grid().Languages(3).FillTest.Type(), vxttSinglebyte);
}

// Language > Test > Properties asks first for a column without a test, then fills the
// column when told to; Project > Tests > Properties edits the project's list.
TEST_F(MainFormFileTest, TestPropertiesOfAColumnAndOfTheProject) {
  for (const char* name : {"InvoiceDesk.pdp", "InvoiceDesk.pdm", "InvoiceDesk.gfd"}) CopyExample(name);
  TMainForm& form = Open();
  form.ReopenClick((dir_ / "InvoiceDesk.pdp").string());
  ASSERT_TRUE(form.State().Opened);
  TVxDictionaryGrid& grid = form.GridWidget()->Grid();
  form.ClearModified();

  // Answers the question whether a test should be added at all; after No the properties do not
  // open and nothing is modified.
  ui_.Answers = {mrNo};
  grid.SetCurrentCell(3, 0);
  // The commands depend on the current column, which was just changed directly on the grid.
  form.UpdateCommands();
  EXPECT_FALSE(A("TestFillMenu")->isEnabled());
  A("TestPropertiesMenu")->trigger();
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_NE(ui_.Asked[0].Text.find("It is not recommended to add test languages"), std::string::npos);
  EXPECT_FALSE(form.State().Modified);

  ui_.Asked.clear();
  // Used in this order: yes to adding a test to the column, then, after the dialog, yes to
  // applying it.
  ui_.Answers = {mrYes, mrYes};
  // Fires once and does not wait like WhenModal. If another widget or none is active at that
  // moment, the cast gives null and the check reports it.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TTestLanguageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SelectPage(tpCover);
    dialog->CoverEdit()->setText("#");
    dialog->accept();
  });
  A("TestPropertiesMenu")->trigger();
  ASSERT_EQ(ui_.Asked.size(), 2u);
  EXPECT_EQ(ui_.Asked[1].Text, "Do you want to apply the test to the language column?");
  EXPECT_EQ(grid.Languages(3).FillTest.Type(), vxttCover);
  EXPECT_EQ(grid.Languages(3).FilledTest.Type(), vxttCover);
  EXPECT_TRUE(A("TestRemoveMenu")->isEnabled());
  EXPECT_TRUE(A("TestsRemoveMenu")->isEnabled());
  EXPECT_TRUE(form.State().Modified);
  // Counts cells that hold exactly the native text as the "#" test transforms it. One is enough,
  // since not each cell of the column has to be filled.
  long long covered = 0;
  for (int r = 0; r < grid.RowCount(); ++r) {
    const WideString cell = grid.GetCellWide(3, r);
    if (!cell.empty() && cell == TVxCoverTest(u'#').Transform(grid.GetCellWide(0, r))) ++covered;
  }
  EXPECT_GT(covered, 0);
  EXPECT_EQ(form.PanelText(3), "Test strings filled.");

  ui_.Asked.clear();
  ui_.Answers = {mrYes};
  QTimer::singleShot(0, [] {
    auto* list = qobject_cast<TTestLanguagesDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(list, nullptr);
    list->AddDefaultClick();
    list->accept();
  });
  A("TestsPropertiesMenu")->trigger();
  ASSERT_GE(form.Project().Tests.size(), 3u);
  EXPECT_EQ(form.Project().Tests[0], (TTestRecord{vxttCover, "."}));
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// The loop that lost translations: a row found only in one form is translated, the form
// breaks, the project is updated, the unused rows are removed and the project saved. The
// row keeps its place and its translation, the map file names the form relative to the
// project, and the reopened project still knows that its last update was incomplete.
TEST_F(MainFormFileTest, ARowOfABrokenFileKeepsItsTranslationThroughRemoveUnusedAndSave) {
  // Takes the whole example and not just the three project files, because the update scans the
  // sources and forms.
  for (const auto& e : fs::directory_iterator(fs::path(PD_EXAMPLES) / "invoice"))
    CopyExample(e.path().filename().string());
  const std::string pdp = (dir_ / "InvoiceDesk.pdp").string();
  TMainForm& form = Open();
  form.ReopenClick(pdp);
  ASSERT_TRUE(form.State().Opened);
  form.Scanning().Update(true);
  // The starting point must be a complete update, or the incomplete one further down would prove
  // nothing.
  ASSERT_TRUE(form.Scanning().LastComplete());
  TTranslationTable* table = form.MutableTable();
  int row = -1;
  for (int r = 0; r < table->RowCount() && row < 0; ++r) {
    const auto& l = table->RowInfo(r).LocationList();
    // The list must not be empty, because all_of is true for an empty one. A row with even one
    // location elsewhere would survive without the form and is of no use here.
    if (!l.empty() && std::all_of(l.begin(), l.end(), [](const TLocation& x) {
          return x.Kind == lkForm && ExtractFileName(x.FileName) == "stddlg.dfm";
        }))
      row = r;
  }
  ASSERT_GE(row, 0);
  const WideString native = table->WideCell(0, row);
  table->SetWideCell(1, row, u"\u00DCbersetzt");
  form.SetModified();
  form.SaveMenuClick();
  ASSERT_FALSE(form.State().Modified);
  // The file name follows the kind directly, with no directory in front of it.
  EXPECT_NE(platform::ReadFileBytes((dir_ / "InvoiceDesk.pdm").string()).find("\t2,stddlg.dfm,"), std::string::npos);

  // A binary form cut inside its component tree.
  const std::string stream = std::string("TPF0") + '\x0F' + "TStandardDialog" + '\x0E' + "StandardDialog" + '\x07' +
                             "Caption" + '\x06' + '\x06' + "Dia";
  platform::WriteFileAtomic((dir_ / "StdDlg.dfm").string(),
                            std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 11) + std::string("\x40\x00\x00\x00", 4) + stream);
  // Looks the row up by its native text each time, since its number can change whenever the
  // project is opened or updated. Returns -1 if it is gone.
  const auto rowOf = [&]() -> int {
    const TTranslationTable* t = form.Table();
    for (int r = 0; r < t->RowCount(); ++r)
      if (t->WideCell(0, r) == native) return r;
    return -1;
  };
  form.CloseMenuClick();
  form.ReopenClick(pdp);
  form.Scanning().Update(true);
  EXPECT_FALSE(form.Scanning().LastComplete());
  ASSERT_GE(rowOf(), 0);
  // The form could not be read to its end, so not finding the string there does not count as proof
  // that it is unused.
  EXPECT_FALSE(form.Table()->RowInfo(rowOf()).HasFlag(rfUnused));
  form.SaveMenuClick();

  form.CloseMenuClick();
  form.ReopenClick(pdp);
  ASSERT_TRUE(form.State().Opened);
  // Removing unused strings asks for this after a restart too, so the state has to come back with
  // the project and not just live in memory.
  EXPECT_FALSE(form.Scanning().LastComplete());
  ui_.Asked.clear();
  // Agrees to the removal in spite of the warning: the row has to survive even then, because it is
  // not marked unused.
  ui_.Answers = {mrYes};
  form.Scanning().RemoveUnusedStrings();
  ASSERT_EQ(ui_.Asked.size(), 1u);
  // rfind with position 0 finds the text at the very start or not at all; the rest of the message
  // holds a path that differs from run to run.
  EXPECT_EQ(ui_.Asked[0].Text.rfind("The last update could not scan all files (see the update log ", 0), 0u)
      << ui_.Asked[0].Text;
  EXPECT_NE(ui_.Asked[0].Text.find("InvoiceDesk.log"), std::string::npos);
  form.SaveMenuClick();

  form.CloseMenuClick();
  form.ReopenClick(pdp);
  ASSERT_GE(rowOf(), 0);
  EXPECT_EQ(form.Table()->WideCell(1, rowOf()), u"\u00DCbersetzt");
}

TEST_F(MainFormFileTest, AfterUpdateTheCurrentCellStaysOnItsStringAndTheWindowRemembersItsPlace) {
  for (const auto& entry : fs::directory_iterator(fs::path(PD_EXAMPLES) / "invoice"))
    fs::copy_file(entry.path(), dir_ / entry.path().filename(), fs::copy_options::overwrite_existing);
  TMainForm& form = Open();
  form.show();
  form.ReopenClick((dir_ / "InvoiceDesk.pdp").string());
  ASSERT_TRUE(form.State().Opened) << (ui_.Asked.empty() ? "" : ui_.Asked[0].Text);
  TVxDictionaryGrid& grid = form.GridWidget()->Grid();
  // The last row is chosen because rows that come in ahead of it push it to another number.
  const int row = grid.RowCount() - 1;
  grid.SetCurrentCell(1, row);
  const WideString native = grid.GetCellWide(0, row);
  form.UpdateDictionaryMenuClick();
  ASSERT_GT(grid.RowCount(), 45) << "the update brought new rows in";
  // The cursor follows the string, not the row number. The two checks after it show that the
  // column stayed and that the number really changed.
  EXPECT_EQ(grid.GetCellWide(0, grid.Row()), native);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_NE(grid.Row(), row);
  // The untranslated page stays chosen through an update, with the rows it has now.
  form.VisiblePage()->setCurrentIndex(1);
  // Setting the index is followed by the handler itself, so that the grid shows the page before
  // its rows are counted.
  form.VisiblePageChange();
  ASSERT_NE(grid.Page(), nullptr);
  const int untranslated = grid.VisibleRowCount();
  form.UpdateDictionaryMenuClick();
  EXPECT_EQ(form.VisiblePage()->currentIndex(), 1);
  ASSERT_NE(grid.Page(), nullptr);
  EXPECT_EQ(grid.VisibleRowCount(), untranslated);

  // The window's size and place go into the settings and come back.
  form.resize(700, 500);
  form.move(40, 30);
  // The updates modified the project; without this, closing would ask whether to save.
  form.ClearModified();
  form.close();
  // Separate settings over the same file, so the values come from the disk and not from the form's
  // own object.
  TSettings again(iniName_, dir_.string());
  again.Load();
  EXPECT_EQ(again.Window.Width, 700);
  EXPECT_EQ(again.Window.Height, 500);
  TMainFormOptions options;
  options.RegisterFileTypes = false;
  TMainForm second(again, {}, options);
  // The size is already right after construction, before the window is shown.
  EXPECT_EQ(second.size(), QSize(700, 500));
}

// The header popup's Test items act on the popup's column, only in the project mode.
TEST_F(MainFormFileTest, HeaderPopupTestItems) {
  for (const char* name : {"InvoiceDesk.pdp", "InvoiceDesk.pdm", "InvoiceDesk.gfd"}) CopyExample(name);
  TMainForm& form = Open();
  form.ReopenClick((dir_ / "InvoiceDesk.pdp").string());
  ASSERT_TRUE(form.State().Opened);
  TVxDictionaryGrid& grid = form.GridWidget()->Grid();
  // Gets the popup anew on each call, so the items reflect what the last step did to the column.
  // Returns null, after reporting it, when the Test submenu is not there.
  auto popupItem = [&](int column, const char* name) {
    QMenu* popup = form.Languages().Popup(column);
    auto* test = popup->findChild<QAction*>("TestPopup");
    EXPECT_TRUE(test && test->isEnabled() && test->menu());
    return test && test->menu() ? test->menu()->findChild<QAction*>(name) : nullptr;
  };
  ASSERT_NE(popupItem(3, "TestPropertiesPopup"), nullptr);
  EXPECT_TRUE(popupItem(3, "TestPropertiesPopup")->isEnabled());
  // Properties can be opened for any column here, but there is nothing to fill with until the
  // column has a test.
  EXPECT_FALSE(popupItem(3, "TestFillPopup")->isEnabled());
  // Sets the test directly, as the properties dialog would after being accepted.
  grid.Languages(3).FillTest = TVxCoverTest(u'#');
  QAction* fill = popupItem(3, "TestFillPopup");
  ASSERT_TRUE(fill->isEnabled());
  fill->trigger();
  EXPECT_EQ(grid.Languages(3).FilledTest.Type(), vxttCover);
  EXPECT_EQ(grid.Languages(1).FilledTest.Type(), vxttNone);  // only the popup's column
  EXPECT_TRUE(popupItem(3, "TestRemovePopup")->isEnabled());
  popupItem(3, "TestRemovePopup")->trigger();
  EXPECT_EQ(grid.Languages(3).FilledTest.Type(), vxttNone);
  // The column still has its test, so the mode alone is what disables Fill now.
  form.State().Mode = pmDictionaryFile;
  EXPECT_FALSE(popupItem(3, "TestFillPopup")->isEnabled());
}

}  // namespace
}  // namespace pd
