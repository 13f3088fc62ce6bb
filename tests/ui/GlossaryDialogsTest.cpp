// The glossaries' dialogs and the window's translate commands; with PD_GRAB_DIR set,
// pictures of the dialogs are left there.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/DictionaryGrid.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "glossary/CSVGlossary.h"
#include "glossary/DatabaseGlossary.h"
#include "glossary/GFMGlossary.h"
#include "glossary/GFDGlossary.h"
#include "glossary/Glossaries.h"
#include "glossary/TextGlossary.h"
#include "glossary/ui/GlossariesDialog.h"
#include "glossary/ui/GlossaryDialog.h"
#include "glossary/ui/SelectDialog.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;

// Does nothing unless PD_GRAB_DIR is set. With it the widget is also resized to its contents, so
// checks that depend on a size should come before the call. The folder must exist already, and a
// failed save is not reported.
void Grab(QWidget& w, const QString& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) {
    w.adjustSize();
    w.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
  }
}

// Fills the language numbers and the English names; the other fields of the locale keep their
// defaults.
TVxLocale LocaleOf(int primary, int sub, const char* language, const char* country) {
  TVxLocale l;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  l.EnglishLanguageName = language;
  l.EnglishCountryName = country;
  return l;
}

// English occurs twice with different sublanguages, so a language is not settled by its primary
// number alone. Finnish (11) is there for the CSV file whose name starts with "fn".
std::vector<TVxLocale> Locales() {
  return {LocaleOf(9, 1, "English", "United States"), LocaleOf(9, 2, "English", "United Kingdom"),
          LocaleOf(7, 1, "German", "Germany"), LocaleOf(10, 3, "Spanish", "Spain"),
          LocaleOf(11, 1, "Finnish", "Finland")};
}

// Runs f on the next modal dialog once it shows.
void OnModal(std::function<void(QWidget*)> f) {
  // The timer fires in the event loop of the modal dialog, so this has to be called right before
  // the call that blocks. The function is copied into the timer and must close the dialog, or the
  // blocking call does not return. Without a modal dialog it is skipped.
  QTimer::singleShot(0, [f] {
    QWidget* w = QApplication::activeModalWidget();
    if (w) f(w);
  });
}

// Binary mode keeps the line ends as given on every platform. The temporary stream closes at the
// end of the statement, so the file is complete when the function returns.
void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class GlossaryDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::App(); }
  // Stands in for the message boxes: the tests read what the dialogs reported from its Asked list.
  test::TScriptedUserInterface ui_;
};

TEST_F(GlossaryDialogsTest, SelectTranslationNamesEachAnswersGlossaryAndSkipsOrChooses) {
  TGFDGlossary gfd;
  // This glossary has a file name and no name, the next one a name and no file name, so both ways
  // of labelling an answer are seen.
  gfd.FileName = "master.gfd";
  TTextGlossary text;
  text.Name = "Spanish words";
  TGlossaryString q;
  q.Key = u"Save & Close";
  q.AddResult(u"Guardar y cerrar", &gfd);
  q.AddResult(u"Guardar & cerrar", &text);
  TSelectDialog dialog(q);
  EXPECT_EQ(dialog.windowTitle(), "Select Translation");
  EXPECT_EQ(dialog.findChild<QLabel*>("KeyLabel")->text(), "Save & Close");
  // Row 0 is current from the start; the label then follows the selected row.
  EXPECT_EQ(dialog.GlossaryLabel()->text(), "Glossary name: master.gfd");
  dialog.List()->setCurrentRow(1);
  EXPECT_EQ(dialog.GlossaryLabel()->text(), "Glossary name: Spanish words");
  Grab(dialog, "SelectDialog");

  // Choose returns the index of the answer taken, -1 for Skip and -2 for Cancel. A caller can thus
  // tell passing over one text from stopping.
  OnModal([](QWidget* w) { w->findChild<QPushButton*>("SkipButton")->click(); });
  EXPECT_EQ(TSelectDialog::Choose(q, nullptr), -1);
  OnModal([](QWidget* w) {
    auto* list = w->findChild<QListWidget*>("TranslationList");
    list->setCurrentRow(1);
    // The signal is emitted directly in place of a mouse double-click; it accepts the dialog with
    // the row selected just before.
    emit list->itemDoubleClicked(list->item(1));
  });
  EXPECT_EQ(TSelectDialog::Choose(q, nullptr), 1);
  OnModal([](QWidget* w) { w->findChild<QPushButton*>("CancelButton")->click(); });
  EXPECT_EQ(TSelectDialog::Choose(q, nullptr), -2);
}

