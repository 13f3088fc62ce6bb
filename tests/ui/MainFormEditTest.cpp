// The editing commands as the main window offers them: menus, dialogs, popups and hints.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "TableHelpers.h"
#include "UiTestSupport.h"
#include "editor/ColumnLanguages.h"
#include "editor/DictionaryGrid.h"
#include "editor/Settings.h"
#include "editor/TranslationTable.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/HintWindow.h"
#include "editor/ui/MainForm.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;

// Runs f on the modal dialog that the next exec() shows; with PD_GRAB_DIR set, a
// picture of it is left there to look at.
void WhenModal(std::function<void(QWidget*)> f) {
  // Queue this before the call that opens the dialog, since that call blocks. The timer is set
  // again until a modal dialog is active, so f waits for as long as none opens. Capturing f by
  // value keeps it alive after WhenModal has returned.
  QTimer::singleShot(0, [f] {
    QWidget* dialog = QApplication::activeModalWidget();
    // A long operation's progress lets timers run before its question opens: wait for it.
    if (!dialog) return WhenModal(f);
    // The picture is taken before f runs, as f usually closes the dialog. The file is named after
    // the dialog's objectName, so a later dialog of the same name overwrites it.
    if (const char* dir = std::getenv("PD_GRAB_DIR"))
      dialog->grab().save(QStringLiteral("%1/%2.png").arg(dir, dialog->objectName()));
    f(dialog);
  });
}

// Buttons are found by objectName, not by caption. A missing one fails the test but returns from
// this helper alone, and the caller goes on. Clicking a disabled button has no effect.
void Click(QWidget* dialog, const char* button) {
  auto* b = dialog->findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

TVxLanguage LanguageOf(const char* name, int primary) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  l.CodePage = 1252;
  return l;
}

