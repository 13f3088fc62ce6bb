#include "editor/ui/InplaceEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/ui/ComposeList.h"
#include "model/Charset.h"
#include "platform/Error.h"
#include "platform/ProgramPaths.h"

namespace pd {
namespace {

class InplaceEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    platform::SetProgramDirectory(PD_COMPOSE_DIR);
    host_ = std::make_unique<QWidget>();
    host_->resize(320, 240);
    editor_ = new TVxInplaceEdit(host_.get());
    editor_->setGeometry(28, 20, 200, 40);
    host_->show();
    QApplication::setActiveWindow(host_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    editor_->setFocus();
  }
  void TearDown() override {
    TVxInplaceEdit::SetDoubleByteInput(false);
    platform::SetProgramDirectory({});
  }

  QString Text() const { return QString::fromStdU16String(editor_->Text()); }
  int Caret() const { return editor_->textCursor().position(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(editor_, Qt::Key(key), modifiers); }
  // Text that keyClicks cannot send: the character alone, as an input method hands it over.
  void Type(const QString& text) { QTest::sendKeyEvent(QTest::Click, editor_, Qt::Key_unknown, text, Qt::NoModifier); }
  void RightControl(Qt::Key other = Qt::Key_unknown) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4, 0);
    QCoreApplication::sendEvent(editor_, &press);
    if (other != Qt::Key_unknown) Key(other, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 0);
    QCoreApplication::sendEvent(editor_, &release);
  }

  std::unique_ptr<QWidget> host_;  // after the application object
  TVxInplaceEdit* editor_ = nullptr;
};

TEST_F(InplaceEditTest, TypingIsUndoneStepByStepWithItsCaret) {
  editor_->LoadText(u"ab");
  EXPECT_FALSE(editor_->CanUndo());
  Key(Qt::Key_Home);
  QTest::keyClicks(editor_, "X");
  Type(QString::fromUtf8("é"));
  EXPECT_EQ(Text(), QString::fromUtf8("Xéab"));

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Xab");
  EXPECT_EQ(Caret(), 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "ab");
  EXPECT_EQ(Caret(), 0);
  EXPECT_FALSE(editor_->CanUndo());
  Key(Qt::Key_Z, Qt::ControlModifier);  // nothing left: no change
  EXPECT_EQ(Text(), "ab");

  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Xab");
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(), QString::fromUtf8("Xéab"));
  EXPECT_EQ(Caret(), 2);
  EXPECT_FALSE(editor_->CanRedo());

  // The grid's Undo reaches the same history; loading the next cell empties it.
  editor_->Undo();
  EXPECT_EQ(Text(), "Xab");
  editor_->LoadText(u"next");
  EXPECT_FALSE(editor_->CanUndo());
  EXPECT_FALSE(editor_->CanRedo());
}

TEST_F(InplaceEditTest, ContextMenuUndoesThroughTheEditorsHistory) {
  editor_->LoadText(u"");
  QTest::keyClicks(editor_, "ab");
  QStringList enabled;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
      if (a->isEnabled() && !a->isSeparator()) enabled << a->text();
    for (QAction* a : menu->actions())
      if (a->text() == "&Undo") a->trigger();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), editor_->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(editor_->viewport(), &event);
  EXPECT_EQ(enabled, QStringList({"&Undo", "Select &All"}));
  EXPECT_EQ(Text(), "a");
}

TEST_F(InplaceEditTest, CellTextsKeepTheirLineBreaksAndNoBreakSpaces) {
  editor_->LoadText(u"one\r\ntwo\u00A0three");
  EXPECT_EQ(editor_->Text(), u"one\r\ntwo\u00A0three");
  EXPECT_EQ(Caret(), 13);  // at the end
  editor_->SetMultiLine(true);
  Key(Qt::Key_Return);
  QTest::keyClicks(editor_, "four");
  EXPECT_EQ(editor_->Text(), u"one\r\ntwo\u00A0three\r\nfour");
}

