#pragma once
// The workbench's main window: the owner of the one open project, its menus, tool
// buttons, page selector and status bar.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "editor/ColumnLanguages.h"
#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"
#include "editor/EditCommands.h"
#include "editor/EditMenuRules.h"
#include "editor/Progress.h"
#include "editor/ProjectOptions.h"
#include "editor/ProjectState.h"
#include "editor/TestStrings.h"
#include "editor/TranslationProgress.h"
#include "model/Locale.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QTimer;
class QToolButton;

namespace pd {

struct TCommandLine;
namespace exchange {
struct TImportOptions;
struct TExchangeReport;
}  // namespace exchange

class TVxDictionary;
class TDictionaryGridWidget;
class TVxHintWindow;

class TSettings;
class TUpDown;
class TPage;
class TPageInfoForm;
class TQtTranslator;
class TVxTranslator;
struct TPageList;
class TTranslationTable;
struct TFileDialogOptions;
class TUpdateCommands;
class TLanguageCommands;
class TLocaleCommands;
class TGlossaries;
class TBaseGlossary;
struct TGlossaryString;

struct TMainFormOptions {
  // The desktop's file types are registered in the user's data directory.
  bool RegisterFileTypes = true;
  std::string Executable;     // what the desktop entry runs
  std::string DataDirectory;  // empty: the user's
  // Relative names on the command line resolve against this directory.
  std::string StartDirectory;
  // The dictionary that translates the program (the language button shows while it is
  // open); its language change retranslates the window.
  TVxDictionary* UiDictionary = nullptr;
  // The ISO locale table that start looks for; empty: not looked for.
  std::string IsoTableFile;
  // Where help is looked up again when the options change; empty: the executable's.
  std::string ProgramDirectory;
  // What the start and the command line did, one line each (the batch run prints them).
  std::function<void(const std::string&)> Report;
  // The last text of each long step's progress, one line each (the batch run prints them
  // on stderr).
  std::function<void(const std::string&)> ReportProgress;
  // Stand-ins for the file dialogs (tests, batch runs); empty: the desktop's dialogs.
  std::function<std::optional<std::string>(const TFileDialogOptions&)> OpenDialog, SaveAsDialog;
  // Where printing writes its PDF (tests); set, the printers are not used.
  std::function<std::optional<std::string>(const TFileDialogOptions&)> PrintFileDialog;
  // The window's place is kept for the next start; a batch run's offscreen window is nobody's.
  bool RememberPlacement = true;
};

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  TMainForm(TSettings& settings, std::vector<std::string> arguments, TMainFormOptions options = {},
            QWidget* parent = nullptr);
  ~TMainForm() override;

  ProjectState& State() { return state_; }
  const ProjectState& State() const { return state_; }
  TProjectFile& Project() { return project_; }
  const std::vector<TVxLocale>& Locales() const { return locales_; }
  TProjectOptions& Options() { return projectOptions_; }
  TSettings& Settings() { return settings_; }

  // The text (translated here) in status panel 3; above 0 ms the panel clears after that
  // time. An empty text with 0 clears at once.
  void ShowMessage(const std::string& text, int duration);
  QString PanelText(int panel) const;
  void SetModified();
  void ClearModified();
  // Asks "Save project?" when modified; callers stop when Modified is still set.
  void QuerySave();
  void ResetProject();
  void UpdateTitle();
  // The command line, once: the window's first show runs it.
  void ProcessCommandLine();
  bool Terminated() const { return terminated_; }
  // The command line was refused with a warning.
  bool CommandLineRefused() const { return commandLineRefused_; }
  // The command line's update could not scan every file or write its log: an unattended
  // run ends with a failure status.
  bool CommandLineUpdateFailed() const { return commandLineUpdateFailed_; }

  // What opening a project hands the window: the language columns and the rows. The
  // state's fields are set before; the View menu gets its language items, the page
  // selector the pages of the rows.
  // What the window's translator leaves alone: texts code sets, user data.
  void RestrictTranslation(TVxTranslator& t);
  void ProjectOpened(TColumnLanguages languages, std::unique_ptr<TTranslationTable> table);
  // What a storage loaded, with the project's view settings of each column.
  void ProjectOpened(TDictionaryContent content);
  // By extension: ".gfd" a dictionary file, ".csv" a glossary, ".gfp" a package, anything
  // else a project file. Failures propagate; ReopenClick is the guarded form.
  // Expands a package beside it; the project file to open.
  std::string OpenPackageFile(const std::string& package);
  // -p:NAME.gfp; false after an error (shown).
  bool SendPackageFromCommandLine(const std::string& packageFile);
  void SendToTranslatorMenuClick();
  void SendToDeveloperMenuClick();
  void OpenFile(const std::string& fileName);
  const TColumnLanguages& ColumnLanguages() const { return columns_; }
  // The grid's table while a project is open.
  const TTranslationTable* Table() const;
  TDictionaryGridWidget* GridWidget() const { return grid_; }