// Opens the main window on a small project that the tests address by index, column first. Column 0
// is English, the native text, and column 1 German. Row 0 is "&Open" / "&Offen" with a source and
// a form location, row 1 "Save..." / "Speichern" with a source location, and row 2 "Close" with no
// translation and no location. Changing these rows changes the positions, counts and percentages
// expected below.
class MainFormEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    dir_ = fs::temp_directory_path() /
           (std::string("pd_mainform_edit_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The settings file lies in the test's own directory, so neither the user's settings nor
    // another test's can influence the result.
    settings_ = std::make_unique<TSettings>((dir_ / "pdesk.ini").string(), dir_.string());
    settings_->Load();
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.StartDirectory = dir_.string();
    form_ = std::make_unique<TMainForm>(*settings_, std::vector<std::string>{}, options);
    form_->resize(700, 400);

    TColumnLanguages languages;
    languages.Add(LanguageOf("English", 9));
    languages.Add(LanguageOf("German", 7));
    auto table = std::make_unique<TTranslationTable>();
    // The locations are added while the row is still owned here. After the move into the table the
    // pointer is empty.
    auto add = [&](std::string_view native, std::string_view german, std::vector<TLocation> locations) {
      auto row = testing::AnsiRowOf({native, german});
      for (auto& l : locations) row->RowInfo()->AddLocation(std::move(l));
      table->AddAnsiRow(std::move(row));
    };
    add("&Open", "&Offen",
        {{lkSource, "src/files.pas", "", "", ""}, {lkForm, "main.dfm", "TMainForm", "OpenButton", "Caption"}});
    add("Save...", "Speichern", {{lkSource, "src/files.pas", "", "", ""}});
    add("Close", "", {});
    // The project file is placed in the test directory, so a save from a test writes there and is
    // removed with it.
    form_->State().ProjectFileName = (dir_ / "Demo.pdp").string();
    form_->State().ApplicationType = 1;
    form_->ProjectOpened(std::move(languages), std::move(table));
    form_->show();
    // Positions of rows, cells and margins are taken from the window, so the tests wait until it
    // is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  // The window is built on *settings_ and therefore goes first. The directory goes last, as the
  // settings file lies in it.
  void TearDown() override {
    form_.reset();
    settings_.reset();
    fs::remove_all(dir_);
  }

  TVxDictionaryGrid& Grid() { return form_->GridWidget()->Grid(); }
  QAction* A(const char* name) { return form_->Action(name); }
  // Column first, then row, both counted from 0. The wide text is converted to UTF-8 so it can be
  // compared with plain literals.
  std::string Cell(int col, int row) { return cp::WideToUtf8(Grid().GetCellWide(col, row)); }
  // The event is delivered straight to the viewport and handled before sendEvent returns. The real
  // pointer does not move, so its position on the machine does not matter.
  void Move(const QPoint& at) {
    QWidget* viewport = form_->GridWidget()->viewport();
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  }
  // Sends the press without a release, so whatever a test expects afterwards has to happen on the
  // press itself. If the press opens a modal dialog, this does not return until that dialog is
  // closed.
  void Press(const QPoint& at, Qt::MouseButton button) {
    QWidget* viewport = form_->GridWidget()->viewport();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, button,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  }
  // A point 5 pixels from the left and 3 below the row's top, which lies in the row header and not
  // in a cell.
  QPoint RowHeaderOf(int row) { return {5, form_->GridWidget()->RowTop(row) + 3}; }

  fs::path dir_;
  test::TScriptedUserInterface ui_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormEditTest, TheMenusFollowTheDocumentAndTheCurrentCell) {
  for (const char* name : {"UndoMenu", "CutMenu", "CopyMenu", "PasteMenu", "FindMenu", "CommentMenu", "CheckMenu",
                           "ExcludeRowMenu", "NextIncompleteMenu", "AddToGlossaryMenu"}) {
    // An action still listed as pending would make the checks below meaningless, so the named ones
    // must not be found in the list.
    const auto& pending = form_->PendingActions();
    EXPECT_EQ(std::find(pending.begin(), pending.end(), A(name)), pending.end()) << name;
  }
  Grid().SetCurrentCell(1, 0);
  // Called by hand, as the menu is not really opened here. The enabled states below are read after
  // this handler has run.
  form_->EditMenuClick();
  EXPECT_FALSE(A("UndoMenu")->isEnabled());
  EXPECT_TRUE(A("CutMenu")->isEnabled());
  EXPECT_TRUE(A("CopyMenu")->isEnabled());
  EXPECT_FALSE(A("FindAgainMenu")->isEnabled());
  Grid().SetCell(1, 0, "&Oeffnen");
  EXPECT_TRUE(A("UndoMenu")->isEnabled()) << "a change enables Undo at once, for its shortcut";
  A("UndoMenu")->trigger();
  EXPECT_EQ(Cell(1, 0), "&Offen");

  // The mode is changed underneath the open document, so both menu handlers are run again before
  // the states are read.
  form_->State().Mode = pmCsvGlossary;
  form_->EditMenuClick();
  form_->TranslationMenuClick();
  for (const char* name : {"CutMenu", "PasteNativeMenu", "EditCellMenu", "CommentMenu", "InsertRowMenu"})
    EXPECT_FALSE(A(name)->isEnabled()) << name;
  EXPECT_TRUE(A("CopyMenu")->isEnabled());
  form_->PrepareRowPopup();
  // For an action, isVisible() is a flag and not a matter of being on the screen, so the popup can
  // be checked without opening it.
  EXPECT_FALSE(form_->RowPopup()->findChild<QAction*>("RowCommentItem")->isVisible());
  EXPECT_TRUE(form_->RowPopup()->findChild<QAction*>("RowAddToGlossaryItem")->isVisible());
}

TEST_F(MainFormEditTest, EditTranslationWritesTheMemoLinesUndoably) {
  Grid().SetCurrentCell(1, 1);
  WhenModal([](QWidget* dialog) {
    auto* memo = dialog->findChild<QPlainTextEdit*>("LanguageMemo");
    EXPECT_EQ(memo->toPlainText().toStdString(), "Speichern");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("LanguageGroup")->title().toStdString(), "German string:");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("RemoveCRsButton")->isEnabled());
    // The memo separates lines with "\n" alone, while the cell must receive "\r\n", as the
    // comparison after the dialog shows.
    memo->setPlainText("Speichern\nunter...");
    EXPECT_TRUE(dialog->findChild<QPushButton*>("RemoveCRsButton")->isEnabled());
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->EditCellMenuClick();
  EXPECT_EQ(Cell(1, 1), "Speichern\r\nunter...");
  WhenModal([](QWidget* dialog) {
    Click(dialog, "RemoveCRsButton");
    // The break is removed without putting a space in its place, so the two words run together.
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("LanguageMemo")->toPlainText().toStdString(), "Speichernunter...");
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->EditCellMenuClick();
  EXPECT_EQ(Cell(1, 1), "Speichernunter...");
  // Two undos for two accepted dialogs: the first brings back the line break, the second the
  // original text.
  Grid().Undo();
  Grid().Undo();
  EXPECT_EQ(Cell(1, 1), "Speichern");
}

TEST_F(MainFormEditTest, FindNextMovesToEachMatchAndFindAgainGoesOn) {
  Grid().SetCurrentCell(0, 0);
  WhenModal([this](QWidget* dialog) {
    dialog->findChild<QComboBox*>("FindText")->setCurrentText("s");
    Click(dialog, "FindNextButton");
    // "&Open" has no s, so the first match is "Save..." in row 1. A small s finds the capital S:
    // case is not regarded here.
    EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 1));
    Click(dialog, "CloseButton");
  });
  form_->FindMenuClick();
  EXPECT_EQ(form_->EditState().FindHistory, std::vector<std::string>{"s"});
  EXPECT_TRUE(A("FindAgainMenu")->isEnabled());
  A("FindAgainMenu")->trigger();
  // "Speichern" in column 1 of row 1 also contains an s, yet the next stop is "Close" in row 2.
  // The search goes down the native column.
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 2));
  WhenModal([](QWidget* dialog) {
    dialog->findChild<QComboBox*>("FindText")->setCurrentText("nothing like it");
    Click(dialog, "FindNextButton");
    // A search without a match leaves the dialog open, so it has to be closed or FindMenuClick
    // would not return.
    Click(dialog, "CloseButton");
  });
  form_->FindMenuClick();
  EXPECT_EQ(form_->PanelText(3).toStdString(), "Search string 'nothing like it' not found!");
  // The newest search text comes first and the earlier one is kept behind it.
  EXPECT_EQ(form_->EditState().FindHistory, (std::vector<std::string>{"nothing like it", "s"}));
}

