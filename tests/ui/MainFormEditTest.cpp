// The editing commands as the main window offers them: menus, dialogs, popups and hints.
#include <QAction>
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
  QTimer::singleShot(0, [f] {
    QWidget* dialog = QApplication::activeModalWidget();
    // A long operation's progress lets timers run before its question opens: wait for it.
    if (!dialog) return WhenModal(f);
    if (const char* dir = std::getenv("PD_GRAB_DIR"))
      dialog->grab().save(QStringLiteral("%1/%2.png").arg(dir, dialog->objectName()));
    f(dialog);
  });
}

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

class MainFormEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    dir_ = fs::temp_directory_path() /
           (std::string("pd_mainform_edit_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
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
    auto add = [&](std::string_view native, std::string_view german, std::vector<TLocation> locations) {
      auto row = testing::AnsiRowOf({native, german});
      for (auto& l : locations) row->RowInfo()->AddLocation(std::move(l));
      table->AddAnsiRow(std::move(row));
    };
    add("&Open", "&Offen",
        {{lkSource, "src/files.pas", "", "", ""}, {lkForm, "main.dfm", "TMainForm", "OpenButton", "Caption"}});
    add("Save...", "Speichern", {{lkSource, "src/files.pas", "", "", ""}});
    add("Close", "", {});
    form_->State().ProjectFileName = (dir_ / "Demo.pdp").string();
    form_->State().ApplicationType = 1;
    form_->ProjectOpened(std::move(languages), std::move(table));
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void TearDown() override {
    form_.reset();
    settings_.reset();
    fs::remove_all(dir_);
  }

  TVxDictionaryGrid& Grid() { return form_->GridWidget()->Grid(); }
  QAction* A(const char* name) { return form_->Action(name); }
  std::string Cell(int col, int row) { return cp::WideToUtf8(Grid().GetCellWide(col, row)); }
  void Move(const QPoint& at) {
    QWidget* viewport = form_->GridWidget()->viewport();
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  }
  void Press(const QPoint& at, Qt::MouseButton button) {
    QWidget* viewport = form_->GridWidget()->viewport();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, button,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  }
  QPoint RowHeaderOf(int row) { return {5, form_->GridWidget()->RowTop(row) + 3}; }

  fs::path dir_;
  test::TScriptedUserInterface ui_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormEditTest, TheMenusFollowTheDocumentAndTheCurrentCell) {
  for (const char* name : {"UndoMenu", "CutMenu", "CopyMenu", "PasteMenu", "FindMenu", "CommentMenu", "CheckMenu",
                           "ExcludeRowMenu", "NextIncompleteMenu"}) {
    const auto& pending = form_->PendingActions();
    EXPECT_EQ(std::find(pending.begin(), pending.end(), A(name)), pending.end()) << name;
  }
  EXPECT_TRUE(std::find(form_->PendingActions().begin(), form_->PendingActions().end(), A("AddToGlossaryMenu")) !=
              form_->PendingActions().end());
  Grid().SetCurrentCell(1, 0);
  form_->EditMenuClick();
  EXPECT_FALSE(A("UndoMenu")->isEnabled());
  EXPECT_TRUE(A("CutMenu")->isEnabled());
  EXPECT_TRUE(A("CopyMenu")->isEnabled());
  EXPECT_FALSE(A("FindAgainMenu")->isEnabled());
  Grid().SetCell(1, 0, "&Oeffnen");
  EXPECT_TRUE(A("UndoMenu")->isEnabled()) << "a change enables Undo at once, for its shortcut";
  A("UndoMenu")->trigger();
  EXPECT_EQ(Cell(1, 0), "&Offen");

  form_->State().Mode = pmCsvGlossary;
  form_->EditMenuClick();
  form_->TranslationMenuClick();
  for (const char* name : {"CutMenu", "PasteNativeMenu", "EditCellMenu", "CommentMenu", "InsertRowMenu"})
    EXPECT_FALSE(A(name)->isEnabled()) << name;
  EXPECT_TRUE(A("CopyMenu")->isEnabled());
  form_->PrepareRowPopup();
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
    memo->setPlainText("Speichern\nunter...");
    EXPECT_TRUE(dialog->findChild<QPushButton*>("RemoveCRsButton")->isEnabled());
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->EditCellMenuClick();
  EXPECT_EQ(Cell(1, 1), "Speichern\r\nunter...");
  WhenModal([](QWidget* dialog) {
    Click(dialog, "RemoveCRsButton");
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("LanguageMemo")->toPlainText().toStdString(), "Speichernunter...");
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->EditCellMenuClick();
  EXPECT_EQ(Cell(1, 1), "Speichernunter...");
  Grid().Undo();
  Grid().Undo();
  EXPECT_EQ(Cell(1, 1), "Speichern");
}

TEST_F(MainFormEditTest, FindNextMovesToEachMatchAndFindAgainGoesOn) {
  Grid().SetCurrentCell(0, 0);
  WhenModal([this](QWidget* dialog) {
    dialog->findChild<QComboBox*>("FindText")->setCurrentText("s");
    Click(dialog, "FindNextButton");
    EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 1));
    Click(dialog, "CloseButton");
  });
  form_->FindMenuClick();
  EXPECT_EQ(form_->EditState().FindHistory, std::vector<std::string>{"s"});
  EXPECT_TRUE(A("FindAgainMenu")->isEnabled());
  A("FindAgainMenu")->trigger();
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 2));
  WhenModal([](QWidget* dialog) {
    dialog->findChild<QComboBox*>("FindText")->setCurrentText("nothing like it");
    Click(dialog, "FindNextButton");
    Click(dialog, "CloseButton");
  });
  form_->FindMenuClick();
  EXPECT_EQ(form_->PanelText(3).toStdString(), "Search string 'nothing like it' not found!");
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

  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLabel*>("NativeText")->text().toStdString(), "&Open");
    Click(dialog, "ExcludeButton");
  });
  A("CheckMenu")->trigger();
  EXPECT_EQ(form_->EditState().IgnoredAmbiguousStrings, std::vector<std::string>{"&Open"});
  // Then the format checks: "Save..." lacks its dots in German.
  ASSERT_FALSE(ui_.Asked.empty());
  EXPECT_EQ(ui_.Asked.back().Text, "The translation misses \"...\" characters");
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(1, 1));
}