  // ---- Glossaries (MainFormGlossaries.cpp)
  // The glossary list, read from the settings on first need.
  TGlossaries& Glossaries();
  // The custom glossary the translation asks first (not owned; none: only the list).
  void SetCustomGlossary(TBaseGlossary* glossary, std::string fileName = {});
  void GlossariesMenuClick();
  // Column -1: every translation language. False after an error (shown) or Cancel.
  bool TranslateByGlossaries(int column);
  void TranslateByDuplicates(int column);
  // Replaces the choice dialog (tests): the answer's index, -1 Skip, -2 Cancel.
  std::function<int(const TGlossaryString&)> ChooseTranslation;
  // Stand-in for the Glossaries dialog (tests), run before it shows.
  std::function<void(class TGlossariesDialog&)> BeforeGlossariesDialog;

  // Scanning: the scan files, include strings, the pending table and the update commands.
  TUpdateCommands& Scanning() const { return *scanning_; }
  // The languages' commands and the header's language popup.
  TLanguageCommands& Languages() const { return *languages_; }
  TLocaleCommands& LocaleCommands() const { return *localeCommands_; }
  // The main table for the commands that change rows (none without a project).
  TTranslationTable* MutableTable();

  // Replaces the Save command (tests).
  std::function<void()> SaveCommand;

  // The grid's answer to a page filter: false when the page has no rows. Without it the
  // rows of the table are counted.
  std::function<bool(const TPage&)> PageFilter;

  QAction* Action(const QString& name) const;
  QMenu* Menu(const QString& name) const;
  // The actions whose commands are not built yet.
  const std::vector<QAction*>& PendingActions() const { return pending_; }

  // Page selector.
  void SetPages(const TPageList& pages);
  int PageCount() const;
  const TPage* SelectedPage() const;
  QComboBox* VisiblePage() const { return visiblePage_; }
  TUpDown* VisibleUpDown() const { return visibleUpDown_; }
  QToolButton* VisibleDescription() const { return visibleDescription_; }
  TPageInfoForm* PageInfo() const { return pageInfo_; }
  void ShowPageInfo();

  // The menus' opening rules.
  void FileMenuClick();
  void ProjectMenuClick();
  void ViewMenuClick();
  // Commands.
  void OpenMenuClick();
  void ReopenClick(const std::string& fileName);
  void SaveMenuClick();
  void SaveAsMenuClick();
  // Saves by the editing mode; false when it failed (the message was shown).
  bool SaveDispatch();
  void CloseMenuClick();
  void ExitMenuClick();
  void OptionsMenuClick();
  void ProjectOptionsMenuClick();
  void AboutMenuClick();
  // File > Print... (MainFormPrint.cpp).
  void PrintMenuClick();
  void ContentsMenuClick();
  void VisiblePageChange();
  void ShowAllLanguagesMenuClick();
  void ShowSupportedLanguagesMenuClick();
  void ShowNativeAndClick(int column);
  void HideAllButNativeMenuClick();
  void LanguageItemClick(int column);
  void VisibleUpDownClick();
  void VisibleDescriptionClick();
  void LanguageButtonClick();
  // Every caption, hint and message of the window again through the dictionary.
  void Retranslate();
  // The menus' rules applied now: shortcuts and tool buttons act without a menu opening.
  void UpdateCommands();
  // One switch for every command of the window: the menus with their shortcuts and the
  // tool panel. Off while the update log window is open.
  void SetCommandsEnabled(bool enabled);
  bool CommandsEnabled() const { return commandsEnabled_; }
  // A long operation with its progress in the status bar; a cancellable one shows the
  // Cancel button beside it (Escape cancels too) and ends with EVxCancelled when used.
  void RunWithProgress(const std::function<void()>& operation, bool cancellable);
  TProgress& Progress() { return *progress_; }
  QToolButton* CancelButton() const { return cancelButton_; }
  // The opened state's menus and buttons (what opening a project shows).
  void ShowProjectControls();
  void RebuildReopenMenu();

