// The main window's test languages: Fill and Remove from the Tests and Test menus and the
// command line, and each column's tests kept with the project's view settings.
#include <QAction>
#include <QMenu>

#include "editor/CommandLine.h"
#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "editor/TestStrings.h"
#include "editor/ui/BaseDialog.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "editor/ui/TestLanguageDialog.h"
#include "editor/ui/TestLanguagesDialog.h"
#include "model/Test.h"
#include "model/Translate.h"

namespace pd {
namespace {

constexpr int kResultDuration = 3000;
constexpr const char* kNotRecommended =
    "It is not recommended to add test languages to the dictionary\r\nbut use the test dictionary component.\r\nDo "
    "you want to add a test language?";

// A missing action is ignored. One whose "pending" property is still true stays disabled whatever
// the rules say, which is why CreateTestCommands clears that property.
void Enable(QAction* action, bool enabled) {
  if (action) action->setEnabled(enabled && !action->property("pending").toBool());
}

}  // namespace

// The Tests commands pass -1 in place of a column, while the Test commands ask the grid for its
// current column when they are triggered, not when they are connected.
void TMainForm::CreateTestCommands() {
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"TestsFillMenu", [this] { FillTests(-1); }},
      {"TestsRemoveMenu", [this] { RemoveTests(-1); }},
      {"TestFillMenu", [this] { FillTests(grid_->Grid().Col()); }},
      {"TestRemoveMenu", [this] { RemoveTests(grid_->Grid().Col()); }},
      {"TestsPropertiesMenu", [this] { TestsPropertiesClick(); }},
      {"TestPropertiesMenu", [this] { EditColumnTest(grid_->Grid().Col()); }},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(name);
    a->setProperty("pending", false);
    // Clearing the property and leaving pending_ belong together: both mark the action as one that
    // now has a handler.
    std::erase(pending_, a);
    connect(a, &QAction::triggered, this, handler);
  }
  // The rules are worked out as a menu opens, so the enabled states follow the column that is
  // current at that moment. One slot serves both menus and refreshes the actions of both.
  connect(Menu("TestsMenu"), &QMenu::aboutToShow, this, &TMainForm::TestMenusClick);
  connect(Menu("LanguageTestMenu"), &QMenu::aboutToShow, this, &TMainForm::TestMenusClick);
}

void TMainForm::TestMenusClick() {
  const TVxDictionaryGrid& grid = grid_->Grid();
  // Without a current cell the rules get -1, not whatever column the grid would report.
  const TTestMenuRules r = TestMenuRules(state_, grid, grid.HasCurrentCell() ? grid.Col() : -1);
  Enable(Action("TestsPropertiesMenu"), r.TestsProperties);
  Enable(Action("TestsFillMenu"), r.TestsFill);
  Enable(Action("TestsRemoveMenu"), r.TestsRemove);
  Enable(Action("LanguageTestMenu"), r.TestAvailable);
  Enable(Action("TestPropertiesMenu"), r.TestProperties);
  Enable(Action("TestFillMenu"), r.TestFill);
  Enable(Action("TestRemoveMenu"), r.TestRemove);
}

// The common path of filling and removing, for one column or, with -1, for the whole dictionary.
// It returns the counts per column, which CommandLineTests reports.
TTestStringsCount TMainForm::RunTestStrings(int column, bool fill) {
  TVxDictionaryGrid& grid = grid_->Grid();
  // An open cell editor is ended before the run changes cells beneath it.
  if (grid.IsEditing()) grid.EndEdit();
  ShowMessage(fill ? UiText("Filling test strings. Please wait...") : UiText("Removing test strings. Please wait..."),
              0);
  TTestStringsCount count;
  // The lambda writes count by reference, so the result can be read only after RunWithProgress
  // returns. The run is not cancellable, so the user cannot stop it with the columns half done.
  RunWithProgress(
      [&] { count = fill ? FillTestStrings(grid, column, &Progress()) : RemoveTestStrings(grid, column, &Progress()); },
      /*cancellable=*/false);
  grid_->Refresh();
  // Marks the project modified even when the counts turn out to be zero.
  SetModified();
  ShowMessage(fill ? UiText("Test strings filled.") : UiText("Test strings removed."), kResultDuration);
  UpdateCommands();
  return count;
}

TTestStringsCount TMainForm::FillTests(int column) { return RunTestStrings(column, true); }
TTestStringsCount TMainForm::RemoveTests(int column) { return RunTestStrings(column, false); }

// In the main menu TestAvailable governs the LanguageTestMenu action as a whole. The popup has no
// such parent, so each item combines that rule with its own.
void TMainForm::AddTestPopupItems(QMenu* menu, int column) {
  const TTestMenuRules r = TestMenuRules(state_, grid_->Grid(), column, /*popup=*/true);
  const auto item = [&](const char* name, const char* caption, bool enabled, std::function<void()> handler) {
    QAction* a = menu->addAction(Tr(caption));
    a->setObjectName(name);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, std::move(handler));
  };
  // The column is captured by value, so the command acts on the column the popup was built for,
  // even if the current cell has moved since.
  item("TestPropertiesPopup", "Properties...", r.TestAvailable && r.TestProperties,
       [this, column] { EditColumnTest(column); });
  item("TestFillPopup", "Fill", r.TestAvailable && r.TestFill, [this, column] { FillTests(column); });
  item("TestRemovePopup", "Remove", r.TestAvailable && r.TestRemove, [this, column] { RemoveTests(column); });
}

