// The main window's File > Import and File > Export over the exchange file formats (PO,
// XLIFF, TMX) and binary dictionary files, and the command line's -i and -x.
#include <QAction>

#include <filesystem>

#include "editor/CommandLine.h"
#include "editor/DictionaryGrid.h"
#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "editor/Progress.h"
#include "editor/Settings.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "exchange/ExchangeData.h"
#include "exchange/ImportSource.h"
#include "exchange/ExchangeFormats.h"
#include "exchange/ExportDictionary.h"
#include "exchange/ImportMerge.h"
#include "exchange/ui/ExportFileDialog.h"
#include "exchange/ui/ImportWizard.h"
#include "server/ServerLogon.h"
#include "storage/Aliases.h"
#include "storage/DatabaseLogin.h"
#include "storage/OdbcLibrary.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/ui/FileDialogs.h"

namespace pd {
namespace {

constexpr int kResultDuration = 3000;

// Works byte by byte and goes through unsigned char, because std::tolower is undefined for a
// negative char, which the bytes of a non-ASCII name can be. An extension such as ".GFD" becomes
// ".gfd".
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Connects the two menu actions to their handlers. Both names must exist among the window's
// actions, since the pointer from Action is used without a test.
void TMainForm::CreateExchangeCommands() {
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"ImportMenu", [this] { ImportMenuClick(); }},
      {"ExportMenu", [this] { ExportMenuClick(); }},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(name);
    // The property and the pending_ list both mark a command that has no handler yet, so both are
    // cleared together. The Enable helpers of the glossary and language commands keep an action
    // disabled as long as the property is true.
    a->setProperty("pending", false);
    std::erase(pending_, a);
    connect(a, &QAction::triggered, this, handler);
  }
}

// The wizard gets its data sources and dialogs through the setup and does the reading; the
// dictionary is touched only after it is accepted, in MergeImport. The wizard object stays in
// scope until then, so the content and report taken from it are still alive during the merge.
void TMainForm::ImportMenuClick() {
  TImportWizardSetup setup;
  setup.ServerAddresses = settings_.Servers;
  setup.DatabaseEngine = true;  // the desktop tables and aliases are our own table layer
  setup.Odbc = OdbcAvailable();
  ListAliases(setup.Aliases, 3);
  // Data sources are listed only when the ODBC library is there; otherwise the list keeps its
  // initial state.
  if (setup.Odbc) setup.DataSources = ListDataSources();
  setup.Ui = &UserInterface();
  // A dialog supplied in options_ takes the place of the platform's file dialog, and
  // ExportMenuClick does the same for saving.
  setup.OpenDialog = [this](const TFileDialogOptions& o) {
    return options_.OpenDialog ? options_.OpenDialog(o) : OpenFileDialog(o, this);
  };
  setup.ListServerDictionaries = [](const std::string& address, std::vector<std::string>& names) {
    return ListServerDictionaries(address, names);
  };
  // Only the alias kind is tested, so every other kind is taken for an ODBC data source name.
  setup.ListTables = [](int kind, const std::string& name, std::vector<std::string>& tables) {
    return kind == exchange::ikBdeTables ? ListAliasTables(name, tables, DatabaseLogon())
                                         : ListDataSourceTables(name, tables, DatabaseLogon());
  };
  TImportWizard wizard(std::move(setup), this);
  if (wizard.exec() != QDialog::Accepted) return;
  MergeImport(wizard.SourceContent(), wizard.Options(), wizard.ReadReport());
}