TEST_F(MainFormEditTest, CommentAndTheAmbiguousHotkeyQuestion) {
  Grid().SetCurrentCell(1, 2);
  WhenModal([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("CommentEdit")->setText("Keep it short");
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->CommentMenuClick();
  EXPECT_EQ(Grid().Table().RowInfo(2).Comment(), "Keep it short");
  EXPECT_TRUE(form_->State().Modified);

  // The dialog opens inside the check command, so its handler has to be waiting before the command
  // is triggered.
  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLabel*>("NativeText")->text().toStdString(), "&Open");
    Click(dialog, "ExcludeButton");
  });
  A("CheckMenu")->trigger();
  // Excluding a string records its native text, accelerator mark included.
  EXPECT_EQ(form_->EditState().IgnoredAmbiguousStrings, std::vector<std::string>{"&Open"});
  // Then the format checks: "Save..." lacks its dots in German.
  ASSERT_FALSE(ui_.Asked.empty());
  EXPECT_EQ(ui_.Asked.back().Text, "The translation misses \"...\" characters");
  // The check moves the current cell from row 2, where the comment was entered, to the translation
  // it complains about.
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(1, 1));
}

TEST_F(MainFormEditTest, RowHeaderHintsShowOncePerRowAndCellsHideThem) {
  TVxHintWindow* hint = form_->GridHint();
  Move(RowHeaderOf(0));
  ASSERT_TRUE(hint->isVisible());
  // Row 0 has two locations and each gives one line: the source file alone, then the form file
  // with its form, component and property.
  EXPECT_EQ(hint->Text().toStdString(),
            "Source file: src/files.pas\nForm file: main.dfm, TMainForm: OpenButton.Caption");
  EXPECT_EQ(form_->PanelText(3).toStdString(), "Press the right mouse button to activate the Translate menu");
  const QPoint placed = hint->pos();
  // The hint is placed at the lower edge of the row, 28 pixels from the left of the viewport, and
  // not at the mouse position.
  EXPECT_EQ(placed, form_->GridWidget()->viewport()->mapToGlobal(
                        QPoint(28, form_->GridWidget()->RowTop(0) + form_->GridWidget()->RowHeight(0))));
  if (const char* dir = std::getenv("PD_GRAB_DIR")) hint->grab().save(QStringLiteral("%1/HintWindow.png").arg(dir));
  // Moving within the same row header must leave the hint up.
  Move(RowHeaderOf(0) + QPoint(0, 2));
  EXPECT_TRUE(hint->isVisible());
  Move(RowHeaderOf(2));
  // Row 2 was added without locations, so the hint falls back to this text.
  EXPECT_EQ(hint->Text().toStdString(), "Not found from the source codes");
  Move(form_->GridWidget()->CellRect(1, 1).center());
  EXPECT_FALSE(hint->isVisible());
  // Leaving the header clears the message in the status bar as well as the hint.
  EXPECT_TRUE(form_->PanelText(3).isEmpty());

  // The right margin shows a row's comment.
  Grid().Table().RowInfo(1).SetComment("Short, please");
  const QRect cell = form_->GridWidget()->CellRect(1, 1);
  // 3 pixels from the right edge of the viewport is inside the margin beside the last column. The
  // height of the point selects the row.
  Move(QPoint(form_->GridWidget()->viewport()->width() - 3, cell.center().y()));
  ASSERT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->Text().toStdString(), "Short, please");
  // Row 0 has no comment, so its margin hides the hint that row 1 has just shown.
  Move(QPoint(form_->GridWidget()->viewport()->width() - 3, form_->GridWidget()->CellRect(1, 0).center().y()));
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(MainFormEditTest, RightClicksOpenThePopupsAndTheMarginEditsTheComment) {
  QMenu* rows = form_->RowPopup();
  Press(RowHeaderOf(1), Qt::RightButton);
  // A right click on the header also moves the current cell, here to the native column of the
  // clicked row.
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 1));
  ASSERT_TRUE(rows->isVisible());
  for (const char* name : {"RowCommentItem", "RowDoNotTranslateItem", "RowExcludeItem", "RowSeparator1"})
    EXPECT_TRUE(rows->findChild<QAction*>(name)->isVisible()) << name;
  if (const char* dir = std::getenv("PD_GRAB_DIR")) rows->grab().save(QStringLiteral("%1/RowPopup.png").arg(dir));
  rows->hide();

  // The clipboard belongs to the whole desktop. It is cleared so that the Paste item does not
  // depend on what was copied before.
  QApplication::clipboard()->clear();
  Grid().SetCurrentCell(1, 2);
  Press(form_->GridWidget()->CellRect(1, 2).center(), Qt::RightButton);
  QMenu* cells = form_->CellPopup();
  ASSERT_TRUE(cells->isVisible());
  EXPECT_TRUE(cells->findChild<QAction*>("CellCutItem")->isVisible());
  EXPECT_FALSE(cells->findChild<QAction*>("CellPasteItem")->isVisible()) << "the clipboard holds no text";
  if (const char* dir = std::getenv("PD_GRAB_DIR")) cells->grab().save(QStringLiteral("%1/CellPopup.png").arg(dir));
  // Has to be hidden before the next press, or the check that no popup opens would see this one.
  cells->hide();
  Press(form_->GridWidget()->CellRect(1, 0).center(), Qt::RightButton);
  EXPECT_FALSE(cells->isVisible()) << "only a selected cell has the popup";

  // The press in the margin below opens the comment dialog and blocks in it, so the handler is
  // queued first.
  WhenModal([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("CommentEdit")->setText("From the margin");
    static_cast<QDialog*>(dialog)->accept();
  });
  Press(QPoint(form_->GridWidget()->viewport()->width() - 3, form_->GridWidget()->CellRect(1, 0).center().y()),
        Qt::LeftButton);
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 0));
  EXPECT_EQ(Grid().Table().RowInfo(0).Comment(), "From the margin");
}

