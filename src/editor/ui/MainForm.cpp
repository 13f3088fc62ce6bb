/*
 * Runs the dictionary editor's main window: it builds the menus, tool panel, status bar and grid,
 * and ties them to the project state in state_ and project_. The menus come first, since the tool
 * panel and the scanning commands look up their actions by object name. Opening goes from
 * ReopenClick through OpenFile to the two ProjectOpened overloads, which fill columns, grid and
 * pages; saving goes from SaveMenuClick to SaveDispatch, which collects the content back from
 * them. Commands that could lose edits call QuerySave and stop when state_.Modified is still set
 * afterwards. UpdateCommands applies the menu rules to the current state.
 */
#include "server/ServerLogon.h"
#include "server/ui/ServerCommands.h"
#include "editor/ui/MainForm.h"
#include "glossary/Glossaries.h"
#include "model/ui/QtTranslator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/CommandLine.h"
#include "editor/DictionaryStorage.h"
#include "editor/CsvGlossary.h"
#include "editor/GfdProjectStorage.h"
#include "editor/ProjectIo.h"
#include "editor/FilePaths.h"
#include "editor/HelpFiles.h"
#include "editor/MenuRules.h"
#include "editor/Page.h"
#include "editor/PageList.h"
#include "editor/Settings.h"
#include "editor/SourcePage.h"
#include "editor/SystemPage.h"
#include "editor/TranslationProgress.h"
#include "editor/TranslationTable.h"
#include "editor/ui/AboutBox.h"
#include "editor/ui/BaseDialog.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/InplaceEdit.h"
#include "editor/ui/OptionsDialog.h"
#include "editor/ui/PageDialog.h"
#include "editor/ui/PageInfoForm.h"
#include "editor/ui/ProjectOptionsDialog.h"
#include "editor/ui/UiLanguageDialog.h"
#include "editor/ui/UpDown.h"
#include "exchange/ExchangePackage.h"
#include "exchange/OpenPackage.h"
#include "exchange/ui/ExchangeWizard.h"
#include "locales/ui/LanguageCommands.h"
#include "locales/ui/LocaleCommands.h"
#include "scanning/ui/UpdateCommands.h"
#include "scanning/ui/UpdateLogForm.h"
#include "model/Dictionary.h"
#include "model/LocaleConverter.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/FileTypes.h"
#include "platform/ProgramPaths.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Help.h"

