/*
 * Holds a project's scan settings and runs the dictionary update and the dialogs that change them.
 * LoadFrom() and SaveTo() move the settings between this object and the project file, and
 * Configure() hands them to a TDictionaryUpdate made for a single command. Update() runs that
 * object, sends its log to the log window and keeps its outcome, which RemoveUnusedStrings() and
 * SaveTo() use later. The window is reached through the callbacks of host_, which are tested
 * before use because they may be empty.
 */
#include "scanning/ui/UpdateCommands.h"

#include <QApplication>
#include <QCursor>

#include "editor/FilePaths.h"
#include "editor/ProjectFile.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/ui/DialogPlacement.h"
#include "scanning/DictionaryUpdate.h"
#include "scanning/ui/IncludeSetDialog.h"
#include "scanning/ui/ScanFilesDialog.h"
#include "scanning/ui/StringListDialog.h"
#include "scanning/ui/UpdateLogForm.h"

namespace pd {

TUpdateCommands::TUpdateCommands(THost host, const std::string& programDirectory)
    : IncludeStrings(programDirectory), host_(std::move(host)) {}

// A given host_.Window owns the form as its Qt parent, so logForm_ is a plain pointer. Closing the
// form only hides it, and later updates use the same one.
TUpdateLogForm* TUpdateCommands::LogForm() {
  // Made at the first update, so that the window starts without it.
  if (!logForm_) {
    logForm_ = new TUpdateLogForm(host_.Window);
    logForm_->OnClosed = [this] {
      if (host_.EnableMenus) host_.EnableMenus(true);
    };
  }
  return logForm_;
}

TUpdateCommands::~TUpdateCommands() = default;

// Built anew from the host's state at each call, so it follows a change of file name or
// application type. Without State it is a default project.
TScanProject TUpdateCommands::Project() const {
  if (!host_.State) return {};
  const ProjectState& s = host_.State();
  return {ExtractFileDir(s.ProjectFileName), s.ApplicationType};
}

// Types 4 and 6 get VbNoDetect, other types and a missing State get VclNoDetect. The pointer leads
// to a member of this object and must not outlive it.
const TVxDetectProperties* TUpdateCommands::NoDetect() const {
  const int type = host_.State ? host_.State().ApplicationType : 1;
  return type == 4 || type == 6 ? &VbNoDetect : &VclNoDetect;
}

void TUpdateCommands::LoadFrom(const TProjectFile& project) {
  // The scan files get their project before their entries are loaded, here from the file itself
  // and not from the host's state.
  ScanFiles.Project = {project.ProjectDirectory(), project.State.ApplicationType};
  ScanFiles.LoadFrom(project.ScanFiles);
  ProjectStrings = project.ProjectStrings;
  ExcludeStrings = project.ExcludeStrings;
  IncludeStrings.ClearSelections();
  // The selections were cleared first, so a set the project does not mention ends with none. A
  // name that no loaded set has is skipped.
  for (const auto& selection : project.IncludeSelections)
    if (TIncludeStringFile* set = IncludeStrings.FindByName(selection.Name)) set->Selected = selection.Groups;
  ClassLists = TVclClassLists();
  lastComplete_ = !project.ScanIncomplete;
  lastLogError_.clear();
  // An empty list in the project leaves the default class names in place.
  if (!project.ListViews.empty()) ClassLists.ListViews = project.ListViews;
  if (!project.TreeViews.empty()) ClassLists.TreeViews = project.TreeViews;
}

void TUpdateCommands::SaveTo(TProjectFile& project) const {
  ScanFiles.SaveTo(project.ScanFiles);
  project.ProjectStrings = ProjectStrings;
  project.ExcludeStrings = ExcludeStrings;
  // Emptied first, since the loop appends and the project may hold the selections of an earlier
  // save. Sets without a selection are written too.
  project.IncludeSelections.clear();
  for (int i = 0; i < IncludeStrings.Count(); ++i)
    project.IncludeSelections.push_back({IncludeStrings.Items(i).Name, IncludeStrings.Items(i).Selected});
  project.ListViews = ClassLists.ListViews;
  project.TreeViews = ClassLists.TreeViews;
  project.ScanIncomplete = !lastComplete_;
}

// Project and NoDetect are set first, so that the defaults are made for the present application
// type.
void TUpdateCommands::MakeDefault() {
  ScanFiles.Project = Project();
  ScanFiles.NoDetect = NoDetect();
  ScanFiles.MakeDefault();
}

void TUpdateCommands::Clear() {
  ScanFiles.Clear();
  ProjectStrings.clear();
  ExcludeStrings.clear();
  IncludeStrings.ClearSelections();
  ClassLists = TVclClassLists();
  // This empties the own table; rows in a table lent by host_.PendingTable are left alone.
  Pending.Clear();
  lastComplete_ = true;
  lastLogError_.clear();
}

// The project name counts only once its file exists on disk: a saved "app.x" gives "app.log",
// while an unsaved project falls back to the dictionary name. With neither name the result is
// empty.
std::string TUpdateCommands::LogFileName() const {
  if (!host_.State) return {};
  const ProjectState& s = host_.State();
  if (!s.ProjectFileName.empty() && platform::FileExists(s.ProjectFileName))
    return RemoveFileExt(s.ProjectFileName) + ".log";
  return s.DictionaryName.empty() ? std::string() : RemoveFileExt(s.DictionaryName) + ".log";
}

// Callers must have checked host_.State, which is called here without a test. The update gets
// pointers to ScanFiles, IncludeStrings and ClassLists, so it must not outlive this object.
void TUpdateCommands::Configure(TDictionaryUpdate& update) {
  const ProjectState& s = host_.State();
  update.ApplicationType = s.ApplicationType;
  update.DictionaryType = s.DictionaryType;
  update.Mode = s.Mode;
  ScanFiles.Project = Project();
  ScanFiles.NoDetect = NoDetect();
  update.ScanFiles = &ScanFiles;
  update.ProjectDirectory = ScanFiles.Project.Directory;
  update.IncludeStrings = &IncludeStrings;
  update.ProjectStrings = ProjectStrings;
  update.SetExcludeStrings(ExcludeStrings);
  update.NoDetect = NoDetect();
  if (host_.InGlossary) update.InGlossary = host_.InGlossary();
  update.ClassLists = &ClassLists;
  update.OnModified = host_.SetModified;
  update.ShowStatus = host_.ShowMessage;
  update.RebuildPages = host_.RebuildPages;
  update.ClearUndo = host_.ClearUndo;
}

// The lent table wins when the callback exists and returns one; otherwise rows wait in Pending.
// Commands go through here so that they agree on the table.
TTranslationTable& TUpdateCommands::PendingRows() {
  TTranslationTable* pending = host_.PendingTable ? host_.PendingTable() : nullptr;
  return pending ? *pending : Pending;
}

void TUpdateCommands::Update(bool silent) {
  TTranslationTable* table = host_.Table ? host_.Table() : nullptr;
  // running_ makes a nested call return at once, so two updates never work on the same tables.
  if (!table || !host_.State || running_) return;
  running_ = true;
  std::vector<TVxLanguage> languages = host_.Languages ? host_.Languages() : std::vector<TVxLanguage>();
  TDictionaryUpdate update(*table, PendingRows());
  Configure(update);
  update.Languages = &languages;
  // One column for each language the host reports; languages lives in this function, as long as
  // the update that points to it.
  update.ColumnCount = static_cast<int>(languages.size());
  const std::string logName = LogFileName();
  if (!silent) {
    LogForm()->Start(logName);
    // The end of the update does not turn the menus on again; closing the log window does, through
    // OnClosed.
    if (host_.EnableMenus) host_.EnableMenus(false);
    // Beside the window, not over the grid; where the user put it while it stays open.
    if (!logForm_->isVisible() && host_.Window) PlaceBeside(logForm_, host_.Window);
    logForm_->show();
    update.Log.OnText = [this](const std::string& text, bool append) { logForm_->AddText(text, append); };
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Whether it ends or is cut short, what it could not scan is kept with the project.
  auto finish = [&] {
    // Pairs with the one setOverrideCursor() above: Qt stacks override cursors, so finish() must
    // run exactly once on each path.
    QApplication::restoreOverrideCursor();
    running_ = false;
    lastLogError_ = update.Log.WriteError();
    // Compared before lastComplete_ is overwritten. The flag is saved in the project file, so the
    // project counts as modified when it changes, even if no row did.
    if (update.Complete() != lastComplete_ && host_.SetModified) host_.SetModified();
    lastComplete_ = update.Complete();
  };
  try {
    if (host_.WithProgress) host_.WithProgress([&] { update.Update(logName); });
    else update.Update(logName);
  } catch (const EVxCancelled&) {
    // A stopped scan found only part of the strings: no row counts as unused, so that
    // Remove Unused Strings cannot take rows the rest of the scan would have found.
    for (int row = 0; row < table->RowCount(); ++row) table->RowInfo(row).SetFlag(rfUnused, false);
    if (logForm_ && logForm_->isVisible()) logForm_->AddText(TranslateText("Update cancelled"), false);
    if (host_.ShowMessage) host_.ShowMessage(TranslateText("Update cancelled"), 3000);
  } catch (const std::exception& e) {
    // Comes before the message box, so that the box does not open under a wait cursor or with
    // running_ still set.
    finish();
    MessageText(e.what(), mtError, mbOK);
    return;
  }
  finish();
  // Reached after a cancelled update too, but not after another exception, which leaves the
  // earlier count.
  lastNewCount_ = update.LastNewCount();
  // A batch run says so itself; a window shows the log but not that it is not on disk.
  if (!silent && !lastLogError_.empty())
    MessageFormat("The update log %s could not be written: %s", {logName, lastLogError_}, mtError, mbOK);
}

std::string TUpdateCommands::LastResult() const { return FormatText("%d new strings added", {lastNewCount_}); }

void TUpdateCommands::RemoveUnusedStrings() {
  TTranslationTable* table = host_.Table ? host_.Table() : nullptr;
  if (!table) return;
  // After an incomplete update the rows of the files it could not read are kept; the
  // user hears of it before deciding.
  const int answer =
      lastComplete_
          ? MessageText("This will remove permanently all the rows that are not used.\r\n"
                        "A row is not used if it can not be found when updating the project.\r\n"
                        "Are you sure that you want to continue?",
                        mtWarning, mbYes | mbNo)
          : MessageFormat("The last update could not scan all files (see the update log %s).\r\n"
                          "The rows found in the files it could not scan are kept.\r\n"
                          "This will remove permanently all the rows that are not used.\r\n"
                          "Are you sure that you want to continue?",
                          {LogFileName()}, mtWarning, mbYes | mbNo);
  if (answer != mrYes) return;
  // Nothing is scanned here, so Configure() is not needed; the rows to remove are those an earlier
  // update marked.
  TDictionaryUpdate update(*table, PendingRows());
  update.OnModified = host_.SetModified;
  // The pages are rebuilt only if rows went away.
  if (update.RemoveUnusedStrings() > 0 && host_.RebuildPages) host_.RebuildPages();
}

void TUpdateCommands::ScanFilesClick() {
  ScanFiles.Project = Project();
  TScanFilesDialog dialog(ScanFiles, NoDetect(), &ClassLists, host_.Window);
  if (dialog.exec() != QDialog::Accepted) return;
  // The edited files replace the current ones on OK alone; a cancelled dialog leaves ScanFiles as
  // it was, apart from the refreshed Project.
  ScanFiles = dialog.Files();
  if (host_.SetModified) host_.SetModified();
}

void TUpdateCommands::AskToUpdate() {
  if (MessageText("Would you like to update the project now?", mtConfirmation, mbYes | mbNo) == mrYes) Update(false);
}

void TUpdateCommands::IncludeSetClick(int index) {
  if (index < 0 || index >= IncludeStrings.Count() || !host_.State) return;
  // A reference into IncludeStrings, so the new selection is stored in the set itself, where
  // SaveTo() finds it.
  TIncludeStringFile& set = IncludeStrings.Items(index);
  try {
    TIncludeSetDialog dialog(set, host_.State().ApplicationType, host_.Window);
    if (dialog.exec() != QDialog::Accepted) return;
    set.Selected = dialog.Checked();
    if (host_.SetModified) host_.SetModified();
    // In glossary mode the strings of the chosen groups go straight into the table without a scan.
    // Other modes only offer a full update, which reads the selection through Configure().
    if (host_.State().Mode == pmGlossary) {
      if (TTranslationTable* table = host_.Table ? host_.Table() : nullptr) {
        TDictionaryUpdate update(*table, PendingRows());
        Configure(update);
        TIncludeStrings::AddSetStrings(
            set, host_.State().ApplicationType,
            [&](const AnsiString& text, const std::string& group, const std::string& name) {
              update.AddGroupString(text, group, name);
            });
        // Called once after the last string, when all the new rows have been added.
        update.MovePending();
      }
    } else {
      AskToUpdate();
    }
  } catch (const EVxError& e) {
    MessageText(e.what(), mtError, mbOK);
  }
}

void TUpdateCommands::ProjectStringsClick() {
  TStringListDialog dialog("Project Strings", 3021, ProjectStrings, host_.Window);
  if (dialog.exec() != QDialog::Accepted) return;
  // Stored before the question, because an update started from it reads ProjectStrings. The
  // project is marked modified whatever the answer.
  ProjectStrings = dialog.Strings();
  AskToUpdate();
  if (host_.SetModified) host_.SetModified();
}

void TUpdateCommands::ExcludeStringsClick() {
  TStringListDialog dialog("Exclude Strings", 303, ExcludeStrings, host_.Window);
  if (dialog.exec() != QDialog::Accepted) return;
  // As with the project strings, the new list must be in place before an update can start.
  ExcludeStrings = dialog.Strings();
  AskToUpdate();
  if (host_.SetModified) host_.SetModified();
}

}  // namespace pd