// ---- What a translator must not lose, and what the window shows of the work left

class MainFormKeysTest : public MainFormEditTest {
 protected:
  void SetUp() override {
    MainFormEditTest::SetUp();
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    form_->GridWidget()->setFocus();
  }
  // Falls back to the grid when no widget has the focus, so a key stroke has a receiver.
  QWidget* Focus() {
    QWidget* f = QApplication::focusWidget();
    return f ? f : form_->GridWidget();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(Focus(), key, modifiers); }
  // The focused widget is looked up again for each character. Typing on the grid can open an
  // editor, and the characters after the first then go to whichever widget has the focus.
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(Focus(), *c);
  }
  // Pending events are handled first, whether or not a picture is wanted, so that waiting repaints
  // are in it.
  void Grab(const char* name) {
    QCoreApplication::processEvents();
    if (const char* dir = std::getenv("PD_GRAB_DIR")) form_->grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
  }
};

TEST_F(MainFormKeysTest, CtrlDeleteAndCtrlInsertOnTheGridAreUndoable) {
  Grid().SetCurrentCell(0, 1);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  // With row 1 gone, "Close" moves up from row 2 into its place, which is what the next line
  // checks.
  ASSERT_EQ(Grid().RowCount(), 2);
  EXPECT_EQ(Cell(0, 1), "Close");
  EXPECT_TRUE(A("UndoMenu")->isEnabled());
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Grid().RowCount(), 3);
  // Undo must restore the row at its old position with both its texts, not just the number of
  // rows.
  EXPECT_EQ(Cell(0, 1), "Save...");
  EXPECT_EQ(Cell(1, 1), "Speichern");

  Grid().SetCurrentCell(0, 1);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(Grid().RowCount(), 4);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(Cell(0, 1), "Save...");
}

