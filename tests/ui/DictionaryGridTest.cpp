/*
 * Drives the dictionary grid widget with real key, mouse and wheel events and checks the grid
 * behind it, the cell editor, the scroll bar and the painted pixels. Typed text goes from the
 * focused widget into the cell editor and reaches the cell when the editor is left by Tab, Enter
 * or a move. The first fixture holds a bare widget, the second a whole main window, to see what
 * the grid reports to its panels. Keys need an active window, so tests that type call Show first.
 * Positions are computed from the fixed font and size, so changing those moves the expected
 * pixels.
 */
#include "editor/ui/DictionaryGridWidget.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>

#include "TableHelpers.h"
#include "UiTestSupport.h"
#include "editor/ColumnLanguages.h"
#include "editor/Settings.h"
#include "editor/TranslationTable.h"
#include "editor/ui/InplaceEdit.h"
#include "editor/ui/MainForm.h"
#include "platform/ProgramPaths.h"

namespace pd {
namespace {

using THitKind = TDictionaryGridWidget::THitKind;

// Gives the native column sublanguage 1 as well. With supported false the column is one that
// painting has to gray out.
std::unique_ptr<TVxEditLanguage> Language(int primary, const char* name, bool supported = true) {
  auto l = std::make_unique<TVxEditLanguage>();
  l->PrimaryLanguage = primary;
  l->SubLanguage = 1;
  l->CodePage = 1252;
  l->Name = name;
  l->DisplayName = name;
  l->Supported = supported;
  return l;
}

QString Cell(const TVxDictionaryGrid& g, int col, int row) { return QString::fromStdU16String(g.GetCellWide(col, row)); }

class DictionaryGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // The compose maps are looked up in the program directory, so it is set before the widget is
    // built. It is state of the whole process, hence the reset in TearDown.
    platform::SetProgramDirectory(PD_COMPOSE_DIR);
    widget_ = std::make_unique<TDictionaryGridWidget>();
    // Font and size are fixed because the tests below calculate with them, for instance a header
    // of 20 pixels from the 10 point font.
    widget_->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    widget_->resize(440, 260);
  }
  void TearDown() override {
    widget_.reset();
    platform::SetProgramDirectory({});
  }

  // Native, German and French over the rows (native, German) given.
  void Fill(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows, bool frenchSupported = true) {
    TVxDictionaryGrid::TLanguageList languages;
    languages.push_back(Language(0, "Native"));
    languages.push_back(Language(7, "German"));
    languages.push_back(Language(12, "French", frenchSupported));
    auto table = std::make_unique<TTranslationTable>();
    for (const auto& [native, german] : rows) table->AddWideRow(testing::WideRowOf({native, german, u""}));
    Grid().SetData(std::move(languages), std::move(table));
    Grid().SetCurrentCell(0, 0);
    widget_->Refresh();
  }
  // Key events go to the focused widget, so the window has to be active before a test types. A
  // failed ASSERT leaves just this function, not the test that called it.
  void Show() {
    widget_->show();
    QApplication::setActiveWindow(widget_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget_.get()));
    widget_->setFocus();
  }

  TVxDictionaryGrid& Grid() { return widget_->Grid(); }
  TVxInplaceEdit* Editor() { return widget_->Editor(); }
  // Looked up again for a key press, because opening the cell editor moves the focus away from the
  // grid and closing it moves it back.
  QWidget* Focus() {
    QWidget* f = QApplication::focusWidget();
    return f ? f : widget_.get();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(Focus(), key, modifiers); }
  // The first character goes to the grid and opens the editor; the ones after it find the editor
  // focused and are typed there.
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(Focus(), *c);
  }
  QPoint CentreOf(int col, int row) { return widget_->CellRect(col, row).center(); }
  // Sends the event straight to the viewport, in its coordinates, without moving the real pointer.
  // The argument buttons is what is held down after the event, so a release passes NoButton.
  void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton) {
    QWidget* viewport = widget_->viewport();
    QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  }

  std::unique_ptr<TDictionaryGridWidget> widget_;
};

