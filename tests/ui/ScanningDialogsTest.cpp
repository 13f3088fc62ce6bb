/*
 * Tests the scanning dialogs and the update command at two levels. The dialog tests build a dialog
 * from an entry, drive its widgets directly without running it modally, and compare the entry or
 * list it gives back. The command tests open a project in a main form, start the update from the
 * menu or the command line, and read the result from the log window, the table, the status bar and
 * the reported lines. In those the form lives in an inner block, so it is gone before its folder
 * is removed, and callbacks are set before the action that calls them.
 */
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>

#include "UiTestSupport.h"
#include "editor/ProjectFile.h"
#include "editor/Settings.h"
#include "editor/TranslationTable.h"
#include "editor/ui/MainForm.h"
#include "platform/AtomicFile.h"
#include "platform/ui/DialogPlacement.h"
#include "scanning/FormFile.h"
#include "scanning/ScanFiles.h"
#include "scanning/SourceFile.h"
#include "scanning/ui/IncludeSetDialog.h"
#include "scanning/ui/ScanFileDialog.h"
#include "scanning/ui/ScanFilesDialog.h"
#include "scanning/ui/ScanPropertyDialog.h"
#include "scanning/ui/SelectScanFileDialog.h"
#include "scanning/ui/StringListDialog.h"
#include "scanning/ui/UpdateCommands.h"
#include "scanning/ui/UpdateLogForm.h"

