// The main window's glossaries: Tools > Glossaries..., translating by glossaries and by
// duplicates from the Project and Language menus, the header popup and the command line.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "editor/Settings.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "glossary/Glossaries.h"
#include "glossary/GlossaryTranslation.h"
#include "glossary/ui/GlossariesDialog.h"
#include "glossary/ui/SelectDialog.h"
#include "locales/SystemLocaleTable.h"
#include "locales/ui/LanguageCommands.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/ProgramPaths.h"
#include "platform/ui/BatchUserInterface.h"

namespace pd {
namespace {

constexpr int kResultDuration = 3000;

// Restores the cursor in the destructor, so early returns and exceptions are covered too. Qt
// stacks override cursors, so each set needs its restore. It must be a named local: an unnamed
// temporary would restore the cursor at once.
struct TBusyCursor {
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Judges by the type of the user interface installed at the time of the call, not by a flag.
bool BatchRun() { return dynamic_cast<TBatchUserInterface*>(&UserInterface()) != nullptr; }

// A command still marked pending stays disabled whatever the rule says, and a null action is
// ignored.
void Enable(QAction* action, bool enabled) {
  if (action) action->setEnabled(enabled && !action->property("pending").toBool());
}

}  // namespace

// Creates the glossary list and connects the commands. It must run before SetCustomGlossary or
// Glossaries, which use glossaries_ without a test.
void TMainForm::CreateGlossaryCommands() {
  glossaries_ = std::make_unique<TGlossaries>();
  glossaries_->ProgramDirectory =
      options_.ProgramDirectory.empty() ? platform::ProgramDirectory() : options_.ProgramDirectory;
  // Read when a command is triggered, not when it is connected, so it follows the cursor. Without
  // a current cell it gives 0; the handlers that mean all languages pass -1 instead.
  const auto current = [this] { return grid_->Grid().HasCurrentCell() ? grid_->Grid().Col() : 0; };
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"GlossariesMenu", [this] { GlossariesMenuClick(); }},
      {"TranslateGlossariesMenu", [this] { TranslateByGlossaries(-1); }},
      {"TranslateDuplicateMenu", [this] { TranslateByDuplicates(-1); }},
      {"TranslateLanguageGlossariesMenu", [this, current] { TranslateByGlossaries(current()); }},
      {"TranslateLanguageDuplicateMenu", [this, current] { TranslateByDuplicates(current()); }},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(name);
    a->setProperty("pending", false);
    std::erase(pending_, a);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, handler);
  }
  // Duplicates are rows that differ only in their context.
  connect(Menu("LanguageTranslateMenu"), &QMenu::aboutToShow, this,
          [this] { Enable(Action("TranslateLanguageDuplicateMenu"), state_.Opened && contextMode_ != 0); });
}

// The column is fixed when the popup is built, since it belongs to the header that was clicked and
// need not be the grid's current column.
void TMainForm::AddTranslatePopupItems(QMenu* menu, int column) {
  connect(menu->addAction(Tr("Using Glossaries")), &QAction::triggered, this,
          [this, column] { TranslateByGlossaries(column); });
  QAction* duplicates = menu->addAction(Tr("Duplicates"));
  duplicates->setEnabled(contextMode_ != 0);
  connect(duplicates, &QAction::triggered, this, [this, column] { TranslateByDuplicates(column); });
}

// Stores the pointer without cloning, so the glossary must stay alive for as long as glossaries_
// refers to it.
void TMainForm::SetCustomGlossary(TBaseGlossary* glossary, std::string fileName) {
  glossaries_->CustomGlossary = glossary;
  glossaries_->CustomGlossaryFile = std::move(fileName);
}

// Loads the list at the first need and returns it at once while Loaded is set. Callers should go
// through here instead of using glossaries_ directly, or they may see a list that has not been
// read.
TGlossaries& TMainForm::Glossaries() {
  if (glossaries_->Loaded) return *glossaries_;
  const TBusyCursor cursor;
  RunWithProgress(
      [this] {
        Progress().Start(glossaries_->Count(&settings_.Ini()));
        ShowMessage(UiText("Reading the glossaries data..."), 0);
        // The callback serves this load alone and is removed right after it; TranslateByGlossaries
        // installs its own.
        glossaries_->OnProgress = [this] { Progress().Step(); };
        const bool discovered = glossaries_->LoadFromSettings(settings_.Ini());
        glossaries_->OnProgress = nullptr;
        // A discovery changes the settings, so they are written out at once. If that fails, the
        // message is shown here and the error goes no further: the glossaries are loaded and can
        // still be used.
        if (discovered) {
          try {
            settings_.Flush();
          } catch (const EVxError& e) {
            UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
          }
        }
      },
      /*cancellable=*/false);
  ShowMessage("", 0);
  return *glossaries_;
}

