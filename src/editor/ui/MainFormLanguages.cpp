// The main window's side of the dictionary languages: the commands live in
// locales/ui/LanguageCommands; here they meet the window's menus and state.
#include <QAction>
#include <QMenu>

#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "locales/ui/LanguageCommands.h"
#include "locales/ui/LocaleCommands.h"
#include <filesystem>

#include "editor/ApplicationKinds.h"
#include "editor/DictionaryContent.h"
#include "editor/ProjectIo.h"
#include "editor/FilePaths.h"
#include "editor/PageList.h"
#include "editor/Settings.h"
#include "platform/CodePage.h"
#include "scanning/DictionaryUpdate.h"
#include "locales/SystemLocaleTable.h"
#include "model/UserInterface.h"
#include "platform/Error.h"
#include "platform/Locale.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// The glossary commands have the same helper; the unnamed namespaces keep the two apart when
// linking, so a changed rule has to be made in both.
void Enable(QAction* action, bool enabled) {
  if (action) action->setEnabled(enabled && !action->property("pending").toBool());
}

}  // namespace

std::string TMainForm::SystemLocaleFile() const {
  // Beside pdesk.ini unless the settings name another file.
  std::string name = settings_.Ini().ReadString("Locale Master", "LocaleFileName");
  // The first non-empty name wins: the Locale Master section, then Locale Glossary, then the
  // default.
  if (name.empty()) name = settings_.Ini().ReadString("Locale Glossary", "LocaleFileName");
  if (name.empty()) name = "pdesk.gfl";
  const fs::path path(name);
  // A relative name counts from the settings file's folder, not the working directory. With
  // settings in /home/u/pdesk.ini, "lang/my.gfl" gives /home/u/lang/my.gfl; an absolute name is
  // returned unchanged.
  if (path.is_absolute()) return name;
  return (fs::path(settings_.FileName()).parent_path() / path).string();
}