TEST_F(MainFormKeysTest, EscapeNeverEmptiesACell) {
  Grid().SetCurrentCell(1, 0);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Grid().IsEditing()) << "no empty editor on a translated cell";
  // Leaving the cell is the moment at which an editor would write its text back, so the
  // translation is checked after moving down.
  Key(Qt::Key_Down);
  EXPECT_EQ(Cell(1, 0), "&Offen");

  // Escape in the editor drops what was typed.
  Grid().SetCurrentCell(1, 0);
  Type("Auf");
  ASSERT_TRUE(Grid().IsEditing());
  Grab("EditedCell");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_EQ(Cell(1, 0), "&Offen");
  // A dropped edit must leave nothing to undo.
  EXPECT_FALSE(Grid().CanUndo());
  Key(Qt::Key_Down);
  EXPECT_EQ(Cell(1, 0), "&Offen");
  // The Down key went to the grid and moved one row, so no editor was left to take it.
  EXPECT_EQ(Grid().Row(), 1);
}

TEST_F(MainFormKeysTest, ASaveCommitsTheEditorOrRefusesADuplicateNativeText) {
  const fs::path project = dir_ / "Demo.pdp";
  form_->State().DictionaryName = "Demo.gfd";
  Grid().SetCurrentCell(0, 1);
  // "Close" is already the native text of row 2, which makes this a duplicate.
  Type("Close");
  ASSERT_TRUE(Grid().IsEditing());
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(fs::exists(project)) << "a refused native text is not saved";
  // After the refusal the editor stays open with the typed text, while the cell still holds the
  // old one.
  EXPECT_TRUE(Grid().IsEditing());
  EXPECT_EQ(Cell(0, 1), "Save...");
  EXPECT_EQ(form_->PanelText(3).toStdString(), "The native language string must be unique!");
  EXPECT_TRUE(form_->State().Modified || !fs::exists(project));

  // A text that is unique is committed and saved.
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Backspace);
  // The five backspaces removed the letters of "Close" one by one, since the refused text was
  // still in the editor.
  Type("Save as");
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_EQ(Cell(0, 1), "Save as");
  // If the save fails, the last question asked is printed as the likely reason. The test for an
  // empty list keeps back() from being called without an entry.
  EXPECT_TRUE(fs::exists(project)) << (ui_.Asked.empty() ? "" : ui_.Asked.back().Text);
  EXPECT_FALSE(form_->State().Modified);
}