TEST_F(DictionaryGridTest, TypingReplacesACellAndTabAndEnterMoveOn) {
  Fill({{u"Open", u"Öffnen"}, {u"Save", u""}});
  Show();
  Grid().SetCurrentCell(1, 1);
  Type("Speichern");
  ASSERT_TRUE(Grid().IsEditing());
  EXPECT_TRUE(Editor()->isVisible());
  // Inside the frame that marks the cell being edited.
  const int frame = TDictionaryGridWidget::EditFrameWidth;
  // The editor is smaller than the cell by the frame on its top and left, which leaves the
  // highlighted border visible around it.
  EXPECT_EQ(Editor()->geometry().topLeft(), widget_->CellRect(1, 1).topLeft() + QPoint(frame, frame));
  const QImage framed = widget_->viewport()->grab().toImage();
  // A point on the left edge, five pixels down, lies in the frame and outside the editor.
  EXPECT_EQ(framed.pixelColor(widget_->CellRect(1, 1).topLeft() + QPoint(0, 5)),
            widget_->palette().color(QPalette::Highlight));
  EXPECT_EQ(Cell(Grid(), 1, 1), "") << "the cell takes the text when the editor is left";
  Key(Qt::Key_Tab);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_EQ(Cell(Grid(), 1, 1), "Speichern");
  // Tab goes from column 1 to column 2 and stays on row 1.
  EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(2, 1));

  // Typing on a cell with text replaces it; Enter commits and moves down, on the last
  // row onto a new empty row.
  Type("Enregistrer");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(Grid(), 2, 1), "Enregistrer");
  // Row 1 was the last of two, so Enter had to append a third for the cell to move on to.
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(2, 2));

  // Leaving the new row empty removes it again; F2 keeps the text and types after it.
  Grid().SetCurrentCell(1, 0);
  EXPECT_EQ(Grid().RowCount(), 2);
  Key(Qt::Key_F2);
  Type("!");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(Grid(), 1, 0), u"Öffnen!");
  Grid().SetCurrentCell(1, 0);
  Type("X");
  // Shift+Tab commits the text just as Tab does.
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Cell(Grid(), 1, 0), "X");

  // Tab on the last column goes on to the first column of the next row.
  Grid().SetCurrentCell(2, 0);
  // Column 2 is the last of the three, so the move wraps from (2, 0) to (0, 1).
  Key(Qt::Key_Tab);
  EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(0, 1));
}

TEST_F(DictionaryGridTest, CtrlZUndoesInTheEditorWhileOpenAndTheCellAfter) {
  Fill({{u"Open", u"Öffnen"}, {u"Save", u""}});
  Show();
  Grid().SetCurrentCell(1, 1);
  Type("Spei");
  // While the editor is open the key belongs to it and takes back one typed letter: "Spei" becomes
  // "Spe".
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Grid().IsEditing());
  EXPECT_EQ(QString::fromStdU16String(Editor()->Text()), "Spe");
  EXPECT_TRUE(Grid().UndoStack().Empty()) << "the grid's history waits for the cell";
  // Continues the shortened text: "Spe" and "ichern" give "Speichern".
  Type("ichern");
  Key(Qt::Key_Return);
  ASSERT_EQ(Cell(Grid(), 1, 1), "Speichern");

  // Moves away from the changed cell, so that the undo below also has to bring the current cell
  // back to (1, 1).
  Grid().SetCurrentCell(1, 0);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(Grid().IsEditing()) << "a command key no menu took opens no editor";
  EXPECT_EQ(Cell(Grid(), 1, 0), u"Öffnen");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(Grid().IsEditing()) << "Ctrl+Z on the grid opens no editor";
  EXPECT_EQ(Cell(Grid(), 1, 1), "");
  EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(1, 1));
  // With Shift the same key does the undone change again.
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Cell(Grid(), 1, 1), "Speichern");
}