// Returns false only when no dictionary is open; that error is both shown and reported. Test
// strings left empty are reported but do not make the result false.
bool TMainForm::CommandLineTests(const TCommandLine& cl) {
  const bool fill = cl.FillTests;
  if (!state_.Opened) {
    const char* text = fill ? UiText("Filling test translations needs an open dictionary")
                            : UiText("Removing test translations needs an open dictionary");
    MessageText(text, mtError, mbOK);
    Report(TranslateText(text));
    return false;
  }
  TVxDictionaryGrid& grid = grid_->Grid();
  // A negative TestType keeps the tests the columns already have. Otherwise the same test is set
  // on each column, except those whose primary language is 0, before FillTests reads them.
  if (fill && cl.TestType >= 0)
    for (int c = 0; c < grid.LanguageCount(); ++c)
      if (grid.Languages(c).PrimaryLanguage != 0)
        grid.Languages(c).FillTest = TestFromParameters(cl.TestType, cl.TestParameter);
  const TTestStringsCount count = fill ? FillTests(-1) : RemoveTests(-1);
  // The counts per language are reported only when the program is to exit after the command line.
  if (!cl.Exit) return true;
  // Cells and Unencodable are indexed by grid column, and the report leaves out column 0: with
  // three columns, it covers 1 and 2.
  for (int c = 1; c < grid.LanguageCount(); ++c) {
    const auto i = static_cast<std::size_t>(c);
    const std::string& name = grid.Languages(c).Name;
    Report(FormatText(fill ? UiText("%0:s: %1:d test strings filled") : UiText("%0:s: %1:d test strings removed"),
                      {name, count.Cells[i]}));
    if (count.Unencodable[i] > 0)
      Report(FormatText(UiText("%0:s: %1:d test strings left empty: the code page cannot hold them"),
                        {name, count.Unencodable[i]}));
  }
  return true;
}

void TMainForm::TestsPropertiesClick() {
  if (MessageText(UiText(kNotRecommended), mtInformation, mbYes | mbNo) != mrYes) return;
  // The dialog gets copies of the column languages, while the project's tests are passed to it
  // directly.
  std::vector<TVxLanguage> columns;
  const TVxDictionaryGrid& grid = grid_->Grid();
  for (int c = 0; c < grid.LanguageCount(); ++c) columns.push_back(grid.Languages(c));
  TTestLanguagesDialog dialog(project_.Tests, std::move(columns), this);
  dialog.exec();
  // Changed() decides, not the result of exec, so a change counts however the dialog was closed.
  if (dialog.Changed()) SetModified();
}

// Sets the test of one column and then, if wanted, writes its strings. The warning appears only
// for a column with no test yet; changing an existing one goes straight to the dialog.
void TMainForm::EditColumnTest(int column) {
  TVxDictionaryGrid& grid = grid_->Grid();
  // The menu handler passes the grid's column without checking for a current cell, so an index out
  // of range has to end here.
  if (column < 0 || column >= grid.LanguageCount()) return;
  if (grid.Languages(column).FillTest.Type() == vxttNone &&
      MessageText(UiText(kNotRecommended), mtInformation, mbYes | mbNo) != mrYes)
    return;
  TTestLanguageDialog dialog(*grid.Languages(column).FillTest, &grid.Languages(column), this);
  if (dialog.exec() != QDialog::Accepted) return;
  grid.Languages(column).FillTest = dialog.Test();
  // A FilledTest other than none means the column already holds test strings. They are taken out
  // before the column is filled again by the new test.
  if (grid.Languages(column).FilledTest.Type() != vxttNone) {
    RemoveTests(column);
    FillTests(column);
  }
  if (grid.Languages(column).FillTest.Type() != vxttNone &&
      MessageText(UiText("Do you want to apply the test to the language column?"), mtInformation, mbYes | mbNo) ==
          mrYes)
    FillTests(column);
  SetModified();
}

// Carries the tests from the project's view settings to the grid; SyncColumnTests goes the other
// way. Both match columns by position and stop at the shorter list: with four columns and three
// stored views, column 3 is left alone.
void TMainForm::ApplyColumnTests() {
  TVxDictionaryGrid& grid = grid_->Grid();
  for (int c = 0; c < grid.LanguageCount() && c < static_cast<int>(project_.Languages.size()); ++c) {
    const TLanguageView& view = project_.Languages[static_cast<std::size_t>(c)];
    TVxEditLanguage& language = grid.Languages(c);
    // The mask drops bit 7 of the stored type, so 0x83 is read as 3. A view without a record
    // leaves the column's test as it is.
    if (view.Test) language.FillTest = TestFromParameters(view.Test->Type & 0x7F, view.Test->Parameters);
    if (view.FilledTest)
      language.FilledTest = TestFromParameters(view.FilledTest->Type & 0x7F, view.FilledTest->Parameters);
  }
}

void TMainForm::SyncColumnTests() {
  const TVxDictionaryGrid& grid = grid_->Grid();
  auto record = [](const TVxTestValue& test) -> std::optional<TTestRecord> {
    // No test becomes an empty record, which ApplyColumnTests skips. The return also keeps the
    // dereference below from running on a value without a test.
    if (test.Type() == vxttNone) return std::nullopt;
    return TTestRecord{test.Type(), TestToParameters(*test)};
  };
  for (int c = 0; c < grid.LanguageCount() && c < static_cast<int>(project_.Languages.size()); ++c) {
    TLanguageView& view = project_.Languages[static_cast<std::size_t>(c)];
    view.Test = record(grid.Languages(c).FillTest);
    view.FilledTest = record(grid.Languages(c).FilledTest);
  }
}

}  // namespace pd
