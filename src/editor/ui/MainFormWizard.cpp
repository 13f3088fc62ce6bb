// The dictionary wizard's commands of the main window: File > New, Project > Dictionary
// Type, the export route (its pages; the copy is written by WriteDictionaryExport) and the
// command line's -n.
#include <QAction>
#include <QApplication>

#include "editor/ApplicationKinds.h"
#include "editor/ProjectIo.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "locales/SystemLocaleTable.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "editor/Settings.h"
#include "model/Exceptions.h"
#include "platform/Error.h"
#include "scanning/ui/UpdateCommands.h"
#include "server/ServerLogon.h"
#include "storage/DatabaseLogin.h"
#include "wizard/ExportTarget.h"
#include "wizard/ProjectDescription.h"
#include "wizard/ui/DictionaryTypeDialog.h"
#include "wizard/ui/DictionaryWizard.h"

namespace pd {
namespace {

// The server chosen goes to the top of the window's server list.
void RememberServer(std::vector<std::string>& list, const std::string& address) {
  if (address.empty()) return;
  // Erasing first keeps the address from appearing twice: choosing b in a, b, c gives b, a, c.
  std::erase(list, address);
  list.insert(list.begin(), address);
}

// The restore sits in the destructor, so an exception passing through the scope does not leave the
// wait cursor behind.
struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void TMainForm::CreateWizardCommands() {
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"NewMenu", [this] { NewMenuClick(); }},
      {"DictionaryTypeMenu", [this] { DictionaryTypeMenuClick(); }},
  };
  // These two commands are enabled at once, unlike the test commands, whose state is decided each
  // time their menu opens.
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(name);
    a->setProperty("pending", false);
    a->setEnabled(true);
    std::erase(pending_, a);
    connect(a, &QAction::triggered, this, handler);
  }
}

// Prefers the locale table file, creating it when missing. If it cannot be created or read, the
// records from SystemLocaleRecords are used, so a file error does not keep the wizard from
// opening.
std::vector<TVxLocale> TMainForm::WizardLocales() const {
  try {
    TSystemLocaleTable table(SystemLocaleFile());
    table.CreateIfMissing();
    return table.Load();
  } catch (const EVxError&) {
    return SystemLocaleRecords();
  }
}

void TMainForm::NewMenuClick() {
  QuerySave();
  // If the project still counts as modified after QuerySave, the command stops before anything is
  // replaced.
  if (state_.Modified) return;
  TDictionaryWizardSetup setup;
  setup.Directory = settings_.DefaultDirectory;
  setup.SystemLocales = WizardLocales();
  setup.ServerAddresses = settings_.Servers;
  setup.SaveDialog = options_.SaveAsDialog;
  setup.ListServer = [](const std::string& address, std::vector<std::string>& names) {
    return ListServerDictionaries(address, names);
  };
  TDictionaryWizard wizard(std::move(setup), this);
  if (wizard.exec() != QDialog::Accepted) return;
  try {
    CreateProject(wizard.Model(), false);
  } catch (const EVxCancelled&) {
    // CreateProject may have stopped halfway with part of the state filled in, so both handlers go
    // back to an empty project. A cancel does so without a message.
    ResetProject();
  } catch (const EVxError& e) {
    ResetProject();
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
  }
  UpdateTitle();
}

// Replaces the open project by the one the model describes. The state is filled first, because
// storage, scanning and loading read it; then the content is loaded or built, opened and scanned.
// Errors pass to the caller, which must reset the project.
void TMainForm::CreateProject(const TDictionaryWizardModel& m, bool silent) {
  ResetProject();
  TWaitCursor wait;
  state_.Mode = pmProject;
  state_.Description = m.Description;
  state_.Author = m.Author;
  state_.Company = m.Company;
  // A negative Kind means none was chosen and becomes 1.
  state_.ApplicationType = static_cast<std::uint8_t>(m.Kind < 0 ? 1 : m.Kind);
  state_.ApplicationFile = m.ApplicationFile;
  state_.ProjectFileName = m.ProjectFileName();
  // Has to run before the test below, which reads the dictionary type from the state.
  ApplyStorage(m.Storage.Settings, state_);
  if (state_.DictionaryType == dtServer) {
    state_.DictionaryAccessUser = ServerLogon().UserName;
    RememberServer(settings_.Servers, state_.DictionaryAddress);
  }
  scanning_->MakeDefault();
  TDictionaryContent content;
  const bool existing = m.Route == kRouteProject;
  // An existing dictionary is loaded with its own languages and rows; otherwise an empty one is
  // set up from the languages selected in the model.
  if (existing || state_.ApplicationType == 9) {
    // A bundle dictionary is found through the scan files.
    scanning_->SaveTo(project_);
    LoadDictionary(project_, content);
  } else {
    content.Table->SetUnicode(state_.AnsiStrings == 0);
    content.SetContextMode(ProjectContextMode(state_));
    content.Languages = m.SelectedLanguages();
    FixLanguageIdentities(content.Languages);
    if (ApplicationKindOf(state_.ApplicationType).LocaleFiles) AddLanguageLocales(content);
  }
  // The content is moved away here, so the report below takes its counts from columns_ and
  // Table().
  ProjectOpened(std::move(content));
  // Only a dictionary built from the model is scanned now; a loaded one already has its content.
  if (!existing && state_.ApplicationType != 9) scanning_->Update(silent);
  SetModified();
  Report(FormatText(UiText("Created %s: %d languages, %d rows"),
                    {state_.ProjectFileName, columns_.Count(), Table() ? Table()->RowCount() : 0}));
}