void TMainForm::ExportMenuClick() {
  std::vector<std::string> names;
  // Starts at 1 because column 0 holds the source texts, which are no target of an export.
  // Position 0 in names is therefore column 1, and the numbers handed on to ExportExchangeFile
  // must be column numbers, not positions in names.
  for (int c = 1; c < columns_.Count(); ++c) names.push_back(columns_.Language(c).Name);
  const std::string initial = state_.ProjectFileName.empty() ? std::string() : RemoveFileExt(state_.ProjectFileName) + ".po";
  TExportFileDialog dialog(names, initial, [this](const TFileDialogOptions& o) {
    return options_.SaveAsDialog ? options_.SaveAsDialog(o) : SaveFileDialog(o, this);
  }, this);
  const int result = dialog.exec();
  // This result is neither acceptance nor rejection, so it has to be tested first; the next line
  // would take it for a cancelled dialog.
  if (result == TExportFileDialog::kDictionaryCopy) return ExportDictionaryClick();
  if (result != QDialog::Accepted) return;
  ExportExchangeFile(dialog.FileName(), dialog.Columns());
}

// Builds by itself the source and options that the wizard would otherwise collect, then joins the
// same path through MergeImport. An EVxError is shown, reported and turned into false. A cancelled
// import returns true, so a command line run goes on to its export.
bool TMainForm::ImportExchangeFile(const std::string& fileName, int overwrite) {
  try {
    if (!state_.Opened) throw EVxError(TranslateText(UiText("Importing needs an open dictionary")));
    exchange::TImportSource source;
    const auto& formats = exchange::ExchangeFormats();
    const exchange::TExchangeFormat* format = exchange::FormatOfFile(fileName);
    if (format) {
      // The kind is the format's index in the table counted from ikFirstFormat, so the third
      // format gives ikFirstFormat + 2. The subtraction is valid only while FormatOfFile returns a
      // pointer into this same table, and the kinds must keep the table's order.
      source.Kind = exchange::ikFirstFormat + static_cast<int>(format - formats.data());
    } else if (Lower(std::filesystem::path(fileName).extension().string()) == ".gfd") {
      source.Kind = exchange::ikBinaryFile;
    } else {
      throw EVxError(FormatText(UiText("%s: no file format has this extension"), {fileName}));
    }
    source.FileName = fileName;
    exchange::TExchangeReport read;
    TDictionaryContent content = exchange::ReadImportSource(source, read);
    exchange::TImportOptions options;
    // Every language of the file is taken at first, one flag per language in the order of
    // content.Languages.
    options.Selected.assign(content.Languages.size(), true);
    // The source language of an exchange file names its native texts only.
    if (format && !options.Selected.empty()) options.Selected[0] = false;
    options.Overwrite = overwrite;
    options.MatchPrimary = format != nullptr;
    return MergeImport(content, options, read);
  } catch (const EVxCancelled&) {
    return true;
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
    return false;
  }
}

// Common end of the wizard and the command line import. Merges into the grid's table, then brings
// columns, rows, pages and commands into line with it. It catches its own errors, so a caller that
// gets false must not show the message again.
bool TMainForm::MergeImport(TDictionaryContent& content, const exchange::TImportOptions& options,
                            const exchange::TExchangeReport& read) {
  try {
    // Checked here as well, because the import menu reaches this point without going through
    // ImportExchangeFile.
    if (!state_.Opened) throw EVxError(TranslateText(UiText("Importing needs an open dictionary")));
    TVxDictionaryGrid& grid = grid_->Grid();
    // An open cell editor is ended before the merge changes the rows beneath it.
    if (grid.IsEditing()) grid.EndEdit();
    ShowMessage(UiText("Importing. Please wait..."), 0);
    exchange::TImportResult result;
    // The lambda fills result by reference, so the merge must have finished when this call
    // returns; all the steps below read it.
    RunWithProgress(
        [&] {
          result = exchange::MergeDictionary(grid, content.Languages, *content.Table, options, UserInterface(), &Progress());
        },
        /*cancellable=*/false);
    // The merge has already added these columns to the grid. columns_ is a parallel list, so they
    // are appended in the same order: with 3 columns before and 3 and 4 added, both sides end at 5
    // and the numbers still agree. Menu items are rebuilt only if a column came.
    for (int c : result.AddedColumns) columns_.Add(grid.Languages(c));
    if (!result.AddedColumns.empty()) {
      AddLanguageItems();
      ColumnsChanged();
    }
    grid.RowsChanged();
    grid_->Refresh();
    SetModified();
    RebuildPages();
    UpdateCommands();
    // These counts were made while the file was read, but they are reported only after a completed
    // merge; a cancelled or failed one leaves them out.
    if (read.Plural + read.Obsolete + read.Unfinished > 0)
      Report(FormatText(UiText("Skipped: %d plural, %d obsolete and %d unfinished entries"),
                        {read.Plural, read.Obsolete, read.Unfinished}));
    for (const std::string& lost : result.Lost)
      Report(FormatText(UiText("Not imported, the column's code page cannot hold it: %s"), {lost}));
    const std::string summary = exchange::ImportSummary(result);
    Report(summary);
    ShowMessage(summary, kResultDuration);
    return true;
  } catch (const EVxCancelled&) {
    // Clears the waiting text, which would otherwise stay on display.
    ShowMessage("", 0);
    return true;
  } catch (const EVxError& e) {
    ShowMessage("", 0);
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
    return false;
  }
}

