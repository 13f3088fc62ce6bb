/*
 * Runs the message boxes in both their forms, a batch one that writes each question to a stream
 * and answers it itself and a Qt one that waits for a click, and checks the plain functions for
 * default buttons, dialog placement and file filters. The plain functions are driven from tables
 * of inputs and expected results. The Qt cases call test::App() first, because widgets need an
 * application object. As Run blocks until a button is pressed, the press is queued on a zero timer
 * beforehand and is delivered by the box's own event loop.
 */
#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/BatchUserInterface.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/QtUserInterface.h"

namespace pd {
namespace {

// The rows fix a precedence: OK wins over Yes, Yes over No and Cancel, No over Cancel. A set with
// just Help, or an empty one, yields mbOK although that button is not in the set.
TEST(DefaultButton, FollowsTheMessageBoxOrder) {
  struct Case {
    unsigned buttons;
    TMsgDlgBtn expected;
  } cases[] = {
      {mbYes | mbNo | mbCancel, mbYes},   {mbOK | mbCancel, mbOK},      {mbYes | mbOK, mbOK},
      {mbAbort | mbRetry | mbIgnore, mbRetry}, {mbNo | mbCancel, mbNo}, {mbCancel | mbHelp, mbCancel},
      {mbHelp, mbOK},                     {0, mbOK},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultButtonOf(c.buttons), c.expected) << c.buttons;
}

TEST(BatchUserInterface, AnswersWithTheDefaultAndRemembersErrors) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  TBatchUserInterface ui(out);
  EXPECT_EQ(ui.MessageDlg("Save project?", mtConfirmation, mbYes | mbNo | mbCancel, 0), mrYes);
  EXPECT_EQ(ui.MessageDlg("Retry the connection?", mtWarning, mbAbort | mbRetry, 0), mrRetry);
  EXPECT_FALSE(ui.ErrorShown());
  EXPECT_EQ(ui.MessageDlg("Cannot open file x", mtError, mbOK, 0), mrOk);
  EXPECT_TRUE(ui.ErrorShown());
  ui.ShowMessage("Done");

  // C requires a repositioning call between writing and reading on one stream; the rewind also
  // brings the reader back to the first message.
  std::rewind(out);
  char buffer[512] = {};
  // One byte is held back so the zeroed buffer stays terminated, and n gives the exact length for
  // the comparison.
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, n),
            "Confirmation: Save project? [Yes]\n"
            "Warning: Retry the connection? [Retry]\n"
            "Error: Cannot open file x [OK]\n"
            "Done\n");
}

TEST(MessageBox, MapsButtonsAndReturnsThePressedOne) {
  test::App();
  struct Case {
    unsigned buttons;
    TMsgDlgBtn press;
    int result;
  } cases[] = {
      {mbYes | mbNo | mbCancel, mbNo, mrNo},
      {mbYes | mbNo | mbCancel, mbCancel, mrCancel},
      {mbYes | mbYesToAll | mbNo | mbNoToAll, mbYesToAll, mrYesToAll},
      {mbAbort | mbRetry | mbIgnore, mbIgnore, mrIgnore},
      {mbOK | mbAll, mbAll, mrAll},
  };
  for (const Case& c : cases) {
    TMessageBox box("Question", mtConfirmation, c.buttons, 0);
    int offered = 0;
    // Button flags are single bits, so doubling visits them one by one up to mbHelp. For mbOK |
    // mbAll two bits match, and the box must hold exactly two buttons.
    for (unsigned bit = 1; bit <= mbHelp; bit <<= 1)
      if (c.buttons & bit) {
        ASSERT_NE(box.ButtonFor(static_cast<TMsgDlgBtn>(bit)), nullptr) << bit;
        ++offered;
      }
    EXPECT_EQ(box.buttons().size(), offered);
    QTimer::singleShot(0, &box, [&] { box.ButtonFor(c.press)->click(); });
    EXPECT_EQ(box.Run(), c.result) << c.buttons;
  }
}

TEST(MessageBox, FocusesTheDefaultButtonAndEscapesWithCancel) {
  test::App();
  TMessageBox box("Save project?", mtConfirmation, mbYes | mbNo | mbCancel, 0);
  EXPECT_EQ(box.defaultButton(), box.ButtonFor(mbYes));
  EXPECT_EQ(box.escapeButton(), box.ButtonFor(mbCancel));
  EXPECT_EQ(box.windowTitle(), "Confirmation");
  EXPECT_EQ(box.icon(), QMessageBox::Question);
  EXPECT_EQ(box.ButtonFor(mbYes)->text(), "&Yes");
}

TEST(MessageBox, HelpLeavesTheQuestionOpen) {
  test::App();
  test::TScriptedUserInterface ui;  // hears what the help command says
  TMessageBox box("Rescan the project?", mtInformation, mbYes | mbNo | mbHelp, 10014);
  bool openAfterHelp = false;
  // All three steps run in one callback inside Run: Help must return with the box still visible,
  // and it is the click on No that ends the loop.
  QTimer::singleShot(0, &box, [&] {
    box.ButtonFor(mbHelp)->click();
    openAfterHelp = box.isVisible();
    box.ButtonFor(mbNo)->click();
  });
  EXPECT_EQ(box.Run(), mrNo);
  EXPECT_TRUE(openAfterHelp);
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "No help is available");
}

// The offset is half the size difference, cut to a whole number and then clamped at 0. Owner x
// 100, width 800 and dialog width 400 give 100 + 200 = 300; 801 gives 401 / 2 = 200; in the last
// row y is 40 - 100 = -60 and becomes 0.
TEST(DialogPlacement, CentresOverTheOwnerAndNeverLeavesTheTopLeft) {
  struct Case {
    QRect owner;
    QSize dialog;
    QPoint expected;
  } cases[] = {
      {{100, 50, 800, 600}, {400, 300}, {300, 200}},
      {{0, 0, 801, 601}, {400, 300}, {200, 150}},
      {{0, 0, 300, 200}, {500, 400}, {0, 0}},       // larger than the owner: clamped
      {{-200, -100, 400, 300}, {100, 100}, {0, 0}}, // owner partly off screen
      {{50, 40, 200, 100}, {100, 300}, {100, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(CenteredTopLeft(c.owner, c.dialog), c.expected) << c.owner.x();
}

// Entries alternate between caption and mask. A mask already in the caption is not doubled,
// semicolons become blanks, and a last caption without a mask is dropped.
TEST(FileDialogs, FilterListsBecomeQtFilters) {
  struct Case {
    const char* filter;
    const char* expected;
  } cases[] = {
      {"Text|*.txt|All|*.*", "Text (*.txt);;All (*.*)"},
      {"Application files (*.exe)|*.exe|All files (*.*)|*.*", "Application files (*.exe);;All files (*.*)"},
      {"Pictures|*.png;*.bmp", "Pictures (*.png *.bmp)"},
      {"Dangling|*.x|Odd", "Dangling (*.x)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFilterList(c.filter).toStdString(), c.expected) << c.filter;
}

}  // namespace
}  // namespace pd