TEST_F(DictionaryGridTest, RightControlOnTheGridOpensTheEditorComposing) {
  Fill({{u"Open", u""}});
  Show();
  Grid().SetCurrentCell(1, 0);
  QSignalSpy composing(widget_.get(), &TDictionaryGridWidget::ComposingChanged);
  // Both Control keys share one Qt key code; the native scan code and key value mark this one as
  // the right key.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4, 0);
  // Sent to the grid itself, since no editor is open yet to take it.
  QCoreApplication::sendEvent(widget_.get(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 0);
  QCoreApplication::sendEvent(widget_.get(), &release);
  ASSERT_TRUE(Grid().IsEditing());
  EXPECT_TRUE(Editor()->IsComposing());
  // Opening the editor and starting to compose must announce the change once, not twice.
  ASSERT_EQ(composing.count(), 1);
  EXPECT_TRUE(composing[0][0].toBool());
}

TEST_F(DictionaryGridTest, HitTestingFindsHeadersCellsAndTheMargin) {
  Fill({{u"Open", u""}, {u"Save", u""}});
  const int w = widget_->viewport()->width();
  const int header = widget_->HeaderHeight();
  ASSERT_EQ(header, 20) << "twice the 10 point font";
  // What the columns share is the width less 28 pixels of row header and 10 of right margin. A
  // viewport 440 wide would give (440 - 38) / 3 = 134 for a column, and column 1 would start just
  // past 28 + 134 = 162.
  const int column = (w - 38) / 3;
  // The top of the second row, which is where the points for row 1 are measured from.
  const int row0 = header + widget_->RowHeight(0);
  // The points lie close to the borders on purpose: x = 28 still belongs to the row header and x =
  // 29 is the first pixel of column 0.
  struct Case {
    QPoint at;
    THitKind kind;
    int col, row;
  } cases[] = {
      {{5, 5}, THitKind::None, -1, -1},
      {{28 + column + 1, 5}, THitKind::ColumnHeader, 1, -1},
      {{10, header + 1}, THitKind::RowHeader, -1, 0},
      {{w - 5, row0 + 1}, THitKind::RightMargin, -1, 1},
      {{28, header + 1}, THitKind::RowHeader, -1, 0},
      {{29, header + 1}, THitKind::Cell, 0, 0},
      {{28 + 2 * column + 3, row0 + 2}, THitKind::Cell, 2, 1},
      // Below the last row: empty rows, no cell.
      {{40, widget_->viewport()->height() - 2}, THitKind::None, -1, -1},
  };
  for (const Case& c : cases) {
    const TDictionaryGridWidget::THit hit = widget_->HitTest(c.at);
    EXPECT_EQ(hit.Kind, c.kind) << c.at.x() << "," << c.at.y();
    // A column is compared just for the kinds that have one, and likewise a row below; the -1 in
    // the other cases is a filler.
    if (c.kind == THitKind::Cell || c.kind == THitKind::ColumnHeader) {
      EXPECT_EQ(hit.Col, c.col) << c.at.x();
    }
    if (c.kind != THitKind::ColumnHeader && c.kind != THitKind::None) {
      EXPECT_EQ(hit.Row, c.row) << c.at.y();
    }
  }
}

TEST_F(DictionaryGridTest, ADragSelectsAndOutsideTheRowsTheTimerScrolls) {
  Fill({});
  // A hundred rows are far more than the window holds, so there is room to scroll.
  for (int i = 0; i < 100; ++i) Grid().AppendRow(u"Row " + std::u16string(1, char16_t(u'A' + i % 26)));
  Show();
  Grid().SetCurrentCell(0, 0);
  // The press makes (0, 1) the current cell and the fixed corner of the selection.
  Mouse(QEvent::MouseButtonPress, CentreOf(0, 1));
  ASSERT_TRUE(Grid().Dragging());
  Mouse(QEvent::MouseMove, CentreOf(2, 3));
  // The rectangle runs from column 0, row 1 to column 2, row 3.
  EXPECT_EQ(Grid().Selection(), (TGridRect{0, 1, 2, 3}));
  EXPECT_FALSE(widget_->AutoScrollTimer()->isActive());

  // Twenty pixels below the viewport, over column 1. A move out there starts the timer, which goes
  // on scrolling while the mouse rests.
  Mouse(QEvent::MouseMove, QPoint(CentreOf(1, 3).x(), widget_->viewport()->height() + 20));
  ASSERT_TRUE(widget_->AutoScrollTimer()->isActive());
  EXPECT_EQ(widget_->AutoScrollTimer()->interval(), 50);
  const int top = Grid().TopRow();
  // Long enough for several ticks of 50 milliseconds. How many really come depends on the machine,
  // so the checks ask for progress and not for an exact row.
  QTest::qWait(300);
  EXPECT_GT(Grid().TopRow(), top);
  EXPECT_GT(Grid().SelRow(), 3);
  EXPECT_EQ(Grid().SelCol(), 1) << "outside, the mouse moves the selection's column only";
  // The scroll bar counts shown rows, so its value is the number of them above the top row.
  EXPECT_EQ(widget_->verticalScrollBar()->value(), Grid().ShownRowsBefore(Grid().TopRow()));

  // Released outside the viewport too: the drag and the timer must end wherever the button comes
  // up.
  Mouse(QEvent::MouseButtonRelease, QPoint(10, widget_->viewport()->height() + 20), Qt::NoButton);
  EXPECT_FALSE(Grid().Dragging());
  EXPECT_FALSE(widget_->AutoScrollTimer()->isActive());
  EXPECT_EQ(Grid().Row(), 1) << "the current cell stays where the drag began";
}

TEST_F(DictionaryGridTest, AClickOnTheCurrentCellOpensTheEditorWithItsText) {
  Fill({{u"Open", u"Öffnen"}, {u"Save", u""}});
  Show();
  // The current cell is (0, 0) after Fill, so the first click just moves to (1, 0); the second one
  // hits the cell that is already current and opens the editor.
  Mouse(QEvent::MouseButtonPress, CentreOf(1, 0));
  Mouse(QEvent::MouseButtonRelease, CentreOf(1, 0), Qt::NoButton);
  EXPECT_FALSE(Grid().IsEditing());
  Mouse(QEvent::MouseButtonPress, CentreOf(1, 0));
  Mouse(QEvent::MouseButtonRelease, CentreOf(1, 0), Qt::NoButton);
  ASSERT_TRUE(Grid().IsEditing());
  EXPECT_EQ(QString::fromStdU16String(Editor()->Text()), u"Öffnen");
  // A press on another cell commits and moves there.
  Mouse(QEvent::MouseButtonPress, CentreOf(0, 1));
  Mouse(QEvent::MouseButtonRelease, CentreOf(0, 1), Qt::NoButton);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(0, 1));
}

