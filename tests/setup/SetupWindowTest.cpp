/*
 * Clicks through the setup window's three pages and checks that the install goes to the directory
 * typed on the last page instead of the proposed one. The package consists of side files made on
 * the spot, and a scripted interface receives the closing message, so no dialog waits for a
 * person.
 */
#include "setup/ui/SetupWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "UiTestSupport.h"
#include "exchange/Compress.h"
#include "exchange/ExchangeTestSupport.h"
#include "platform/IniFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using exchange::test::TempDir;

void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  exchange::test::WriteAll(path, exchange::test::Bytes(text.begin(), text.end()));
}

// Saves a picture of the window only when PD_GRAB_DIR is set; otherwise it does nothing, and it
// never affects the test's outcome.
void Grab(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) w.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}

TEST(SetupWindow, ThreePagesThenInstall) {
  test::App();
  TempDir d;
  Write(d / "src/German.pdp", "[Project]\nDeployed=0\n");
  Write(d / "src/German.gfd", "dictionary");
  Write(d / "pkg/setup.pd1", "\tGerman\t<b>Invoices</b> & more\tAnna\t36526.5\n");
  exchange::TCompress c;
  c.SetTargetPath(d / "src");
  std::vector<std::string> files{d / "src/German.pdp", d / "src/German.gfd"};
  c.AddFiles(d / "pkg/setup.pd2", files, exchange::cmLh5);
  test::TScriptedUserInterface ui;
  setup::TInstallOptions o;
  // This file is never created; its path only leads to setup.pd1 and setup.pd2 beside it.
  o.InstallerFile = d / "pkg/setup.bin";
  o.ProgramRoot = d / "home/Glottaform";
  o.ConfigHome = d / "config";
  o.DataHome = d / "data";
  o.Ui = &ui;
  TSetupWindow w(o);
  // The window must be shown first, since Qt reports children of a hidden window as not visible.
  w.show();
  EXPECT_EQ(w.windowTitle().toStdString(), "Glottaform Dictionary Setup - Welcome");
  EXPECT_FALSE(w.BackButton()->isVisible());
  Grab(w, "Setup1Welcome");
  w.NextButton()->click();
  EXPECT_TRUE(w.BackButton()->isVisible());
  Grab(w, "Setup2Phrasedesk");
  w.NextButton()->click();
  EXPECT_EQ(w.NextButton()->text().toStdString(), "&Install");
  // The proposal is the program root followed by the package name from the support record.
  EXPECT_EQ(w.DictionaryDirectory()->text().toStdString(), d / "home/Glottaform/German");
  Grab(w, "Setup3Dictionary");
  w.DictionaryDirectory()->setText(QString::fromStdString(d / "elsewhere/German"));
  w.NextButton()->click();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "Glottaform Dictionary setup complete.");
  EXPECT_EQ(platform::IniFile(d / "elsewhere/German/German.pdp").ReadString("Project", "Deployed"), "1");
}

}  // namespace
}  // namespace pd
