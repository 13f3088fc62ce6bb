/*
 * Drives the exchange wizard through its own buttons and fields, from choosing languages to the
 * finished package file, and then tests the page frame TVxWizard alone on a bare form. The fixture
 * fills a TExchangeWizardSetup from a copy of the invoice project, and each test builds its wizard
 * from that. Messages and questions go to ui_ instead of the screen: a test puts the replies into
 * Answers before the click that asks and reads the texts from Shown and Asked afterwards.
 */
#include "exchange/ui/ExchangeWizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "ExchangeTestSupport.h"
#include "UiTestSupport.h"
#include "editor/ProjectFile.h"
#include "exchange/Compress.h"
#include "platform/Stream.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Saves a picture of the widget only when PD_GRAB_DIR is set, and no check depends on it.
void Grab(QWidget& w, const std::string& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) w.grab().save(QStringLiteral("%1/%2.png").arg(dir, QString::fromStdString(name)));
}

class ExchangeWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs an application object before the first widget, so this comes first.
    test::App();
    for (const char* ext : {".pdp", ".pdm", ".gfd"})
      fs::copy_file(std::string(PD_EXAMPLES) + "/invoice/InvoiceDesk" + ext, dir_ / (std::string("InvoiceDesk") + ext));
    TProjectFile project;
    ReadProjectFile(dir_ / "InvoiceDesk.pdp", project);
    setup_.State = project.State;
    // The list is given by hand, and its order decides what the tests select: item 0 is German,
    // item 1 is French.
    setup_.Languages = {"German", "French", "Spanish"};
    // Only named here, not created; the test that wants program files in the package makes them
    // itself.
    setup_.ProgramDirectory = dir_ / "program";
    // The setup holds a pointer, so ui_ has to live as long as the wizards, which are locals of
    // the tests.
    setup_.Ui = &ui_;
  }
  exchange::test::TempDir dir_;
  test::TScriptedUserInterface ui_;
  TExchangeWizardSetup setup_;
};

TEST_F(ExchangeWizardTest, FivePagesToAPackage) {
  TExchangeWizard w(setup_);
  w.show();
  TVxWizard& wiz = w.Wizard();
  EXPECT_EQ(wiz.CurrentPage(), "Languages");
  EXPECT_FALSE(w.BackButton()->isEnabled());
  EXPECT_EQ(w.windowTitle().toStdString(), "Exchange Wizard - Languages");
  Grab(w, "ExchangeWizard1Languages");
  // No language selected: Next stays disabled.
  w.LanguageList()->clearSelection();
  EXPECT_FALSE(w.NextButton()->isEnabled());
  w.LanguageList()->item(0)->setSelected(true);
  EXPECT_TRUE(w.NextButton()->isEnabled());
  w.NextButton()->click();
  EXPECT_EQ(wiz.CurrentPage(), "Dictionary");
  EXPECT_EQ(w.PackageName()->text().toStdString(), "German") << "named after the first language chosen";
  Grab(w, "ExchangeWizard2Dictionary");
  w.NextButton()->click();
  Grab(w, "ExchangeWizard3Phrasedesk");
  w.NextButton()->click();
  EXPECT_EQ(wiz.CurrentPage(), "IncludedFiles");
  std::vector<std::string> listed;
  for (int i = 0; i < w.IncludedFiles()->count(); ++i) listed.push_back(w.IncludedFiles()->item(i)->text().toStdString());
  // The package's project and map take the package name, while the binary dictionary keeps the
  // name it has in the project.
  EXPECT_EQ(listed, (std::vector<std::string>{"German.pdp", "German.pdm", "InvoiceDesk.gfd"}));
  w.IncludedFiles()->setCurrentRow(0);
  Grab(w, "ExchangeWizard4IncludedFiles");
  w.NextButton()->click();
  EXPECT_EQ(wiz.CurrentPage(), "PackageFile");
  // The proposal is the package name with .gfp in the project's folder.
  EXPECT_EQ(w.SetupFile()->text().toStdString(), dir_ / "German.gfp");
  EXPECT_EQ(w.NextButton()->text().toStdString(), "&Finish");
  Grab(w, "ExchangeWizard5PackageFile");
  // Back walks the history.
  w.BackButton()->click();
  EXPECT_EQ(wiz.CurrentPage(), "IncludedFiles");
  // Going back must not lose the page ahead: one Next returns to PackageFile, and the click after
  // it finishes.
  w.NextButton()->click();
  w.NextButton()->click();  // Finish
  // One message and no more. If a question came up instead, its text is printed to explain the
  // failure.
  ASSERT_EQ(ui_.Shown.size(), 1u) << (ui_.Asked.empty() ? "" : ui_.Asked[0].Text);
  EXPECT_NE(ui_.Shown[0].find("Package file created!"), std::string::npos);
  exchange::TCompress c;
  platform::FileStream in(dir_ / "German.gfp");
  exchange::TCompressedFileList entries;
  c.ScanArchive(in, entries);
  ASSERT_EQ(entries.size(), 3u);
  // The archive stores the dictionary first, then project and map, which differs from the order in
  // the wizard's list.
  EXPECT_EQ(entries[0].first, "InvoiceDesk.gfd");
  EXPECT_EQ(entries[1].first, "German.pdp");
  EXPECT_EQ(entries[2].first, "German.pdm");
}