namespace pd {
namespace {

// Calls accept() directly and reads result(): a refused entry shows its message and leaves the
// dialog unaccepted.
TEST(ScanningDialogs, ScanPropertyRefusesEmptyAndClasslessExclusiveTargets) {
  test::App();
  test::TScriptedUserInterface ui;
  // One row per attempt. The message is null where the entry is accepted, which skips the check of
  // the text.
  struct Case {
    const char *cls, *prop;
    bool exclude, adding, accepted;
    const char* message;
  } cases[] = {
      {"", "", false, true, false, "Can not add an empty target"},
      {"", "Caption", true, true, false, "You must give the class/component name for an exclusive target"},
      {"", "Caption", true, false, true, nullptr},  // editing accepts it
      {"TLabel", "Caption", true, true, true, nullptr},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the count of one message below belongs to this case alone.
    ui.Asked.clear();
    // The adding flag decides the second rule: an exclusive "Caption" without a class is refused
    // when added but accepted when edited.
    TScanPropertyDialog dialog({}, c.adding);
    dialog.ClassEdit()->setText(c.cls);
    dialog.PropertyEdit()->setText(c.prop);
    dialog.ExcludeButton()->setChecked(c.exclude);
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.prop;
    if (c.message) {
      ASSERT_EQ(ui.Asked.size(), 1u);
      EXPECT_EQ(ui.Asked[0].Text, c.message);
    }
  }
  TScanPropertyDialog dialog({"TLabel", "Hint", vxtkExclude}, false);
  // An entry that nobody edits comes back equal in all three parts, including the exclude kind.
  EXPECT_EQ(dialog.Entry(), (TVxTargetProperty{"TLabel", "Hint", vxtkExclude}));
}

TEST(ScanningDialogs, SelectScanFileOffersTheKindsOfTheApplicationType) {
  test::App();
  // The number beside the path is the application type, and it alone changes here: 8 offers two
  // kinds, 9 one and 1 five.
  TSelectScanFileDialog html({"/p", 8});
  ASSERT_EQ(html.KindList()->count(), 2);  // the HTML type also offers text files
  EXPECT_EQ(html.KindList()->item(0)->text(), "Source Code Files");
  TSelectScanFileDialog bundles({"/p", 9});
  EXPECT_EQ(bundles.KindList()->count(), 1);
  TSelectScanFileDialog delphi({"/p", 1});
  EXPECT_EQ(delphi.KindList()->count(), 5);
  // Rows count from zero, so this picks the third kind, and Chosen() follows the current row.
  delphi.KindList()->setCurrentRow(2);
  EXPECT_EQ(std::string(delphi.Chosen()->TypeName()), "ExeFile");
}

TEST(ScanningDialogs, SourceFileDialogShowsAndTakesTheEntry) {
  test::App();
  TSourceFile entry({"/p", 1});
  entry.SetDefaults();
  // Two tags, so that the sample further down can show which one it uses: the first.
  entry.SetTagsText("vxpd;mark");
  TScanFileDialog dialog(entry, nullptr);
  if (const char* dir = std::getenv("PD_GRAB_DIR")) dialog.grab().save(QStringLiteral("%1/SourceFileDialog.png").arg(dir));
  EXPECT_EQ(dialog.windowTitle(), "Source File");
  EXPECT_EQ(dialog.MaskCombo()->currentText(), "/p/*.pas");
  EXPECT_EQ(dialog.MaskCombo()->count(), 3);  // pas, dpr, inc
  EXPECT_EQ(dialog.TypeCombo()->currentText(), "Delphi");
  EXPECT_EQ(dialog.SampleLabel()->text(), "Sample: str := Translate('A string');");
  // The sample follows the edits at once. With a translate function it shows a call; with the
  // functions emptied it falls back to a string marked by a tag comment.
  dialog.FunctionsEdit()->clear();
  EXPECT_EQ(dialog.SampleLabel()->text(), "Sample: str := 'This is a Delphi sample'#13#10; //vxpd");
  dialog.TypeCombo()->setCurrentText("HTML");
  EXPECT_TRUE(dialog.TagsEdit()->text().isEmpty());  // HTML takes no tags
  dialog.TypeCombo()->setCurrentText("Custom");
  dialog.MaskCombo()->setEditText("/p/src/*.xyz");
  // Entry() builds its result from the widgets as they are now, so it carries the custom type and
  // the typed mask, not the values the dialog was opened with.
  const auto out = dialog.Entry();
  // The cast to a reference throws if the result is another kind of entry, so a wrong type fails
  // the test here.
  const auto& s = dynamic_cast<const TSourceFile&>(*out);
  EXPECT_EQ(s.SourceFileType, sftCustom);
  EXPECT_EQ(s.FileName, "/p/src/*.xyz");
  EXPECT_EQ(s.LineComment, "//");
}

TEST(ScanningDialogs, FormFileTargetsAreEditedInTheList) {
  test::App();
  TFormFile entry({"/p", 1});
  entry.SetDefaults();
  // The two targets differ in kind, so the third column can be checked on the second row, and
  // removing that row leaves a known one.
  entry.Targets.Add({"", "Caption", vxtkInclude});
  entry.Targets.Add({"TLabel", "Hint", vxtkExclude});
  TScanFileDialog dialog(entry, nullptr);
  if (const char* dir = std::getenv("PD_GRAB_DIR")) dialog.grab().save(QStringLiteral("%1/FormFileDialog.png").arg(dir));
  ASSERT_EQ(dialog.TargetList()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.TargetList()->topLevelItem(1)->text(2), "Exclude");
  auto* remove = dialog.findChild<QPushButton*>("RemoveTargetButton");
  // Nothing is selected at first, so there is nothing to remove; choosing a row enables the
  // button.
  EXPECT_FALSE(remove->isEnabled());
  dialog.TargetList()->setCurrentItem(dialog.TargetList()->topLevelItem(1));
  EXPECT_TRUE(remove->isEnabled());
  remove->click();
  // The count is read within the same expression, so the result of Entry() need not be kept.
  EXPECT_EQ(dynamic_cast<const TFormFile&>(*dialog.Entry()).Targets.Count(), 1);
  EXPECT_EQ(dialog.TargetList()->currentItem(), dialog.TargetList()->topLevelItem(0));  // the last one left
}

TEST(ScanningDialogs, ScanFilesDialogRemovesAndRestoresDefaults) {
  test::App();
  test::TScriptedUserInterface ui;
  TScanFiles files;
  files.Project = {"/p", 8};
  // Each call appends the three defaults of this application type without looking for duplicates,
  // so two calls give six entries. Restoring the defaults later leaves three, which differs from
  // both earlier counts.
  files.AddDefaults();
  files.AddDefaults();
  TScanFilesDialog dialog(files, nullptr, nullptr);
  if (const char* dir = std::getenv("PD_GRAB_DIR")) dialog.grab().save(QStringLiteral("%1/ScanFilesDialog.png").arg(dir));
  ASSERT_EQ(dialog.FileList()->topLevelItemCount(), 6);
  EXPECT_EQ(dialog.FileList()->topLevelItem(0)->text(1), "Include Tagged HTML file");
  EXPECT_FALSE(dialog.OptionsButton()->isVisible() && dialog.OptionsButton()->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  dialog.FileList()->setCurrentItem(dialog.FileList()->topLevelItem(0));
  // Removes the selected row without a question: six become five.
  dialog.RemoveClick();
  EXPECT_EQ(dialog.Files().Count(), 5);
  // The answer is queued before the click, because the question is asked inside DefaultClick. No
  // keeps the five entries, Yes replaces them with the three defaults.
  ui.Answers = {mrNo};
  dialog.DefaultClick();
  EXPECT_EQ(dialog.Files().Count(), 5);
  EXPECT_EQ(ui.Asked.back().Text, "This will remove the current scan files.\r\nDo you want to continue?");
  ui.Answers = {mrYes};
  dialog.DefaultClick();
  EXPECT_EQ(dialog.Files().Count(), 3);
  EXPECT_EQ(files.Count(), 6);  // the dialog works on clones
}

TEST(ScanningDialogs, IncludeSetShowsSixteenGroupsWithTheirStrings) {
  test::App();
  const std::string file = (std::filesystem::temp_directory_path() / "pd_ui_groups.pds").string();
  // The first line holds the title. After it come group and string separated by a tab: twenty
  // groups, then a second string for Group 1, then a line with a third column.
  std::string text = "Many Groups\t\t3022\r\n";
  for (int g = 0; g < 20; ++g) text += "Group " + std::to_string(g) + "\tText " + std::to_string(g) + "\r\n";
  text += "Group 1\tSecond\r\n";
  text += "VB only\tBasic\tVB32\r\n";
  platform::WriteFileAtomic(file, text);
  TIncludeStringFile set;
  set.Load(file);
  // The names differ from the file on purpose: "group 1" is in another case and must still tick
  // its box, and "Group 19" lies beyond the sixteen boxes.
  set.Selected = {"group 1", "Group 19"};
  TIncludeSetDialog dialog(set, 1);
  EXPECT_EQ(dialog.windowTitle(), "Many Groups");
  ASSERT_EQ(dialog.GroupBoxes().size(), 16u);
  // Boxes stand in file order, so index 1 is Group 1. Its two strings are joined although their
  // lines are far apart in the file.
  EXPECT_EQ(dialog.GroupBoxes()[1]->toolTip(), "Text 1\nSecond");
  EXPECT_TRUE(dialog.GroupBoxes()[1]->isChecked());
  dialog.GroupBoxes()[3]->setChecked(true);
  // The names come back as the file spells them and in box order. Group 19 has no box, so it is
  // not among them.
  EXPECT_EQ(dialog.Checked(), (std::vector<std::string>{"Group 1", "Group 3"}));
  std::filesystem::remove(file);
}

TEST(ScanningDialogs, StringListAndLogWindow) {
  test::App();
  TStringListDialog dialog("Exclude Strings", 303, {"one", "two"});
  EXPECT_EQ(dialog.Memo()->toPlainText(), "one\ntwo");
  // The blank line in the middle is kept as an empty string, while the final line break adds no
  // entry: three strings, not four.
  dialog.Memo()->setPlainText("a\n\nb\n");
  EXPECT_EQ(dialog.Strings(), (std::vector<std::string>{"a", "", "b"}));

  TUpdateLogForm log;
  log.Start("/p/app.log");
  EXPECT_EQ(log.windowTitle(), "Update Log - /p/app.log");
  log.AddText("Start scanning...", false);
  log.AddText("/p/a.pas", false);
  // True continues the last line and false starts a new one, so a file name can be logged first
  // and its outcome added when it is known.
  log.AddText(", OK", true);
  EXPECT_EQ(log.Memo()->toPlainText(), "Start scanning...\n/p/a.pas, OK");
  bool closed = false;
  // Called during close(), so the flag can be checked straight after it.
  log.OnClosed = [&] { closed = true; };
  log.show();
  log.close();
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// The command line's -s on an open project, as a batch run gives it: a silent update
// with its log beside the project, then -e saves.
TEST(ScanningCommands, CommandLineUpdatesTheOpenProjectAndSaves) {
  test::App();
  test::TScriptedUserInterface ui;
  namespace fs = std::filesystem;
  test::TWindowFolder folder("pd_ui_update_command_line", std::string(PD_TEST_DATA) + "/update", "project");
  const fs::path& dir = folder.Dir;
  TSettings& settings = folder.Settings;
  TMainFormOptions& options = folder.Options;
  std::vector<std::string> reported;
  // Collects the lines the run reports, to look for the summary later.
  options.Report = [&](const std::string& line) { reported.push_back(line); };
  {
    TMainForm form(settings, {"-s", "-e"}, options);
    // The project is read by hand and handed over in three steps: state, scan settings, then
    // ProjectOpened. The table given is empty, so the rows counted later all come from the update.
    TProjectFile project;
    ReadProjectFile((dir / "project" / "app.pdp").string(), project);
    form.State() = project.State;
    form.Scanning().LoadFrom(project);
    form.ProjectOpened(TColumnLanguages(), std::make_unique<TTranslationTable>());
    bool saved = false;
    // Replaces saving with a flag, so no dictionary is written by it and the state is still
    // modified afterwards.
    form.SaveCommand = [&] { saved = true; };
    // Runs both switches before it returns: the update for -s, then the save and the end of the
    // program for -e.
    form.ProcessCommandLine();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(form.Terminated());
    EXPECT_TRUE(form.State().Modified);
    ASSERT_NE(form.Table(), nullptr);
    // Seven rows in a table that began empty match the seven new strings in the reported summary.
    EXPECT_EQ(form.Table()->RowCount(), 7);
    // A silent update still fills a log, but into app.log beside the project and not in a visible
    // window.
    EXPECT_FALSE(form.Scanning().LogForm()->isVisible());
    EXPECT_TRUE(fs::exists(dir / "project" / "app.log"));
    ASSERT_FALSE(reported.empty());
    EXPECT_NE(std::find(reported.begin(), reported.end(), "Dictionary updated. 7 new strings added"), reported.end());

    TProjectFile back;
    // Writes the scan settings into a fresh project, which shows that the excluded files and
    // strings survive loading and an update.
    form.Scanning().SaveTo(back);
    ASSERT_EQ(back.ScanFiles.size(), 2u);
    EXPECT_EQ(back.ScanFiles[0].Value("ExcludeFiles"), "old.pas");
    EXPECT_EQ(back.ExcludeStrings, (std::vector<std::string>{"Ignored"}));
  }
  fs::remove_all(dir);
}

// A window beside its owner: right of it when there is room, else left, else at the
// edge of the screen on the roomier side; never above or below the screen.
TEST(ScanningCommands, BesideTheOwnerInsideTheScreen) {
  // Only rectangles are computed here, so no application or window is needed.
  const QRect screen(0, 0, 1600, 900);
  const QSize log(500, 300);
  // The gap is 8. Right: 100 + 800 + 8 = 908, and 908 + 500 fits in 1600. Left: 700 - 8 - 500 =
  // 192. With 300 free on either side neither fits, so x is 1600 - 500 = 1100. For the height, 800
  // + 300 passes 900, so y becomes 900 - 300 = 600, and -40 becomes 0.
  const struct {
    QRect owner;
    QPoint expected;
  } cases[] = {
      {{100, 50, 800, 600}, {908, 50}},    // room on the right
      {{700, 50, 800, 600}, {192, 50}},    // only on the left
      {{300, 50, 1000, 600}, {1100, 50}},  // neither: the right edge, which has more room
      {{100, 800, 800, 600}, {908, 600}},  // its bottom kept on the screen
      {{100, -40, 800, 600}, {908, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(BesideTopLeft(c.owner, log, screen), c.expected) << c.owner.x();
}

// The log window of an update: an ordinary window beside the main window, closed by its
// button; while it is open no menu, shortcut or tool button of the main window acts.
TEST(ScanningCommands, TheLogWindowOpensBesideTheWindowAndHoldsItsCommands) {
  test::App();
  test::TScriptedUserInterface ui;
  namespace fs = std::filesystem;
  test::TWindowFolder folder("pd_ui_update_log_window", std::string(PD_EXAMPLES) + "/invoice", "invoice");
  const fs::path& dir = folder.Dir;
  TSettings& settings = folder.Settings;
  TMainFormOptions& options = folder.Options;
  {
    TMainForm form(settings, {(dir / "invoice" / "InvoiceDesk.pdp").string()}, options);
    // Room for both side by side, whatever the size of the test's screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The log window exists before any update, so its width can be used to size the main window.
    TUpdateLogForm* log = form.Scanning().LogForm();
    if (screen.width() < 1200) log->resize(300, 300);
    // Leaves the log's width and about 50 more to the right of the form. On a screen 1600 wide
    // with a log of 500 the form gets 1040 and ends near 1050, so gap, log and frame fit beside
    // it.
    form.setGeometry(screen.left() + 10, screen.top() + 30, screen.width() - log->width() - 60,
                     std::min(560, screen.height() - 80));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ProcessCommandLine();
    ASSERT_TRUE(form.State().Opened);
    int saves = 0;
    // Counts saves instead of writing files, which shows whether the shortcut got through.
    form.SaveCommand = [&] { ++saves; };

    form.Action("UpdateDictionaryMenu")->trigger();
    ASSERT_TRUE(log->isVisible());
    EXPECT_TRUE(log->isWindow());
    EXPECT_TRUE(log->windowFlags() & Qt::WindowCloseButtonHint);
    // Frame geometry includes title bars and borders, so the windows may not overlap even there.
    EXPECT_FALSE(log->frameGeometry().intersects(form.frameGeometry()))
        << "log at " << log->x() << "," << log->y() << ", window right edge " << form.frameGeometry().right();
    EXPECT_NE(log->Memo()->toPlainText().indexOf("Main.dfm, OK"), -1) << log->Memo()->toPlainText().toStdString();

    if (const char* grab = std::getenv("PD_GRAB_DIR")) {
      // The screen as the user sees it: both windows where they are, laid out.
      QTest::qWait(50);
      QPixmap desktop(screen.size());
      desktop.fill(QColor(0x3a, 0x4a, 0x5a));
      QPainter painter(&desktop);
      // Window positions are in screen coordinates, so the screen's corner is subtracted to get
      // the place in the picture.
      painter.drawPixmap(form.geometry().topLeft() - screen.topLeft(), form.grab());
      painter.drawPixmap(log->geometry().topLeft() - screen.topLeft(), log->grab());
      // Painting has to end before the pixmap is saved.
      painter.end();
      desktop.save(QStringLiteral("%1/UpdateLogBesideWindow.png").arg(grab));
    }

    // One rule while it is open: menus, their shortcuts and the tool buttons all rest.
    EXPECT_FALSE(form.CommandsEnabled());
    for (const char* menu : {"FileMenu", "EditMenu", "ProjectMenu", "ViewMenu", "ToolsMenu"})
      EXPECT_FALSE(form.Action(menu)->isEnabled()) << menu;
    for (const char* button : {"OpenButton", "SaveButton", "FindButton", "UpdateButton", "LanguageButton"}) {
      auto* b = form.findChild<QToolButton*>(button);
      ASSERT_NE(b, nullptr) << button;
      EXPECT_FALSE(b->isEnabled()) << button;
    }
    // Shortcuts reach only the active window. Without this step the key would be lost and the
    // count of 0 would prove nothing.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0);

    QTest::mouseClick(log->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(log->isVisible());
    EXPECT_TRUE(form.CommandsEnabled());
    EXPECT_TRUE(form.Action("FileMenu")->isEnabled());
    EXPECT_TRUE(form.findChild<QToolButton*>("SaveButton")->isEnabled());
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The same key now saves once, which shows that it was the open log that held it back before.
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    form.State().Modified = false;
  }
  fs::remove_all(dir);
}

// Opening, saving, sorting, checking and updating show their progress with counts in
// the status bar and report each step's end once; an update can be cancelled from the
// bar and then leaves no row marked unused.
TEST(ScanningCommands, LongOperationsShowTheirProgressAndTheUpdateCanBeCancelled) {
  test::App();
  test::TScriptedUserInterface ui;
  namespace fs = std::filesystem;
  test::TWindowFolder folder("pd_ui_progress", std::string(PD_EXAMPLES) + "/invoice", "invoice");
  const fs::path& dir = folder.Dir;
  TSettings& settings = folder.Settings;
  TMainFormOptions& options = folder.Options;
  std::vector<std::string> steps;
  // Receives the line of each finished step; has() looks for one by its exact text.
  options.ReportProgress = [&](const std::string& line) { steps.push_back(line); };
  auto has = [&](const std::string& line) { return std::find(steps.begin(), steps.end(), line) != steps.end(); };
  {
    TMainForm form(settings, {(dir / "invoice" / "InvoiceDesk.pdp").string()}, options);
    form.resize(900, 500);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ProcessCommandLine();
    ASSERT_TRUE(form.State().Opened);
    // The project has 45 rows, so a finished step reads 45 of 45.
    EXPECT_TRUE(has("Reading the dictionary: 45 of 45, 100 % done")) << ::testing::PrintToString(steps);
    EXPECT_TRUE(has("Reading the map file: 45 of 45, 100 % done"));
    EXPECT_EQ(form.PanelText(3).indexOf("% done"), -1) << "the bar is given back after the open";

    form.SaveMenuClick();
    EXPECT_TRUE(has("Writing the dictionary: 45 of 45, 100 % done")) << ::testing::PrintToString(steps);
    EXPECT_TRUE(has("Writing the map file: 45 of 45, 100 % done"));
    form.Action("SortMenu")->trigger();
    EXPECT_TRUE(has("Sorting the rows: 45 of 45, 100 % done"));
    // The check's questions are answered by whoever is there: here nobody.
    QTimer answer;
    // A modal question would block trigger() below. The timer also fires in the dialog's own event
    // loop and rejects whatever dialog is open, every 10 milliseconds.
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    answer.start(10);
    form.Action("CheckMenu")->trigger();
    // Stopped before the update, so it cannot close a dialog there.
    answer.stop();
    EXPECT_TRUE(has("Checking the translations: 45 of 45, 100 % done"));
    EXPECT_FALSE(form.CancelButton()->isVisible());

    // The update, cancelled from the bar at its first step.
    std::vector<QString> bar;
    bool cancelShown = false;
    // The original handler is kept: the replacement calls it after its own work, and it is put
    // back after the update.
    const auto poll = form.Progress().OnPoll;
    // Runs inside the update, the only moment when the running text and the Cancel button can be
    // seen. It notes both, then clicks Cancel each time it is called.
    form.Progress().OnPoll = [&] {
      bar.push_back(form.PanelText(3));
      cancelShown = form.CancelButton()->isVisible();
      // Only the first poll is pictured, since later ones would overwrite the file.
      if (const char* grab = std::getenv("PD_GRAB_DIR"); grab && bar.size() == 1)
        form.grab().save(QStringLiteral("%1/ProgressInStatusBar.png").arg(grab));
      QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
      poll();
    };
    form.Action("UpdateDictionaryMenu")->trigger();
    // Has to be put back before the next update, which the replacement would cancel as well.
    form.Progress().OnPoll = poll;
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(bar.front().startsWith("Updating the dictionary: 1 of ")) << bar.front().toStdString();
    EXPECT_TRUE(bar.front().endsWith("% done")) << bar.front().toStdString();
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(form.CancelButton()->isVisible());
    EXPECT_EQ(form.PanelText(3), "Update cancelled");
    EXPECT_TRUE(form.Scanning().LogForm()->Memo()->toPlainText().endsWith("Update cancelled"));
    // An update that stopped halfway has not looked at every file, so a mark left on a row would
    // wrongly call its text unused.
    for (int row = 0; row < form.Table()->RowCount(); ++row)
      EXPECT_FALSE(form.Table()->RowInfo(row).HasFlag(rfUnused)) << row;
    // rfind with position 0 tests the start of the line. A cancelled update reports no end, so no
    // line may begin this way yet.
    EXPECT_FALSE(std::any_of(steps.begin(), steps.end(),
                             [](const std::string& s) { return s.rfind("Updating the dictionary", 0) == 0; }));

    // The menu commands rest while the log is open, so it must be closed before the update can be
    // started again.
    form.Scanning().LogForm()->close();
    form.Action("UpdateDictionaryMenu")->trigger();
    // The second update is not cancelled and now reports its end. The number of steps is left
    // open, and only the start of the line and the 100 % are checked.
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const std::string& s) {
      return s.rfind("Updating the dictionary: ", 0) == 0 && s.find("100 % done") != std::string::npos;
    })) << ::testing::PrintToString(steps);
    form.Scanning().LogForm()->close();
    form.State().Modified = false;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pd