// The counterpart of NewMenuClick without the wizard: the model is read from a description file
// and the scan runs silently. Returns true only when the project was created; after a failure or a
// cancel the project is empty.
bool TMainForm::NewFromDescription(const std::string& fileName) {
  const std::vector<TVxLocale> locales = WizardLocales();
  TDescriptionOptions options;
  // The options hold pointers into locales, so that vector must stay unchanged and outlive them.
  for (const TVxLocale& l : locales) options.SystemLocales.push_back(&l);
  options.ServerDictionaries = [](const std::string& address, std::vector<std::string>& names) {
    return ListServerDictionaries(address, names);
  };
  options.AliasTables = [](const std::string& alias, std::vector<std::string>& tables) {
    return ListAliasTables(alias, tables, DatabaseLogon());
  };
  options.DataSourceTables = [](const std::string& source, std::vector<std::string>& tables) {
    return ListDataSourceTables(source, tables, DatabaseLogon());
  };
  try {
    const TDictionaryWizardModel model = ReadProjectDescription(fileName, options);
    CreateProject(model, true);
    return true;
  } catch (const EVxCancelled&) {
    ResetProject();
  } catch (const EVxError& e) {
    ResetProject();
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
  }
  return false;
}

// Changes how the open project's dictionary is stored. The new type goes into the state first,
// because the Unicode setting and the context mode are derived from it.
void TMainForm::DictionaryTypeMenuClick() {
  grid_->Grid().EndEdit();
  TDictionaryTypeDialog dialog(state_, settings_.Servers, &UserInterface(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  ChangeDictionaryType(dialog.Page().Settings, state_);
  if (state_.DictionaryType == dtServer) {
    state_.DictionaryAccessUser = ServerLogon().UserName;
    RememberServer(settings_.Servers, state_.DictionaryAddress);
  }
  TVxDictionaryGrid& grid = grid_->Grid();
  grid.SetUnicode(state_.AnsiStrings == 0);
  ApplyContextMode();
  SetModified();
  UpdateTitle();
}

// Brings the grid, the table and the file version in line with the context mode of the state, then
// offers a rescan if the mode has changed.
void TMainForm::ApplyContextMode() {
  TVxDictionaryGrid& grid = grid_->Grid();
  const int mode = ProjectContextMode(state_);
  // A binary dictionary with context is raised to at least version 3: 2 becomes 3, while 4 stays.
  if (mode != 0 && state_.DictionaryType == dtBinaryFile && state_.GfdVersion < 3) state_.GfdVersion = 3;
  // Kept before contextMode_ is overwritten, since it is what tells a real change from a repeated
  // call.
  const int before = contextMode_;
  // Without a context mode the rows must not keep their old contexts, so these are cleared before
  // the grid is sorted again.
  if (mode == 0) {
    TTranslationTable& table = grid.Table();
    for (int row = 0; row < table.RowCount(); ++row) table.RowInfo(row).SetContext(TVxContext{});
  }
  grid.SetContextFlags(mode);
  grid.Table().SetUseContext(mode != 0);
  grid.Sort();
  contextMode_ = mode;
  if (mode == before) return;
  // Only the answer No skips the update. The new mode is already in force by then, whatever the
  // answer.
  if (MessageText("The dictionary format have been changed.\r\nDo you want to update the dictionary?", mtInformation,
                  mbYes | mbNo) == mrNo)
    return;
  scanning_->Update(false);
  // Runs after the scan, so that it works on the updated rows.
  TranslateByDuplicates(-1);
}

// The wizard works on a copy of the state and of the column languages, so its choices do not alter
// the open project.
void TMainForm::ExportDictionaryClick() {
  TDictionaryWizardSetup setup;
  setup.ExportMode = true;
  setup.Project = state_;
  for (int c = 0; c < columns_.Count(); ++c) setup.Columns.push_back(columns_.Language(c));
  setup.ServerAddresses = settings_.Servers;
  setup.SaveDialog = options_.SaveAsDialog;
  setup.ListServer = [](const std::string& address, std::vector<std::string>& names) {
    return ListServerDictionaries(address, names);
  };
  TDictionaryWizard wizard(std::move(setup), this);
  if (wizard.exec() != QDialog::Accepted) return;
  const TDictionaryWizardModel& m = wizard.Model();
  // Stored before the writing starts, so the target is remembered even if the export fails.
  lastExport_ = TExportTarget{m.Storage.Settings, m.ExportColumns(), m.TranslateOnly, m.ExportProject};
  if (m.Storage.Settings.Type == dtServer) RememberServer(settings_.Servers, m.Storage.Settings.ServerAddress);
  TWaitCursor wait;
  try {
    // The message appears only when WriteDictionaryExport returns true; a cancel ends without one.
    if (WriteDictionaryExport(*lastExport_, project_, ContentToSave()))
      ShowMessage(UiText("Dictionary exported"), 3000);
  } catch (const EVxCancelled&) {
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

}  // namespace pd