TEST_F(MainFormEditTest, RowHeaderHintsShowOncePerRowAndCellsHideThem) {
  TVxHintWindow* hint = form_->GridHint();
  Move(RowHeaderOf(0));
  ASSERT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->Text().toStdString(),
            "Source file: src/files.pas\nForm file: main.dfm, TMainForm: OpenButton.Caption");
  EXPECT_EQ(form_->PanelText(3).toStdString(), "Press the right mouse button to activate the Translate menu");
  const QPoint placed = hint->pos();
  EXPECT_EQ(placed, form_->GridWidget()->viewport()->mapToGlobal(
                        QPoint(28, form_->GridWidget()->RowTop(0) + form_->GridWidget()->RowHeight(0))));
  if (const char* dir = std::getenv("PD_GRAB_DIR")) hint->grab().save(QStringLiteral("%1/HintWindow.png").arg(dir));
  Move(RowHeaderOf(0) + QPoint(0, 2));
  EXPECT_TRUE(hint->isVisible());
  Move(RowHeaderOf(2));
  EXPECT_EQ(hint->Text().toStdString(), "Not found from the source codes");
  Move(form_->GridWidget()->CellRect(1, 1).center());
  EXPECT_FALSE(hint->isVisible());
  EXPECT_TRUE(form_->PanelText(3).isEmpty());

  // The right margin shows a row's comment.
  Grid().Table().RowInfo(1).SetComment("Short, please");
  const QRect cell = form_->GridWidget()->CellRect(1, 1);
  Move(QPoint(form_->GridWidget()->viewport()->width() - 3, cell.center().y()));
  ASSERT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->Text().toStdString(), "Short, please");
  Move(QPoint(form_->GridWidget()->viewport()->width() - 3, form_->GridWidget()->CellRect(1, 0).center().y()));
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(MainFormEditTest, RightClicksOpenThePopupsAndTheMarginEditsTheComment) {
  QMenu* rows = form_->RowPopup();
  Press(RowHeaderOf(1), Qt::RightButton);
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 1));
  ASSERT_TRUE(rows->isVisible());
  for (const char* name : {"RowCommentItem", "RowDoNotTranslateItem", "RowExcludeItem", "RowSeparator1"})
    EXPECT_TRUE(rows->findChild<QAction*>(name)->isVisible()) << name;
  if (const char* dir = std::getenv("PD_GRAB_DIR")) rows->grab().save(QStringLiteral("%1/RowPopup.png").arg(dir));
  rows->hide();

  QApplication::clipboard()->clear();
  Grid().SetCurrentCell(1, 2);
  Press(form_->GridWidget()->CellRect(1, 2).center(), Qt::RightButton);
  QMenu* cells = form_->CellPopup();
  ASSERT_TRUE(cells->isVisible());
  EXPECT_TRUE(cells->findChild<QAction*>("CellCutItem")->isVisible());
  EXPECT_FALSE(cells->findChild<QAction*>("CellPasteItem")->isVisible()) << "the clipboard holds no text";
  if (const char* dir = std::getenv("PD_GRAB_DIR")) cells->grab().save(QStringLiteral("%1/CellPopup.png").arg(dir));
  cells->hide();
  Press(form_->GridWidget()->CellRect(1, 0).center(), Qt::RightButton);
  EXPECT_FALSE(cells->isVisible()) << "only a selected cell has the popup";

  WhenModal([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("CommentEdit")->setText("From the margin");
    static_cast<QDialog*>(dialog)->accept();
  });
  Press(QPoint(form_->GridWidget()->viewport()->width() - 3, form_->GridWidget()->CellRect(1, 0).center().y()),
        Qt::LeftButton);
  EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(0, 0));
  EXPECT_EQ(Grid().Table().RowInfo(0).Comment(), "From the margin");
}

}  // namespace
}  // namespace pd