TEST_F(DictionaryGridTest, AMillionRowsScrollOneRowAStep) {
  // An empty fill for the sake of its languages, which are detached below and handed over with the
  // large table.
  Fill({});
  auto table = std::make_unique<TTranslationTable>();
  for (int i = 0; i < 1'000'000; ++i) table->AddWideRow(testing::WideRowOf({u"x", u"", u""}));
  Grid().SetData(Grid().DetachLanguages(), std::move(table));
  widget_->Refresh();
  QScrollBar* bar = widget_->verticalScrollBar();
  EXPECT_EQ(bar->minimum(), 0);
  // The maximum is the last top row, so it falls short of a million by the rows that fit in the
  // window.
  EXPECT_GT(bar->maximum(), 999'000);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Grid().TopRow(), 1);
  EXPECT_EQ(bar->value(), 1);
  // An angle of -120 is one notch of the wheel towards the user. From top row 1 it leads to 1 + 3
  // = 4.
  QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget_->viewport(), &wheel);
  EXPECT_EQ(Grid().TopRow(), 4) << "three rows a notch";
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(bar->value(), Grid().TopRow());
  // At the maximum the top row and the rows that fit from it add up exactly to the row count, with
  // no blank space at the end.
  EXPECT_EQ(Grid().TopRow() + Grid().RowsFitting(Grid().TopRow()), 1'000'000) << "the last rows fill the window";
}