// Builds the two command objects and connects the menus to them. They reach the window through
// callbacks that fetch its members at each call, so they see the current state, not a copy from
// startup. Both objects must exist before an action fires, as the handlers use them without a
// test.
void TMainForm::CreateLanguageCommands() {
  TLanguageCommands::THost host;
  host.Window = this;
  host.Grid = [this]() -> TVxDictionaryGrid& { return grid_->Grid(); };
  host.State = [this]() -> ProjectState& { return state_; };
  host.Columns = [this]() -> TColumnLanguages& { return columns_; };
  host.Views = [this]() -> std::vector<TLanguageView>& { return project_.Languages; };
  // Reads the table again at each call, after creating the file if it is missing, so changes to
  // the file are picked up.
  host.SystemLocales = [this] {
    TSystemLocaleTable table(SystemLocaleFile());
    table.CreateIfMissing();
    return table.Load();
  };
  host.GridFont = [this] { return grid_->font(); };
  host.SetGridFont = [this](const QFont& font) {
    grid_->setFont(font);
    project_.GridFontName = font.family().toStdString();
    project_.GridFontSize = font.pointSize();
  };
  host.SetModified = [this] { SetModified(); };
  host.ColumnsRebuilt = [this] {
    AddLanguageItems();
    ColumnsChanged();
  };
  // Runs after the languages were changed: settles their identities, then extends the locales, and
  // finally adds the language names as strings. The later steps depend on the earlier ones, so the
  // order matters.
  host.LanguagesApplied = [this] {
    std::vector<TVxLanguage> languages;
    for (int c = 0; c < columns_.Count(); ++c) languages.push_back(columns_.Language(c));
    FixLanguageIdentities(languages);
    // FixLanguageIdentities worked on copies, and only SubLanguage is taken back from them. The
    // grid can have fewer columns than columns_ at this point, hence the test before writing to
    // it.
    for (int c = 0; c < columns_.Count(); ++c) {
      columns_.MutableLanguage(c).SubLanguage = languages[static_cast<std::size_t>(c)].SubLanguage;
      if (c < grid_->Grid().LanguageCount())
        grid_->Grid().Languages(c).SubLanguage = languages[static_cast<std::size_t>(c)].SubLanguage;
    }
    if (ApplicationKindOf(state_.ApplicationType).LocaleFiles) {
      // AddLanguageLocales works on a dictionary content, so languages and locales are moved into
      // a temporary one and the locales moved back. The local languages vector is used up by this;
      // the code below reads the names from columns_ instead.
      TDictionaryContent content;
      content.Languages = std::move(languages);
      content.Locales = std::move(locales_);
      AddLanguageLocales(content);
      locales_ = std::move(content.Locales);
    }
    // The languages' names are strings of the application too, as an update adds them.
    if (state_.Mode != pmProject || state_.ApplicationType == 9) return;
    TVxDictionaryGrid& grid = grid_->Grid();
    // The update can shift rows, so it runs inside KeepCurrentString, which holds on to the
    // current string and not to a row number.
    KeepCurrentString([&] {
      TDictionaryUpdate update(grid.Table(), grid.PendingTable());
      update.ApplicationType = state_.ApplicationType;
      update.ColumnCount = grid.LanguageCount();
      // Column 0 is skipped. The names are UTF-8 in columns_ and are converted to the system's
      // ANSI code page for the update.
      for (int c = 1; c < columns_.Count(); ++c)
        update.AddGroupString(platform::CodePage::FromUtf8(columns_.Language(c).Name, platform::CP_ACP),
                              "Dictionary Languages", "System");
      // The pending rows must be moved before the grid is told that its rows changed, or it would
      // adjust to the old table.
      update.MovePending();
      grid.RowsChanged();
    });
    const std::string base = state_.ProjectFileName.empty() ? std::string() : ExtractFileDir(state_.ProjectFileName);
    // Collected again because the added strings can bring a page that was not there before. The
    // base folder is empty for a project without a file name.
    SetPages(CollectPages(grid.Table(), nullptr, base));
  };
  host.Repaint = [this] { grid_->Refresh(); };
  host.ShowNativeAnd = [this](int column) { ShowNativeAndClick(column); };
  host.Hide = [this](int column) {
    // Column 0 cannot be hidden, and a number out of range is ignored.
    if (column <= 0 || column >= columns_.Count()) return;
    columns_.SetVisible(column, false);
    ColumnsChanged();
  };
  host.TestItems = [this](QMenu* menu, int column) { AddTestPopupItems(menu, column); };
  host.TranslateItems = [this](QMenu* menu, int column) { AddTranslatePopupItems(menu, column); };
  // The host is moved away here, so callbacks must be set above this line.
  languages_ = std::make_unique<TLanguageCommands>(std::move(host));
  // Creates the locale table early. A failure is shown but does not stop the window from being
  // built; SystemLocales tries again when the table is needed.
  try {
    TSystemLocaleTable(SystemLocaleFile()).CreateIfMissing();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }

  TLocaleCommands::THost localeHost;
  localeHost.Window = this;
  localeHost.State = [this]() -> ProjectState& { return state_; };
  localeHost.Locales = [this]() -> std::vector<TVxLocale>& { return locales_; };
  localeHost.SystemLocaleFile = [this] { return SystemLocaleFile(); };
  localeHost.ShowMessage = [this](const std::string& text, int duration) {
    ShowTranslated(QString::fromStdString(text), duration);
  };
  localeHost.SetModified = [this] { SetModified(); };
  localeCommands_ = std::make_unique<TLocaleCommands>(std::move(localeHost));

  // Evaluated at the click. Without a current cell the commands get column 0.
  const auto current = [this] { return grid_->Grid().HasCurrentCell() ? grid_->Grid().Col() : 0; };
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"LanguagesMenu", [this] { languages_->LanguagesClick(); }},
      {"NativeLanguageMenu", [this] { languages_->NativeLanguageClick(); }},
      {"SubLanguagesMenu", [this, current] { languages_->SubLanguagesClick(current()); }},
      {"FontMenu", [this, current] { languages_->FontClick(current()); }},
      {"DefaultLanguageMenu", [this, current] { languages_->DefaultLanguageClick(current()); }},
      {"EditFontMenu", [this, current] { languages_->EditFontClick(current()); }},
      {"RevertMenu", [this, current] { languages_->RevertClick(current()); }},
      {"DefaultIMEModeMenu", [this, current] { languages_->DefaultImeModeClick(current()); }},
      {"DefaultEditFontMenu", [this] { languages_->DefaultEditFontClick(); }},
      {"LocalesMenu", [this] { localeCommands_->LocalesClick(); }},
      {"SystemLocalesMenu", [this] { localeCommands_->SystemLocalesClick(); }},
      {"UpdateSystemLocalesMenu", [this] { localeCommands_->UpdateSystemLocalesClick(); }},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(name);
    // A name without an action is skipped and the rest are still connected. DefaultLanguageMenu
    // must exist all the same, as it is used without a test after the loop.
    if (!a) continue;
    a->setProperty("pending", false);
    std::erase(pending_, a);
    a->setEnabled(true);  // until the menus' rules say otherwise
    connect(a, &QAction::triggered, this, handler);
  }
  // LanguageMenuClick sets this action's check mark, which needs a checkable action.
  Action("DefaultLanguageMenu")->setCheckable(true);
  connect(Menu("LanguageMenu"), &QMenu::aboutToShow, this, &TMainForm::LanguageMenuClick);
}

// Runs each time the menu is about to open, so the items fit the column current at that moment.
// MenuState gathers the facts and LanguageMenuRules decides; this method just applies the result,
// with pending commands staying disabled through Enable.
void TMainForm::LanguageMenuClick() {
  const int column = grid_->Grid().HasCurrentCell() ? grid_->Grid().Col() : 0;
  const TLanguageMenuRules r = LanguageMenuRules(languages_->MenuState(column));
  Enable(Action("LanguageTranslateMenu"), r.Translate);
  Enable(Action("NativeLanguageMenu"), r.NativeLanguage);
  Enable(Action("SubLanguagesMenu"), r.SubLanguages);
  Enable(Action("FontMenu"), r.Font);
  // This item is hidden where it does not apply, while the others are greyed.
  Action("DefaultLanguageMenu")->setVisible(r.DefaultLanguageVisible);
  Action("DefaultLanguageMenu")->setChecked(r.DefaultLanguageChecked);
  Enable(Action("LanguageTestMenu"), r.Test);
  Enable(Action("EditFontMenu"), r.EditFont);
  Enable(Action("RevertMenu"), r.Revert);
  Enable(Action("DefaultIMEModeMenu"), r.DefaultImeMode);
}

}  // namespace pd