// Takes the columns by value because an empty list is filled in here. Empty means that the file
// name decides, or failing that, all languages.
bool TMainForm::ExportExchangeFile(const std::string& fileName, std::vector<int> columns) {
  try {
    if (!state_.Opened) throw EVxError(TranslateText(UiText("Exporting needs an open dictionary")));
    TVxDictionaryGrid& grid = grid_->Grid();
    if (grid.IsEditing()) grid.EndEdit();
    std::vector<TVxLanguage> languages;
    for (int c = 0; c < columns_.Count(); ++c) languages.push_back(columns_.Language(c));
    if (columns.empty()) {
      // With four columns, a file name that matches column 2 exports {2}, while a result of 0 or
      // less exports {1, 2, 3}. Column 0 is never chosen this way.
      const int named = exchange::ColumnOfFileName(languages, fileName);
      if (named > 0) {
        columns.push_back(named);
      } else {
        for (int c = 1; c < columns_.Count(); ++c) columns.push_back(c);
      }
    }
    if (columns.empty()) throw EVxError(TranslateText(UiText("The dictionary has no language to export")));
    const std::string original =
        state_.ProjectFileName.empty() ? std::string() : std::filesystem::path(state_.ProjectFileName).filename().string();
    const exchange::TFileExportResult result = exchange::ExportToFile(languages, grid.Table(), columns, fileName, original);
    for (const std::string& row : result.Report.LeftOut)
      Report(FormatText(UiText("Left out, the format cannot hold its characters: %s"), {row}));
    if (result.Report.Fuzzy > 0)
      Report(FormatText(UiText("%d entries written fuzzy: a line break at one end of one text only"),
                        {result.Report.Fuzzy}));
    for (const std::string& file : result.Files) Report(FormatText(UiText("Exported to %s"), {file}));
    // An export may write several files. Each one is reported, but the message has room for one,
    // so it names the first, or the requested name if the list is empty.
    ShowMessage(FormatText(UiText("Exported to %s"), {result.Files.empty() ? fileName : result.Files.front()}),
                kResultDuration);
    return true;
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    Report(e.what());
    return false;
  }
}

// Imports before exporting, so that the exported file contains what was just merged. A failed
// import stops the run before the export; an empty file name skips its step.
bool TMainForm::CommandLineExchange(const TCommandLine& cl) {
  if (!cl.ImportFile.empty() &&
      !ImportExchangeFile(cl.ImportFile, cl.ImportOverwrite ? exchange::orIfSourceNotEmpty : exchange::orIfCurrentEmpty))
    return false;
  if (!cl.ExportFile.empty() && !ExportExchangeFile(cl.ExportFile)) return false;
  return true;
}

}  // namespace pd