TEST_F(DictionaryGridTest, PageDownShowsEveryRowOnceAndCtrlEnterInAMultiLineCellGoesOneRowDown) {
  std::vector<std::pair<const char16_t*, const char16_t*>> rows;
  std::vector<std::u16string> natives;
  // The letters repeat after 26 rows and a growing number of x keeps the texts apart: row 0 is
  // "row Ax" and row 26 "row Axx".
  for (int i = 0; i < 60; ++i) natives.push_back(u"row " + std::u16string(1, u'A' + i % 26) + std::u16string(i / 26 + 1, u'x'));
  // One taller row makes the number of rows on a page depend on where the page starts, which a
  // fixed page size would get wrong.
  natives[30] = u"two\r\nlines";
  auto table = std::make_unique<TTranslationTable>();
  for (const auto& n : natives) table->AddWideRow(testing::WideRowOf({n, u"", u""}));
  TVxDictionaryGrid::TLanguageList languages;
  languages.push_back(Language(0, "Native"));
  languages.push_back(Language(7, "German"));
  Grid().SetData(std::move(languages), std::move(table));
  Grid().SetCurrentCell(0, 0);
  Show();
  Key(Qt::Key_Home, Qt::ControlModifier);
  // Each page starts with the first row the page before did not show whole.
  int top = Grid().TopRow(), pages = 0;
  // The limit on pages ends the loop if Page Down stops moving, so a failure doesn't become a
  // hang.
  while (top + Grid().RowsFitting(top) < 60 && pages < 60) {
    const int next = top + Grid().RowsFitting(top);
    Key(Qt::Key_PageDown);
    // The expected top row is the first one not shown whole before. Near the end it is held back
    // to 60 less the rows that fit, so that the last page is full.
    ASSERT_EQ(Grid().TopRow(), std::min(next, 60 - Grid().RowsFitting(Grid().TopRow()))) << "page " << pages;
    top = Grid().TopRow();
    ++pages;
  }
  EXPECT_GT(pages, 2);
  EXPECT_EQ(Grid().TopRow() + Grid().RowsFitting(Grid().TopRow()), 60) << "the last page fills the window";

  Grid().SetCurrentCell(1, 30);
  Type("zwei");
  ASSERT_TRUE(Grid().IsEditing());
  // The native text of row 30 has two lines. With Ctrl, Enter commits the cell and leaves it for
  // the row below.
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_EQ(Cell(Grid(), 1, 30), "zwei");
  EXPECT_EQ(Grid().Row(), 31);
  // Row 31 has to lie between the top row and the last row that fits, which means the grid
  // scrolled to show it.
  EXPECT_LE(Grid().TopRow(), 31);
  EXPECT_GT(Grid().TopRow() + Grid().RowsFitting(Grid().TopRow()), 31);
}