void TMainForm::GlossariesMenuClick() {
  TGlossaries& list = Glossaries();
  std::vector<TVxLocale> locales;
  try {
    locales = TSystemLocaleTable(SystemLocaleFile()).Load();
  } catch (const EVxError&) {
    // Without the table the language lists stay empty; the list itself still edits.
  }
  TGlossariesDialog dialog(list, std::move(locales), this);
  if (BeforeGlossariesDialog) BeforeGlossariesDialog(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  const TBusyCursor cursor;
  // The list is emptied before the dialog's glossaries are read, so the dialog must hold its own
  // objects and not refer to the list's. They are cloned because the dialog is destroyed at the
  // end of this method.
  list.Clear();
  for (const auto& g : dialog.Glossaries()) list.Add(g->Clone());
  list.SaveToSettings(settings_.Ini());
  // A failed write is shown, but the new list stays in force in memory.
  try {
    settings_.Flush();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

// Translates one column, or every column except 0 when column is -1. Returns false if no
// dictionary is open, if it is read-only, on an error or on cancellation. Texts that do not fit a
// code page are listed but do not make the run fail.
bool TMainForm::TranslateByGlossaries(int column) {
  if (!state_.Opened || state_.ReadOnly()) return false;
  TVxDictionaryGrid& grid = grid_->Grid();
  if (grid.IsEditing()) grid.EndEdit();
  // The max keeps a grid without languages from giving -1. The 64-bit type carries over into the
  // multiplication for the progress total.
  const long long languages = column == -1 ? std::max(0, grid.LanguageCount() - 1) : 1;
  TGlossaryTranslateResult result;
  bool ok = true;
  const bool batch = BatchRun();
  try {
    // Fetched before RunWithProgress, because a first load runs a progress of its own that must
    // not start inside this one. It stands inside the try so that its errors are shown as well.
    TGlossaries& list = Glossaries();
    const TBusyCursor cursor;
    RunWithProgress(
        [&] {
          // One step per row and language, and one per glossary prepared for a language.
          Progress().Start((grid.RowCount() + list.Count()) * languages);
          TGlossaryTranslateHost host;
          host.Mode = state_.TranslateMode;
          host.Batch = batch;
          host.Step = [this] { Progress().Step(); };
          // A row outside the grid is ignored and leaves the current cell where it is.
          host.Focus = [&grid](int col, int row) {
            if (row >= 0 && row < grid.RowCount()) grid.SetCurrentCell(col, row);
          };
          host.Choose = [this](const TGlossaryString& q) {
            const int chosen = ChooseTranslation ? ChooseTranslation(q) : TSelectDialog::Choose(q, this);
            grid_->Refresh();
            // A choice of -2 ends the whole run, not just this string, so it leaves as an
            // exception; the other values go back to the translation as they are.
            if (chosen == -2) throw EVxCancelled();
            return chosen;
          };
          host.Report = [](const std::string& line) { UserInterface().ShowMessage(line); };
          list.OnProgress = [this] { Progress().Step(); };
          // The qualification is needed: inside this class the plain name finds the member
          // function, which hides the free one.
          result = pd::TranslateByGlossaries(grid, list, column, host);
          list.OnProgress = nullptr;
        },
        /*cancellable=*/false);
  } catch (const EVxCancelled&) {
    result.Cancelled = true;
  } catch (const EVxError& e) {
    // The exception skipped the reset inside the lambda, so the callback is removed here.
    glossaries_->OnProgress = nullptr;
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    ok = false;
  }
  grid_->Refresh();
  if (result.Written > 0) SetModified();
  ScheduleLanguageProgress();
  if (result.Unfit > 0) {
    std::string names;
    for (const auto& n : result.UnfitCells) names += "\r\n" + n;
    const std::string text =
        FormatText("%d translations were not written: their language's code page cannot hold them:%s",
                   {result.Unfit, names});
    // A batch run has nobody to answer a message box, so the text goes to the report there.
    if (batch) Report(text);
    else UserInterface().MessageDlg(text, mtWarning, mbOK, 0);
  }
  if (!ok || result.Cancelled) return false;
  ShowMessage(UiText("Dictionary translated"), kResultDuration);
  if (batch) Report(FormatText("Translated by the glossaries: %d strings", {result.Written}));
  return true;
}

// Has the same column rule as TranslateByGlossaries, but returns nothing and asks nothing. The
// inner block ends the busy cursor before the grid is repainted and the message shown.
void TMainForm::TranslateByDuplicates(int column) {
  if (!state_.Opened || state_.ReadOnly()) return;
  TVxDictionaryGrid& grid = grid_->Grid();
  if (grid.IsEditing()) grid.EndEdit();
  const long long languages = column == -1 ? std::max(0, grid.LanguageCount() - 1) : 1;
  int written = 0;
  {
    const TBusyCursor cursor;
    RunWithProgress(
        [&] {
          Progress().Start(grid.RowCount() * languages);
          written = pd::TranslateByDuplicates(grid, column, [this] { Progress().Step(); });
        },
        /*cancellable=*/false);
  }
  grid_->Refresh();
  if (written > 0) SetModified();
  ScheduleLanguageProgress();
  ShowMessage(UiText("Dictionary translated"), kResultDuration);
}

// TranslateByGlossaries returns false without a word for a closed or read-only dictionary, so the
// command line checks first and says why.
bool TMainForm::CommandLineTranslate() {
  if (!state_.Opened || state_.ReadOnly()) {
    MessageText("Translating by the glossaries needs an open project", mtError, mbOK);
    Report(TranslateText("Translating by the glossaries needs an open project"));
    return false;
  }
  return TranslateByGlossaries(-1);
}

}  // namespace pd