namespace pd {
namespace {

// Names of dynamic properties on actions and widgets. HelpForFocus and eventFilter read this one;
// a widget without it yields 0, which they take as "look further up".
const char* const kHelpContext = "helpContext";
// Holds the untranslated hint, so that ApplyHints and Retranslate can translate from the source
// text again instead of from the text of the previous language.
const char* const kHint = "hint";
const char* const kCaption = "caption";
// Set by AddItem on commands added with built as false. SetEnabledByRule reads it and so keeps
// such a command disabled.
const char* const kPending = "pending";
// Holds a QStyle::StandardPixmap number until SetToolVisible turns it into an icon.
const char* const kIcon = "standardIcon";
// Marks the language items of the View menu, so that ViewMenuClick knows which actions carry a
// column index in their data.
const char* const kLanguageItem = "languageItem";
// The four commands and the separator that CreateMenus puts into the View menu.
// RemoveLanguageItems deletes from this index on, so a change to the fixed items must change this
// number as well, or a fixed item is deleted or a language item is left behind.
constexpr int kFixedViewItems = 5;
// In milliseconds, as QTimer::start takes it.
constexpr int kHintDuration = 3000;
// In pixels: the fixed width of the first three status panels and the minimum width of the message
// panel.
constexpr int kPanelWidth = 70;

// Qt reads a single "&" in a caption as the mark of a mnemonic. A file named "R&D.pdp" becomes
// "R&&D.pdp" here and shows as "R&D.pdp" in the menu.
QString EscapeAmpersands(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A property that was not set gives an invalid QVariant, which converts to false, so only the
// actions marked by AddItem count as pending.
bool IsPending(const QAction* action) { return action->property(kPending).toBool(); }

// A command that is not built yet stays disabled whatever the rules say.
void SetEnabledByRule(QAction* action, bool enabled) {
  // Action returns null for a name it does not find, and such a call passes here without effect.
  if (action) action->setEnabled(enabled && !IsPending(action));
}

void SetVisible(QAction* action, bool visible) {
  if (action) action->setVisible(visible);
}

// The wait cursor while a file is read or written.
struct TWaitCursor {
  // Qt keeps override cursors on a stack, so nested waits work: a wait inside another pops just
  // its own entry. As the destructor does the popping, the cursor also comes back when an
  // exception leaves the scope.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time for one setOverrideCursor, so copying is ruled
  // out.
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

// The order of the steps matters. The grid exists before HookGrid, the actions before the code
// that finds them by name, and the panels, tool buttons and page selector before ResetProject,
// which uses them without a null test. The arguments are only stored here; ProcessCommandLine
// reads them after the window has been shown.
TMainForm::TMainForm(TSettings& settings, std::vector<std::string> arguments, TMainFormOptions options,
                     QWidget* parent)
    : QMainWindow(parent), settings_(settings), arguments_(std::move(arguments)), options_(std::move(options)) {
  setObjectName("MainForm");
  SetApplicationMainWindow(this);
  PlaceWindow();

  auto* central = new QWidget(this);
  auto* centralLayout = new QVBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  grid_ = new TDictionaryGridWidget(central);
  grid_->setObjectName("Grid");
  // HelpForFocus climbs from the focused widget to its parents, so focus in the grid or in a child
  // of it finds this context.
  grid_->setProperty(kHelpContext, 1);
  grid_->setFocusPolicy(Qt::StrongFocus);
  centralLayout->addWidget(grid_);
  HookGrid();
  setCentralWidget(central);

  clearMessageTimer_ = new QTimer(this);
  clearMessageTimer_->setObjectName("ClearMessageTimer");
  // QTimer repeats unless told otherwise, so the handler stops the timer after clearing the
  // message. The panels are created later than this connection, but are read only when the timer
  // fires.
  connect(clearMessageTimer_, &QTimer::timeout, this, [this] {
    panels_[3]->clear();
    clearMessageTimer_->stop();
  });

  CreateMenus();
  CreateScanning();
  CreateEditCommands();
  CreateTestCommands();
  CreateExchangeCommands();
  CreateLanguageCommands();
  CreateGlossaryCommands();
  CreateToolPanel();
  CreateStatusBar();
  // The text is remembered as well as shown: at the end RunWithProgress compares the message panel
  // with progressText_ and clears it only when they are equal, so a result message written by the
  // operation survives.
  progress_ = std::make_unique<TProgress>([this](const std::string& text) {
    progressText_ = QString::fromStdString(text);
    ShowTranslated(progressText_, 0);
  });
  // An operation runs on the window's own thread and blocks the event loop; this hook is where
  // events get a turn in the meantime.
  progress_->OnPoll = [this] { PollProgress(); };
  progress_->OnStepDone = [this](const std::string& text) {
    if (options_.ReportProgress) options_.ReportProgress(text);
  };
  pageInfo_ = new TPageInfoForm(this);

  ApplyHints();
  if (options_.RegisterFileTypes) RegisterFileTypes();
  UpdateTitle();
  if (!options_.IsoTableFile.empty()) {
    if (!platform::FileExists(options_.IsoTableFile)) {
      const char* missing = UiText(
          "Could not find the ISO locale to NLS locale convertion table %s \r\nYou can not open ISO coded GFD files");
      MessageFormat(missing, {options_.IsoTableFile}, mtInformation, mbYes);
      Report(FormatText(missing, {options_.IsoTableFile}));
    }
    // The converter reads the table from there whether or not it exists now.
    TVxLocaleConverter::SetTableFile(options_.IsoTableFile);
  }
  RebuildReopenMenu();
  ResetProject();
  // Covers F1 outside the menus. With a menu open the key reaches the menu, where eventFilter
  // picks the context of the highlighted item.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &TMainForm::HelpForFocus);
  // An empty setting leaves the current directory as it is. A directory that cannot be entered is
  // only reported, and the start goes on.
  if (!settings_.DefaultDirectory.empty() && !platform::SetCurrentDirectory(settings_.DefaultDirectory))
    Report(FormatText("The default directory %s does not exist", {settings_.DefaultDirectory}));
  const bool uiDictionaryOpen = options_.UiDictionary && options_.UiDictionary->Active();
  SetToolVisible("LanguageButton", uiDictionaryOpen);
  // Without an active dictionary formTranslator_ is not created and no language change is listened
  // to. Retranslate tests the pointer to know who translates the captions of the actions.
  if (uiDictionaryOpen) {
    TranslateByForm();
    options_.UiDictionary->OnLanguageChange = [this](TVxDictionary&) { Retranslate(); };
  }
  // AddToolButton gives a button no icon, so this call is needed although the button is not
  // hidden: it makes SetToolVisible look the icon up. ResetProject does not hide this button, as a
  // project can be opened at that point.
  SetToolVisible("OpenButton", true);
}

// The dictionary is held by pointer and its OnLanguageChange handler captures this window, so the
// handler is removed before the window goes. The application's main window is cleared only when it
// is still this one, so a window registered later keeps its place.
TMainForm::~TMainForm() {
  if (options_.UiDictionary) options_.UiDictionary->OnLanguageChange = nullptr;
  if (ApplicationMainWindow() == this) SetApplicationMainWindow(nullptr);
}

void TMainForm::TranslateByForm() {
  formTranslator_ = new TQtTranslator(this);
  // The restrictions are set before Attach, so that they are already in force for whatever
  // attaching translates.
  RestrictTranslation(formTranslator_->Translator());
  // The window is whole now: no need to wait for its first show.
  formTranslator_->Attach();
}

void TMainForm::RestrictTranslation(TVxTranslator& t) {
  // What code sets is set again on a language change (Retranslate); user data never changes.
  t.OnRestrictComponent = [this](TVxTranslator&, TVxComponent c, TVxRestrictions& r) {
    // The page names, the cell texts and the status panels are filled by code or come from the
    // project. Translating them as ordinary captions would overwrite user data or the current
    // messages.
    if (c == TQtComponentTree::Of(visiblePage_) || c == TQtComponentTree::Of(grid_) ||
        c == TQtComponentTree::Of(statusBar()))
      r |= vxrsNoProperties | vxrsNoSpecial;
  };
  t.OnRestrictProperty = [this](TVxTranslator&, TVxComponent c, std::string_view property, bool& translate) {
    // UpdateTitle composes the title from state_, so a translation of the caption would replace
    // the text it has put together.
    if (c == TQtComponentTree::Of(this) && property == "windowTitle") translate = false;
  };
}

// Does nothing without an active dictionary. A failure to switch is shown to the user and goes no
// further, so the callers need not catch it.
void TMainForm::SwitchUiLanguage(int index) {
  TVxDictionary* d = options_.UiDictionary;
  if (!d || !d->Active()) return;
  try {
    d->SetLanguage(index);  // its change event retranslates the window
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

// A negative result or the language already selected changes nothing. Any other choice goes into
// settings_.Language before the switch.
void TMainForm::LanguageButtonClick() {
  TVxDictionary* d = options_.UiDictionary;
  if (!d || !d->Active()) return;
  const int chosen = ChooseUiLanguage(*d, d->SelectedLanguageIndex(), this);
  if (chosen < 0 || chosen == d->SelectedLanguageIndex()) return;
  settings_.Language = chosen;
  SwitchUiLanguage(chosen);
}

// Sets again the texts that code composes: tool hints, the Cancel button, the Modified panel, the
// language items, the page names and the title. The language items and the pages are rebuilt only
// with a project open, as there are none otherwise. RebuildPages called without a page keeps the
// current selection.
void TMainForm::Retranslate() {
  // Captions and hints of the menus and actions follow through the window's translator.
  if (!formTranslator_)
    for (QAction* a : findChildren<QAction*>()) {
      const QVariant caption = a->property(kCaption);
      if (caption.isValid()) a->setText(Tr(caption.toString().toStdString().c_str()));
      const QVariant hint = a->property(kHint);
      if (hint.isValid() && !hint.toString().isEmpty()) a->setStatusTip(Tr(hint.toString().toStdString().c_str()));
    }
  ApplyHints();
  cancelButton_->setText(Tr("Cancel"));
  if (state_.Modified) panels_[1]->setText(Tr("Modified"));
  if (state_.Opened) {
    AddLanguageItems();
    RebuildPages();
  }
  UpdateTitle();
}

// The object name is the key that connects menus, tool buttons and rules. A renamed action is no
// longer found, and the callers that test for null then pass over it without a message.
QAction* TMainForm::Action(const QString& name) const { return findChild<QAction*>(name); }

QMenu* TMainForm::Menu(const QString& name) const {
  QAction* a = Action(name);
  return a ? a->menu() : nullptr;
}

// Makes a top-level menu when parent is null and a submenu otherwise. The name goes to the menu's
// action and not to the menu, so both Action and Menu find it by that one name. An empty hint
// stores no property, and Retranslate then leaves the status tip alone.
QMenu* TMainForm::AddMenu(QMenu* parent, const char* name, const char* caption, const char* hint, int helpContext) {
  auto* menu = parent ? new QMenu(Tr(caption), parent) : menuBar()->addMenu(Tr(caption));
  if (parent) parent->addMenu(menu);
  QAction* a = menu->menuAction();
  a->setObjectName(name);
  a->setProperty(kCaption, caption);
  a->setParent(this);  // found by name like every item
  a->setProperty(kHelpContext, helpContext);
  // Lets eventFilter see F1 while this menu is open.
  menu->installEventFilter(this);
  if (hint && *hint) {
    a->setProperty(kHint, hint);
    a->setStatusTip(Tr(hint));
  }
  return menu;
}

// Returns the action so that the caller can connect it. With built as false the action is disabled
// and marked pending, which holds whatever the menu rules later ask for. The caption and the hint
// are kept untranslated beside the translated ones for a later language change.
QAction* TMainForm::AddItem(QMenu* menu, const char* name, const char* caption, const char* shortcut,
                            const char* hint, int helpContext, bool built) {
  auto* a = new QAction(Tr(caption), this);
  a->setObjectName(name);
  a->setProperty(kCaption, caption);
  if (shortcut && *shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  a->setProperty(kHelpContext, helpContext);
  a->setProperty(kHint, hint);
  a->setStatusTip(Tr(hint));
  if (!built) {
    a->setProperty(kPending, true);
    a->setEnabled(false);
    pending_.push_back(a);
  }
  menu->addAction(a);
  return a;
}

// Creates the items in their display order, and that order counts where code goes by position: the
// View menu's fixed items and the placeholder of Show Native and. Commands without a connection
// here can be connected later by name, as CreateScanning does once scanning_ exists.
void TMainForm::CreateMenus() {
  // Help contexts number the items of each menu in order; an item of a submenu adds a
  // digit to its parent's number.
  QMenu* file = AddMenu(nullptr, "FileMenu", "&File", "", 100);
  // The rules run again as the menu opens, so the items match state_ even if nothing has called
  // UpdateCommands since it changed.
  connect(file, &QMenu::aboutToShow, this, &TMainForm::FileMenuClick);
  AddItem(file, "NewMenu", "&New...", "", "Creates a new dictionary", 101, false);
  connect(AddItem(file, "OpenMenu", "&Open...", "Ctrl+O", "Opens an existing dictionary", 102, true),
          &QAction::triggered, this, &TMainForm::OpenMenuClick);
  AddMenu(file, "ReopenMenu", "&Reopen", "Reopens a previous dictionary", 103);
  AddItem(file, "GlossaryMenu", "&Glossary", "", "Opens the custom glossary", 104, false);
  file->addSeparator();
  connect(AddItem(file, "SaveMenu", "&Save", "Ctrl+S", "Saves the dictionary or glossary", 105, true),
          &QAction::triggered, this, &TMainForm::SaveMenuClick);
  connect(AddItem(file, "SaveAsMenu", "Save &As...", "", "Saves the dictionary project to another name", 106, true),
          &QAction::triggered, this, &TMainForm::SaveAsMenuClick);
  connect(AddItem(file, "CloseMenu", "&Close", "", "Closes the dictionary or glossary", 107, true),
          &QAction::triggered, this, &TMainForm::CloseMenuClick);
  file->addSeparator();
  AddItem(file, "ImportMenu", "&Import...", "", "Imports translations into the dictionary", 108, false);
  AddItem(file, "ExportMenu", "&Export...", "", "Exports the dictionary into a file", 109, false);
  QMenu* sendTo = AddMenu(file, "SendToMenu", "Sen&d To", "Sends the dictionary in a package", 110);
  connect(AddItem(sendTo, "SendToTranslatorMenu", "&Translator...", "", "Makes a package for a translator", 1101, true),
          &QAction::triggered, this, &TMainForm::SendToTranslatorMenuClick);
  connect(AddItem(sendTo, "SendToDeveloperMenu", "&Developer...", "", "Makes a package back for the developer", 1102,
                  true),
          &QAction::triggered, this, &TMainForm::SendToDeveloperMenuClick);
  file->addSeparator();
  connect(AddItem(file, "PrintMenu", "&Print...", "", "Prints the dictionary", 111, true), &QAction::triggered, this,
          &TMainForm::PrintMenuClick);
  file->addSeparator();
  connect(AddItem(file, "ExitMenu", "E&xit", "", "Exits the application", 112, true), &QAction::triggered, this,
          &TMainForm::ExitMenuClick);

  QMenu* edit = AddMenu(nullptr, "EditMenu", "&Edit", "", 200);
  AddItem(edit, "UndoMenu", "&Undo", "Ctrl+Z", "Undoes the last change", 201, false);
  AddItem(edit, "RedoMenu", "&Redo", "Shift+Ctrl+Z", "Redoes the last undone change", 202, false);
  edit->addSeparator();
  AddItem(edit, "EditCellMenu", "C&ell...", "Ctrl+E", "Edits the current cell in a dialog", 203, false);
  edit->addSeparator();
  AddItem(edit, "CutMenu", "Cu&t", "Ctrl+X", "Cuts the selected cells to the clipboard", 204, false);
  AddItem(edit, "CopyMenu", "&Copy", "Ctrl+C", "Copies the selected cells to the clipboard", 205, false);
  AddItem(edit, "PasteMenu", "&Paste", "Ctrl+V", "Pastes the clipboard into the cells", 206, false);
  AddItem(edit, "PasteNativeMenu", "Paste &Native", "Ctrl+N", "Copies the native string into the current cell", 207,
          false);
  edit->addSeparator();
  AddItem(edit, "FindMenu", "&Find...", "Ctrl+F", "Finds a word from the dictionary", 208, false);
  AddItem(edit, "FindAgainMenu", "Find &again", "F3", "Finds the next occurrence of the word", 209, false);
  AddItem(edit, "SortMenu", "&Sort", "Ctrl+Q", "Sorts the rows by their native strings", 210, false);
  edit->addSeparator();
  AddItem(edit, "NextUntranslatedItemMenu", "Ne&xt Untranslated Item", "Ctrl+T",
          "Moves to the next untranslated item", 211, false);
  AddItem(edit, "PreviousUntranslatedItemMenu", "Pre&vious Untranslated Item", "Shift+Ctrl+T",
          "Moves to the previous untranslated item", 211, false);
  AddItem(edit, "NextIncompleteMenu", "Next &Incomplete Item", "Ctrl+I",
          "Moves to the next incomplete translation", 212, false);

  QMenu* project = AddMenu(nullptr, "ProjectMenu", "&Project", "", 300);
  connect(project, &QMenu::aboutToShow, this, &TMainForm::ProjectMenuClick);
  AddItem(project, "UpdateDictionaryMenu", "&Update", "Ctrl+U", "Scans the source files and updates the dictionary",
          301, true);
  QMenu* include = AddMenu(project, "IncludeMenu", "&Include Strings", "Adds strings to the dictionary", 302);
  AddItem(include, "ProjectStringsMenu", "&Project Strings...", "", "Edits the strings of the project", 3021, true);
  include->addSeparator();  // the include string sets follow from position 2
  AddItem(project, "ExcludeStringsMenu", "&Exclude Strings...", "", "Edits the strings never added to the dictionary",
          303, true);
  AddItem(project, "RemoveUnusedStringsMenu", "&Remove Unused Strings", "",
          "Removes the strings that the last update did not find", 304, true);
  // Named so that ProjectMenuClick can hide the separator together with the items beside it.
  project->addSeparator()->setObjectName("ProjectItemsSeparator");
  AddItem(project, "ScanFilesMenu", "&Scan Files...", "", "Edits the files that the update scans", 305, true);
  AddItem(project, "CheckMenu", "&Check", "", "Checks the translations: long texts, ambiguous hotkeys and format strings", 306, false);
  QMenu* translate = AddMenu(project, "TranslateMenu", "T&ranslate", "Translates the dicitonary", 307);
  AddItem(translate, "TranslateGlossariesMenu", "&Using Glossaries", "", "Translates the dictionary using the glossaries",
          3071, false);
  AddItem(translate, "TranslateDuplicateMenu", "&Duplicates", "", "Translates the duplicate rows of the dictionary",
          3072, false);
  QMenu* tests = AddMenu(project, "TestsMenu", "T&ests", "Manages the test languages", 308);
  AddItem(tests, "TestsPropertiesMenu", "&Properties...", "", "Edits the test languages", 3081, false);
  AddItem(tests, "TestsFillMenu", "&Fill", "", "Fills the test translations", 3082, false);
  AddItem(tests, "TestsRemoveMenu", "&Remove", "", "Removes the test translations", 3083, false);
  project->addSeparator()->setObjectName("ProjectSeparator2");
  AddItem(project, "DictionaryTypeMenu", "&Dictionary Type...", "", "Changes the storage of the dictionary", 309,
          false);
  AddItem(project, "LanguagesMenu", "&Languages...", "", "Edits the languages of the dictionary", 310, false);
  AddItem(project, "LocalesMenu", "L&ocales...", "", "Edits the locales of the dictionary", 311, false);
  connect(AddItem(project, "AccessRightsMenu", "&Access Rights...", "", "Grants users access to the dictionary", 312,
                  true),
          &QAction::triggered, this, [this] {
            // The project counts as changed only when the command returns true.
            if (AccessRightsMenuClick(state_, this)) SetModified();
          });
  project->addSeparator()->setObjectName("ProjectSeparator3");
  AddItem(project, "DefaultEditFontMenu", "Edit Fo&nt...", "", "Sets the edit font of every language", 313, false);
  connect(AddItem(project, "ProjectOptionsMenu", "&Options...", "", "Edits the project options", 314, true),
          &QAction::triggered, this, &TMainForm::ProjectOptionsMenuClick);

  QMenu* language = AddMenu(nullptr, "LanguageMenu", "&Language", "", 400);
  AddItem(language, "SelectMenu", "&Select", "", "Selects the cells of the current language", 401, false);
  QMenu* languageTranslate =
      AddMenu(language, "LanguageTranslateMenu", "T&ranslate", "Translates the current language", 402);
  AddItem(languageTranslate, "TranslateLanguageGlossariesMenu", "&Using Glossaries", "",
          "Translates the current language using the master dictionary", 4021, false);
  AddItem(languageTranslate, "TranslateLanguageDuplicateMenu", "&Duplicates", "",
          "Translates the duplicate strings of the current language", 4022, false);
  language->addSeparator();
  AddItem(language, "NativeLanguageMenu", "&Language", "", "Changes the language of the column", 403, false);
  AddItem(language, "SubLanguagesMenu", "S&ub Languages...", "", "Edits the sub languages of the language", 404,
          false);
  AddItem(language, "FontMenu", "&Font...", "", "Sets the font of the language", 405, false);
  AddItem(language, "DefaultLanguageMenu", "Def&ault Language", "", "Makes the language the default language", 406,
          false);
  language->addSeparator();
  QMenu* languageTest =
      AddMenu(language, "LanguageTestMenu", "T&est", "Manages the test of the selected language", 407);
  AddItem(languageTest, "TestPropertiesMenu", "&Properties...", "", "Edits the test language of the selected language",
          4071, false);
  AddItem(languageTest, "TestFillMenu", "&Fill", "", "Fills the current language with the test translations", 4072,
          false);
  AddItem(languageTest, "TestRemoveMenu", "&Remove", "", "Removes the test translations from the current language",
          4073, false);
  language->addSeparator();
  AddItem(language, "EditFontMenu", "&Edit Font...", "", "Sets the edit font of the language", 408, false);
  AddItem(language, "RevertMenu", "&Revert Edit Font to Default", "", "Gives the language the default edit font",
          409, false);
  AddItem(language, "DefaultIMEModeMenu", "&Default IME Mode...", "", "Sets the input method mode of the language",
          410, false);

  QMenu* translation = AddMenu(nullptr, "TranslationMenu", "T&ranslation", "", 500);
  AddItem(translation, "CommentMenu", "&Comment...", "", "Edits the comment of the row", 501, false);
  AddItem(translation, "DoNotTranslateMenu", "Do &Not Translate", "", "Marks the row not to be translated", 502,
          false)->setCheckable(true);
  AddItem(translation, "MessageStringMenu", "&Message String", "", "Marks the row as a message string", 503, false)
      ->setCheckable(true);
  translation->addSeparator();
  AddItem(translation, "AddRowMenu", "&Add", "", "Adds a row", 504, false);
  AddItem(translation, "InsertRowMenu", "&Insert", "Ctrl+Ins", "Inserts a row", 505, false);
  AddItem(translation, "DeleteRowMenu", "&Delete", "Ctrl+Del", "Deletes the row", 506, false);
  AddItem(translation, "ExcludeRowMenu", "&Exclude", "", "Deletes the row and excludes its string", 507, false);
  translation->addSeparator();
  AddItem(translation, "AddToGlossaryMenu", "Add to &Glossary", "Ctrl+M", "Adds the row to the custom glossary", 508,
          false);

  QMenu* view = AddMenu(nullptr, "ViewMenu", "&View", "", 600);
  connect(view, &QMenu::aboutToShow, this, &TMainForm::ViewMenuClick);
  connect(AddItem(view, "ShowAllLanguagesMenu", "Show &All Languages", "", "Sets all languages visible", 601, true),
          &QAction::triggered, this, &TMainForm::ShowAllLanguagesMenuClick);
  connect(AddItem(view, "ShowSupportedLanguagesMenu", "Show &Supported Languages", "",
                  "Sets all supported languages visible. This means the languages that can be edit on the current OS",
                  602, true),
          &QAction::triggered, this, &TMainForm::ShowSupportedLanguagesMenuClick);
  QMenu* nativeAnd =
      AddMenu(view, "ShowNativeAndMenu", "Show &Native and", "Shows the native language and one other language", 603);
  // Its place at index 0 is relied on: ViewMenuClick takes more than one action as a sign that
  // there are languages, RemoveLanguageItems deletes from index 1, and AddLanguageItems hides
  // index 0 while languages follow it.
  nativeAnd->addAction(QString())->setEnabled(false);  // the placeholder it always keeps
  connect(AddItem(view, "HideAllButNativeMenu", "&Hide All But Native", "", "Hides all languages but the native one",
                  604, true),
          &QAction::triggered, this, &TMainForm::HideAllButNativeMenuClick);
  view->addSeparator();  // the fifth fixed item; the languages follow

  QMenu* tools = AddMenu(nullptr, "ToolsMenu", "&Tools", "", 700);
  AddItem(tools, "CustomGlossaryMenu", "&Custom Glossary...", "", "Edits the custom glossary", 701, false);
  AddItem(tools, "GlossariesMenu", "&Glossaries...", "", "Edits the list of glossaries", 702, false);
  tools->addSeparator();
  AddItem(tools, "SystemLocalesMenu", "System &Locales...", "", "Edits the system locales", 703, false);
  AddItem(tools, "UpdateSystemLocalesMenu", "&Update System Locales", "", "Reads the locales of the system", 704,
          false);
  tools->addSeparator();
  connect(AddItem(tools, "GDSManagerMenu", "&GDS Manager...", "", "Manages the dictionaries of a dictionary server",
                  705, true),
          &QAction::triggered, this, [this] { GDSManagerMenuClick(settings_.Servers, this); });
  QMenu* composer = AddMenu(tools, "ComposerMenu", "Code Page &Composer", "Composes characters of a code page", 706);
  AddItem(composer, "BalticMenu", "&Baltic...", "", "Composes characters of the Baltic code page", 7061, false);
  AddItem(composer, "EastEuropeMenu", "&East Europe...", "", "Composes characters of the East European code page",
          7062, false);
  AddItem(composer, "TurkishMenu", "&Turkish...", "", "Composes characters of the Turkish code page", 7063, false);
  AddItem(composer, "WesternMenu", "&Western...", "", "Composes characters of the Western code page", 7064, false);
  tools->addSeparator();
  connect(AddItem(tools, "OptionsMenu", "&Options...", "", "Edits the application options", 707, true),
          &QAction::triggered, this, &TMainForm::OptionsMenuClick);

  QMenu* help = AddMenu(nullptr, "HelpMenu", "&Help", "", 800);
  connect(AddItem(help, "ContentsMenu", "&Contents", "", "Shows the contents of the help", 801, true),
          &QAction::triggered, this, &TMainForm::ContentsMenuClick);
  help->addSeparator();
  connect(AddItem(help, "AboutMenu", "&About...", "", "Shows the version of the program", 802, true),
          &QAction::triggered, this, &TMainForm::AboutMenuClick);
}

// Makes a button that triggers the given action on a click. With a null action, as for the
// language button, nothing is connected and the caller adds its own handler.
QToolButton* TMainForm::AddToolButton(const char* name, const char* hint, QAction* action, int icon) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setProperty(kHint, hint);
  // The icon is looked up when the button first shows: most buttons start hidden, and
  // each look-up searches the icon themes.
  button->setProperty(kIcon, icon);
  button->setAutoRaise(true);
  if (action) connect(button, &QToolButton::clicked, action, &QAction::trigger);
  // Stored as a QObject pointer because CreateToolPanel reads it back as one and casts it to
  // QAction. For a null action that cast gives null, and the button is not tied to a command.
  button->setProperty("command", QVariant::fromValue(static_cast<QObject*>(action)));
  toolButtons_.push_back(button);
  return button;
}

void TMainForm::CreateToolPanel() {
  auto* panel = new QToolBar(this);
  panel->setObjectName("ToolPanel");
  panel->setMovable(false);
  panel->setFloatable(false);
  // Takes the panel's own entry out of the window's context menu, which would otherwise let the
  // user hide the panel.
  panel->toggleViewAction()->setVisible(false);
  panel->setIconSize(QSize(20, 20));
  addToolBar(Qt::TopToolBarArea, panel);
  auto add = [this, panel](QWidget* w) {
    QAction* placed = panel->addWidget(w);
    // Inside a tool bar a widget is shown and hidden through the action that addWidget returns,
    // not through the widget itself. The pairs are kept so that SetToolVisible can get from a
    // widget's name to that action.
    toolActions_.emplace_back(w, placed);
    // The panel enables its widgets through their actions: a button follows its command.
    if (auto* command = qobject_cast<QAction*>(w->property("command").value<QObject*>())) {
      placed->setEnabled(command->isEnabled());
      // The action in the panel is the context object of the connection, so the link ends when
      // that action is destroyed.
      connect(command, &QAction::changed, placed, [placed, command] { placed->setEnabled(command->isEnabled()); });
    }
  };

  add(AddToolButton("OpenButton", "Open a project", Action("OpenMenu"), QStyle::SP_DialogOpenButton));
  add(AddToolButton("SaveButton", "Save the project", Action("SaveMenu"), QStyle::SP_DialogSaveButton));
  // Kept so that SetToolVisible can show and hide it together with FindButton.
  findSeparator_ = panel->addSeparator();
  add(AddToolButton("FindButton", "Find a word from the dictionary", Action("FindMenu"), QStyle::SP_FileDialogContentsView));
  add(AddToolButton("UpdateButton", "Update the dictionary", Action("UpdateDictionaryMenu"),
                                 QStyle::SP_BrowserReload));
  add(AddToolButton("IncompleteButton", "Find the next incomplete translation on the current language",
                                 Action("NextIncompleteMenu"), QStyle::SP_MediaSkipForward));

  pageSelector_ = new QWidget(panel);
  pageSelector_->setObjectName("PageSelector");
  auto* row = new QHBoxLayout(pageSelector_);
  row->setContentsMargins(8, 0, 4, 0);
  row->setSpacing(4);
  visiblePage_ = new QComboBox(pageSelector_);
  visiblePage_->setObjectName("VisiblePage");
  visiblePage_->setProperty(kHint, "Selects the visible form or string group");
  visiblePage_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  visiblePage_->setMinimumContentsLength(20);
  visiblePage_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // QComboBox emits activated only for a choice by the user, not for setCurrentIndex. SetPages can
  // therefore fill and position the box without filtering the grid, while VisibleUpDownClick has
  // to call VisiblePageChange itself.
  connect(visiblePage_, &QComboBox::activated, this, [this] { VisiblePageChange(); });
  visibleUpDown_ = new TUpDown(pageSelector_);
  visibleUpDown_->setObjectName("VisibleUpDown");
  visibleUpDown_->setProperty(kHint, "Sets either the next or previous page active");
  connect(visibleUpDown_, &TUpDown::Clicked, this, &TMainForm::VisibleUpDownClick);
  visibleDescription_ = new QToolButton(pageSelector_);
  visibleDescription_->setObjectName("VisibleDescription");
  visibleDescription_->setText(QStringLiteral("..."));
  visibleDescription_->setProperty(kHint, "Edits the description of the page");
  connect(visibleDescription_, &QToolButton::clicked, this, &TMainForm::VisibleDescriptionClick);
  row->addWidget(visiblePage_, 1);
  row->addWidget(visibleUpDown_);
  row->addWidget(visibleDescription_);
  pageSelector_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  add(pageSelector_);

  auto* spacer = new QWidget(panel);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  spacer->setObjectName("ToolSpacer");
  // Takes the free width while the page selector is hidden; SetToolVisible shows exactly one of
  // the two whenever it is called for PageSelector.
  add(spacer);
  QToolButton* language =
      AddToolButton("LanguageButton", "Select the active language of Phrasedesk", nullptr, QStyle::SP_DesktopIcon);
  connect(language, &QToolButton::clicked, this, &TMainForm::LanguageButtonClick);
  add(language);
}

void TMainForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(true);
  // Panel 0 shows the current row and column, panel 1 the Modified mark, panel 2 the composing
  // state and panel 3 the messages. Other methods use these numbers directly, so the order is
  // fixed.
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setMinimumWidth(kPanelWidth);
    if (i < 3) panel->setFixedWidth(kPanelWidth);
    panel->setAlignment(i == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // The message panel takes the rest of the bar, so that a long message shows whole.
    bar->addWidget(panel, i == 3 ? 1 : 0);
    panels_[i] = panel;
  }
  languageProgressPanel_ = new QLabel(bar);
  languageProgressPanel_->setObjectName("LanguageProgressPanel");
  languageProgressPanel_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  bar->addPermanentWidget(languageProgressPanel_);
  languageProgressTimer_ = new QTimer(this);
  languageProgressTimer_->setObjectName("LanguageProgressTimer");
  languageProgressTimer_->setSingleShot(true);
  // With an interval of zero and a single shot the timer fires once control is back in the event
  // loop. Many changes made within one event therefore lead to a single recount.
  languageProgressTimer_->setInterval(0);
  connect(languageProgressTimer_, &QTimer::timeout, this, &TMainForm::UpdateLanguageProgress);
  // Shown only while an operation that may stop early runs.
  cancelButton_ = new QToolButton(bar);
  cancelButton_->setObjectName("CancelProgressButton");
  cancelButton_->setText(Tr("Cancel"));
  cancelButton_->setVisible(false);
  // progress_ is created after the status bar, so the handler reads it at the click rather than
  // here.
  connect(cancelButton_, &QToolButton::clicked, this, [this] { progress_->RequestCancel(); });
  bar->addPermanentWidget(cancelButton_);
}

// Counts the translation columns of the open table. The loop starts at 1 because column 0 is the
// native language. With shownOnly set, hidden columns are left out; with no project open the
// result is empty.
std::vector<TLanguageProgress> TMainForm::LanguageProgress(bool shownOnly) const {
  std::vector<TLanguageProgress> out;
  if (!state_.Opened) return out;
  const TVxDictionaryGrid& grid = grid_->Grid();
  std::vector<std::pair<int, std::string>> columns;
  for (int c = 1; c < grid.LanguageCount(); ++c)
    if (!shownOnly || grid.IsColumnShown(c)) columns.emplace_back(c, grid.Languages(c).Name);
  return TranslationProgress(grid.Table(), columns);
}

// Shows the cached counts, counting the table again only when the cache was marked invalid. This
// keeps updates cheap while the user types, as only the open cell has to be allowed for.
void TMainForm::UpdateLanguageProgress() {
  if (!languageProgressValid_) {
    languageProgress_ = LanguageProgress(true);
    languageProgressValid_ = true;
  }
  // Works on a copy, because the adjustment for the open editor holds only while it is open. The
  // cache must keep the numbers of the table itself, or the same cell would be adjusted again at
  // the next update.
  std::vector<TLanguageProgress> now = languageProgress_;
  const TVxDictionaryGrid& grid = grid_->Grid();
  if (state_.Opened && grid.IsEditing())
    AdjustForEdit(now, grid.Table(), {grid.Col(), grid.Row(), grid_->Editor()->document()->isEmpty()});
  QStringList parts;
  for (const TLanguageProgress& p : now) parts << QString::fromStdString(ProgressText(p));
  languageProgressPanel_->setText(parts.join(QStringLiteral("   ")));
  languageProgressPanel_->setVisible(!parts.isEmpty());
}

// For changes to the table or the shown columns: the cached counts are dropped and counted again
// when the timer fires.
void TMainForm::ScheduleLanguageProgress() {
  languageProgressValid_ = false;
  ScheduleEditorProgress();
}

// For changes that concern only the open editor: the cached table counts stay valid. A timer
// already waiting is left alone, so repeated calls do not put the update off.
void TMainForm::ScheduleEditorProgress() {
  if (languageProgressTimer_ && !languageProgressTimer_->isActive()) languageProgressTimer_->start();
}

// Uses the saved placement when both its sizes are positive, and a computed one otherwise. Saved
// sizes are cut to the available area: a width of 2500 on an area 1920 wide becomes 1920. Without
// a screen an area of 1024 by 768 is assumed.
void TMainForm::PlaceWindow() {
  const TWindowPlacement& saved = settings_.Window;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (saved.Width > 0 && saved.Height > 0) {
    QRect r(saved.Left, saved.Top, std::min(saved.Width, area.width()), std::min(saved.Height, area.height()));
    // A window placed on a screen that is no longer there comes back onto this one.
    if (!area.intersects(r)) r.moveTopLeft(area.topLeft());
    resize(r.size());
    move(r.topLeft());
    // The maximized state is added after the size and position are set, so that they remain as the
    // geometry to return to.
    if (saved.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  // Most of the screen, but not more than a translator's grid needs.
  const QSize size(std::clamp(area.width() * 4 / 5, std::min(760, area.width()), 1600),
                   std::clamp(area.height() * 4 / 5, std::min(520, area.height()), 1100));
  // For an area of 1920 by 1040 the size is 1536 by 832, placed 192 from the left and 104 from the
  // top. On an area 800 wide four fifths would be 640, so the lower bound gives 760; on one 700
  // wide that bound is itself cut to 700 and the window does not exceed the area.
  resize(size);
  move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

// A maximized or minimized window stores its normal geometry, so that the next start can restore a
// usable size besides the maximized state. An invalid rectangle leaves the previously saved
// numbers in place.
void TMainForm::RememberPlacement() {
  TWindowPlacement& w = settings_.Window;
  const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  if (r.isValid()) {
    w.Left = r.left();
    w.Top = r.top();
    w.Width = r.width();
    w.Height = r.height();
  }
  w.Maximized = isMaximized();
}

// Status tips are set in any case, tool tips only when the settings ask for them. An empty tool
// tip removes one set earlier, so the method can be called again after the option or the language
// has changed.
void TMainForm::ApplyHints() {
  const bool show = settings_.ShowHint;
  auto apply = [show](QWidget* w) {
    const QString hint = Tr(w->property(kHint).toString().toStdString().c_str());
    w->setStatusTip(hint);
    w->setToolTip(show ? hint : QString());
  };
  for (QToolButton* b : toolButtons_) apply(b);
  for (QWidget* w : {static_cast<QWidget*>(visiblePage_), static_cast<QWidget*>(visibleUpDown_),
                     static_cast<QWidget*>(visibleDescription_)})
    apply(w);
  // The pointer rests on the two arrow buttons rather than on the control around them, so they get
  // copies of its tips. This has to follow the call that sets the tips of the control.
  for (QToolButton* arrow : {visibleUpDown_->PreviousButton(), visibleUpDown_->NextButton()}) {
    arrow->setStatusTip(visibleUpDown_->statusTip());
    arrow->setToolTip(visibleUpDown_->toolTip());
  }
}

void TMainForm::RegisterFileTypes() {
  // An empty DataDirectory stands for the user's own data directory.
  const std::string dataDir = options_.DataDirectory.empty() ? platform::UserDataDirectory() : options_.DataDirectory;
  try {
    // A failure is shown and reported but does not stop the window from starting.
    platform::RegisterFileTypes(options_.Executable, dataDir);
    Report(FormatText("File types registered in %s", {dataDir}));
  } catch (const EVxError&) {
    MessageText("Could not register PDP, GFP and GFD files", mtInformation, mbOK);
    Report(TranslateText("Could not register PDP, GFP and GFD files"));
  }
}

// Creates scanning_ and gives it access to the window through callbacks rather than through
// pointers to the table or the languages, because opening a project replaces these. It runs after
// CreateMenus, as it connects menu actions by name.
void TMainForm::CreateScanning() {
  TUpdateCommands::THost host;
  host.Window = this;
  host.State = [this]() -> ProjectState& { return state_; };
  // Gives null while no project is open, so users of the callback have to test the result.
  host.Table = [this] { return MutableTable(); };
  host.PendingTable = [this]() -> TTranslationTable* { return state_.Opened ? &grid_->Grid().PendingTable() : nullptr; };
  host.ClearUndo = [this] { grid_->Grid().ClearUndo(); };
  host.Languages = [this] {
    std::vector<TVxLanguage> languages;
    for (int c = 0; c < columns_.Count(); ++c) languages.push_back(columns_.Language(c));
    return languages;
  };
  host.SetModified = [this] { SetModified(); };
  host.ShowMessage = [this](const std::string& text, int duration) { ShowTranslated(QString::fromStdString(text), duration); };
  // Rebuilds the page list only with a project open, and then has the grid work out its shown rows
  // again.
  host.RebuildPages = [this] {
    if (Table()) RebuildPages();
    // The update added rows and locations behind the grid's back.
    grid_->Grid().RefilterRows();
    grid_->Refresh();
  };
  host.EnableMenus = [this](bool enabled) { SetCommandsEnabled(enabled); };
  // KeepCurrentString is the outer call: it notes the current string before the run and searches
  // for it after the run has ended and its progress state has been taken down.
  host.WithProgress = [this](const std::function<void()>& run) {
    KeepCurrentString([&] { RunWithProgress(run, true); });
  };
  const std::string programDirectory =
      options_.ProgramDirectory.empty() ? platform::ProgramDirectory() : options_.ProgramDirectory;
  try {
    // When the program directory cannot be used, the error is shown and the object is created
    // again with an empty directory. Either way scanning_ is set afterwards, which SaveDispatch,
    // FormClose and ProcessCommandLine rely on, as they use it without a null test.
    scanning_ = std::make_unique<TUpdateCommands>(host, programDirectory);
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    scanning_ = std::make_unique<TUpdateCommands>(host, std::string());
  }
  // FormClose writes these lists back under the same section names; the names must stay equal in
  // both places.
  scanning_->VclNoDetect.Load(settings_.Ini(), "VCL No Detect");
  scanning_->VbNoDetect.Load(settings_.Ini(), "VB No Detect");
  connect(Action("UpdateDictionaryMenu"), &QAction::triggered, this, &TMainForm::UpdateDictionaryMenuClick);
  connect(Action("RemoveUnusedStringsMenu"), &QAction::triggered, this, [this] { scanning_->RemoveUnusedStrings(); });
  connect(Action("ScanFilesMenu"), &QAction::triggered, this, [this] { scanning_->ScanFilesClick(); });
  connect(Action("ProjectStringsMenu"), &QAction::triggered, this, [this] { scanning_->ProjectStringsClick(); });
  connect(Action("ExcludeStringsMenu"), &QAction::triggered, this, [this] { scanning_->ExcludeStringsClick(); });
  // One item per include string set, after the separator of the submenu.
  QMenu* include = Menu("IncludeMenu");
  // The handlers capture the index and not the reference to the set, so they do not depend on its
  // address. The items are appended, and the separator added in CreateMenus stays in front of
  // them.
  for (int i = 0; i < scanning_->IncludeStrings.Count(); ++i) {
    const TIncludeStringFile& set = scanning_->IncludeStrings.Items(i);
    auto* a = new QAction(QString::fromStdString(set.Name), this);
    a->setObjectName(QString("IncludeSet%1").arg(i));
    a->setProperty(kHelpContext, set.HelpContext);
    connect(a, &QAction::triggered, this, [this, i] { scanning_->IncludeSetClick(i); });
    include->addAction(a);
  }
}

// Runs the update with silent as false, then repaints the grid and counts the progress again,
// since an update can change the rows.
void TMainForm::UpdateDictionaryMenuClick() {
  scanning_->Update(false);
  grid_->Refresh();
  ScheduleLanguageProgress();
}

// Runs the change and then moves the current cell back to the string it was on. Rows are compared
// by native text and context first and by native text alone if that finds nothing. If three rows
// are inserted above row 12, the string is found at row 15 and the cell follows. Without a valid
// current cell the change just runs.
void TMainForm::KeepCurrentString(const std::function<void()>& change) {
  TVxDictionaryGrid& grid = grid_->Grid();
  // The rows move as an update merges new ones in: the current cell follows its string.
  const bool had = state_.Opened && grid.HasCurrentCell() && grid.Row() < grid.RowCount();
  const int col = grid.Col();
  // Text and context are copied before the change, because the row number may mean another string
  // afterwards.
  const WideString native = had ? grid.GetCellWide(0, grid.Row()) : WideString();
  const TVxContext context = had ? grid.Table().Context(grid.Row()) : TVxContext();
  change();
  if (!had) return;
  int found = -1;
  for (int r = 0; r < grid.RowCount() && found < 0; ++r)
    if (grid.GetCellWide(0, r) == native && grid.Table().Context(r) == context) found = r;
  for (int r = 0; r < grid.RowCount() && found < 0; ++r)
    if (grid.GetCellWide(0, r) == native) found = r;
  // The cell stays where it is when the string is gone, has not moved, or is hidden by the current
  // page.
  if (found < 0 || found == grid.Row() || !grid.IsRowShown(found)) return;
  // What the bar says stays over the move's feedback.
  const QString message = panels_[3]->text();
  // The column is limited to the last one, in case the change has left fewer languages.
  grid.SetCurrentCell(std::min(col, grid.LanguageCount() - 1), found);
  grid.ScrollIntoView(found);
  if (!message.isEmpty()) ShowTranslated(message, kHintDuration);
}

// Shows or hides a tool by its object name and looks up a button's icon when it is first made
// visible. For PageSelector it calls itself with ToolSpacer and the opposite value; that inner
// call ends there, as the name matches neither of the two special cases.
void TMainForm::SetToolVisible(const char* name, bool visible) {
  for (auto& [widget, action] : toolActions_)
    if (widget->objectName() == QLatin1String(name)) {
      action->setVisible(visible);
      auto* button = qobject_cast<QToolButton*>(widget);
      if (visible && button && button->icon().isNull() && button->property(kIcon).isValid())
        button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(button->property(kIcon).toInt())));
    }
  // The page selector takes the panel's free width; without it the spacer keeps the
  // language button at the right edge. The separator goes with the buttons it separates.
  if (QLatin1String(name) == QLatin1String("PageSelector")) SetToolVisible("ToolSpacer", !visible);
  if (QLatin1String(name) == QLatin1String("FindButton") && findSeparator_) findSeparator_->setVisible(visible);
}

// Lines go to the Report callback of the options; without one they are dropped.
void TMainForm::Report(const std::string& line) {
  if (options_.Report) options_.Report(line);
}

// For untranslated texts: translates and passes on to ShowTranslated. An already translated text
// must go to ShowTranslated directly, or it would be looked up a second time.
void TMainForm::ShowMessage(const std::string& text, int duration) {
  ShowTranslated(text.empty() ? QString() : QString::fromStdString(TranslateText(text)), duration);
}

// Shows a finished text in the message panel. The duration is in milliseconds; a positive one
// starts the timer anew, so a message gets its full time even if an earlier one was about to
// expire. Clearing the text with duration 0 also stops the timer.
void TMainForm::ShowTranslated(const QString& text, int duration) {
  panels_[3]->setText(text);
  // Long operations show their progress while they run, so the bar paints at once.
  statusBar()->repaint();
  if (duration > 0) clearMessageTimer_->start(duration);
  else if (text.isEmpty()) clearMessageTimer_->stop();
}

// An index outside 0 to 3 gives an empty string.
QString TMainForm::PanelText(int panel) const { return panel >= 0 && panel < 4 ? panels_[panel]->text() : QString(); }

// Marks the project as changed, repaints the grid and schedules a recount of the progress. Calling
// it repeatedly does no harm, as the flag is simply set again and the recounts merge in the timer.
void TMainForm::SetModified() {
  state_.Modified = true;
  panels_[1]->setText(Tr("Modified"));
  if (grid_) grid_->viewport()->update();
  // A flag or a row changed: what is left to translate may have too.
  ScheduleLanguageProgress();
}

void TMainForm::ClearModified() {
  state_.Modified = false;
  panels_[1]->clear();
}

// Has no result value: the caller must look at state_.Modified afterwards and go on only if it is
// false. With nothing changed it returns without asking.
void TMainForm::QuerySave() {
  // What the editor holds is a change too: committed, or, refused, a reason to ask.
  TVxDictionaryGrid& grid = grid_->Grid();
  if (state_.Opened && grid.IsEditing()) {
    // An editor text that the grid refuses cannot be committed, yet it would be lost. Setting the
    // flag makes the question below appear for it as well.
    if (grid.ValidateEdit()) grid.EndEdit();
    else SetModified();
  }
  if (!state_.Modified) return;
  switch (MessageText("Save project?", mtConfirmation, mbYes | mbNo | mbCancel)) {
    // If the save fails or is cancelled the flag stays set, and the caller stops just as it does
    // after Cancel.
    case mrYes: SaveMenuClick(); break;
    // Only the flag is cleared, which tells the caller that it may go on.
    case mrNo: ClearModified(); break;
    default: break;  // Cancel: still modified, the caller stops
  }
}

// SaveCommand, when set, replaces the whole command. Otherwise a read-only state is refused with a
// message, and a project without a file name is sent to SaveAsMenuClick to get one first.
void TMainForm::SaveMenuClick() {
  if (SaveCommand) {
    SaveCommand();
    return;
  }
  if (state_.ReadOnly()) {
    MessageFormat(UiText("%s is opened read-only and is not saved."), {state_.ProjectFileName}, mtInformation, mbOK);
    return;
  }
  if (state_.Mode == pmDictionaryFile || state_.Mode == pmGlossary || !state_.ProjectFileName.empty()) SaveDispatch();
  else SaveAsMenuClick();
}

bool TMainForm::SaveDispatch() {
  TWaitCursor wait;
  // What the editor holds goes into the table first, or, refused, nothing is saved.
  if (grid_->Grid().IsEditing()) {
    if (!grid_->Grid().ValidateEdit()) return false;
    grid_->Grid().EndEdit();
  }
  // A native column without a code page that needs one is asked for it first.
  if (state_.Mode == pmProject) languages_->AskNativeCodePage();
  const TSaveHooks hooks{[this](const std::string& text, int duration) { ShowMessage(text, duration); },
                         &UserInterface()};
  try {
    // Collected after the editor was committed and the code page asked for, so that both are part
    // of what is written.
    TDictionaryContent content = ContentToSave();
    RunWithProgress(
        [&] {
          switch (state_.Mode) {
            case pmProject:
              // The column views, page, scanning data and find history live in other objects while
              // the project is open. They are copied into project_ before SaveDictionary is called
              // with it; a setting copied later would be missing from the file. OpenFile
              // distributes them again.
              SyncLanguageViews();
              project_.SetVisiblePage(grid_->Grid().Page());
              scanning_->SaveTo(project_);
              project_.FindStrings = editState_.FindHistory;
              project_.IgnoredAmbiguousStrings = editState_.IgnoredAmbiguousStrings;
              SaveDictionary(project_, content, hooks);
              settings_.AddRecent(state_.ProjectFileName);
              RebuildReopenMenu();
              break;
            case pmDictionaryFile:
              SaveDictionaryFile(project_, content, hooks);
              break;
            default:
              throw EVxStorageMissing(
                  TranslateText(UiText("Glossaries cannot be saved with this version of Phrasedesk.")));
          }
        },
        false);
  } catch (const EVxCancelled&) {
    // A cancelled save ends without a message, as it was the user's own choice.
    return false;
  } catch (const EVxError& e) {
    MessageFormat(UiText("Save error: %s"), {std::string(e.what())}, mtError, mbOK);
    return false;
  }
  // Reached only after a successful write; the two handlers above return before it.
  ClearModified();
  UpdateTitle();
  Report(FormatText(UiText("Saved %s"), {state_.Mode == pmDictionaryFile ? state_.DictionaryName : state_.ProjectFileName}));
  return true;
}

void TMainForm::SaveAsMenuClick() {
  if (state_.Mode == pmGlossary) {
    MessageText(UiText("Glossaries cannot be saved with this version of Phrasedesk."), mtInformation, mbOK);
    return;
  }
  TFileDialogOptions o;
  o.Title = UiText("Save Project As");
  o.Filter = std::string(UiText("Phrasedesk project (*.pdp)")) + "|*.pdp";
  o.DefaultExt = "pdp";
  // Proposes the project's own name, or else the dictionary's name with its extension replaced:
  // "words.gfd" leads to "words.pdp".
  o.InitialName = !state_.ProjectFileName.empty() && state_.Mode == pmProject
                      ? state_.ProjectFileName
                      : RemoveFileExt(state_.DictionaryName) + ".pdp";
  // The options can supply their own dialog function, which then takes the place of the built-in
  // one. An empty result means that no file was chosen.
  const std::optional<std::string> chosen = options_.SaveAsDialog ? options_.SaveAsDialog(o) : SaveFileDialog(o, this);
  if (!chosen) return;
  std::string name = *chosen;
  // Compares the last four characters. "menu" becomes "menu.pdp", and a name shorter than four
  // characters, such as "ab", is compared as an empty string and gets the extension too.
  if (!SameFileName(name.size() >= 4 ? name.substr(name.size() - 4) : std::string(), ".pdp")) name += ".pdp";
  // A read-only glossary saved as a project becomes a project over a new GFD file beside
  // it; the glossary itself is never written.
  if (state_.Mode == pmCsvGlossary) {
    // The mode is changed before SaveDispatch because that chooses what to write by it. Saving as
    // "words.pdp" sets the dictionary name to "words.gfd" in the same directory.
    state_.Mode = pmProject;
    state_.DictionaryType = dtBinaryFile;
    state_.DictionaryName = RemoveFileExt(name) + ".gfd";
    state_.FileType = 0;
    state_.FileLayout = 0;
  }
  // A dictionary file saved as a project becomes a project over that file.
  if (state_.Mode == pmDictionaryFile) {
    // DictionaryName is left as it is, and this is what makes the new project refer to the file
    // that is already open.
    state_.Mode = pmProject;
    state_.DictionaryType = dtBinaryFile;
    state_.FileType = 0;
    state_.FileLayout = 0;
  }
  state_.ProjectFileName = name;
  if (SaveDispatch()) {
    settings_.AddRecent(name);
    RebuildReopenMenu();
  }
}

void TMainForm::OpenMenuClick() {
  QuerySave();
  if (state_.Modified) return;
  TFileDialogOptions o;
  o.Title = UiText("Open Phrasedesk File");
  o.Filter = std::string(UiText("All Supported Files (*.pdp;*.gfp;*.gfd;*.csv)")) + "|*.pdp;*.dep;*.gfp;*.gfd;*.csv|" +
             UiText("Phrasedesk Project (*.pdp)") + "|*.pdp;*.dep|" + UiText("Glottaform Package (*.gfp)") +
             "|*.gfp|" + UiText("Glottaform Dictionary (*.gfd)") + "|*.gfd|" + UiText("Microsoft Glossary (*.csv)") +
             "|*.csv";
  o.FilterIndex = 2;
  o.InitialDir = settings_.DefaultDirectory;
  const std::optional<std::string> chosen = options_.OpenDialog ? options_.OpenDialog(o) : OpenFileDialog(o, this);
  // ReopenClick calls QuerySave once more, but that returns without a question, since the flag is
  // known to be clear here.
  if (chosen) ReopenClick(*chosen);
}

// Opens a file in place of the current project. The window is reset first, so OpenFile starts from
// the closed state. The recent files menu and the command line come through here as well, so
// saving, resetting and error handling are in one place.
void TMainForm::ReopenClick(const std::string& fileName) {
  QuerySave();
  if (state_.Modified) return;
  ResetProject();
  TWaitCursor wait;
  try {
    RunWithProgress([&] { OpenFile(fileName); }, false);
  } catch (const EVxCancelled&) {
    // OpenFile may have filled part of the state before it was left, so the window returns to the
    // closed state.
    ResetProject();
  } catch (const EVxError& e) {
    // Resets before showing the error, so that the message stands over an empty window and not a
    // half-opened project. The file also leaves the recent list, as it could not be opened.
    ResetProject();
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
    settings_.RemoveRecent(fileName);
    RebuildReopenMenu();
  }
  UpdateTitle();
}

// Chooses the reader by the file extension, fills content and state_, and hands over to
// ProjectOpened. Errors are not caught here but in ReopenClick, which undoes a partial load.
void TMainForm::OpenFile(const std::string& fileName) {
  // A name given to open is a name of this system: a "\" in it is no separator.
  std::string name = ExpandFileName(fileName, platform::CurrentDirectory());
  // Without a dot find_last_of gives npos, which min turns into the length of the name. The
  // extension is then empty and the file is read as a project. The comparison is made in lower
  // case, so "WORDS.GFD" counts as ".gfd".
  std::string ext = AsciiLowerCopy(name.substr(std::min(name.size(), name.find_last_of('.'))));
  if (ext == ".gfp") {
    // A package is expanded first, and the project file that comes out of it is then opened like
    // any other project.
    name = OpenPackageFile(name);
    ext = ".pdp";
  }
  TDictionaryContent content;
  TOpenReport report;
  if (ext == ".csv") {
    TVxCSVFile file;
    file.Open(name);
    ReadCsvIntoGrid(content, file);
    state_.ProjectFileName = name;
    state_.DictionaryName = name;
    state_.Mode = pmCsvGlossary;
    state_.Modified = false;
  } else if (ext == ".gfd") {
    OpenGfdDictionaryFile(name, state_, content);
    state_.ProjectFileName = name;
    state_.DictionaryName = name;
    state_.Mode = pmDictionaryFile;
    // A dictionary that was converted on reading differs from the file on disk, so it starts as
    // modified and the user is asked to save it.
    state_.Modified = content.Converted;
  } else {
    std::vector<std::string> includeSets;
    for (int i = 0; i < scanning_->IncludeStrings.Count(); ++i) includeSets.push_back(scanning_->IncludeStrings.Items(i).Name);
    report = OpenProject(name, project_, content, includeSets);
    // The counterpart of the copying in SaveDispatch: scanning data, find history and ignored
    // strings move from project_ to the objects that use them.
    scanning_->LoadFrom(project_);
    editState_.FindHistory = project_.FindStrings;
    editState_.IgnoredAmbiguousStrings.clear();
    for (const std::string& text : project_.IgnoredAmbiguousStrings) editState_.AddIgnoredAmbiguous(text);
  }
  // Reading a file may already have set the flag. It is noted before the window is filled and then
  // set through SetModified, which also shows it in the status bar.
  const bool modified = state_.Modified;
  ProjectOpened(std::move(content));
  if (modified) SetModified();
  settings_.AddRecent(state_.ProjectFileName);
  RebuildReopenMenu();
  if (report.LocalesAdded > 0) ShowMessage(FormatText(UiText("%d locales added."), {report.LocalesAdded}), 3000);
  Report(FormatText(UiText("Opened %s: %d languages, %d rows"),
                    {state_.ProjectFileName, columns_.Count(), Table() ? Table()->RowCount() : 0}));
  // The questions come last, when the project is already on screen. The update they can start runs
  // inside the progress run of the open, where RunWithProgress executes it as a nested operation.
  if (state_.Mode == pmProject) AskUpgradeQuestions(project_, contextMode_, report, UserInterface(), [this](bool duplicates) {
    scanning_->Update(false);
    if (duplicates) TranslateByDuplicates(-1);
  });
}

// Expands the package and returns the path of the project file in it. The name is asked for
// through the same dialog hook as in Save As, with an empty result when the user gives none.
std::string TMainForm::OpenPackageFile(const std::string& package) {
  exchange::TOpenPackageHooks hooks;
  hooks.Ui = &UserInterface();
  hooks.ChooseProjectName = [this](const std::string& initial) -> std::optional<std::string> {
    TFileDialogOptions o;
    o.Title = UiText("Phrasedesk Project");
    o.Filter = std::string(UiText("Phrasedesk project (*.pdp)")) + "|*.pdp";
    o.DefaultExt = "pdp";
    o.InitialName = initial;
    return options_.SaveAsDialog ? options_.SaveAsDialog(o) : SaveFileDialog(o, this);
  };
  const exchange::TExpandedPackage expanded = exchange::ExpandPackage(package, hooks);
  Report(FormatText(UiText("Expanded %s: %d files"), {package, static_cast<int>(expanded.Written.size())}));
  return expanded.ProjectFile;
}

// Brings the window to the closed state: at the start, before an open, after a failed one and on
// Close. It asks nothing, so the callers run QuerySave first where changes could be lost.
void TMainForm::ResetProject() {
  // The state is reset in a copy and moved back after project_ has been replaced, so whatever
  // ProjectState::Reset leaves alone is carried over.
  ProjectState kept = state_;
  kept.Reset();
  project_ = TProjectFile();
  state_ = std::move(kept);
  locales_.clear();
  contextMode_ = 0;
  if (scanning_) scanning_->Clear();
  ClearModified();
  pages_.clear();
  visiblePage_->clear();
  visibleUpDown_->SetMax(0);
  if (pageInfo_) pageInfo_->hide();
  // This list and the next must match those in ShowProjectControls; a name found only there would
  // stay visible after closing.
  for (const char* name : {"SaveButton", "FindButton", "UpdateButton", "IncompleteButton", "PageSelector"})
    SetToolVisible(name, false);
  for (const char* name : {"EditMenu", "ProjectMenu", "LanguageMenu", "TranslationMenu", "ViewMenu"})
    SetVisible(Action(name), false);
  RemoveLanguageItems();
  columns_.Clear();
  grid_->Grid().ClearAll();
  // The old position and progress go with the project.
  panels_[0]->clear();
  panels_[2]->clear();
  languageProgressPanel_->clear();
  languageProgressPanel_->hide();
  languageProgressValid_ = false;
  editState_.ClearProject();
  HideGridHint();
  QFont gridFont(QStringLiteral("Arial"), 10);
  grid_->setFont(gridFont);
  projectOptions_.ChangeKeyboardLayout = true;
  ApplyGridOptions();
  grid_->setVisible(false);
  // Runs at the end, when the state, columns and grid that the rules look at have all been reset.
  UpdateCommands();
}

// Locks or frees the window's commands as a whole. Working on the menus instead of their items
// leaves the enabled state of the individual items as the rules have set it.
void TMainForm::SetCommandsEnabled(bool enabled) {
  commandsEnabled_ = enabled;
  // A disabled menu widget also stops the shortcuts of its items; the Help menu stays.
  for (const char* name : {"FileMenu", "EditMenu", "ProjectMenu", "LanguageMenu", "TranslationMenu", "ViewMenu",
                           "ToolsMenu"}) {
    if (QAction* a = Action(name)) a->setEnabled(enabled);
    if (QMenu* m = Menu(name)) m->setEnabled(enabled);
  }
  if (auto* panel = findChild<QToolBar*>(QStringLiteral("ToolPanel"))) panel->setEnabled(enabled);
}

namespace {

// While a long operation runs, the window paints and the Cancel button (or Escape) can
// stop it; nothing else the user does reaches the window until it has ended.
class TProgressInputFilter : public QObject {
 public:
  TProgressInputFilter(QToolButton* cancel, TProgress& progress) : cancel_(cancel), progress_(progress) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      // Key presses end here. Escape is turned into a cancel request first, but only for an
      // operation that allows it.
      case QEvent::KeyPress:
        if (progress_.Cancellable && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) progress_.RequestCancel();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return !(cancel_->isVisible() && watched == cancel_);
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      // Holding back Close keeps the window from being closed while an operation still works on
      // its objects.
      case QEvent::Close:
        return true;
      // Paints, timers and other events pass. A timer such as languageProgressTimer_ can therefore
      // fire in the middle of an operation.
      default:
        return false;
    }
  }

 private:
  QToolButton* cancel_;
  TProgress& progress_;
};

}  // namespace

// Runs an operation with progress in the status bar and, if asked for, the Cancel button.
// Exceptions of the operation pass through to the caller, with the clean-up done on the way.
void TMainForm::RunWithProgress(const std::function<void()>& operation, bool cancellable) {
  TProgress& p = *progress_;
  // One operation at a time: a nested one (the update of an open) runs inside the first.
  if (CurrentProgress() == &p) {
    // The inner call's cancellable is not used; the outer run decides. An update started during an
    // open cannot be cancelled, as ReopenClick passes false.
    operation();
    return;
  }
  const TProgressScope scope(&p);
  p.Reset();  // a cancel belongs to the run it was asked in
  p.Cancellable = cancellable;
  progressText_.clear();
  cancelButton_->setVisible(cancellable);
  // The clean-up sits in a destructor, so it also runs when the operation throws, be it an error
  // or a cancel. It is declared after the scope object and is therefore destroyed before it, while
  // this progress is still the current one.
  struct TEnd {
    TMainForm* form;
    ~TEnd() {
      form->cancelButton_->setVisible(false);
      form->progress_->Cancellable = false;
      // A finished operation's progress gives the bar back; its own messages stay.
      if (!form->progressText_.isEmpty() && form->panels_[3]->text() == form->progressText_)
        form->ShowTranslated(QString(), 0);
      form->progressText_.clear();
    }
  } end{this};
  operation();
}

void TMainForm::PollProgress() {
  // Paints and the Cancel button's click; the filter keeps every other input out. A
  // question the operation asks runs its own loop, outside this.
  TProgressInputFilter filter(cancelButton_, *progress_);
  // Installed on the application, so it sees the events of other windows too. It is removed right
  // after the short turn of the event loop, since it would otherwise block normal input.
  qApp->installEventFilter(&filter);
  // Handles waiting events for at most about 5 milliseconds, which bounds what a poll costs the
  // running operation.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  qApp->removeEventFilter(&filter);
}

// Runs the menu rules without any menu being opened. This matters for shortcuts and tool buttons,
// which act on the enabled state of the actions.
void TMainForm::UpdateCommands() {
  FileMenuClick();
  ProjectMenuClick();
  ViewMenuClick();
  EditMenuClick();
  TranslationMenuClick();
  TestMenusClick();
}

void TMainForm::ShowProjectControls() {
  for (const char* name : {"SaveButton", "FindButton", "UpdateButton", "IncompleteButton", "PageSelector"})
    SetToolVisible(name, true);
  for (const char* name : {"EditMenu", "ProjectMenu", "LanguageMenu", "TranslationMenu", "ViewMenu"})
    SetVisible(Action(name), true);
  grid_->setVisible(true);
  UpdateDescriptionButton();
  UpdateCommands();
}

void TMainForm::UpdateTitle() {
  setWindowTitle(QString::fromStdString(WindowTitle(state_, ApplicationTitle(), std::string())));
}

// Builds the submenu again from the recent files in the settings.
void TMainForm::RebuildReopenMenu() {
  QMenu* reopen = Menu("ReopenMenu");
  for (QAction* a : reopen->actions()) {
    reopen->removeAction(a);
    // The rebuild can run from within the click on one of these items, by way of ReopenClick and
    // OpenFile. Deleting it later keeps the action alive until its signal has been dealt with.
    a->deleteLater();
  }
  int n = 0;
  for (const std::string& file : settings_.RecentFiles) {
    auto* a = new QAction(EscapeAmpersands(file), reopen);
    a->setObjectName(QStringLiteral("ReopenItem%1").arg(++n));
    a->setProperty(kHelpContext, 1031);
    a->setProperty(kHint, "Reopens this dictionary");
    a->setStatusTip(Tr("Reopens this dictionary"));
    a->setData(QString::fromStdString(file));
    // The name is captured by value, because opening the file changes the list that the loop reads
    // from.
    connect(a, &QAction::triggered, this, [this, file] { ReopenClick(file); });
    reopen->addAction(a);
  }
  if (reopen->isEmpty()) reopen->addAction(QString())->setEnabled(false);  // the empty placeholder
}

// Applies the rules to the File menu. An item that is still pending stays disabled even if its
// rule allows it.
void TMainForm::FileMenuClick() {
  const TFileMenuRules r = FileMenuRules(state_);
  SetEnabledByRule(Action("NewMenu"), r.New);
  SetEnabledByRule(Action("OpenMenu"), r.Open);
  SetEnabledByRule(Action("ReopenMenu"), r.Reopen);
  SetEnabledByRule(Action("GlossaryMenu"), r.Glossary);
  SetEnabledByRule(Action("SaveMenu"), r.Save);
  SetEnabledByRule(Action("SaveAsMenu"), r.SaveAs);
  SetEnabledByRule(Action("ImportMenu"), r.Import);
  SetEnabledByRule(Action("CloseMenu"), r.Close);
  SetEnabledByRule(Action("ExportMenu"), r.Export);
  SetEnabledByRule(Action("SendToMenu"), r.SendTo);
  SetEnabledByRule(Action("PrintMenu"), r.Print);
  SetEnabledByRule(Action("SendToTranslatorMenu"), r.SendToTranslator);
  SetEnabledByRule(Action("SendToDeveloperMenu"), r.SendToDeveloper);
}

// Visibility and enabling are separate here: the rules hide what does not fit the kind of file and
// disable what does not fit the moment. Without a valid server logon an empty user name goes into
// the rules.
void TMainForm::ProjectMenuClick() {
  // No server logon exists yet, so no user of one.
  const TProjectMenuRules r = ProjectMenuRules(state_, ServerLogon().Valid ? ServerLogon().UserName : std::string());
  for (const char* name : {"UpdateDictionaryMenu", "IncludeMenu", "ExcludeStringsMenu", "RemoveUnusedStringsMenu",
                           "ProjectItemsSeparator", "CheckMenu", "DictionaryTypeMenu"})
    SetVisible(Action(name), r.ProjectItemsVisible);
  SetEnabledByRule(Action("UpdateDictionaryMenu"), r.UpdateEnabled);
  SetEnabledByRule(Action("IncludeMenu"), r.IncludeEnabled);
  SetEnabledByRule(Action("ExcludeStringsMenu"), r.ExcludeEnabled);
  SetEnabledByRule(Action("RemoveUnusedStringsMenu"), r.RemoveUnusedEnabled);
  SetEnabledByRule(Action("ScanFilesMenu"), r.ScanFilesEnabled);
  SetEnabledByRule(Action("LanguagesMenu"), r.LanguagesEnabled);
  SetVisible(Action("ScanFilesMenu"), r.ScanFilesVisible);
  SetVisible(Action("TranslateMenu"), r.TranslateVisible);
  SetEnabledByRule(Action("TranslateMenu"), r.TranslateEnabled);
  SetVisible(Action("TestsMenu"), r.TestsVisible);
  SetVisible(Action("ProjectSeparator2"), r.SeparatorsVisible);
  SetVisible(Action("ProjectSeparator3"), r.SeparatorsVisible);
  SetVisible(Action("DefaultEditFontMenu"), r.EditFontVisible);
  SetVisible(Action("ProjectOptionsMenu"), r.OptionsVisible);
  SetVisible(Action("LocalesMenu"), r.LocalesVisible);
  SetVisible(Action("AccessRightsMenu"), r.AccessRightsVisible);
  SetVisible(Action("ProjectStringsMenu"), state_.Mode != pmGlossary);
}

void TMainForm::ViewMenuClick() {
  QMenu* nativeAnd = Menu("ShowNativeAndMenu");
  // More than one action means that languages follow the placeholder, so there is something to
  // choose.
  Action("ShowNativeAndMenu")->setEnabled(nativeAnd && nativeAnd->actions().size() > 1);
  SetEnabledByRule(Action("ShowAllLanguagesMenu"), columns_.CanShowAll());
  SetEnabledByRule(Action("ShowSupportedLanguagesMenu"), columns_.CanShowSupported());
  if (QMenu* view = Menu("ViewMenu"))
    for (QAction* a : view->actions())
      if (a->property(kLanguageItem).toBool()) {
        const int column = a->data().toInt();
        // The data is compared with the current number of columns before it is used as an index.
        // setChecked does not emit triggered, so refreshing the marks does not call
        // LanguageItemClick.
        if (column < columns_.Count()) a->setChecked(columns_.Visible(column));
      }
}

void TMainForm::RemoveLanguageItems() {
  // The View menu keeps its fixed items, Show Native and its placeholder.
  if (QMenu* view = Menu("ViewMenu")) {
    // Goes through a copy of the list, as removing an action changes the menu's own. With two
    // languages the menu has seven actions, and those at index 5 and 6 are removed.
    const QList<QAction*> items = view->actions();
    for (qsizetype i = kFixedViewItems; i < items.size(); ++i) {
      view->removeAction(items[i]);
      items[i]->deleteLater();
    }
  }
  if (QMenu* nativeAnd = Menu("ShowNativeAndMenu")) {
    const QList<QAction*> items = nativeAnd->actions();
    for (qsizetype i = 1; i < items.size(); ++i) {
      nativeAnd->removeAction(items[i]);
      items[i]->deleteLater();
    }
    if (!items.isEmpty()) items[0]->setVisible(true);
  }
}

// Starts by removing the old items, so it can be called again for a new project or another
// interface language. A language gets two items, a check item in the View menu and a command under
// Show Native and; column 0, the native one, gets neither.
void TMainForm::AddLanguageItems() {
  RemoveLanguageItems();
  QMenu* view = Menu("ViewMenu");
  QMenu* nativeAnd = Menu("ShowNativeAndMenu");
  for (int column = 1; column < columns_.Count(); ++column) {
    const QString caption = EscapeAmpersands(TranslateText(columns_.Language(column).Name));
    auto* item = new QAction(caption, view);
    item->setObjectName(QStringLiteral("ViewLanguage%1").arg(column));
    item->setProperty(kLanguageItem, true);
    item->setProperty(kHelpContext, 605);
    item->setProperty(kHint, "If checked the language is visible");
    item->setStatusTip(Tr("If checked the language is visible"));
    // ViewMenuClick reads this column number back to set the check mark.
    item->setData(column);
    item->setCheckable(true);
    item->setChecked(columns_.Visible(column));
    item->setEnabled(columns_.Enabled(column));
    connect(item, &QAction::triggered, this, [this, column] { LanguageItemClick(column); });
    view->addAction(item);

    auto* only = new QAction(caption, nativeAnd);
    only->setObjectName(QStringLiteral("ShowNativeAnd%1").arg(column));
    only->setProperty(kHelpContext, 6031);
    only->setProperty(kHint, "Shows the native language and this language");
    only->setStatusTip(Tr("Shows the native language and this language"));
    only->setData(column);
    connect(only, &QAction::triggered, this, [this, column] { ShowNativeAndClick(column); });
    nativeAnd->addAction(only);
  }
  // The placeholder stands in only while there is no language to offer.
  if (nativeAnd->actions().size() > 1) nativeAnd->actions()[0]->setVisible(false);
}

// Called after a change to columns_, which holds the visibility the user has chosen; it is copied
// to the grid's own list of languages here. Both counts limit the loop, since the two lists are
// separate.
void TMainForm::ColumnsChanged() {
  // The grid commits its editor and keeps its position; the columns follow the menu.
  TVxDictionaryGrid& grid = grid_->Grid();
  grid.EndEdit();
  for (int column = 0; column < columns_.Count() && column < grid.LanguageCount(); ++column)
    grid.Languages(column).Visible = columns_.Visible(column);
  // A current cell in a column that has just been hidden moves to the native column in the same
  // row.
  if (grid.HasCurrentCell() && !grid.IsColumnShown(grid.Col())) grid.SetCurrentCell(0, grid.Row());
  grid_->Refresh();
  ViewMenuClick();
  ScheduleLanguageProgress();
}

void TMainForm::ShowAllLanguagesMenuClick() {
  columns_.ShowAll();
  ColumnsChanged();
}

void TMainForm::ShowSupportedLanguagesMenuClick() {
  columns_.ShowSupported();
  ColumnsChanged();
}

void TMainForm::ShowNativeAndClick(int column) {
  // Column 0 is refused because it is the native language itself.
  if (column <= 0 || column >= columns_.Count()) return;
  columns_.ShowNativeAnd(column);
  ColumnsChanged();
}

void TMainForm::HideAllButNativeMenuClick() {
  columns_.HideAllButNative();
  ColumnsChanged();
}

void TMainForm::LanguageItemClick(int column) {
  if (column <= 0 || column >= columns_.Count()) return;
  columns_.Toggle(column);
  ColumnsChanged();
}

// Fills the window from columns and a table and marks the project as open. It is the last stage of
// an open, reached through the overload below; the order of the steps follows from what they read.
void TMainForm::ProjectOpened(TColumnLanguages languages, std::unique_ptr<TTranslationTable> table) {
  columns_ = std::move(languages);
  // The grid edits the rows in the columns the View menu shows.
  TVxDictionaryGrid::TLanguageList editLanguages;
  for (int column = 0; column < columns_.Count(); ++column) {
    auto language = std::make_unique<TVxEditLanguage>();
    language->Assign(columns_.Language(column));
    language->Visible = columns_.Visible(column);
    // The native column counts as supported whatever columns_ says about it.
    language->Supported = column == 0 || columns_.Supported(column);
    language->DisplayName = language->Name;
    language->SecondDisplayName = language->NativeName;
    const int primary = language->PrimaryLanguage;
    // The input mode goes by the primary language, so sub-languages share it: 4 takes the Chinese
    // mode, 17 Hiragana, 18 Hangul, and the rest have it disabled.
    language->ImeMode = primary == 4 ? imeChinese : primary == 17 ? imeHiragana : primary == 18 ? imeHangul : imeDisable;
    editLanguages.push_back(std::move(language));
  }
  // The grid takes over the languages and the table. A null table is replaced by an empty one, so
  // that Table has something to return.
  grid_->Grid().SetData(std::move(editLanguages), table ? std::move(table) : std::make_unique<TTranslationTable>());
  ApplyColumnTests();
  for (int column = 0; column < grid_->Grid().LanguageCount(); ++column)
    if (const int weight = settings_.ColumnWidth(grid_->Grid().Languages(column).Name); weight > 0)
      grid_->Grid().SetColumnWeight(column, weight);
  ApplyGridOptions();
  // FirstShownRow is negative when no row is shown; row 0 is used then.
  grid_->Grid().SetCurrentCell(0, grid_->Grid().FirstShownRow() < 0 ? 0 : grid_->Grid().FirstShownRow());
  grid_->Refresh();
  // Set only once the grid holds the new data, because Table hands out the grid's table as soon as
  // this is true, and the steps below depend on it.
  state_.Opened = true;
  AddLanguageItems();
  // The page the project was saved with is shown again.
  pages_.clear();
  // With no saved page this passes null, which normally means keeping the current selection.
  // Clearing pages_ just before makes SelectedPage return null, so no selection of an earlier list
  // is carried over.
  RebuildPages(project_.VisiblePage.get());
  // Index 0 is the page of all rows, which needs no filter in the grid.
  if (const TPage* page = SelectedPage(); page && visiblePage_->currentIndex() > 0) {
    grid_->Grid().SetPage(page->Clone());
    grid_->Grid().SetCurrentCell(0, std::max(0, grid_->Grid().FirstShownRow()));
    grid_->Refresh();
  }
  ShowProjectControls();
  UpdateTitle();
  // Counts at once instead of through the timer, so that the panel is right when the open returns.
  languageProgressValid_ = false;
  UpdateLanguageProgress();
}

// Joins the languages of the dictionary with the views saved in the project, by position. The
// project may list fewer: with four languages and two saved views, columns 2 and 3 are enabled by
// default. The saved visibility of column 0 is not applied.
void TMainForm::ProjectOpened(TDictionaryContent content) {
  TColumnLanguages columns;
  for (std::size_t i = 0; i < content.Languages.size(); ++i) {
    const TLanguageView* view = i < project_.Languages.size() ? &project_.Languages[i] : nullptr;
    columns.Add(content.Languages[i], view ? view->Enabled : true);
    if (view && i > 0) columns.SetVisible(static_cast<int>(i), view->Visible);
  }
  locales_ = std::move(content.Locales);
  contextMode_ = content.ContextMode();
  grid_->setFont(QFont(QString::fromStdString(project_.GridFontName), project_.GridFontSize));
  ProjectOpened(std::move(columns), ReleaseTable(content.Table));
}

// Collects the languages, the table and the locales from where they live while a project is open.
// The table is set only with a project open.
TDictionaryContent TMainForm::ContentToSave() {
  TDictionaryContent content;
  for (int i = 0; i < columns_.Count(); ++i) content.Languages.push_back(columns_.Language(i));
  if (state_.Opened) content.Table = BorrowTable(grid_->Grid().Table());
  content.Locales = locales_;
  return content;
}

// Collects the pages again from the table and keeps a page selected: the one given, or without one
// the page selected now.
void TMainForm::RebuildPages(const TPage* current) {
  std::unique_ptr<TPage> selected;
  // Cloned because SetPages empties pages_, which owns the selected page.
  if (!current && SelectedPage()) selected = SelectedPage()->Clone();
  const std::string base = state_.ProjectFileName.empty() ? std::string() : ExtractFileDir(state_.ProjectFileName);
  const auto* system = dynamic_cast<const TSystemPage*>(current ? current : selected.get());
  const bool untranslated = system && system->Category() == TSystemCategory::Untranslated;
  SetPages(CollectPages(grid_->Grid().Table(), current ? current : selected.get(), base, project_.KnownPages()));
  // The untranslated page is the program's own, not one of the list: it stays chosen.
  if (untranslated && grid_->Grid().Page()) {
    // SetPages puts the untranslated page at index 1, so it is chosen by that number here.
    visiblePage_->setCurrentIndex(1);
    visibleUpDown_->SetPosition(1);
    UpdateDescriptionButton();
    return;
  }
  // A page whose rows are gone is no longer offered: the grid shows all rows again.
  if (visiblePage_->currentIndex() <= 0 && grid_->Grid().Page()) grid_->Grid().ClearPage();
}

// Resizes the saved views to the number of columns, native included, so that position i means the
// same column when the project is opened again.
void TMainForm::SyncLanguageViews() {
  project_.Languages.resize(columns_.Count());
  for (int i = 0; i < columns_.Count(); ++i) {
    project_.Languages[i].Visible = columns_.Visible(i);
    project_.Languages[i].Enabled = columns_.Enabled(i);
  }
  SyncColumnTests();
}

void TMainForm::CloseMenuClick() {
  QuerySave();
  if (state_.Modified) return;
  ResetProject();
  update();
  UpdateTitle();
}

void TMainForm::ExitMenuClick() { close(); }

// Runs after QuerySave has let the close go on. The lists are put into the settings before Flush,
// so that they are written with them. If writing fails the error is shown and the window closes
// all the same.
void TMainForm::FormClose() {
  if (options_.RememberPlacement) RememberPlacement();
  settings_.SaveOnClose();
  scanning_->VclNoDetect.Save(settings_.Ini(), "VCL No Detect");
  scanning_->VbNoDetect.Save(settings_.Ini(), "VB No Detect");
  try {
    settings_.Flush();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  QuerySave();
  // Still modified after the question means Cancel or a failed save; ignoring the event keeps the
  // window open.
  if (state_.Modified) {
    event->ignore();
    return;
  }
  FormClose();
  if (pageInfo_) pageInfo_->close();
  event->accept();
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // Each long hint shows in the message panel for a while instead of replacing the bar.
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    // An empty tip comes when the pointer leaves an item. It is passed over, so the last message
    // stays until its time is up.
    if (!tip.isEmpty()) ShowTranslated(tip, kHintDuration);
    // Returning true keeps the event from the base class, whose temporary message would cover the
    // panels.
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      const QAction* item = menu->activeAction();
      // Takes the context of the highlighted item, or that of the menu when no item is highlighted
      // or the item has none.
      int context = item ? item->property(kHelpContext).toInt() : 0;
      if (context == 0) context = menu->menuAction()->property(kHelpContext).toInt();
      // The menus close first, so that the browser is not hidden behind them.
      for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open) QApplication::activePopupWidget()->close();
      menu->close();
      ShowHelpContext(context);
      return true;
    }
  return QMainWindow::eventFilter(watched, event);
}

// Climbs from the focused widget to its parents until one has a help context. If none has, the
// context stays 0, which is also what ContentsMenuClick passes.
void TMainForm::HelpForFocus() {
  int context = 0;
  for (const QWidget* w = QApplication::focusWidget(); w && context == 0; w = w->parentWidget())
    context = w->property(kHelpContext).toInt();
  ShowHelpContext(context);
}

// The command line runs once. A second show before the timer fires can queue another call, but
// ProcessCommandLine returns at once when it has already run.
void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (commandLineDone_) return;
  // After the first paint, as the window is seen before the command line runs.
  QTimer::singleShot(0, this, [this] {
    ProcessCommandLine();
    if (terminated_) {
      close();
      // The exit code is 1 when an update could not scan all files or could not write its log.
      QApplication::exit(commandLineUpdateFailed_ ? 1 : 0);
    }
  });
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // FormActivate: typing goes to the grid when there is one to type in.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && grid_->isVisible()) grid_->setFocus();
}

// Carries out the command line in a fixed order: open, update, translate, tests, import or export,
// package. A later step works on the result of the earlier ones, and once failed is set the
// remaining steps are skipped.
void TMainForm::ProcessCommandLine() {
  if (commandLineDone_) return;
  // Set before anything runs, because the steps below can show dialogs, and their event loops may
  // deliver another show event.
  commandLineDone_ = true;
  const std::string directory = options_.StartDirectory.empty() ? platform::CurrentDirectory() : options_.StartDirectory;
  const TCommandLine cl = ParseCommandLine(arguments_, directory);
  // A refused command line returns before Exit is looked at, so the window stays open with the
  // warning shown.
  if (cl.Refused()) {
    commandLineRefused_ = true;
    MessageFormat(cl.Warning, {cl.WarningArgument}, mtWarning, mbYes);
    Report(FormatText(cl.Warning, {cl.WarningArgument}));
    return;
  }
  if (!cl.FileName.empty()) ReopenClick(cl.FileName);
  // A file that did not open has said why; no command runs on it and nothing is saved.
  bool failed = !cl.FileName.empty() && !state_.Opened;
  if (!failed && cl.Update) {
    if (state_.Opened && state_.Mode == pmProject) {
      // An update that is to be followed by an exit runs silently.
      scanning_->Update(/*silent=*/cl.Exit);
      Report(TranslateText("Dictionary updated. ") + scanning_->LastResult());
      if (!scanning_->LastComplete()) {
        commandLineUpdateFailed_ = true;
        Report(FormatText("Could not scan all files, see the update log %s", {scanning_->LogFileName()}));
      }
      if (!scanning_->LastLogError().empty()) {
        commandLineUpdateFailed_ = true;
        Report(FormatText("The update log %s could not be written: %s",
                          {scanning_->LogFileName(), scanning_->LastLogError()}));
      }
    } else {
      MessageText("Updating the dictionary needs an open project", mtError, mbOK);
      Report(TranslateText("Updating the dictionary needs an open project"));
      failed = true;
    }
  }
  if (!failed && cl.TranslateGlossaries) failed = !CommandLineTranslate();
  if (!failed && (cl.FillTests || cl.RemoveTests)) failed = !CommandLineTests(cl);
  if (!failed && (!cl.ImportFile.empty() || !cl.ExportFile.empty())) failed = !CommandLineExchange(cl);
  if (!failed && !cl.PackageFile.empty()) failed = !SendPackageFromCommandLine(cl.PackageFile);
  if (cl.Exit) {
    // One line per language, the rows translated of those to be translated.
    for (const TLanguageProgress& p : LanguageProgress(false)) Report(ProgressText(p));
    // Clearing the flag also keeps the close that follows from asking whether to save. Without a
    // failure the project is saved, unless nothing is open or it is read-only.
    if (failed) {
      // The run ends without the changes of a command line that was not carried out.
      ClearModified();
      Report(TranslateText("The command line was not carried out; nothing is saved"));
    } else if (state_.Opened && !state_.ReadOnly()) {
      SaveMenuClick();
    }
    // Read by the function that showEvent has queued, which then closes the window and ends the
    // program.
    terminated_ = true;
    Report(TranslateText("Exit"));
  }
}

void TMainForm::SendToTranslatorMenuClick() {
  // The package is made of the files on disk.
  QuerySave();
  if (state_.Modified) return;
  TExchangeWizardSetup setup;
  setup.State = state_;
  // Starts at 1: the native language is not offered as a language to send.
  for (int i = 1; i < columns_.Count(); ++i) setup.Languages.push_back(columns_.Language(i).Name);
  setup.ProgramDirectory = QCoreApplication::applicationDirPath().toStdString();
  setup.Ui = &UserInterface();
  setup.ChoosePackageFile = [this](const std::string& initial) {
    TFileDialogOptions o;
    o.Title = UiText("Glottaform Package");
    // The wizard proposes an ".exe" name when it makes an installer.
    const bool installer = initial.size() > 4 && AsciiLowerCopy(initial.substr(initial.size() - 4)) == ".exe";
    o.Filter = installer ? std::string(UiText("Exchange Package file (*.exe)")) + "|*.exe"
                         : std::string(UiText("Glottaform Package file (*.gfp)")) + "|*.gfp";
    o.DefaultExt = installer ? "exe" : "gfp";
    o.InitialName = initial;
    return options_.SaveAsDialog ? options_.SaveAsDialog(o) : SaveFileDialog(o, this);
  };
  setup.ChooseIncludeFile = [this](const std::string&) {
    TFileDialogOptions o;
    o.Title = UiText("Include File");
    o.Filter = std::string(UiText("All files (*.*)")) + "|*.*";
    return options_.OpenDialog ? options_.OpenDialog(o) : OpenFileDialog(o, this);
  };
  TExchangeWizard wizard(std::move(setup), this);
  wizard.exec();
  if (!wizard.Result().empty()) Report(wizard.Result());
}

void TMainForm::SendToDeveloperMenuClick() {
  // The languages of the package go back from the files on disk, saved first.
  QuerySave();
  if (state_.Modified) return;
  try {
    const exchange::TDeveloperResult r = exchange::WriteDeveloperDictionary(state_, [this](const std::string& file) {
      // Overwriting goes ahead only on a clear Yes.
      return UserInterface().MessageDlg(FormatText(UiText("%s already exists. Do you want to overwrite?"), {file}),
                                        mtWarning, mbYes | mbNo, 0) == mrYes;
    });
    // An empty file name ends the command without a message or a report.
    if (r.File.empty()) return;
    UserInterface().ShowMessage(r.Message);
    Report(r.Message);
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
  }
}

// Sends a package without the wizard. Failures are thrown inside and caught here, so that they are
// both shown and reported, and false makes ProcessCommandLine skip saving.
bool TMainForm::SendPackageFromCommandLine(const std::string& packageFile) {
  try {
    if (!state_.Opened || state_.Mode != pmProject)
      throw EVxError(TranslateText("Sending a package needs an open project"));
    // The wizard's defaults: the languages named by the package, all else as the wizard starts.
    const std::string name = exchange::PackageNameOf(packageFile);
    bool named = false;
    // The package name has to match the name of at least one translation column; column 0 is left
    // out.
    for (int i = 1; i < columns_.Count(); ++i) named = named || SameTextAscii(columns_.Language(i).Name, name);
    if (!named) throw EVxError(FormatText("The project has no language named %s", {name}));
    if (state_.Modified) SaveMenuClick();
    exchange::TPackageRequest request;
    request.PackageFile = packageFile;
    request.PackageName = name;
    request.Languages = {name};
    const exchange::TPackageResult result = exchange::WriteDictionaryPackage(state_, request);
    Report(result.Message);
    return true;
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
    return false;
  }
}

void TMainForm::OptionsMenuClick() {
  TOptionsDialog dialog(settings_, options_.UiDictionary, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The old values are noted before Apply overwrites them, so the language and the directory are
  // switched only when they have really changed.
  const std::string oldDirectory = settings_.DefaultDirectory;
  const int oldLanguage = settings_.Language;
  dialog.Apply(settings_);
  if (settings_.Language != oldLanguage) SwitchUiLanguage(settings_.Language);
  if (settings_.DefaultDirectory != oldDirectory) platform::SetCurrentDirectory(settings_.DefaultDirectory);
  ApplyHints();
  // Looked up again because the dialog may have changed whether help is enabled.
  SetHelpDirectory(FindHelpDirectory(
      options_.ProgramDirectory.empty() ? platform::ProgramDirectory() : options_.ProgramDirectory,
      settings_.HelpEnabled));
  settings_.SaveOptions();
  try {
    settings_.Flush();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

void TMainForm::ProjectOptionsMenuClick() {
  TProjectOptionsDialog dialog(state_, projectOptions_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The context mode and the long-translation marks are the grid's to apply once it exists.
  const TProjectOptionsChange change = ApplyProjectOptions(dialog.Values(), state_, projectOptions_);
  // Comes before UpdateLongCodes, which needs the new LongRatio in the grid. The marks are worked
  // out again only when that ratio has changed.
  ApplyGridOptions();
  if (change.LongRatioChanged) {
    grid_->Grid().UpdateLongCodes();
    grid_->Refresh();
  }
  UpdateCommands();
  SetModified();
}

void TMainForm::AboutMenuClick() {
  TAboutBox about(this);
  about.exec();
}

void TMainForm::ContentsMenuClick() { ShowHelpContext(0); }

// The page selector.

void TMainForm::SetPages(const TPageList& list) {
  // pages_ and the combo box are filled in step, so that an index in the box is also the index in
  // pages_. SelectedPage and VisibleDescriptionClick rely on this.
  pages_.clear();
  visiblePage_->clear();
  pages_.push_back(std::make_unique<TSystemPage>(TSystemCategory::All));
  pages_.push_back(std::make_unique<TSystemPage>(TSystemCategory::Untranslated));
  for (const auto& page : pages_) visiblePage_->addItem(QString::fromStdString(page->DisplayName()));
  // The two system pages come first, so an entry at position 3 of the list is at index 5 in the
  // box. A current position that is negative or too large selects index 0, all rows.
  const int fixed = static_cast<int>(pages_.size());
  for (const TPageEntry& entry : list.Entries) {
    pages_.push_back(entry.Page->Clone());
    visiblePage_->addItem(QString::fromStdString(entry.DisplayName));
  }
  visibleUpDown_->SetMax(static_cast<int>(pages_.size()) - 1);
  const int current =
      list.Current >= 0 && list.Current + fixed < static_cast<int>(pages_.size()) ? list.Current + fixed : 0;
  visiblePage_->setCurrentIndex(current);
  visibleUpDown_->SetPosition(current);
  UpdateDescriptionButton();
}

int TMainForm::PageCount() const { return static_cast<int>(pages_.size()); }

// The pointer belongs to pages_ and is valid only until SetPages or ResetProject clears that list.
// A caller that needs the page for longer clones it.
const TPage* TMainForm::SelectedPage() const {
  const int i = visiblePage_->currentIndex();
  return i >= 0 && i < static_cast<int>(pages_.size()) ? pages_[i].get() : nullptr;
}

void TMainForm::UpdateDescriptionButton() {
  // Only a source page has a description to edit, so the button is hidden for other pages.
  visibleDescription_->setVisible(dynamic_cast<const TSourcePage*>(SelectedPage()) != nullptr);
}

// Applies the page chosen in the box. PageHasRows both tests the page and filters the grid by it;
// for a page without rows the selection goes back to all rows with a beep and a message.
void TMainForm::VisiblePageChange() {
  const TPage* selected = SelectedPage();
  if (selected) {
    // A copy, so that it stays valid even if a call below rebuilds pages_.
    const std::unique_ptr<TPage> copy = selected->Clone();
    if (pageInfo_->isVisible())
      if (const auto* source = dynamic_cast<const TSourcePage*>(copy.get())) pageInfo_->ShowPage(*source);
    if (!PageHasRows(*copy)) {
      if (PageFilter && !pages_.empty()) PageFilter(*pages_.front());
      visiblePage_->setCurrentIndex(0);
      QApplication::beep();
      ShowMessage("No items on the page", kHintDuration);
    }
  }
  // The arrows count from the page shown, so they follow the box, also after it has gone back to
  // index 0.
  visibleUpDown_->SetPosition(visiblePage_->currentIndex());
  UpdateDescriptionButton();
}

// More than a test: with a project open it also makes the page the grid's filter. PageFilter, when
// set, takes over both parts. With nothing open it returns true, so that the selection is left
// alone.
bool TMainForm::PageHasRows(const TPage& page) const {
  if (PageFilter) return PageFilter(page);
  if (!state_.Opened) return true;
  // The grid drops a page without rows and shows all rows again.
  const auto* system = dynamic_cast<const TSystemPage*>(&page);
  // For the untranslated page the grid itself is asked: it keeps the page only if the page has
  // rows, and a null page afterwards means that it has none.
  if (system && system->Category() == TSystemCategory::Untranslated) {
    grid_->Grid().SetPage(page.Clone());
    grid_->Refresh();
    return grid_->Grid().Page() != nullptr;
  }
  const bool rows = PageRowCount(grid_->Grid().Table(), page) > 0;
  grid_->Grid().SetPage(page.Clone());
  return rows;
}

// Null while no project is open, although the grid object exists then too; callers have to test
// for it.
const TTranslationTable* TMainForm::Table() const { return state_.Opened ? &grid_->Grid().Table() : nullptr; }
TTranslationTable* TMainForm::MutableTable() { return state_.Opened ? &grid_->Grid().Table() : nullptr; }

// Runs before the status bar and the menus exist. The handlers only capture this and reach for the
// panels and actions when they are called.
void TMainForm::HookGrid() {
  TVxDictionaryGrid& grid = grid_->Grid();
  grid.OnSelectCell = [this](int col, int row) { GridSelectCell(col, row); };
  grid.OnChange = [this](int col, int row) { GridChange(col, row); };
  grid.OnNativeNotUnique = [this] {
    QApplication::beep();
    ShowMessage("The native language string must be unique!", kHintDuration);
  };
  grid.OnStatusMessage = [this](const std::string& text) { ShowTranslated(QString::fromStdString(text), kHintDuration); };
  connect(grid_, &TDictionaryGridWidget::ColumnsResized, this, [this] {
    const TVxDictionaryGrid& g = grid_->Grid();
    // Widths are stored under the language's name, not its position, so ProjectOpened can apply
    // them in another project with other columns. Hidden columns keep their earlier stored width.
    for (int column = 0; column < g.LanguageCount(); ++column)
      if (g.IsColumnShown(column)) settings_.SetColumnWidth(g.Languages(column).Name, g.ColumnWeight(column));
  });
  connect(grid_, &TDictionaryGridWidget::ComposingChanged, this, [this](bool composing) {
    panels_[2]->setText(composing ? Tr(TVxInplaceEdit::ComposingText()) : QString());
  });
}

// The grid has option fields of its own, so this must run again after a change to projectOptions_
// or to the deployed state; otherwise the grid goes on with the old values.
void TMainForm::ApplyGridOptions() {
  TVxDictionaryGrid& grid = grid_->Grid();
  grid.TranslateOnly = state_.Deployed;
  grid.DisplayOptions = projectOptions_.DisplayOptions;
  grid.LongRatio = projectOptions_.LongRatio;
  grid.FillDuplicates = projectOptions_.AutoTranslateDuplicates;
  grid.ChangeKeyboardLayout = projectOptions_.ChangeKeyboardLayout;
  grid_->viewport()->update();
}

// Shows the position, refreshes the commands that depend on the cell and tells how much too wide
// the translation is. Without such a mark it clears the message panel.
void TMainForm::GridSelectCell(int col, int row) {
  panels_[0]->setText(QStringLiteral("%1: %2").arg(row).arg(col));
  // Shortcuts act without the menus opening.
  EditMenuClick();
  TranslationMenuClick();
  TVxDictionaryGrid& grid = grid_->Grid();
  if (row < 0 || row >= grid.RowCount() || col < 0) return;
  grid.UpdateCellCodes(col, row);
  // The native column has nothing to be compared with, so its code counts as 0.
  const int code = col > 0 ? grid.CellCode(col, row) : 0;
  if (code == 0) {
    ShowMessage("", 0);
    return;
  }
  // Turns the cell's code back into a width ratio. With code 128 and a LongRatio of 1, shrink is
  // 0.5 and x is 0.25, so the message says 100 / 0.25 - 100 = 300 percent. For code 256 x would be
  // 0, and the test below avoids dividing by it.
  const double shrink = (256.0 - code) / 256.0;
  const double x = shrink * shrink / grid.LongRatio;
  if (x > 0)
    ShowTranslated(QString::fromStdString(FormatText("The width of this translation is %d%% greater than the native one!",
                                                     {static_cast<int>(100 / x - 100)})),
                   kHintDuration);
}

// Works out the marks of the changed cell when its position is valid. A position outside the table
// still counts as a change of the project.
void TMainForm::GridChange(int col, int row) {
  TVxDictionaryGrid& grid = grid_->Grid();
  if (col >= 0 && row >= 0 && row < grid.RowCount()) grid.UpdateCellCodes(col, row);
  SetModified();
  EditMenuClick();
  ScheduleLanguageProgress();
}

void TMainForm::VisibleUpDownClick() {
  // Setting the index in code does not emit activated, so the handler is called explicitly.
  visiblePage_->setCurrentIndex(visibleUpDown_->Position());
  VisiblePageChange();
}

void TMainForm::VisibleDescriptionClick() {
  const int i = visiblePage_->currentIndex();
  if (i < 0 || i >= static_cast<int>(pages_.size())) return;
  auto* source = dynamic_cast<TSourcePage*>(pages_[i].get());
  if (!source) return;
  TPageDialog dialog(*source, state_.Deployed, this);
  // In a deployed project the dialog can be opened to read the description, but nothing is taken
  // over from it.
  if (dialog.exec() != QDialog::Accepted || state_.Deployed) return;
  SetModified();
  dialog.Apply(*source);
  // Stored in project_ too, because RebuildPages passes its known pages to CollectPages; pages_
  // alone is thrown away at the next rebuild.
  project_.StorePage(*source);
  visiblePage_->setItemText(i, QString::fromStdString(source->DisplayName()));
  // The grid has its own clone of the page, so it is given a new one with the edited description.
  if (PageFilter) PageFilter(*source->Clone());
  else grid_->Grid().SetPage(source->Clone());
  if (pageInfo_->isVisible()) pageInfo_->ShowPage(*source);
}

// Does nothing for a system page, which has no source information to show.
void TMainForm::ShowPageInfo() {
  if (const auto* source = dynamic_cast<const TSourcePage*>(SelectedPage())) {
    pageInfo_->ShowPage(*source);
    pageInfo_->show();
    pageInfo_->raise();
  }
}

}  // namespace pd