TEST_F(GlossaryDialogsTest, EveryPageShowsItsGlossaryAndChecksItsFields) {
  const fs::path dir = fs::temp_directory_path() / "pd_glossary_dialog_pages";
  // An existing folder is no error here, so one left by an interrupted run does not stop the test.
  fs::create_directories(dir);
  WriteFile(dir / "fn_terms.csv", "a,b\r\n");
  WriteFile(dir / "es.txt", "x\r\n");

  TGlossaryDialog dialog(Locales());
  EXPECT_EQ(dialog.TypeBox()->count(), 3);  // the glossary file page waits for its reader
  // The page exists although the type box does not offer it, which is why the box has 3 entries.
  EXPECT_FALSE(dialog.Pages()->widget(TGlossaryDialog::pgGFM)->isEnabled());
  Grab(dialog, "GlossaryDialogGFD");
  // An empty file name, then one that does not exist.
  dialog.accept();
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Text, "You must specify the file name!");
  dialog.FileEdit(TGlossaryDialog::pgGFD)->setText(QString::fromStdString((dir / "none.gfd").string()));
  dialog.accept();
  EXPECT_NE(ui_.Asked.back().Text.find("does not exist!"), std::string::npos);
  // Still 0 after two refused accepts: a failed check leaves the dialog open and sets no result.
  EXPECT_EQ(dialog.result(), 0);

  // The CSV page picks the language its file's name gives.
  dialog.SetPage(TGlossaryDialog::pgCSV);
  // Setting the text is enough to change the language box; no button or focus change is needed.
  dialog.FileEdit(TGlossaryDialog::pgCSV)->setText(QString::fromStdString((dir / "fn_terms.csv").string()));
  EXPECT_EQ(dialog.LanguageBox(TGlossaryDialog::pgCSV)->currentData().toInt(), 11);
  dialog.NameEdit()->setText("Terms");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  auto csv = dialog.Glossary();
  ASSERT_TRUE(dynamic_cast<TCSVGlossary*>(csv.get()));
  EXPECT_EQ(dynamic_cast<TCSVGlossary&>(*csv).LangId, 11);
  EXPECT_EQ(dynamic_cast<TCSVGlossary&>(*csv).NativeLangId, 9);
  Grab(dialog, "GlossaryDialogCSV");

  // A text glossary shown with its format; the sample line follows the delimiter.
  TTextGlossary text;
  text.FileName = (dir / "es.txt").string();
  // Spanish as used in Spain, primary 10 with sublanguage 3. The full number is compared again at
  // the end, so a dialog that kept only the primary language would fail.
  text.LangId = static_cast<int>(platform::MakeLangId(10, 3));
  text.Delimiter = u';';
  text.EncloseInQuotes = true;
  text.Description = "Words";
  dialog.Show(&text);
  EXPECT_EQ(dialog.Page(), TGlossaryDialog::pgText);
  EXPECT_EQ(dialog.DelimiterBox()->currentText(), "Semicolon");
  EXPECT_EQ(dialog.SampleLabel()->text(), "\"native string\";\"translated string\"");
  Grab(dialog, "GlossaryDialogTextFile");
  dialog.TextSheets()->setCurrentIndex(1);
  Grab(dialog, "GlossaryDialogTextFormat");
  dialog.QuotesBox()->setChecked(false);
  // A delimiter typed by hand that was not picked from the list. With the quotes off the sample
  // has just the "#" between its two parts.
  dialog.DelimiterBox()->setEditText("#");
  EXPECT_EQ(dialog.SampleLabel()->text(), "native string#translated string");
  dialog.DelimiterBox()->setEditText("");
  // The empty delimiter is refused, and the format sheet with the faulty field stays in front.
  dialog.accept();
  EXPECT_EQ(ui_.Asked.back().Text, "No delimeter specified!");
  EXPECT_EQ(dialog.TextSheets()->currentIndex(), 1);
  dialog.DelimiterBox()->setCurrentIndex(0);
  // Built from the fields as they stand, without another accept. Entry 0 of the delimiter box is
  // the tab.
  auto back = dialog.Glossary();
  auto& t = dynamic_cast<TTextGlossary&>(*back);
  EXPECT_EQ(t.Delimiter, u'\t');
  EXPECT_EQ(t.LangId, text.LangId);
  EXPECT_EQ(t.Description, "Words");
  fs::remove_all(dir);
}

