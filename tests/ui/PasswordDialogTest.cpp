// The database login dialog as the window's login prompt.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "storage/ui/PasswordDialog.h"

namespace pd {
namespace {

// Queues f to run on the modal dialog that the test opens next. The zero timer fires only once an
// event loop runs, so this has to be called before Ask, and f has to close the dialog or Ask does
// not return.
void WhenModal(const char* picture, std::function<void(QWidget*)> f) {
  QTimer::singleShot(0, [picture, f] {
    QWidget* dialog = QApplication::activeModalWidget();
    // No dialog is up yet, so the same call is queued again for a later turn of the event loop.
    // The picture pointer is kept until then, so it must outlive the wait, as a string literal
    // does.
    if (!dialog) return WhenModal(picture, f);
    if (const char* dir = std::getenv("PD_GRAB_DIR"))
      dialog->grab().save(QStringLiteral("%1/%2.png").arg(dir, picture));
    f(dialog);
  });
}

TEST(PasswordDialog, TheLoginPromptTakesUserAndMaskedPasswordOrCancels) {
  test::App();
  TDialogLoginPrompt prompt;
  TLogon logon;
  logon.UserName = "translator";
  logon.Password = "old";
  WhenModal("DatabaseLoginDialog", [](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Login for Orders database");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("UserGroup")->title(), "Login for Orders database");
    auto* user = dialog->findChild<QLineEdit*>("UserNameEdit");
    auto* password = dialog->findChild<QLineEdit*>("PasswordEdit");
    EXPECT_EQ(user->text(), "translator");
    // A typed password is never shown again.
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("SavePasswordCheck")->isHidden());
    password->setText("s3cret");
    // Both edits come before the click, because OK ends the dialog.
    dialog->findChild<QCheckBox*>("SavePasswordCheck")->setChecked(false);
    dialog->findChild<QPushButton*>("OKButton")->click();
  });
  ASSERT_TRUE(prompt.Ask("Login for Orders database", logon, true));
  EXPECT_EQ(logon.UserName, "translator");
  EXPECT_EQ(logon.Password, "s3cret");
  EXPECT_FALSE(logon.SavePassword);

  WhenModal("ServerLoginDialog", [](QWidget* dialog) {
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("SavePasswordCheck")->isHidden());
    dialog->findChild<QPushButton*>("CancelButton")->click();
  });
  EXPECT_FALSE(prompt.Ask("Dictionary Server Login", logon, false));
  // The same logon goes through both prompts, so after Cancel it still holds the first prompt's
  // password, not "old".
  EXPECT_EQ(logon.Password, "s3cret");
}

}  // namespace
}  // namespace pd
