// File > Print... into a PDF file, read back with the PDF tools.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "TableHelpers.h"
#include "UiTestSupport.h"
#include "editor/ColumnLanguages.h"
#include "editor/PrintDocument.h"
#include "editor/Settings.h"
#include "editor/TranslationTable.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "editor/ui/PrintDictionaryDialog.h"
#include "platform/CodePage.h"
#include "platform/ui/FileDialogs.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;

// Must be called before the code that opens the dialog, since that code blocks until the dialog
// closes. It queues itself again until a modal widget exists, then f drives the dialog and has to
// end it.
void WhenModal(std::function<void(QWidget*)> f) {
  QTimer::singleShot(0, [f] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return WhenModal(f);
    f(dialog);
  });
}

// Writes a picture only when PD_GRAB_DIR is set, so an ordinary run leaves none behind.
void Grab(QWidget& widget, const char* name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) widget.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}

// A primary language of 0 gets sublanguage 0 and any other gets 1, so English with primary 9
// becomes 9/1.
TVxLanguage LanguageOf(const char* name, int primary, int codePage) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  l.SubLanguage = primary ? 1 : 0;
  l.CodePage = codePage;
  return l;
}

// One page of the PDF as text, in its layout; empty when the page is not there.
std::string PdfPage(const fs::path& pdf, int page) {
  // First and last page are the same number, so just one page is converted, and "-" sends the text
  // to standard output. The layout option keeps a table row on one line, which the row number
  // check below relies on.
  QProcess p;
  p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page),
                        QString::fromStdString(pdf.string()), "-"});
  // A tool that does not start, runs longer than 20 seconds or exits with an error gives the same
  // empty string as a page that does not exist.
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

// Gives each test a main form with an opened project of 90 rows in three languages. The print file
// dialog is replaced by answer_, so a test chooses the target path, or a cancel, without a real
// dialog.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // One directory per test: ctest runs them side by side.
    dir_ = fs::temp_directory_path() /
           (std::string("pd_print_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an interrupted run would spoil the checks on what the directory contains, so
    // it is emptied first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_ = std::make_unique<TSettings>((dir_ / "pdesk.ini").string(), dir_.string());
    settings_->Load();
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.StartDirectory = dir_.string();
    // answer_ is read when the form asks, not here, so a test can set it after SetUp and change it
    // between two print jobs.
    options.PrintFileDialog = [this](const TFileDialogOptions& o) -> std::optional<std::string> {
      asked_.push_back(o);
      return answer_;
    };
    form_ = std::make_unique<TMainForm>(*settings_, std::vector<std::string>{}, options);

    // Native English, Japanese and Hebrew in Unicode; enough rows for three pages.
    TColumnLanguages languages;
    languages.Add(LanguageOf("English", 9, 1252));
    languages.Add(LanguageOf("Japanese", 17, 932));
    languages.Add(LanguageOf("Hebrew", 13, 1255));
    auto table = std::make_unique<TTranslationTable>();
    table->SetUnicode(true);
    for (int i = 1; i <= 90; ++i) {
      const std::u16string n = cp::Utf8ToWide("Text " + std::to_string(i));
      // Row 1 has fixed texts. After it, odd rows have Japanese and multiples of three have
      // Hebrew: row 2 has English only, row 3 all three, row 6 English and Hebrew.
      auto row = i == 1 ? testing::WideRowOf({u"&Open", u"開く", u"פתח"})
                        : testing::WideRowOf({n, i % 2 ? u"日本語" : u"", i % 3 ? u"" : u"עברית"});
      if (i == 1) row->RowInfo()->SetComment("Ampersand stays");
      // Row 2 is the only one with a location, and page 1 must show its main.pas.
      if (i == 2) row->RowInfo()->AddLocation(TLocation{lkSource, "src/main.pas", "", "", ""});
      table->AddWideRow(std::move(row));
    }
    // The author is left unset here on purpose of the header check, which expects no "Author:" on
    // page 1.
    form_->State().ProjectFileName = (dir_ / "Demo.pdp").string();
    form_->State().DictionaryName = "Demo.gfd";
    form_->State().Description = "Demo dictionary";
    form_->State().Company = "Example Ltd";
    form_->State().Opened = true;
    form_->ProjectOpened(std::move(languages), std::move(table));
  }
  void TearDown() override {
    // The form was built on a reference to the settings, so it goes first, and the directory is
    // removed once both are gone.
    form_.reset();
    settings_.reset();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  test::TScriptedUserInterface ui_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
  // The options of each request for a print file, in order, so tests can check the suggested name
  // and the number of requests.
  std::vector<TFileDialogOptions> asked_;
  // The path the file dialog returns; without a value the dialog counts as cancelled.
  std::optional<std::string> answer_;
};

TEST_F(PrintTest, TheDictionaryPrintsToAPdfFileWithEveryFlag) {
  ASSERT_TRUE(form_->Action("PrintMenu")->isEnabled());
  const fs::path pdf = dir_ / "out.pdf";
  answer_ = pdf.string();
  // Cleared before printing, so the later check shows that new print choices reach the state
  // without marking the project as modified.
  form_->State().Modified = false;
  WhenModal([](QWidget* w) {
    auto* dialog = qobject_cast<TPrintDictionaryDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Print");
    EXPECT_EQ(dialog->Page(), ppCurrentPage);
    EXPECT_EQ(dialog->Flags(), 31);
    EXPECT_EQ(dialog->Orientation(), 1);
    EXPECT_EQ(dialog->PrinterLabel()->text(), "No printer: a PDF file");
    // Every value set here differs from the one just checked: 127 adds the bits 32 and 64 to 31,
    // the page choice changes and the orientation goes from 1 to 0. The state can match afterwards
    // only if the dialog's choices were copied back.
    dialog->SetFlags(127);
    dialog->SetPage(ppAllRows);
    dialog->SetOrientation(0);
    Grab(*dialog, "PrintDictionaryDialog");
    dialog->accept();
  });
  form_->PrintMenuClick();
  EXPECT_EQ(form_->State().PrintFlags, 127);
  EXPECT_EQ(form_->State().PrintPage, ppAllRows);
  EXPECT_EQ(form_->State().PrintOrientation, 0);
  EXPECT_FALSE(form_->State().Modified);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].InitialName, "Demo.pdf");
  EXPECT_EQ(form_->PanelText(3), "Done");
  ASSERT_TRUE(fs::exists(pdf));
  // No temporary file is left beside it: it became the PDF.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_TRUE(entry.path().filename() == "out.pdf" || entry.path().filename().string().find("out.pdf") == std::string::npos)
        << entry.path().filename();

  // Pages 1 and 2 must have text. Page 3 is only joined in for the Hebrew search, so it may be
  // empty.
  const std::string page1 = PdfPage(pdf, 1), page2 = PdfPage(pdf, 2), page3 = PdfPage(pdf, 3);
  ASSERT_FALSE(page1.empty());
  ASSERT_FALSE(page2.empty());
  for (const char* text : {"Description: Demo dictionary", "Company: Example Ltd", "Dictionary: Demo.gfd", "Form: All",
                           "Date: ", "Page 1", "Row", "English", "Japanese", "Hebrew", "Comment", "Location",
                           "&Open", "開く", "Ampersand stays", "Not found from the", "main.pas"})
    EXPECT_NE(page1.find(text), std::string::npos) << text << "\n" << page1;
  // An empty field gets no line in the header, and the project details are not repeated on page 2,
  // while the page number and column titles are.
  EXPECT_EQ(page1.find("Author:"), std::string::npos);
  EXPECT_EQ(page2.find("Description:"), std::string::npos);
  EXPECT_NE(page2.find("Page 2"), std::string::npos);
  EXPECT_NE(page2.find("English"), std::string::npos);
  // The Hebrew cells print their letters (in either reading direction of the extractor).
  const std::string all = page1 + page2 + page3;
  EXPECT_TRUE(all.find("עברית") != std::string::npos || all.find("תירבע") != std::string::npos) << all;
  // Row numbers run on: the last row of page 1 and the first of page 2 follow each other.
  auto numbers = [](const std::string& page) {
    std::vector<int> out;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
      const auto start = line.find_first_not_of(' ');
      if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start]))) continue;
      out.push_back(std::stoi(line.substr(start)));
    }
    return out;
  };
  const std::vector<int> n1 = numbers(page1), n2 = numbers(page2);
  ASSERT_FALSE(n1.empty());
  ASSERT_FALSE(n2.empty());
  EXPECT_EQ(n1.front(), 1);
  // If page 1 ends with row 40, page 2 has to start with 41: no row is lost or printed twice at
  // the break.
  EXPECT_EQ(n2.front(), n1.back() + 1);

  if (const char* dir = std::getenv("PD_GRAB_DIR")) {
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", QString::fromStdString(pdf.string()),
                                   QStringLiteral("%1/PrintedPage").arg(dir)});
  }
}