// Pixels of a grab against the painting rules.
TEST_F(DictionaryGridTest, PaintingShowsMarkersStatesAndSelection) {
  // French is marked unsupported here so that its column is painted gray.
  Fill({{u"Open", u"Öffnen"}, {u"Save", u""}, {u"Close", u"Schließen"}, {u"Exit", u"Beenden"}}, false);
  // The rows get different states: row 0 is unused, row 1 has a comment and no translation, row 2
  // is in the glossary and too long, row 3 is not to be translated.
  Grid().Table().RowInfo(0).SetFlag(rfUnused, true);
  Grid().Table().RowInfo(2).SetFlag(rfInGlossary, true);
  Grid().Table().RowInfo(3).SetFlag(rfDoNotTranslate, true);
  Grid().Table().RowInfo(1).SetComment("check");
  Grid().SetCellCode(1, 2, 100);
  Grid().SetCurrentCell(1, 1);
  Grid().ExtendSelection(1, 2);
  const QImage image = widget_->viewport()->grab().toImage();
  // Reads a pixel by cell and offset. Column -1 stands for the row header, 28 wide, and 99 for the
  // right margin, 10 wide; other columns use the rectangle of the cell.
  auto at = [&](int col, int row, QPoint offset) {
    const QRect r = col < 0 ? QRect(0, widget_->RowTop(row), 28, widget_->RowHeight(row))
                  : col == 99 ? QRect(widget_->viewport()->width() - 10, widget_->RowTop(row), 10, 20)
                              : widget_->CellRect(col, row);
    return image.pixelColor(r.topLeft() + offset);
  };
  const QColor silver(192, 192, 192), gray(128, 128, 128);
  // The header dots start at x = 1 and x = 9, both at y = 8. Adding 3 lands in their coloured part
  // and adding 1 on the other colour they carry.
  struct Case {
    const char* what;
    QColor actual, expected;
  } cases[] = {
      {"unused: blue dots", at(-1, 0, {1 + 3, 8 + 3}), QColor(0, 0, 255)},
      {"unused: second dot", at(-1, 0, {9 + 3, 8 + 3}), QColor(0, 0, 255)},
      {"dot centre", at(-1, 0, {1 + 1, 8 + 1}), QColor(128, 0, 0)},
      {"untranslated: red dot", at(-1, 1, {1 + 3, 8 + 3}), QColor(255, 0, 0)},
      {"in glossary: green dot", at(-1, 2, {9 + 3, 8 + 3}), QColor(0, 128, 0)},
      {"not to be translated: no dot", at(-1, 3, {1 + 3, 8 + 3}), silver},
      {"current row: triangle", at(-1, 1, {20, 10}), QColor(Qt::black)},
      {"comment dot", at(99, 1, {3 + 3, 9 + 3}), QColor(255, 0, 0)},
      {"no comment", at(99, 0, {3 + 3, 9 + 3}), silver},
      {"selected", at(1, 1, {10, 10}), QColor(Qt::black)},
      {"selected over the long mark", at(1, 2, {1, 1}), QColor(Qt::black)},
      {"unsupported language", at(2, 0, {10, 10}), gray},
      {"not to be translated", at(1, 3, {1, 1}), silver},
      {"plain", at(1, 0, {1, 1}), QColor(Qt::white)},
      {"grid line", at(0, 0, {1, widget_->RowHeight(0) - 1}), silver},
  };
  // Compared by name, so a failure prints colours in hex.
  for (const Case& c : cases) EXPECT_EQ(c.actual.name(), c.expected.name()) << c.what;

  // Unselected, a long translation is shaded by its code, clearly even when it is only a
  // little too long; an empty translation is tinted.
  Grid().SetCellCode(1, 0, 5);
  // Moving the current cell drops the selection, which had covered the marks of rows 1 and 2 in
  // black.
  Grid().SetCurrentCell(0, 0);
  const QImage shaded = widget_->viewport()->grab().toImage();
  // One pixel in from the corner is clear of both the grid lines and the text, so the background
  // itself is read.
  auto shade = [&](int col, int row) { return shaded.pixelColor(widget_->CellRect(col, row).topLeft() + QPoint(1, 1)); };
  EXPECT_EQ(shade(1, 2).name(), QColor(149, 149, 255).name());
  // A limit and not an exact colour: code 5 is far below the 100 of row 2, but its red must still
  // differ plainly from the 255 of white.
  EXPECT_LE(shade(1, 0).red(), 190) << "a little too long";
  EXPECT_EQ(shade(1, 0).blue(), 255);
  EXPECT_EQ(shade(1, 1).name(), QColor(255, 230, 179).name()) << "empty translation";
  if (const char* dir = std::getenv("PD_GRAB_DIR")) shaded.save(QStringLiteral("%1/GridMarks.png").arg(dir));

  // A dark high-contrast palette keeps every mark apart from the background.
  QPalette dark;
  dark.setColor(QPalette::Base, Qt::black);
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Highlight, QColor(255, 255, 0));
  widget_->setPalette(dark);
  const QImage contrast = widget_->viewport()->grab().toImage();
  if (const char* dir = std::getenv("PD_GRAB_DIR")) contrast.save(QStringLiteral("%1/GridMarksHighContrast.png").arg(dir));
  // Reads the new grab, as shaded still shows the grid in the old palette.
  auto dark_at = [&](int col, int row) {
    return contrast.pixelColor(widget_->CellRect(col, row).topLeft() + QPoint(1, 1));
  };
  // The selected cell takes the text colour of the palette as its background: black before, white
  // now.
  EXPECT_EQ(dark_at(0, 0), QColor(Qt::white)) << "selected: inverse video";
  // One cell for each mark: the empty translation, the long one and the row not to be translated.
  for (auto [col, row] : {std::pair(1, 1), std::pair(1, 2), std::pair(1, 3)})
    EXPECT_NE(dark_at(col, row), QColor(Qt::black)) << col << " " << row;
}