TEST_F(GlossaryDialogsTest, KindsWithoutAnEnabledPageShowTheirStoredValuesAndComeBackUnchanged) {
  TBDEGlossary bde;
  bde.DatabaseName = "GLOSSARY";
  bde.LanguageTable = "glolang";
  bde.TranslationTable = "glotrans";
  bde.Name = "Shared terms";
  TODBCGlossary odbc;
  odbc.DatabaseName = "terms";
  TGDSGlossary gds;
  gds.Name = "Server";
  TGFMGlossary gfm;
  gfm.FileName = "own.gfm";
  // Each glossary is paired with the name its picture gets. The dialog is given plain pointers, so
  // the glossaries above stay owned by the test.
  const std::pair<const TGlossary*, const char*> shown[] = {
      {&gfm, "GlossaryDialogGFM"}, {&gds, "GlossaryDialogServer"}, {&bde, "GlossaryDialogBDE"}, {&odbc, "GlossaryDialogODBC"}};
  TGlossaryDialog dialog(Locales());
  for (const auto& [g, name] : shown) {
    dialog.Show(g);
    EXPECT_FALSE(dialog.Pages()->currentWidget()->isEnabled()) << name;
    EXPECT_EQ(dialog.TypeBox()->currentData().toInt(), dialog.Page());
    // The 3 usual types plus the one being shown. The count stays 4 from one glossary to the next,
    // so the extra entry is replaced and they do not pile up.
    EXPECT_EQ(dialog.TypeBox()->count(), 4);
    Grab(dialog, name);
  }
  // Shown once more because the loop ended with another kind.
  dialog.Show(&bde);
  dialog.DescriptionEdit()->setPlainText("one\ntwo");
  // The disabled page does not prevent accepting. Only the description was edited, and its line
  // break comes back as a space: "one\ntwo" becomes "one two".
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  auto back = dialog.Glossary();
  EXPECT_TRUE(back->SameSource(bde));
  EXPECT_EQ(back->Name, "Shared terms");
  EXPECT_EQ(back->Description, "one two");
}

