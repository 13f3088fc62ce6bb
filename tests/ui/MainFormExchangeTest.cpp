// File > Import through the Import wizard and File > Export through its dialog, in the
// main window: the merge reaches the grid and the window's columns, the export its file.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "TableHelpers.h"
#include "UiTestSupport.h"
#include "editor/ColumnLanguages.h"
#include "editor/DictionaryGrid.h"
#include "editor/Settings.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "exchange/ImportSource.h"
#include "exchange/ui/ExportFileDialog.h"
#include "wizard/ui/DictionaryWizard.h"
#include "exchange/ui/ImportWizard.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// The zero timer fires from the event loop that the modal dialog itself runs, so this has to be
// called before the action that opens the dialog; afterwards that call would already be blocking.
// While no modal widget is active the helper queues itself again, which means f simply never runs
// if no dialog appears.
void WhenModal(std::function<void(QWidget*)> f) {
  QTimer::singleShot(0, [f] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return WhenModal(f);
    // With PD_GRAB_DIR set the picture is taken before f touches the dialog, so it shows the state
    // the user would first see.
    if (const char* dir = std::getenv("PD_GRAB_DIR"))
      dialog->grab().save(QStringLiteral("%1/MainForm%2.png").arg(dir, dialog->objectName()));
    f(dialog);
  });
}

TVxLanguage LanguageOf(const char* name, int primary) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  l.CodePage = 1252;
  l.FillDefaults();
  return l;
}

class MainFormExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    dir_ = fs::temp_directory_path() /
           (std::string("pd_mainform_exchange_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_ = std::make_unique<TSettings>((dir_ / "pdesk.ini").string(), dir_.string());
    settings_->Load();
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.StartDirectory = dir_.string();
    form_ = std::make_unique<TMainForm>(*settings_, std::vector<std::string>{}, options);
    TColumnLanguages languages;
    languages.Add(LanguageOf("Native", 0));
    languages.Add(LanguageOf("German", 7));
    auto table = std::make_unique<TTranslationTable>();
    // Row 0 has a German text for the export to write; row 1 has none.
    for (auto [native, german] : {std::pair{"Open", "Offen"}, std::pair{"Close", ""}})
      table->AddAnsiRow(testing::AnsiRowOf({native, german}));
    form_->State().ProjectFileName = (dir_ / "Demo.pdp").string();
    form_->ProjectOpened(std::move(languages), std::move(table));
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void TearDown() override {
    // The form was built over a reference to *settings_, so it goes first, and the directory last.
    form_.reset();
    settings_.reset();
    fs::remove_all(dir_);
  }
  TVxDictionaryGrid& Grid() { return form_->GridWidget()->Grid(); }
  int Row(const char* native) { return Grid().Table().Find(std::string_view(native)); }

  fs::path dir_;
  test::TScriptedUserInterface ui_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormExchangeTest, ImportWizardMergesAPoFileAndAddsItsLanguage) {
  const std::string po = (dir_ / "fr.po").string();
  // "Close" is already a row of the project and "New" is not, so one file covers both filling a
  // row and adding one. The stream is a temporary: it is flushed and closed at the end of this
  // statement, before the wizard reads the file.
  std::ofstream(po) << "msgid \"\"\nmsgstr \"Language: fr\\n\"\n\nmsgid \"Close\"\nmsgstr \"Fermer\"\n\n"
                       "msgid \"New\"\nmsgstr \"Nouveau\"\n";
  ASSERT_TRUE(form_->Action("ImportMenu")->isEnabled());
  bool ran = false;
  WhenModal([&](QWidget* dialog) {
    auto* wizard = qobject_cast<TImportWizard*>(dialog);
    ASSERT_NE(wizard, nullptr);
    wizard->SelectCombo()->setCurrentIndex(exchange::ikFirstFormat);
    wizard->Field("ExchangeFile.po")->setText(QString::fromStdString(po));
    wizard->NextButton()->click();
    wizard->NextButton()->click();
    ran = true;
  });
  form_->Action("ImportMenu")->trigger();
  // A failed ASSERT inside the lambda leaves just the lambda, so the flag is what tells the test
  // body that the wizard was driven to its end.
  ASSERT_TRUE(ran);
  ASSERT_EQ(form_->ColumnLanguages().Count(), 3);
  // Native and German hold columns 0 and 1; the language of the PO header becomes column 2, with
  // French's primary language number, 12.
  EXPECT_EQ(form_->ColumnLanguages().Language(2).PrimaryLanguage, 12);
  EXPECT_EQ(platform::CodePage::WideToUtf8(Grid().GetCellWide(2, Row("Close"))), "Fermer");
  EXPECT_GE(Row("New"), 0);
  EXPECT_TRUE(form_->State().Modified);
  EXPECT_FALSE(Grid().CanUndo());
}

TEST_F(MainFormExchangeTest, ExportDialogWritesTheChosenFormat) {
  const std::string xlf = (dir_ / "Demo.xlf").string();
  WhenModal([&](QWidget* dialog) {
    auto* d = qobject_cast<TExportFileDialog*>(dialog);
    ASSERT_NE(d, nullptr);
    d->FormatCombo()->setCurrentIndex(1);
    // The proposed name follows the chosen format: Demo.pdp gives Demo.xlf in the same directory.
    EXPECT_EQ(d->FileEdit()->text().toStdString(), xlf);
    d->OkButton()->click();
  });
  form_->Action("ExportMenu")->trigger();
  ASSERT_TRUE(fs::exists(xlf));
  const std::string text = platform::ReadFileBytes(xlf);
  // The closing quote is left out so that a bare "de" and one with a region both match.
  EXPECT_NE(text.find("target-language=\"de"), std::string::npos);
  EXPECT_NE(text.find("<target state=\"translated\">Offen</target>"), std::string::npos);
}

TEST_F(MainFormExchangeTest, ExportDialogHandsADictionaryCopyToTheWizard) {
  bool wizardShown = false;
  WhenModal([&](QWidget* dialog) {
    auto* d = qobject_cast<TExportFileDialog*>(dialog);
    ASSERT_NE(d, nullptr);
    // Armed before the click, while the export dialog is still open, so that it is already waiting
    // when the wizard starts its own loop.
    WhenModal([&](QWidget* next) {
      auto* wizard = qobject_cast<TDictionaryWizard*>(next);
      ASSERT_NE(wizard, nullptr);
      EXPECT_EQ(wizard->Model().Route, kRouteExport);
      wizardShown = true;
      // Ends the wizard's loop; otherwise trigger() below would not return.
      wizard->reject();
    });
    d->DictionaryCopyButton()->click();
  });
  form_->Action("ExportMenu")->trigger();
  EXPECT_TRUE(wizardShown);
}

}  // namespace
}  // namespace pd