// Puts the grid in a real main window with two rows, "Open" and "Save", in a native and a German
// column. The keyboard focus is left on the grid, so a test can type at once.
class GridInMainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    platform::SetProgramDirectory(PD_COMPOSE_DIR);
    dir_ = std::filesystem::temp_directory_path() / "pd_grid_mainform";
    std::filesystem::create_directories(dir_);
    settings_ = std::make_unique<TSettings>((dir_ / "pdesk.ini").string(), dir_.string());
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.StartDirectory = dir_.string();
    form_ = std::make_unique<TMainForm>(*settings_, std::vector<std::string>{}, options);
    TColumnLanguages languages;
    for (int primary : {0, 7}) {
      TVxLanguage l;
      l.PrimaryLanguage = primary;
      l.SubLanguage = 1;
      l.CodePage = 1252;
      l.Name = primary == 0 ? "Native" : "German";
      languages.Add(l);
    }
    auto table = std::make_unique<TTranslationTable>();
    table->AddWideRow(testing::WideRowOf({u"Open", u""}));
    table->AddWideRow(testing::WideRowOf({u"Save", u""}));
    form_->State().Opened = true;
    form_->ProjectOpened(std::move(languages), std::move(table));
    form_->show();
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    form_->GridWidget()->setFocus();
  }
  void TearDown() override {
    // The test changes a cell, so the modified mark is cleared before the window is closed down.
    form_->ClearModified();
    // The window was built on a reference to the settings, so it has to go first.
    form_.reset();
    settings_.reset();
    std::filesystem::remove_all(dir_);
    platform::SetProgramDirectory({});
  }
  // As in the other fixture, the target is looked up for each key, since the cell editor takes the
  // focus while it is open.
  QWidget* Focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : form_->GridWidget(); }

  std::filesystem::path dir_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(GridInMainFormTest, TheWindowShowsMovesChangesAndARefusedNativeText) {
  TDictionaryGridWidget* widget = form_->GridWidget();
  ASSERT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->objectName(), "Grid");
  TVxDictionaryGrid& grid = widget->Grid();
  ASSERT_EQ(grid.RowCount(), 2);
  QTest::keyClick(Focus(), Qt::Key_Down);
  // The panel gives the row before the column: one step down from (0, 0) is row 1, column 0.
  EXPECT_EQ(form_->PanelText(0), "1: 0");
  EXPECT_EQ(form_->PanelText(1), "");

  // Row 0 already has this native text, so Enter on row 1 is refused and the message appears.
  for (char c : std::string("Open")) QTest::keyClick(Focus(), c);
  QTest::keyClick(Focus(), Qt::Key_Return);
  EXPECT_TRUE(grid.IsEditing()) << "the editor stays open on a native text another row has";
  EXPECT_EQ(form_->PanelText(3), "The native language string must be unique!");

  // The refused text is still in the open editor. Deleting a letter gives "Ope", which no other
  // row has, and the next Enter goes through.
  QTest::keyClick(Focus(), Qt::Key_Backspace);
  QTest::keyClick(Focus(), Qt::Key_Return);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(Cell(grid, 0, 1), "Ope");
  EXPECT_EQ(form_->PanelText(1), "Modified");

  // Composing shows in panel 2 while it lasts.
  grid.SetCurrentCell(1, 0);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4, 0);
  // Sent to the grid widget, which opens the editor in composing mode and passes the change on to
  // the window.
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 0);
  QCoreApplication::sendEvent(widget, &release);
  EXPECT_EQ(form_->PanelText(2), "Composing");
  // Escape ends composing, and the panel is emptied with it.
  QTest::keyClick(Focus(), Qt::Key_Escape);
  EXPECT_EQ(form_->PanelText(2), "");
  QTest::keyClick(Focus(), Qt::Key_Return);

  // Hiding a column in the View menu hides it in the grid.
  form_->HideAllButNativeMenuClick();
  EXPECT_FALSE(grid.IsColumnShown(1));
  // Of the two languages the native column alone remains.
  EXPECT_EQ(grid.ShownLanguageCount(), 1);
}

}  // namespace
}  // namespace pd