TEST_F(InplaceEditTest, LeavingKeysGoToTheGrid) {
  struct Case {
    bool multiLine;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool leaves;
  } cases[] = {
      {false, Qt::Key_Return, Qt::NoModifier, true},    {true, Qt::Key_Return, Qt::NoModifier, false},
      {true, Qt::Key_Return, Qt::ControlModifier, true}, {false, Qt::Key_Tab, Qt::NoModifier, true},
      {true, Qt::Key_Tab, Qt::NoModifier, false},        {true, Qt::Key_Up, Qt::NoModifier, false},
      {false, Qt::Key_Down, Qt::NoModifier, true},       {false, Qt::Key_PageUp, Qt::NoModifier, true},
      {false, Qt::Key_Left, Qt::NoModifier, false},      {false, Qt::Key_Right, Qt::ControlModifier, true},
      {true, Qt::Key_F2, Qt::NoModifier, true},          {false, Qt::Key_Escape, Qt::NoModifier, false},
      {false, Qt::Key_Backtab, Qt::ShiftModifier, true},
  };
  QSignalSpy leave(editor_, &TVxInplaceEdit::LeaveRequested);
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
    editor_->LoadText(u"a\r\nb");
    editor_->SetMultiLine(c.multiLine);
    leave.clear();
    Key(c.key, c.modifiers);
    ASSERT_EQ(leave.size(), c.leaves ? 1 : 0);
    if (c.leaves) {
      EXPECT_EQ(editor_->Text(), u"a\r\nb");  // the key was consumed
      EXPECT_EQ(leave[0][0].toInt(), c.key == Qt::Key_Backtab ? int(Qt::Key_Tab) : c.key);
    }
  }
  // Keys the editor has no use for do not reach the grid under it either.
  for (int key : {Qt::Key_Escape, Qt::Key_Insert, Qt::Key_F3}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(editor_, &press);
    EXPECT_TRUE(press.isAccepted()) << key;
  }
  // Tab and Enter are the editor's own keys in a multi-line row.
  editor_->LoadText(u"");
  editor_->SetMultiLine(true);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Return);
  EXPECT_EQ(editor_->Text(), u"\t\r\n");
}

TEST_F(InplaceEditTest, RightControlThenTwoKeysComposeInEitherOrder) {
  editor_->SetCodePage(1252);
  QSignalSpy composing(editor_, &TVxInplaceEdit::ComposingChanged);
  for (const char* keys : {"a'", "'a"}) {
    SCOPED_TRACE(keys);
    editor_->LoadText(u"x");
    composing.clear();
    RightControl();
    ASSERT_TRUE(editor_->IsComposing());
    EXPECT_EQ(editor_->ComposeStart(), 2);
    QTest::keyClicks(editor_, keys);
    EXPECT_EQ(Text(), QString::fromUtf8("xá"));
    EXPECT_EQ(Caret(), 2);
    EXPECT_FALSE(editor_->IsComposing());
    ASSERT_EQ(composing.size(), 2);
    EXPECT_TRUE(composing[0][0].toBool());
    EXPECT_FALSE(composing[1][0].toBool());
  }
  // The composed letter is one undo step; the first key another.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "x'");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "x");
}

TEST_F(InplaceEditTest, WhatEndsComposingAndWhatDoesNot) {
  editor_->SetCodePage(1252);
  // Two keys without a line stay as typed.
  editor_->LoadText(u"");
  RightControl();
  QTest::keyClicks(editor_, "qz");
  EXPECT_EQ(Text(), "qz");
  EXPECT_FALSE(editor_->IsComposing());

  // One key, then Escape: the key stays.
  editor_->LoadText(u"");
  RightControl();
  QTest::keyClicks(editor_, "e");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(editor_->IsComposing());
  QTest::keyClicks(editor_, "'");
  EXPECT_EQ(Text(), "e'");

  // Backspace deletes and composing goes on; Enter does not leave while composing.
  editor_->LoadText(u"");
  QSignalSpy leave(editor_, &TVxInplaceEdit::LeaveRequested);
  RightControl();
  QTest::keyClicks(editor_, "q");
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(editor_->IsComposing());
  QTest::keyClicks(editor_, "\"u");
  EXPECT_EQ(Text(), QString::fromUtf8("ü"));
  RightControl();
  Key(Qt::Key_Return);
  EXPECT_EQ(leave.size(), 0);

  // A key committed by the desktop's input method is a typed key too.
  editor_->LoadText(u"");
  RightControl();
  QTest::keyClicks(editor_, "e");
  QInputMethodEvent committed;
  committed.setCommitString("`");
  QCoreApplication::sendEvent(editor_, &committed);
  EXPECT_EQ(Text(), QString::fromUtf8("è"));
  EXPECT_FALSE(editor_->IsComposing());

  // Hiding the editor ends composing.
  RightControl();
  editor_->hide();
  EXPECT_FALSE(editor_->IsComposing());
  editor_->show();
  editor_->setFocus();

  // The left Ctrl key, and the right one used for a shortcut, do not start composing.
  editor_->LoadText(u"");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3, 0);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 0);
  QCoreApplication::sendEvent(editor_, &press);
  QCoreApplication::sendEvent(editor_, &release);
  EXPECT_FALSE(editor_->IsComposing());
  RightControl(Qt::Key_Z);
  EXPECT_FALSE(editor_->IsComposing());

  // A code page without a map never composes.
  editor_->SetCodePage(1251);
  RightControl();
  EXPECT_FALSE(editor_->IsComposing());
  EXPECT_FALSE(editor_->StartComposing());
}