  // ---- Editing commands
  TEditCommandState& EditState() { return editState_; }
  TEditCommands& EditCommands() { return *editCommands_; }
  TVxHintWindow* GridHint() const { return gridHint_; }
  QMenu* RowPopup() const { return rowPopup_; }
  QMenu* CellPopup() const { return cellPopup_; }
  // What the Edit and Translation menus' rules see now.
  TEditContext EditContext() const;
  void EditMenuClick();
  void TranslationMenuClick();
  void UndoMenuClick();
  void RedoMenuClick();
  void EditCellMenuClick();
  void CutMenuClick();
  void CopyMenuClick();
  void PasteMenuClick();
  void PasteNativeMenuClick();
  void FindMenuClick();
  void FindAgainMenuClick();
  void SortMenuClick();
  void NextUntranslatedItemMenuClick();
  void PreviousUntranslatedItemMenuClick();
  void NextIncompleteMenuClick();
  void CommentMenuClick();
  void DoNotTranslateMenuClick();
  void MessageStringMenuClick();
  void AddRowMenuClick();
  void InsertRowMenuClick();
  void DeleteRowMenuClick();
  void ExcludeRowMenuClick();
  void CheckMenuClick();
  // Update, and the current cell stays on its string.
  void UpdateDictionaryMenuClick();
  // Translated of to-be-translated rows per language: the shown ones, or all but native.
  std::vector<TLanguageProgress> LanguageProgress(bool shownOnly) const;
  QLabel* LanguageProgressPanel() const { return languageProgressPanel_; }
  // Now, and after the changes of this turn of the event loop.
  void UpdateLanguageProgress();
  void ScheduleLanguageProgress();
  // Only the edited cell changed: the counts are not made again.
  void ScheduleEditorProgress();
  // The grid's mouse as the window sees it (viewport coordinates): hints, popups, the
  // comment of the right margin. True when the press was taken.
  void GridMouseMove(const QPoint& point);
  bool GridMousePress(QMouseEvent* event);
  // The popups with their items shown as the rules say (for the row, or the current cell).
  void PrepareRowPopup();
  void PrepareCellPopup();

 protected:
  bool event(QEvent* event) override;
  // F1 on an open menu shows the help of its highlighted item.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct TPageItem;