TEST_F(ExchangeWizardTest, AnExistingPackageIsReplacedOnlyOnYes) {
  exchange::test::WriteAll(dir_ / "German.gfp", {'o', 'l', 'd'});
  TExchangeWizard w(setup_);
  w.LanguageList()->clearSelection();
  w.LanguageList()->item(0)->setSelected(true);
  // Four clicks lead from Languages over Dictionary, the third page and IncludedFiles to
  // PackageFile; the fifth one finishes.
  for (int i = 0; i < 4; ++i) w.NextButton()->click();
  ui_.Answers = {mrNo};
  w.NextButton()->click();
  // After a No the wizard stays on its last page, so the same button can be clicked again with the
  // other answer.
  EXPECT_EQ(w.Wizard().CurrentPage(), "PackageFile");
  EXPECT_EQ(exchange::test::ReadAll(dir_ / "German.gfp"), (exchange::test::Bytes{'o', 'l', 'd'}));
  ui_.Answers = {mrYes};
  w.NextButton()->click();
  // The old file had 3 bytes, so a size above 100 shows that it was replaced.
  EXPECT_GT(fs::file_size(dir_.path() / "German.gfp"), 100u);
}

TEST_F(ExchangeWizardTest, WithTheToolTheHelpPagesAndOnlyUntranslatedRows) {
  fs::create_directories(dir_.path() / "program/help");
  // Both files lie below ProgramDirectory and are made before the wizard is built, so that it can
  // find them on disk.
  exchange::test::WriteAll(dir_ / "program/help/index.html", {'<', 'p', '>'});
  exchange::test::WriteAll(dir_ / "program/pdesk", {'#', '!'});
  TExchangeWizard w(setup_);
  EXPECT_TRUE(w.Untranslated()->isEnabled());
  w.Untranslated()->setChecked(true);
  w.LanguageList()->clearSelection();
  w.LanguageList()->item(1)->setSelected(true);
  w.NextButton()->click();
  EXPECT_EQ(w.PackageName()->text().toStdString(), "French");
  w.NextButton()->click();
  // Set on the third page, before the click that opens the list of included files.
  w.IncludeLM()->setChecked(true);
  w.NextButton()->click();
  std::vector<std::string> listed;
  for (int i = 0; i < w.IncludedFiles()->count(); ++i) listed.push_back(w.IncludedFiles()->item(i)->text().toStdString());
  // Files from the program folder are listed with their full path, unlike the package's own three,
  // which appear by name only.
  EXPECT_NE(std::find(listed.begin(), listed.end(), dir_ / "program/help/index.html"), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), dir_ / "program/pdesk"), listed.end());
}

TEST_F(ExchangeWizardTest, FrameRules) {
  QWidget form;
  form.setWindowTitle(QStringLiteral("Form"));
  QStackedWidget book(&form);
  QPushButton one(&form);
  TVxWizard wiz(&form);
  wiz.SetButtonNext(&one);
  // One button can't be both Next and Back.
  EXPECT_THROW(wiz.SetButtonBack(&one), EVxError);
  EXPECT_THROW(wiz.Start(), EVxError) << "no routes";
  wiz.Routes = {{"R", {"A"}}};
  wiz.SetNotebook(&book);
  // The route names page "A", but the notebook has no pages yet.
  EXPECT_THROW(wiz.Start(), EVxError) << "no such page";
  auto* a = new QWidget(&book);
  // A route finds its page by object name; the window title is only what gets added to the form's
  // caption.
  a->setObjectName(QStringLiteral("A"));
  a->setWindowTitle(QStringLiteral("Page A"));
  book.addWidget(a);
  bool finished = false;
  wiz.OnFinish = [&] { finished = true; };
  wiz.Start();
  EXPECT_EQ(form.windowTitle().toStdString(), "Form - Page A");
  // The first page has no history to go back to.
  EXPECT_THROW(wiz.Back(), EVxError);
  // "A" is the only page of the route, so Next already means finish here.
  one.click();
  EXPECT_TRUE(finished);
  // The notebook has a single page, so index 5 is out of range.
  EXPECT_THROW(wiz.ShowPage(5), EVxError);
}

}  // namespace
}  // namespace pd