TEST_F(GlossaryDialogsTest, GlossariesListAddsASourceOnceAndMovesRows) {
  const fs::path dir = fs::temp_directory_path() / "pd_glossaries_dialog";
  fs::create_directories(dir);
  // Overwriting lets the copy succeed when an earlier run left its file behind.
  fs::copy_file(fs::path(PD_EXAMPLES) / "invoice" / "InvoiceDesk.gfd", dir / "master.gfd",
                fs::copy_options::overwrite_existing);
  WriteFile(dir / "es.txt", "x\r\n");
  TGlossaries list;
  auto gfd = std::make_unique<TGFDGlossary>();
  gfd->FileName = (dir / "master.gfd").string();
  list.Add(std::move(gfd));
  auto text = std::make_unique<TTextGlossary>();
  text->FileName = (dir / "es.txt").string();
  text->Name = "Spanish words";
  text->LangId = 10;
  list.Add(std::move(text));

  TGlossariesDialog dialog(list, Locales());
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
  // Only the file name was set on this glossary, so the languages shown come from the file itself.
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(1).toStdString(), "German, French, Spanish");
  EXPECT_EQ(dialog.List()->topLevelItem(1)->text(0), "Spanish words");
  Grab(dialog, "GlossariesDialog");

  // Adding the dictionary again: the Glossary dialog refuses it.
  dialog.BeforeGlossaryDialog = [&](TGlossaryDialog& d) {
    d.FileEdit(TGlossaryDialog::pgGFD)->setText(QString::fromStdString((dir / "master.gfd").string()));
    QTimer::singleShot(0, &d, [&d] {
      d.accept();
      d.reject();
    });
  };
  dialog.AddClick();
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);
  EXPECT_EQ(ui_.Asked.back().Text, "This glossary already exists in the glossary list!");

  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
  EXPECT_FALSE(dialog.Button("UpButton")->isEnabled());
  // Moves the selected first row down by one. The glossaries change places along with the rows,
  // and the selection goes with the moved one, which is now last and cannot go further down.
  dialog.MoveClick(1);
  EXPECT_EQ(dialog.Glossaries()[0]->GetName(), "Spanish words");
  EXPECT_EQ(dialog.List()->currentItem(), dialog.List()->topLevelItem(1));
  EXPECT_FALSE(dialog.Button("DownButton")->isEnabled());
  // Removes the moved dictionary, which is still selected. The remaining row becomes current, so
  // the buttons have a row to act on.
  dialog.RemoveClick();
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.List()->currentItem(), dialog.List()->topLevelItem(0));

  // A directory adds what it holds unless the list has it.
  dialog.ChooseDirectory = [&] { return std::optional<std::string>(dir.string()); };
  dialog.DirectoryClick();
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);
  dialog.DirectoryClick();
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);
  fs::remove_all(dir);
}

class GlossaryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // The test's own name is part of the folder's name, which keeps the tests from working on each
    // other's files.
    folder_ = std::make_unique<test::TWindowFolder>(
        std::string("pd_glossary_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
        std::string(PD_EXAMPLES) + "/invoice", "invoice");
    const fs::path dir = folder_->Dir / "invoice";
    // Two kinds that answer "Cancel" differently, and a text glossary of Spanish words.
    WriteFile(dir / "es_words.txt", "Spanish\r\nCancel\tCancelar\r\nHelp\tAyuda\r\nCustomer\tCliente\r\n");
    WriteFile(dir / "sp_terms.csv", "English,Spanish\r\nCancel,Anular\r\n");
    auto& ini = folder_->Settings.Ini();
    // The glossaries are entered in the settings before the window is made from them. They are
    // numbered from 1, and their order is the order in which answers are offered: the text file
    // first, then the CSV file.
    ini.WriteInteger("Glossaries", "Count", 2);
    ini.WriteString("Glossaries", "Glossary1Type", "Text");
    ini.WriteString("Glossaries", "Glossary1FileName", (dir / "es_words.txt").string());
    ini.WriteInteger("Glossaries", "Glossary1LangId", 10);
    ini.WriteString("Glossaries", "Glossary2Type", "CSV");
    ini.WriteString("Glossaries", "Glossary2FileName", (dir / "sp_terms.csv").string());
    form_ = std::make_unique<TMainForm>(folder_->Settings, std::vector<std::string>{}, folder_->Options);
    form_->ReopenClick((dir / "InvoiceDesk.pdp").string());
    // A fatal failure in SetUp keeps the test body from running on a window without a document.
    ASSERT_TRUE(form_->State().Opened);
  }
  void TearDown() override {
    // The window goes first, as it was built on the folder's settings and has a document from
    // there open. Only then are the files removed.
    form_.reset();
    fs::remove_all(folder_->Dir);
  }
  TVxDictionaryGrid& Grid() { return form_->GridWidget()->Grid(); }
  // Searches the native column, 0, from the top and gives the first match, or -1 when there is
  // none. The text must match exactly, accelerator mark included, as in "&Help".
  int RowOf(const char* native) {
    for (int r = 0; r < Grid().RowCount(); ++r)
      if (cp::WideToUtf8(Grid().GetCellWide(0, r)) == native) return r;
    return -1;
  }
  std::string Cell(int col, int row) { return cp::WideToUtf8(Grid().GetCellWide(col, row)); }

  test::TScriptedUserInterface ui_;
  std::unique_ptr<test::TWindowFolder> folder_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(GlossaryWindowTest, TranslatingTheLanguageAsksTheChoiceOverTwoKindsAndUndoTakesTheRunBack) {
  std::vector<std::string> offered;
  // Takes the place of the selection dialog and picks the second answer. It collects each answer
  // offered: 2 in all means it was asked once, for "Cancel", as the other words have a single
  // answer.
  form_->ChooseTranslation = [&](const TGlossaryString& q) {
    for (const auto& r : q.Results) offered.push_back(cp::WideToUtf8(r.Text) + " from " + r.Glossary->GetName());
    return 1;
  };
  const int cancel = RowOf("Cancel"), help = RowOf("&Help"), customer = RowOf("Customer");
  ASSERT_GE(cancel, 0);
  ASSERT_TRUE(form_->TranslateByGlossaries(3));
  ASSERT_EQ(offered.size(), 2u);
  // The first ten characters of "Anular from" and the glossary's name, which leaves the name
  // itself out of the check.
  EXPECT_EQ(offered[1].substr(0, 10), "Anular fro");
  EXPECT_EQ(Cell(3, cancel), "Anular");
  // The glossary has plain "Help" and "Ayuda", so the mark is ignored in the look-up and put back
  // into the translation.
  EXPECT_EQ(Cell(3, help), "&Ayuda");
  EXPECT_EQ(Cell(3, customer), "Cliente");
  EXPECT_EQ(form_->PanelText(3).toStdString(), "Dictionary translated");
  EXPECT_TRUE(form_->State().Modified);
  EXPECT_FALSE(Grid().Updating());

  // A single undo empties all three cells, so the whole run counts as one step.
  form_->UndoMenuClick();
  EXPECT_EQ(Cell(3, cancel), "");
  EXPECT_EQ(Cell(3, help), "");
  EXPECT_EQ(Cell(3, customer), "");

  // The Glossaries dialog's OK keeps the list in the settings.
  form_->BeforeGlossariesDialog = [](TGlossariesDialog& d) {
    d.Glossaries().erase(d.Glossaries().begin());
    // Put off by a timer, since the hook runs before the dialog is executed and an accept at that
    // point would come too early.
    QTimer::singleShot(0, &d, [&d] { d.accept(); });
  };
  form_->GlossariesMenuClick();
  EXPECT_EQ(form_->Glossaries().Count(), 1);
  // Read afresh from the file, so the values must have been written and not just kept in memory.
  // The CSV glossary was number 2 and has moved up to 1.
  platform::IniFile saved(folder_->Settings.FileName());
  EXPECT_EQ(saved.ReadInteger("Glossaries", "Count"), 1);
  EXPECT_EQ(saved.ReadString("Glossaries", "Glossary1Type"), "CSV");
}

TEST_F(GlossaryWindowTest, ReadOnlyDocumentsAreNotTranslated) {
  form_->UpdateCommands();
  EXPECT_TRUE(form_->Action("TranslateMenu")->isEnabled());
  // Changing the mode alone does not touch the commands; they follow at the next UpdateCommands.
  form_->State().Mode = pmCsvGlossary;
  form_->UpdateCommands();
  EXPECT_FALSE(form_->Action("TranslateMenu")->isEnabled());
  // The call refuses by itself too, so a caller that goes past the disabled menu still changes
  // nothing.
  EXPECT_FALSE(form_->TranslateByGlossaries(-1));
}

}  // namespace
}  // namespace pd