  void CreateMenus();
  void CreateToolPanel();
  void CreateStatusBar();
  QMenu* AddMenu(QMenu* parent, const char* name, const char* caption, const char* hint, int helpContext);
  QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* shortcut, const char* hint,
                   int helpContext, bool built);
  QToolButton* AddToolButton(const char* name, const char* hint, QAction* action, int icon);
  void ApplyHints();
  void ShowTranslated(const QString& text, int duration);
  void FormClose();
  void RegisterFileTypes();
  void Report(const std::string& line);
  void UpdateDescriptionButton();
  void RemoveLanguageItems();
  void AddLanguageItems();
  // After a View command: the grid repaints and the menu shows the new state.
  void ColumnsChanged();
  bool PageHasRows(const TPage& page) const;
  // The grid's events and the project options it applies.
  void HookGrid();
  void ApplyGridOptions();
  void GridSelectCell(int col, int row);
  void GridChange(int col, int row);
  // F1 outside a menu: the help of the focused control or of what holds it.
  void HelpForFocus();
  void SwitchUiLanguage(int index);
  // The window's form translator over the program's dictionary.
  void TranslateByForm();
  TQtTranslator* formTranslator_ = nullptr;
  // What a save writes: the columns, the grid's rows (borrowed) and the locales.
  TDictionaryContent ContentToSave();
  void SyncLanguageViews();
  // The page list again from the rows, named by the project's stored pages; current is
  // the page to select (none: the one selected now).
  void RebuildPages(const TPage* current = nullptr);
  void CreateScanning();
  // A tool panel's widget shows and hides through its action in the panel.
  void SetToolVisible(const char* name, bool visible);

  // File > Import and File > Export, and -i and -x (MainFormExchange.cpp).
  void CreateExchangeCommands();
  void ImportMenuClick();
  void ExportMenuClick();
  // The file's translations merged with the rule; false after an error box.
  bool ImportExchangeFile(const std::string& fileName, int overwrite);
  // The source read by the wizard or the command line into the open dictionary.
  bool MergeImport(TDictionaryContent& content, const exchange::TImportOptions& options,
                   const exchange::TExchangeReport& read);
  // The columns given, else the one the file's base name names, else all; false after
  // an error box.
  bool ExportExchangeFile(const std::string& fileName, std::vector<int> columns = {});
  bool CommandLineExchange(const TCommandLine& cl);

  // The test languages' commands (MainFormTests.cpp).
  void CreateTestCommands();
  void TestMenusClick();
  TTestStringsCount RunTestStrings(int column, bool fill);
  TTestStringsCount FillTests(int column);
  TTestStringsCount RemoveTests(int column);
  // -t and -r; false, after an error, when nothing is open to fill.
  bool CommandLineTests(const TCommandLine& cl);
  void TestsPropertiesClick();
  void EditColumnTest(int column);
  // The header popup's Test items of the column, by the Language menu's rules and only in
  // the project mode.
  void AddTestPopupItems(QMenu* menu, int column);
  // Each column's tests from the project's view settings, and back.
  void ApplyColumnTests();
  void SyncColumnTests();

  // Glossaries and translating by them (MainFormGlossaries.cpp).
  void CreateGlossaryCommands();
  // -g; false, after an error, when nothing could be translated.
  bool CommandLineTranslate();
  void AddTranslatePopupItems(QMenu* menu, int column);

  // The editing commands' menus, popups and hints (MainFormEdit.cpp).
  void CreateEditCommands();
  void HideGridHint();
  // The languages' commands, the Language menu's rules (MainFormLanguages.cpp).
  void CreateLanguageCommands();
  // The system locale table's file, pdesk.gfl beside pdesk.ini by default.
  std::string SystemLocaleFile() const;
  void LanguageMenuClick();
  // Runs a change of the rows; the current cell then moves to the row of its string.
  void KeepCurrentString(const std::function<void()>& change);
  // The size and place the settings remember, or most of the screen the first time.
  void PlaceWindow();
  void RememberPlacement();

  TSettings& settings_;
  std::vector<std::string> arguments_;
  TMainFormOptions options_;
  TProjectFile project_;
  ProjectState& state_ = project_.State;
  TProjectOptions& projectOptions_ = project_.Options;
  std::vector<TVxLocale> locales_;
  int contextMode_ = 0;
  TColumnLanguages columns_;
  std::unique_ptr<TUpdateCommands> scanning_;
  std::unique_ptr<TLanguageCommands> languages_;
  std::unique_ptr<TLocaleCommands> localeCommands_;
  std::unique_ptr<TGlossaries> glossaries_;
  std::vector<std::unique_ptr<TPage>> pages_;  // index 0 is the page of all rows
  std::vector<QAction*> pending_;
  QTimer* clearMessageTimer_ = nullptr;
  QLabel* panels_[4] = {};
  QLabel* languageProgressPanel_ = nullptr;
  QTimer* languageProgressTimer_ = nullptr;
  std::vector<TLanguageProgress> languageProgress_;  // of the shown languages, without the editor
  bool languageProgressValid_ = false;
  QComboBox* visiblePage_ = nullptr;
  TUpDown* visibleUpDown_ = nullptr;
  QToolButton* visibleDescription_ = nullptr;
  QWidget* pageSelector_ = nullptr;
  TDictionaryGridWidget* grid_ = nullptr;
  TPageInfoForm* pageInfo_ = nullptr;
  std::vector<QToolButton*> toolButtons_;
  std::vector<std::pair<QWidget*, QAction*>> toolActions_;
  QAction* findSeparator_ = nullptr;
  bool commandLineDone_ = false;
  bool commandLineRefused_ = false;
  bool commandLineUpdateFailed_ = false;
  bool terminated_ = false;
  TEditCommandState editState_;
  std::unique_ptr<TEditCommands> editCommands_;
  TVxHintWindow* gridHint_ = nullptr;
  int hintRow_ = -1;  // the row whose locations the hint shows
  bool commandsEnabled_ = true;
  std::unique_ptr<TProgress> progress_;
  QToolButton* cancelButton_ = nullptr;
  QString progressText_;  // the last progress text, cleared from the bar when the operation ends
  void PollProgress();
  bool clipboardHasText_ = false;  // kept as the clipboard changes: asking it is a round trip
  QMenu* rowPopup_ = nullptr;
  QMenu* cellPopup_ = nullptr;
};

}  // namespace pd