TEST_F(MainFormKeysTest, ClosingAsksAboutWhatTheEditorHolds) {
  // With the flag cleared, the text in the open editor is the change left to ask about.
  form_->ClearModified();
  Grid().SetCurrentCell(1, 2);
  Type("Zu");
  ASSERT_TRUE(Grid().IsEditing());
  ui_.Answers = {mrCancel};
  form_->CloseMenuClick();
  ASSERT_FALSE(ui_.Asked.empty());
  EXPECT_EQ(ui_.Asked.back().Text, "Save project?");
  EXPECT_TRUE(form_->State().Opened);
  // Cancel keeps the project open, and the text that was in the editor is now in the cell.
  EXPECT_EQ(Cell(1, 2), "Zu");
}

TEST_F(MainFormKeysTest, TheCellDialogRefusesADuplicateNativeText) {
  Grid().SetCurrentCell(0, 0);
  WhenModal([](QWidget* dialog) {
    dialog->findChild<QPlainTextEdit*>("LanguageMemo")->setPlainText("Close");
    // The refusal brings the dialog back with the text typed.
    WhenModal([](QWidget* again) {
      EXPECT_EQ(again->findChild<QPlainTextEdit*>("LanguageMemo")->toPlainText().toStdString(), "Close");
      static_cast<QDialog*>(again)->reject();
    });
    // The handler for the second dialog was queued just before this. It cannot fire until this
    // callback returns, and by then the first dialog has been accepted, so it cannot mistake one
    // for the other.
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->EditCellMenuClick();
  // The second dialog was rejected, so the native text must be the one from before.
  EXPECT_EQ(Cell(0, 0), "&Open");
  ASSERT_FALSE(ui_.Asked.empty());
  EXPECT_EQ(ui_.Asked.back().Text, "The native language string must be unique!");
}

TEST_F(MainFormKeysTest, TabInTheEditTranslationDialogMovesOn) {
  Grid().SetCurrentCell(1, 1);
  WhenModal([](QWidget* dialog) {
    auto* memo = dialog->findChild<QPlainTextEdit*>("LanguageMemo");
    memo->setFocus();
    // A plain text edit takes Tab as a character unless told otherwise. Here it must move the
    // focus and leave the text, and later the cell, without a tab.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_FALSE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText().toStdString(), "Speichern");
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->EditCellMenuClick();
  EXPECT_EQ(Cell(1, 1), "Speichern");
}

TEST_F(MainFormKeysTest, TheFindDialogOpensWithItsLastTextSelected) {
  form_->EditState().LastFindText = "Save";
  form_->EditState().FindHistory = {"Save"};
  WhenModal([](QWidget* dialog) {
    auto* combo = dialog->findChild<QComboBox*>("FindText");
    EXPECT_EQ(combo->lineEdit()->selectedText().toStdString(), "Save");
    auto* ignore = dialog->findChild<QCheckBox*>("IgnoreAccelerators");
    ASSERT_NE(ignore, nullptr);
    ignore->setChecked(true);
    // The keys go to the combo box's line edit with no clearing beforehand, so the result is
    // "Open" only if the old text was selected.
    QTest::keyClicks(combo->lineEdit(), "Open");
    EXPECT_EQ(combo->currentText().toStdString(), "Open") << "typing replaces the old text";
    Click(dialog, "FindNextButton");
    Click(dialog, "CloseButton");
  });
  form_->FindMenuClick();
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 0)) << "\"&Open\" without its mark";
  EXPECT_TRUE(form_->EditState().FindOptions.IgnoreAccelerators);
}

TEST_F(MainFormKeysTest, CloseTakesThePositionOffTheStatusBar) {
  Grid().SetCurrentCell(1, 2);
  // The row comes first, then the column: column 1 of row 2 reads "2: 1", with both counted from 0
  // as in the grid.
  EXPECT_EQ(form_->PanelText(0).toStdString(), "2: 1");
  // Clears the modified flag so that closing does not stop at the question about saving.
  form_->ClearModified();
  form_->CloseMenuClick();
  EXPECT_EQ(form_->PanelText(0).toStdString(), "");
  EXPECT_TRUE(form_->LanguageProgressPanel()->text().isEmpty());
}

TEST_F(MainFormKeysTest, ProgressPerShownLanguageFollowsTheTyping) {
  QCoreApplication::processEvents();
  // Two of the three German cells have a text. 2/3 is 66.7 percent and is shown cut off, not
  // rounded up. Events are processed before each reading so that a pending update has reached the
  // panel.
  EXPECT_EQ(form_->LanguageProgressPanel()->text().toStdString(), "German: 2/3 translated (66%)");
  Grid().SetCurrentCell(1, 2);
  Type("Z");
  QCoreApplication::processEvents();
  // The count changes while the editor is still open, and Escape below takes it back to 2/3.
  EXPECT_EQ(form_->LanguageProgressPanel()->text().toStdString(), "German: 3/3 translated (100%)");
  Grab("Progress");
  Key(Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->LanguageProgressPanel()->text().toStdString(), "German: 2/3 translated (66%)");
  // Do-not-translate rows are left out.
  Grid().SetCurrentCell(1, 2);
  A("DoNotTranslateMenu")->trigger();
  QCoreApplication::processEvents();
  // Row 2 was the untranslated one. Left out, it lowers the total from 3 to 2 and both remaining
  // rows are done.
  EXPECT_EQ(form_->LanguageProgressPanel()->text().toStdString(), "German: 2/2 translated (100%)");
}

TEST_F(MainFormKeysTest, TheUntranslatedPageAndPreviousUntranslatedItem) {
  ASSERT_GE(form_->PageCount(), 2);
  EXPECT_EQ(form_->VisiblePage()->itemText(1).toStdString(), "Untranslated");
  form_->VisiblePage()->setCurrentIndex(1);
  // The handler takes no argument, so the new index has to be set on the combo box before it is
  // called.
  form_->VisiblePageChange();
  ASSERT_NE(Grid().Page(), nullptr);
  EXPECT_EQ(Grid().VisibleRowCount(), 1);
  // Row numbers stay those of the table: the single row shown is still row 2, not row 0.
  EXPECT_EQ(Grid().Row(), 2);
  Grab("UntranslatedPage");

  form_->VisiblePage()->setCurrentIndex(0);
  form_->VisiblePageChange();
  Grid().SetCurrentCell(1, 0);
  Key(Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
  // No untranslated row lies above row 0, so the search backwards wraps round to the end.
  EXPECT_EQ(Grid().Row(), 2) << "from the first row round to the last";
}

TEST_F(MainFormKeysTest, DraggingAHeaderEdgeResizesTheColumnsAndTheSettingsKeepIt) {
  TDictionaryGridWidget* widget = form_->GridWidget();
  QWidget* viewport = widget->viewport();
  const int w = viewport->width();
  // The right edge of column 0 is its border with column 1 and the place where a drag takes hold.
  const int edge = Grid().ColumnRight(0, w);
  const QPoint at(edge, widget->HeaderHeight() / 2);
  auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), QPointF(viewport->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  };
  // A drag needs this order: press on the border, move with the button still held, release with no
  // button left.
  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(QEvent::MouseMove, at - QPoint(100, 0), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at - QPoint(100, 0), Qt::NoButton);
  // The border follows the mouse by 100 pixels, with one pixel of slack allowed.
  EXPECT_NEAR(Grid().ColumnRight(0, w), edge - 100, 1);
  // The last column still ends at the margin, so the width taken from English has gone to German
  // and the grid stays filled.
  EXPECT_EQ(Grid().ColumnRight(1, w), w - TVxDictionaryGrid::RightMarginWidth);
  // A click on the narrower native column still finds its cells.
  EXPECT_EQ(widget->HitTest(QPoint(edge - 110, widget->RowTop(1) + 3)).Col, 0);
  // The border now lies at edge - 100. The two points are 10 pixels to either side of it, and this
  // one belonged to column 0 before the drag.
  EXPECT_EQ(widget->HitTest(QPoint(edge - 90, widget->RowTop(1) + 3)).Col, 1);
  Grab("ResizedColumns");

  form_->ClearModified();
  form_->close();
  // A second settings object reads the file again, so the widths below come from the disk and not
  // from the first object's memory.
  TSettings again((dir_ / "pdesk.ini").string(), dir_.string());
  again.Load();
  const int english = again.ColumnWidth("English"), german = again.ColumnWidth("German");
  ASSERT_GT(english, 0);
  ASSERT_GT(german, 0);
  // English was made narrower by the drag, so its stored width must be the smaller one.
  EXPECT_LT(english, german);
  EXPECT_GT(again.Window.Width, 0);
}

}  // namespace
}  // namespace pd
