// The update of a project that mixes C++, resource script, Visual Basic and Java files, as
// the user starts it from the menu: the log window lists every file with its outcome.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UiTestSupport.h"
#include "editor/Settings.h"
#include "editor/ui/MainForm.h"
#include "scanning/ui/UpdateCommands.h"
#include "scanning/ui/UpdateLogForm.h"

namespace pd {
namespace {

TEST(ScanLanguages, TheLogOfAMixedUpdate) {
  test::App();
  test::TScriptedUserInterface ui;
  namespace fs = std::filesystem;
  test::TWindowFolder folder("pd_ui_mixed_update", std::string(PD_TEST_DATA) + "/languages", "languages");
  const fs::path& dir = folder.Dir;
  TSettings& settings = folder.Settings;
  TMainFormOptions& options = folder.Options;
  {
    // The form lives in its own block, so it is destroyed before its directory is removed at the
    // end.
    TMainForm form(settings, {(dir / "languages" / "mixed.pdp").string()}, options);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ProcessCommandLine();
    ASSERT_TRUE(form.State().Opened);
    // The update runs to its end inside trigger(), so the log can be read on the next lines
    // without waiting.
    form.Action("UpdateDictionaryMenu")->trigger();
    TUpdateLogForm* log = form.Scanning().LogForm();
    ASSERT_TRUE(log->isVisible());
    const QString text = log->Memo()->toPlainText();
    // One outcome line is expected for each source file, then the total. The text is searched, not
    // compared as a whole, so further lines do not matter.
    for (const char* line : {"cpp/main.cpp, OK", "cpp/app.rc, OK", "vb/Module1.bas, OK", "java/Main.java, OK",
                             "java/Frame1.java, OK", "Scanning completed, 44 new strings added."})
      EXPECT_NE(text.indexOf(QString::fromUtf8(line)), -1) << line << "\n" << text.toStdString();
    EXPECT_EQ(text.indexOf("ERROR"), -1) << text.toStdString();
    if (const char* grab = std::getenv("PD_GRAB_DIR")) {
      log->resize(640, 360);
      // Gives the resized window a moment to lay itself out before the picture is taken.
      QTest::qWait(50);
      log->grab().save(QStringLiteral("%1/MixedUpdateLog.png").arg(grab));
    }
    QTest::mouseClick(log->CloseButton(), Qt::LeftButton);
    // The update added strings, so the modified flag is cleared before the form is destroyed.
    form.State().Modified = false;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pd