TEST_F(PrintTest, AFailedJobLeavesNoFile) {
  // A directory that is not there: the temporary file cannot even be made.
  answer_ = (dir_ / "missing" / "out.pdf").string();
  // The print dialog is accepted as it stands; the failure comes afterwards, when the file is
  // written.
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
  form_->PrintMenuClick();
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_NE(ui_.Asked[0].Text.find("out.pdf"), std::string::npos) << ui_.Asked[0].Text;
  // The missing directory is not created to make the job succeed.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));

  // Cancelling the file dialog prints nothing.
  answer_.reset();
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
  form_->PrintMenuClick();
  // Still the one message of the failed job: a cancel is silent.
  EXPECT_EQ(ui_.Asked.size(), 1u);
}

TEST_F(PrintTest, SetupIsThePrintDialogAndItsChoicesComeBack) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  TPrintDictionaryDialog dialog(printer);
  dialog.SetOrientation(0);
  int asked = 0;
  // Replaces the printer setup dialog. The printer arrives with the dialog's orientation, 0 as
  // portrait, and because true is returned, the landscape set here is read back as 1.
  dialog.SetupDialog = [&](QPrinter& p) {
    ++asked;
    EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Portrait);
    p.setPageOrientation(QPageLayout::Landscape);
    return true;
  };
  dialog.SetupButton()->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dialog.Orientation(), 1);
  EXPECT_EQ(dialog.PrinterLabel()->text(), "No printer: a PDF file");
  // Cancelled, nothing changes.
  dialog.SetupDialog = [](QPrinter& p) {
    p.setPageOrientation(QPageLayout::Portrait);
    return false;
  };
  dialog.SetupButton()->click();
  // The hook did change the printer to portrait, yet the orientation stays 1: the returned false
  // decides, not the state of the printer.
  EXPECT_EQ(dialog.Orientation(), 1);
}

}  // namespace
}  // namespace pd
