// The main window's commands of the custom glossary: the glossary mode with its Save and
// Save As, Add to Glossary, the Custom Glossary dialog and the rows' glossary marks.
#include <QApplication>

#include <algorithm>
#include <filesystem>

#include "editor/Settings.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "glossary/CustomGlossary.h"
#include "glossary/GlossaryText.h"
#include "glossary/ComposeMapEditor.h"
#include "glossary/ui/ComposeStringsDialog.h"
#include "glossary/ui/CustomGlossaryDialog.h"
#include "editor/ComposeMap.h"
#include "platform/AtomicFile.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"

namespace pd {

namespace {

// Holds the wait cursor for the life of a scope. Qt keeps override cursors on a stack, so each set
// needs its restore; doing that in the destructor covers early returns and exceptions too.
struct TGlossaryWait {
  TGlossaryWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TGlossaryWait() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Creates the glossary object, gives it its settings and callbacks, and tries to open its storage.
// The directory is the one that holds the settings file.
void TMainForm::CreateCustomGlossaryCommands() {
  const std::string directory = std::filesystem::path(settings_.FileName()).parent_path().string();
  customGlossary_ = std::make_unique<TCustomGlossary>(directory);
  // Edited compose maps go beside the settings when the program directory is read-only.
  TComposeMap::SetUserDirectory(directory);
  // The settings and both callbacks are in place before OpenStorage below, so that opening works
  // with the stored choices and whatever it has to tell already has a way to the user.
  customGlossary_->ReadSettings(settings_.Ini());
  customGlossary_->FallBackMessage = [](const std::string& message) {
    UserInterface().MessageDlg(message, mtInformation, mbOK, 0);
  };
  // Unlike the message box above, this one doesn't stop the user: the text goes to the status
  // display for a while and to the report.
  customGlossary_->Inform = [this](const std::string& message) {
    ShowTranslated(QString::fromStdString(message), 3000);
    Report(message);
  };
  try {
    customGlossary_->OpenStorage();
  } catch (const EVxError& e) {
    // The window runs without its glossary; the commands say so when used.
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

// Sets or clears the mark of one row by looking up its native text, column 0, in the glossary.
// Nothing is marked while the glossary itself is the open document, as there the rows are the
// glossary's own.
void TMainForm::MarkGlossaryRow(int row) {
  if (!customGlossary_ || !customGlossary_->IsOpen() || state_.Mode == pmGlossary || !state_.Opened) return;
  if (customGlossary_->Settings.InfoEnabled) return;  // every row was marked already
  TTranslationTable& table = grid_->Grid().Table();
  // The grid's current row can lie outside the table, for example row 0 of a table with no rows,
  // and RowInfo must not be asked for it.
  if (row < 0 || row >= table.RowCount()) return;
  table.RowInfo(row).SetFlag(rfInGlossary,
                             customGlossary_->ContainsNative(table.WideCell(0, row, grid_->Grid().CodePageOf(0))));
}

// Brings the marks in line with the glossary. With InfoEnabled the whole table is looked up;
// without it only the current row is, which spares a lookup for every row.
void TMainForm::MarkGlossaryRows() {
  if (!customGlossary_ || !customGlossary_->IsOpen() || state_.Mode == pmGlossary || !state_.Opened) return;
  TTranslationTable& table = grid_->Grid().Table();
  if (!customGlossary_->Settings.InfoEnabled) {
    MarkGlossaryRow(grid_->Grid().Row());
    return;
  }
  bool changed = false;
  const int codePage = grid_->Grid().CodePageOf(0);
  for (int row = 0; row < table.RowCount(); ++row) {
    TRowInfo& info = table.RowInfo(row);
    const bool in = customGlossary_->ContainsNative(table.WideCell(0, row, codePage));
    // Only a mark that differs is written, so the repaint below is skipped when nothing moved.
    // With marks 1,0,0 and lookups 1,1,0 just the second row is set, and the grid is repainted
    // once.
    if (info.HasFlag(rfInGlossary) != in) {
      info.SetFlag(rfInGlossary, in);
      changed = true;
    }
  }
  if (changed) grid_->viewport()->update();
}

// Opens the glossary as the window's document. The old document is settled first: if it is still
// modified after QuerySave, the command stops before ResetProject could drop the changes.
void TMainForm::GlossaryMenuClick() {
  QuerySave();
  if (state_.Modified) return;
  ResetProject();
  TGlossaryWait wait;
  try {
    if (!customGlossary_->IsOpen()) customGlossary_->OpenStorage();
    TDictionaryContent content;
    customGlossary_->LoadIntoContent(content);
    // Mode and name are set before ProjectOpened, so the window is built with the glossary's state
    // already in force. ClearModified follows it, because loading is not an edit.
    state_.Mode = pmGlossary;
    state_.DictionaryName = customGlossary_->GetName();
    ProjectOpened(std::move(content));
    ClearModified();
    Report(FormatText(UiText("Opened %s: %d languages, %d rows"),
                      {customGlossary_->GetName(), columns_.Count(), Table() ? Table()->RowCount() : 0}));
  } catch (const EVxError& e) {
    // The failure may come after the mode and name were set, so the window is reset again instead
    // of staying half opened.
    ResetProject();
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
  UpdateTitle();
}

// Errors are not caught here; they go on to the caller, which must not take the content as saved
// when one arrives.
void TMainForm::SaveGlossary(const TDictionaryContent& content) {
  customGlossary_->SaveFromContent(content);
}

void TMainForm::GlossarySaveAsClick() {
  // Text still in the in-place editor is not yet in the table. It is validated and committed
  // first, or ContentToSave would miss it; text that fails validation stops the command.
  if (grid_->Grid().IsEditing()) {
    if (!grid_->Grid().ValidateEdit()) return;
    grid_->Grid().EndEdit();
  }
  // The dialog edits a copy, so a cancel leaves the glossary's settings as they were. A function
  // in options_ takes the dialog's place when one is set; the flag true stands for Save As.
  TCustomGlossarySettings settings = customGlossary_->Settings;
  const bool accepted = options_.CustomGlossaryDialog ? options_.CustomGlossaryDialog(settings, true)
                                                      : TCustomGlossaryDialog::Edit(settings, true, this);
  if (!accepted) return;
  {
    TGlossaryWait wait;
    try {
      customGlossary_->SaveAs(settings, ContentToSave());
      // Reached only when SaveAs returned normally. After a cancel or an error the document stays
      // modified, and the user can try again.
      ClearModified();
    } catch (const EVxCancelled&) {
    } catch (const EVxError& e) {
      MessageFormat(UiText("Could not save the new glossary:\r\n%s\r\nRestored the old glossary."), {std::string(e.what())},
                    mtError, mbOK);
    }
  }
  // The name is read back from the glossary, not from the dialog's settings, so the title is right
  // whether the save succeeded or not.
  state_.DictionaryName = customGlossary_->GetName();
  UpdateTitle();
}

// Lets the user change the glossary's settings, then closes the storage and opens it again with
// them. An open glossary document is saved and reset before that, while the old storage is still
// there to take it.
void TMainForm::CustomGlossaryMenuClick() {
  TCustomGlossarySettings settings = customGlossary_->Settings;
  const bool accepted = options_.CustomGlossaryDialog ? options_.CustomGlossaryDialog(settings, false)
                                                      : TCustomGlossaryDialog::Edit(settings, false, this);
  if (!accepted) return;
  // Remembered now, because ResetProject below changes the state that this is read from, and the
  // end of the method has to know whether to load the glossary again.
  const bool glossaryMode = state_.Mode == pmGlossary && state_.Opened;
  if (glossaryMode) {
    QuerySave();
    if (state_.Modified) return;
    ResetProject();
  }
  customGlossary_->CloseStorage();
  // The widths belong to Save As.
  settings.LocalWidth = customGlossary_->Settings.LocalWidth;
  settings.Odbc.Width = customGlossary_->Settings.Odbc.Width;
  settings.Bde.Width = customGlossary_->Settings.Bde.Width;
  customGlossary_->Settings = settings;
  try {
    customGlossary_->OpenStorage();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
  // In glossary mode the rows must come from the newly opened storage. In any other mode the
  // document stays, and only its marks are looked up again.
  if (glossaryMode) GlossaryMenuClick();
  else MarkGlossaryRows();
  UpdateTitle();
}

void TMainForm::AddToGlossaryMenuClick() {
  if (state_.Mode == pmGlossary || !state_.Opened) return;
  TVxDictionaryGrid& grid = grid_->Grid();
  if (grid.IsEditing()) {
    if (!grid.ValidateEdit()) return;
    grid.EndEdit();
  }
  if (!customGlossary_->IsOpen()) {
    MessageText(UiText("Could not add the selected row to the glossary!"), mtInformation, mbOK);
    return;
  }
  TTranslationTable& table = grid.Table();
  std::vector<int> rows;
  // The selection may run upwards, so its ends are put in order and then clipped to the table.
  // With the current row 7, the other end 4 and 6 rows in all, the loop visits rows 4 and 5.
  // Hidden rows are left out.
  const int first = std::min(grid.Row(), grid.SelRow());
  const int last = std::max(grid.Row(), grid.SelRow());
  for (int row = std::max(0, first); row <= last && row < table.RowCount(); ++row)
    if (grid.IsRowShown(row)) rows.push_back(row);
  // The index in this list is the column number of the grid; the loop below and AddRows both get
  // it, so columns that are skipped must still keep their place here.
  std::vector<TVxLanguage> languages;
  for (int c = 0; c < grid.LanguageCount(); ++c) languages.push_back(grid.Languages(c));
  int count = 0;
  try {
    // Declared inside the try, so unwinding restores the cursor before a handler runs and the
    // error box comes with the normal one.
    TGlossaryWait wait;
    for (int c = 0; c < static_cast<int>(languages.size()); ++c) {
      const TVxLanguage& language = languages[static_cast<std::size_t>(c)];
      if (language.PrimaryLanguage == 0) continue;
      // A language is added to the glossary only when at least one chosen row has text in it, so
      // an empty column of the project doesn't bring a new column there.
      const bool used = std::any_of(rows.begin(), rows.end(), [&](int r) { return !table.WideCell(c, r, language.CodePage).empty(); });
      const auto id = static_cast<std::uint16_t>(language.LanguageId() & 0xFFFF);
      if (!used || customGlossary_->HasLanguage(id)) continue;
      customGlossary_->AddLanguage(language);
      ShowMessage(FormatText(UiText("%s column added to the glossary."), {language.Name}), 3000);
    }
    count = customGlossary_->AddRows(table, languages, rows);
  } catch (const EVxCancelled&) {
    return;
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
  if (count == 0) {
    MessageText(UiText("Could not add the selected row to the glossary!"), mtInformation, mbOK);
    return;
  }
  if (count == 1)
    ShowMessage(FormatText(UiText("The translation for \"%s\" added to the custom glossary."),
                           {platform::CodePage::WideToUtf8(NormalizeText(table.WideCell(0, grid.Row(), grid.CodePageOf(0))))}),
                3000);
  else
    ShowMessage(UiText("The translations added to the custom glossary."), 3000);
  // The marks are looked up again instead of simply set, so a row that AddRows did not take gets
  // no false mark.
  for (int row : rows)
    table.RowInfo(row).SetFlag(rfInGlossary,
                               customGlossary_->ContainsNative(table.WideCell(0, row, grid.CodePageOf(0))));
  grid_->viewport()->update();
}

void TMainForm::EditComposeMap(int codePage, const std::string& name) {
  // The map is read from PathOf but written to WritePathOf further down, as the two can name
  // different places when the program directory is read-only.
  const std::string fileName = TComposeMap::PathOf(codePage);
  if (!platform::FileExists(fileName)) {
    MessageFormat(UiText("Could not find the map file %s.\r\nInstall Phrasedesk again."), {fileName}, mtError, mbOK);
    return;
  }
  std::vector<TComposeMapEntry> entries;
  try {
    entries = ReadComposeEntries(fileName, codePage);
  } catch (const EVxError&) {
    MessageFormat(UiText("Could not read the map file %s.\r\nInstall Phrasedesk again."), {fileName}, mtError, mbOK);
    return;
  }
  // The entries are moved into the dialog; from here on dialog.Entries() is the list to use, and
  // the local one must not be read.
  TComposeStringsDialog dialog(std::move(entries), codePage, name, this);
  const int result = options_.RunComposeDialog ? options_.RunComposeDialog(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return;
  // Written beside its target and renamed over it: a failed write leaves the old map.
  const std::string target = TComposeMap::WritePathOf(codePage);
  try {
    platform::WriteFileAtomic(target, ComposeMapBytes(dialog.Entries(), codePage));
    ShowMessage(FormatText(UiText("Saved %s"), {target}), 3000);
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

}  // namespace pd
