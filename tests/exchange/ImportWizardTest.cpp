/*
 * Walks the import wizard from its Source page to its Properties page as a user would, by setting
 * widgets and clicking Next. The fixture supplies a setup with a scripted user interface, server
 * addresses and database aliases, and each test builds its wizard from that. Leaving the Source
 * page reads the chosen source; the Properties page then shows the languages found, and the tests
 * check these, the state of Next and the resulting options.
 */
#include "exchange/ui/ImportWizard.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <fstream>

#include "ExchangeTestSupport.h"
#include "UiTestSupport.h"

namespace pd {
namespace {

// Saves a picture of the widget only when PD_GRAB_DIR names a folder; in an ordinary run it does
// nothing.
void Grab(QWidget& w, const std::string& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) w.grab().save(QStringLiteral("%1/%2.png").arg(dir, QString::fromStdString(name)));
}

class ImportWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // The setup holds a pointer to the fixture's own ui_, so messages raised by the wizard can be
    // read back from there.
    setup_.Ui = &ui_;
    setup_.ServerAddresses = {"127.0.0.1:9000"};
    setup_.DatabaseEngine = true;
    setup_.Aliases = {"Invoices", "Archive"};
  }
  exchange::test::TempDir dir_;
  test::TScriptedUserInterface ui_;
  TImportWizardSetup setup_;
};

TEST_F(ImportWizardTest, EachKindHasItsPageAndTheSourceIsReadOnProperties) {
  TImportWizard w(setup_);
  w.show();
  EXPECT_EQ(w.Wizard().CurrentPage(), "Source");
  EXPECT_EQ(w.windowTitle().toStdString(), "Import Wizard - Source");
  const char* const names[] = {"Binary", "Text", "Server", "Desktop", "BDE", "ODBC", "PO", "XLIFF12", "XLIFF20", "TMX"};
  ASSERT_EQ(w.SelectCombo()->count(), 10);
  // Without ODBC its page is listed disabled.
  auto* model = qobject_cast<QStandardItemModel*>(w.SelectCombo()->model());
  EXPECT_FALSE(model->item(exchange::ikOdbcTables)->isEnabled());
  EXPECT_TRUE(model->item(exchange::ikBdeTables)->isEnabled());
  // Combo index and notebook page run in step, so the two must list the kinds in the same order.
  // With nothing filled in yet, no kind lets the user go on.
  for (int kind = 0; kind < w.SelectCombo()->count(); ++kind) {
    w.SelectCombo()->setCurrentIndex(kind);
    EXPECT_EQ(w.TypeNotebook()->currentIndex(), kind);
    EXPECT_FALSE(w.NextButton()->isEnabled()) << names[kind];
    Grab(w, std::string("ImportWizard1Source") + names[kind]);
  }
  // A PO file: the page is valid once the file exists.
  const std::string po = dir_ / "de.po";
  // The header names the language, "Yes" is a finished entry, and "No" is marked fuzzy.
  std::ofstream(po) << "msgid \"\"\nmsgstr \"Language: de\\n\"\n\nmsgid \"Yes\"\nmsgstr \"Ja\"\n\n"
                       "#, fuzzy\nmsgid \"No\"\nmsgstr \"Nein\"\n";
  w.SelectCombo()->setCurrentIndex(exchange::ikFirstFormat);
  w.Field("ExchangeFile.po")->setText(QString::fromStdString(dir_ / "missing.po"));
  EXPECT_FALSE(w.NextButton()->isEnabled());
  w.Field("ExchangeFile.po")->setText(QString::fromStdString(po));
  EXPECT_TRUE(w.NextButton()->isEnabled());
  w.NextButton()->click();
  EXPECT_EQ(w.Wizard().CurrentPage(), "Properties");
  ASSERT_EQ(w.Languages()->count(), 1);
  EXPECT_EQ(w.Languages()->item(0)->text().toStdString(), "German");
  EXPECT_TRUE(w.Languages()->item(0)->isSelected());
  EXPECT_EQ(w.OverwriteRadio()->checkedId(), exchange::orIfCurrentEmpty);
  EXPECT_TRUE(w.AddTranslationsCheck()->isChecked());
  // The fuzzy entry is counted as unfinished and left out, so the table holds just the row for
  // "Yes".
  EXPECT_EQ(w.ReadReport().Unfinished, 1);
  EXPECT_EQ(w.SourceContent().Table->RowCount(), 1);
  Grab(w, "ImportWizard2Properties");
  // Nothing selected: the import cannot finish.
  w.Languages()->clearSelection();
  EXPECT_FALSE(w.NextButton()->isEnabled());
  // Options() is read next and Next is clicked after it; both need the language selected again.
  w.Languages()->item(0)->setSelected(true);
  const exchange::TImportOptions o = w.Options();
  // The list shows one language, but the options have a flag for each source column: index 0 is
  // the native column and stays false, index 1 is German.
  ASSERT_EQ(o.Selected.size(), 2u);
  EXPECT_FALSE(o.Selected[0]);
  EXPECT_TRUE(o.Selected[1]);
  EXPECT_TRUE(o.MatchPrimary);
  w.NextButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(ImportWizardTest, AFailedReadShowsTheErrorAndNoLanguages) {
  TImportWizard w(setup_);
  w.show();
  const std::string bad = dir_ / "bad.xlf";
  std::ofstream(bad) << "<xliff><file>";
  w.SelectCombo()->setCurrentIndex(exchange::ikFirstFormat + 1);
  w.Field("ExchangeFile.xlf")->setText(QString::fromStdString(bad));
  w.NextButton()->click();
  // The failure is told through the setup's user interface. The wizard still has no languages to
  // offer, which keeps Next disabled.
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_NE(ui_.Asked[0].Text.find("bad.xlf, line 1"), std::string::npos) << ui_.Asked[0].Text;
  EXPECT_EQ(w.Languages()->count(), 0);
  EXPECT_FALSE(w.NextButton()->isEnabled());
}

TEST_F(ImportWizardTest, ServerListIsEnabledAfterAConnection) {
  // Has to be set before the wizard is built from the setup. It stands in for a server and returns
  // two names, the second being the address it was asked for.
  setup_.ListServerDictionaries = [](const std::string& address, std::vector<std::string>& names) {
    names = {"Invoices", address};
    return true;
  };
  TImportWizard w(setup_);
  w.show();
  w.SelectCombo()->setCurrentIndex(exchange::ikServer);
  auto* dictionary = w.findChild<QComboBox*>("GDSDictionary");
  EXPECT_FALSE(dictionary->isEnabled());
  w.findChild<QPushButton*>("GDSConnectButton")->click();
  EXPECT_TRUE(dictionary->isEnabled());
  EXPECT_EQ(dictionary->count(), 2);
  // Connecting fills the dictionary list, and that is enough to make the page valid; the test
  // picks no entry itself.
  EXPECT_TRUE(w.NextButton()->isEnabled());
  Grab(w, "ImportWizard1SourceServerConnected");
}

}  // namespace
}  // namespace pd