TEST_F(InplaceEditTest, MissingMapIsAnErrorNamingTheFile) {
  platform::SetProgramDirectory(testing::TempDir());
  try {
    editor_->SetCodePage(1254);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("map1254.txt"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(editor_->StartComposing());
}

TEST_F(InplaceEditTest, DownWhileComposingListsTheSequences) {
  editor_->SetCodePage(1252);
  editor_->LoadText(u"x");
  RightControl();
  Key(Qt::Key_Down);
  TComposeList* list = editor_->ComposeList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->geometry(), QRect(28, 60, 200, TComposeList::kHeight));
  EXPECT_EQ(list->ItemHeight(), std::lround(1.3 * QFontMetrics(editor_->font()).height()));
  EXPECT_EQ(list->count(), static_cast<int>(editor_->ComposeMap().Entries().size()));
  EXPECT_EQ(list->item(0)->text(), "=E");
  EXPECT_EQ(TComposeList::ResultOf(list->item(0)), u'€');

  // Item drawing: the keys at the left, the character three item heights to the right.
  const QImage picture = list->viewport()->grab().toImage();
  const int h = list->ItemHeight();
  auto inked = [&](int x0, int x1) {
    const QRgb background = picture.pixel(x1 + 2, h + h / 2);
    for (int y = h; y < 2 * h; ++y)  // the second row: not selected
      for (int x = x0; x < x1; ++x)
        if (picture.pixel(x, y) != background) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, h * 3));
  EXPECT_TRUE(inked(h * 3, h * 4));

  // Escape closes the list and ends composing.
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(editor_->IsComposing());
  EXPECT_EQ(Text(), "x");

  // After a first key the list holds the sequences that begin with it; Enter inserts the
  // chosen character in place of what was typed.
  RightControl();
  QTest::keyClicks(editor_, "'");
  Key(Qt::Key_Down);
  ASSERT_TRUE(list->isVisible());
  int chosen = -1;
  for (int i = 0; i < list->count(); ++i) {
    EXPECT_EQ(list->item(i)->text().at(0), QChar('\''));
    if (TComposeList::ResultOf(list->item(i)) == u'é') chosen = i;
  }
  ASSERT_GE(chosen, 0);
  list->setCurrentRow(chosen);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(editor_->IsComposing());
  EXPECT_EQ(Text(), QString::fromUtf8("xé"));

  // A double click chooses too; moving the focus away closes the list and composing goes on.
  RightControl();
  Key(Qt::Key_Down);
  const QPoint at = list->visualItemRect(list->item(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QMouseEvent dclick(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &dclick);
  EXPECT_EQ(Text(), QString::fromUtf8("xéƒ"));
  EXPECT_FALSE(editor_->IsComposing());
  RightControl();
  Key(Qt::Key_Down);
  ASSERT_TRUE(list->hasFocus());
  editor_->setFocus();
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(editor_->IsComposing());
}

TEST_F(InplaceEditTest, ListDrawsAboveTheEditorWhenThereIsNoRoomBelow) {
  editor_->SetCodePage(1250);
  editor_->setGeometry(28, 190, 200, 40);
  RightControl();
  Key(Qt::Key_Down);
  ASSERT_TRUE(editor_->ComposeList()->isVisible());
  EXPECT_EQ(editor_->ComposeList()->geometry(), QRect(28, 190 - TComposeList::kHeight, 200, TComposeList::kHeight));
}

TEST_F(InplaceEditTest, FocusFollowsTheLanguagesLayoutAndInputMode) {
  SetInstalledKeyboardLayouts({0x0409, 0x0407, 0x0411});
  editor_->clearFocus();
  editor_->SetLanguage(0x0407, 0, true);
  editor_->setFocus();
  EXPECT_EQ(ActiveKeyboardLayout(), 0x0407u);
  EXPECT_EQ(editor_->ImeMode(), 0);
  editor_->clearFocus();
  EXPECT_EQ(ActiveKeyboardLayout(), 0x0409u);  // the one active at start

  // With double-byte input the layout stays and Ctrl+I toggles half-width alphanumeric.
  TVxInplaceEdit::SetDoubleByteInput(true);
  editor_->SetLanguage(0x0411, 6, true);
  editor_->setFocus();
  EXPECT_EQ(ActiveKeyboardLayout(), 0x0409u);
  EXPECT_EQ(editor_->ImeMode(), 6);
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(editor_->ImeMode(), 4);
  EXPECT_TRUE(editor_->inputMethodHints() & Qt::ImhLatinOnly);
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(editor_->ImeMode(), 6);
  EXPECT_EQ(editor_->Text(), u"");  // Ctrl+I types nothing
  editor_->clearFocus();
  EXPECT_EQ(editor_->ImeMode(), 0);

  // An unsupported language edits with input methods off.
  editor_->SetLanguage(0x0411, 6, false);
  editor_->setFocus();
  EXPECT_EQ(editor_->ImeMode(), 0);
  SetInstalledKeyboardLayouts({0x0409});
}

}  // namespace
}  // namespace pd
