// The languages' dialogs and commands as the main window offers them.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/ApplicationKinds.h"
#include "editor/DictionaryGrid.h"
#include "editor/WideStringList.h"
#include "editor/Settings.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "locales/LanguageLists.h"
#include "locales/ui/FontDialog.h"
#include "locales/ui/LanguageCommands.h"
#include "locales/ui/LanguagesDialog.h"
#include "locales/ui/SubLanguagesDialog.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;

// Does nothing unless PD_GRAB_DIR is set, so normal runs write no files. The result of save() is
// ignored: a directory that does not exist loses the picture but fails no test.
void Grab(QWidget* widget, const QString& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) widget->grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}

// Runs f on the modal dialog that the next exec() shows, after a picture of it.
void WhenModal(std::function<void(QWidget*)> f) {
  // The zero timer fires once an event loop runs, which is inside the dialog's exec(). WhenModal
  // therefore has to be called before the command that opens the dialog, and f is captured by copy
  // because this function has returned by then. f must also close the dialog, or exec() never
  // returns and the test hangs.
  QTimer::singleShot(0, [f] {
    QWidget* dialog = QApplication::activeModalWidget();
    // A failed ASSERT leaves only this lambda: f is skipped and the test body carries on.
    ASSERT_NE(dialog, nullptr);
    Grab(dialog, dialog->objectName());
    f(dialog);
  });
}

// Builds locales from system ids in the order given. An id holds the primary language in its low
// ten bits and the sub language above them, so 0x0C07 is primary 7, sub 3. An id the system cannot
// fill in fails the test but still gets an entry, so positions stay aligned with the ids.
std::vector<TVxLocale> Locales(std::initializer_list<platform::LCID> ids) {
  std::vector<TVxLocale> locales;
  for (const platform::LCID id : ids) {
    TVxLocale l;
    EXPECT_TRUE(l.FillFromSystem(id));
    locales.push_back(l);
  }
  return locales;
}

// The result points into the vector passed in, which must outlive every use and must not grow.
// That is why the tests keep their locales in a named local instead of passing the result of
// Locales() straight on.
std::vector<const TVxLocale*> Pointers(const std::vector<TVxLocale>& locales) {
  std::vector<const TVxLocale*> out;
  for (const TVxLocale& l : locales) out.push_back(&l);
  return out;
}

// Makes a column from just its language numbers. Primary 0 gives the column that the dialogs list
// as "Native language"; 7 gives German and 9 English. The caller keeps ownership, as SelectColumns
// is handed raw pointers.
std::unique_ptr<TVxEditLanguage> Column(int primary, int sub = 1) {
  TVxLanguage plain;
  plain.PrimaryLanguage = primary;
  plain.SubLanguage = sub;
  return std::make_unique<TVxEditLanguage>(plain);
}

// Finds a row by its full text, since positions shift as items move between the lists. Returns -1
// when the text is absent, which the tests also use to check that an item has left a list.
int Row(QListWidget* list, const char* text) {
  const auto items = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
  return items.isEmpty() ? -1 : list->row(items.front());
}

QStringList Texts(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Drives the dialog by calling its click handlers directly, without exec(), while the scripted
// interface supplies the answers and records each question in Asked. Every step starts from the
// list the previous one left, so the order of the blocks matters.
TEST(LanguagesDialogs, LanguagesDialogAsksBeforeSubLanguagesAndRemovals) {
  test::App();
  test::TScriptedUserInterface ui;
  const auto locales = Locales({0x0409, 0x0809, 0x0407, 0x0C07, 0x040C, 0x0410});
  TLanguageLists lists = AvailableLanguages(Pointers(locales));
  auto native = Column(0), german = Column(7);
  SelectColumns(lists, {native.get(), german.get()});
  TLanguagesDialog dialog(std::move(lists), 4);
  dialog.resize(640, 420);
  Grab(&dialog, "LanguagesDialog");
  EXPECT_EQ(dialog.windowTitle(), "Languages");
  EXPECT_EQ(Texts(dialog.SelectedList()), (QStringList{"Native language", "German"}));
  // A language that has a column is no longer offered among the available ones.
  EXPECT_EQ(Row(dialog.LanguageList(), "German"), -1);

  // A German column is there: asked once per such column; No adds nothing.
  dialog.SubLanguageList()->setCurrentRow(Row(dialog.SubLanguageList(), "German (Austria)"));
  // Answers is filled just before each step that asks a yes/no question.
  ui.Answers = {mrNo};
  dialog.AddSublanguageClick();
  ASSERT_EQ(ui.Asked.size(), 1u);
  // Only the first 60 characters are compared, which end right after "through"; the rest of the
  // wording is left open.
  EXPECT_EQ(ui.Asked[0].Text.substr(0, 60), "You have already added a column for German (Austria) through");
  EXPECT_EQ(dialog.SelectedList()->count(), 2);
  ui.Answers = {mrYes};
  dialog.AddSublanguageClick();
  // After the selected item.
  EXPECT_EQ(Texts(dialog.SelectedList()), (QStringList{"Native language", "German (Austria)", "German"}));

  // No English column: the warning offers the main language instead.
  dialog.SubLanguageList()->setCurrentRow(Row(dialog.SubLanguageList(), "English (United States)"));
  // Asked still holds the two questions about German (Austria), so it is emptied before the next
  // count.
  ui.Asked.clear();
  ui.Answers = {mrYes};
  dialog.AddSublanguageClick();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Type, mtWarning);
  // Yes adds the main language, not the sub language that was picked. It lands at row 2, after
  // German (Austria) at row 1, giving Native language, German (Austria), English, German.
  EXPECT_EQ(dialog.SelectedList()->item(2)->text(), "English");
  // Only the main language was used up, so the sub language can still be picked.
  EXPECT_NE(Row(dialog.SubLanguageList(), "English (United States)"), -1);

  // The native column of a GFD dictionary stays; another goes after the question.
  dialog.SelectedList()->setCurrentRow(0);
  EXPECT_FALSE(dialog.findChild<QPushButton*>("UpButton")->isEnabled());
  ui.Asked.clear();
  // No answer is scripted here: the native column gets a plain refusal, not a choice. The count of
  // 4 checked after the next step shows that it stayed.
  dialog.RemoveClick();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "The dictionary type you have selected requires to have a native language.");
  // Row 1 is German (Austria). No leaves all four items; Yes removes it and puts it back among the
  // available sub languages.
  dialog.SelectedList()->setCurrentRow(1);
  ui.Answers = {mrNo};
  dialog.RemoveClick();
  EXPECT_EQ(dialog.SelectedList()->count(), 4);
  ui.Answers = {mrYes};
  dialog.RemoveClick();
  EXPECT_EQ(Texts(dialog.SelectedList()), (QStringList{"Native language", "English", "German"}));
  EXPECT_NE(Row(dialog.SubLanguageList(), "German (Austria)"), -1);
  EXPECT_EQ(dialog.SelectedList()->currentRow(), 1);  // the one that took its place
  EXPECT_FALSE(dialog.findChild<QPushButton*>("UpButton")->isEnabled());  // the native column stays first
  // Row 2 is German. Moving it up swaps it with English at row 1, the highest place a language can
  // take below the native column.
  dialog.SelectedList()->setCurrentRow(2);
  dialog.UpClick();
  EXPECT_EQ(Texts(dialog.SelectedList()), (QStringList{"Native language", "German", "English"}));

  // OK: a refusal of the check keeps the dialog open.
  dialog.Validate = [](const TLanguageEntries&) { throw EVxError("refused"); };
  ui.Asked.clear();
  dialog.accept();
  // Rejected is also the result of a QDialog that has not finished, so this shows that accept()
  // returned without closing it. The exception's text reaches the user as a message instead of
  // leaving accept().
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "refused");
  // With no Validate set, accept() goes through without a check.
  dialog.Validate = nullptr;
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Calls Drop with source list, source row, target list and target row, so no mouse events are
// needed. The lists involved decide the effect: available to selected adds, selected to selected
// moves, and selected to available removes.
TEST(LanguagesDialogs, DropsAddRemoveAndMove) {
  test::App();
  test::TScriptedUserInterface ui;
  const auto locales = Locales({0x0409, 0x0407, 0x040C, 0x0410});
  TLanguageLists lists = AvailableLanguages(Pointers(locales));
  auto native = Column(0), german = Column(7), english = Column(9);
  SelectColumns(lists, {native.get(), german.get(), english.get()});
  TLanguagesDialog dialog(std::move(lists), 0);
  // Dropped before row 1; then at the top, which the native column keeps.
  dialog.Drop(dialog.LanguageList(), Row(dialog.LanguageList(), "French"), dialog.SelectedList(), 1);
  EXPECT_EQ(Texts(dialog.SelectedList()), (QStringList{"Native language", "French", "German", "English"}));
  // A target row of -1, a drop below the last item, appends.
  dialog.Drop(dialog.LanguageList(), Row(dialog.LanguageList(), "Italian"), dialog.SelectedList(), -1);
  EXPECT_EQ(Texts(dialog.SelectedList()).back(), "Italian");
  // Row 3 is English. The requested row 0 belongs to the native column, so English ends at row 1
  // and French and German each move down one.
  dialog.Drop(dialog.SelectedList(), 3, dialog.SelectedList(), 0);
  EXPECT_EQ(Texts(dialog.SelectedList()), (QStringList{"Native language", "English", "French", "German", "Italian"}));
  dialog.Drop(dialog.SelectedList(), 0, dialog.SelectedList(), 3);  // the native column does not move
  EXPECT_EQ(Texts(dialog.SelectedList()).front(), "Native language");
  // Dropped on an available list: removed without the question, but for resource bundles.
  dialog.Drop(dialog.SelectedList(), 4, dialog.LanguageList(), 0);
  EXPECT_TRUE(ui.Asked.empty());
  // Row 4 was Italian, so four items are left.
  EXPECT_EQ(dialog.SelectedList()->count(), 4);
  dialog.BundleProject = true;
  ui.Answers = {mrNo};
  // Row 3 is German. In a bundle project the same drop asks first, and No keeps the item.
  dialog.Drop(dialog.SelectedList(), 3, dialog.LanguageList(), 0);
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "Are you sure that you want to remove the language?");
  EXPECT_EQ(dialog.SelectedList()->count(), 4);
}

// Covers the mapping from charset to writing system, then the dialog's lenient handling of names
// and sizes while editing, and last the strict size check in accept().
TEST(LanguagesDialogs, FontDialogListsTheCharsetsFamiliesAndBoundsTheSize) {
  test::App();
  test::TScriptedUserInterface ui;
  EXPECT_EQ(WritingSystemOfCharset(128), QFontDatabase::Japanese);
  EXPECT_EQ(WritingSystemOfCharset(177), QFontDatabase::Hebrew);
  EXPECT_EQ(WritingSystemOfCharset(204), QFontDatabase::Cyrillic);
  EXPECT_EQ(WritingSystemOfCharset(0), QFontDatabase::Latin);
  TFontDialog dialog("Runtime Font");
  dialog.SetCharset(204);
  EXPECT_EQ(dialog.NameCombo()->count(), QFontDatabase::families(QFontDatabase::Cyrillic).size());
  // The next lines need a real family, so the machine running the test must have at least one font
  // that covers Cyrillic.
  ASSERT_GT(dialog.NameCombo()->count(), 0);
  const QString family = dialog.NameCombo()->itemText(0);
  dialog.SetFontName(family.toUpper().toStdString());
  EXPECT_EQ(dialog.FontName(), family.toStdString());  // the listed spelling
  // A family that is not listed is kept as given, so a project can name a font this machine lacks.
  dialog.SetFontName("No Such Family");
  EXPECT_EQ(dialog.FontName(), "No Such Family");
  dialog.SetFontSize(14);
  Grab(&dialog, "FontDialog");
  EXPECT_EQ(dialog.FontSize(), 14);
  // Size 0 stands for no size: it is shown as an empty box, and text that is not a number reads
  // back as 0 too. The sample still needs something to draw with and falls back to 10 points.
  dialog.SetFontSize(0);
  EXPECT_EQ(dialog.SizeCombo()->currentText(), "");
  dialog.SizeCombo()->setEditText("-");
  EXPECT_EQ(dialog.FontSize(), 0);
  EXPECT_EQ(dialog.Sample()->font().pointSize(), 10);
  dialog.SizeCombo()->setEditText("99999");
  // The size is checked only on accept: 99999 lies above the limit of 1638, so one message appears
  // and the dialog does not finish.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "Size: 99999 is not a font size from 1 to 1638");
}

// Follows sub languages from the available list to the served one and into the column. The first
// one served is the default.
TEST(LanguagesDialogs, SubLanguagesDialogKeepsTheDefaultAmongTheServedOnes) {
  test::App();
  const auto locales = Locales({0x0407, 0x0C07, 0x0807, 0x040C});
  auto german = Column(7);
  german->EditFontName = "Serif";
  TSubLanguagesDialog dialog(*german, Pointers(locales));
  // The French locale 0x040C is left out because its primary language differs. The rest are in
  // order of name, not number: Austria is 3, Germany 1 and Switzerland 2.
  EXPECT_EQ(Texts(dialog.AvailableList()), (QStringList{"Austria", "Germany", "Switzerland"}));
  // The column starts with sub language 1, so Germany is the default until something is added.
  EXPECT_EQ(dialog.DefaultLabel()->text(), "Default sub language: Germany");
  dialog.AvailableList()->setCurrentRow(0);
  EXPECT_TRUE(dialog.findChild<QPushButton*>("DefaultButton")->isEnabled());
  dialog.AddClick();  // Austria
  // Austria is the first one added and becomes the default at once, which leaves the button
  // nothing to do.
  EXPECT_FALSE(dialog.findChild<QPushButton*>("DefaultButton")->isEnabled());
  EXPECT_EQ(dialog.DefaultLabel()->text(), "Default sub language: Austria");
  dialog.AvailableList()->setCurrentRow(Row(dialog.AvailableList(), "Switzerland"));
  dialog.AddClick();
  Grab(&dialog, "SubLanguagesDialog");
  // The order is that of adding, not of number or name: Austria 3, then Switzerland 2.
  EXPECT_EQ(dialog.SubLanguages(), (std::vector<int>{3, 2}));
  // Delete on the selected list takes an entry out again.
  dialog.AvailableList()->setCurrentRow(0);
  // Austria and Switzerland have left the available list, so row 0 is Germany. Delete then acts on
  // the entry just added.
  dialog.AddClick();  // Germany
  QTest::keyClick(dialog.SelectedList(), Qt::Key_Delete);
  EXPECT_EQ(dialog.SubLanguages(), (std::vector<int>{3, 2}));
  // ApplyTo writes the whole list and takes its first entry as the column's sub language. The
  // query locale follows from it: sub 3 shifted left by ten bits plus primary 7 is 0x0C07.
  // Unrelated settings such as the font are left alone.
  dialog.ApplyTo(*german);
  EXPECT_EQ(german->SubLanguagesText(), "3,2");
  EXPECT_EQ(german->SubLanguage, 3);
  EXPECT_EQ(german->EditFontName, "Serif");
  EXPECT_EQ(german->SystemQueryLocale(), 0x0C07u);
}

// Runs the real main form on a temporary directory named after the test, so tests do not share
// settings or project files.
class LanguageCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    dir_ = fs::temp_directory_path() /
           (std::string("pd_languages_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left its directory behind, and old files would change the
    // result.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_ = std::make_unique<TSettings>((dir_ / "pdesk.ini").string(), dir_.string());
    settings_->Load();
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.StartDirectory = dir_.string();
    form_ = std::make_unique<TMainForm>(*settings_, std::vector<std::string>{}, options);
    form_->resize(800, 400);
  }
  void TearDown() override {
    // The form was built on *settings_, so it has to go first. The directory is removed last, once
    // neither object is left to use it.
    form_.reset();
    settings_.reset();
    fs::remove_all(dir_);
  }
  // Works on a copy, so saving in a test does not alter the example project. The ASSERT at the end
  // returns only from this helper; the test that called it runs on after a failure.
  void OpenExample() {
    for (const char* name : {"InvoiceDesk.pdp", "InvoiceDesk.pdm", "InvoiceDesk.gfd"})
      fs::copy_file(fs::path(PD_EXAMPLES) / "invoice" / name, dir_ / name, fs::copy_options::overwrite_existing);
    form_->ReopenClick((dir_ / "InvoiceDesk.pdp").string());
    ASSERT_TRUE(form_->State().Opened);
  }
  // Goes through the form at every call, so the tests get the current grid after a project is
  // closed and reopened. A reference kept across that step might not be.
  TVxDictionaryGrid& Grid() { return form_->GridWidget()->Grid(); }
  // Joins the column names with "|", so one comparison checks number, order and names together.
  std::string Names() {
    std::string out;
    for (int c = 0; c < Grid().LanguageCount(); ++c) out += (c ? "|" : "") + Grid().Languages(c).Name;
    return out;
  }
  std::string Cell(int col, int row) { return cp::WideToUtf8(Grid().GetCellWide(col, row)); }

  fs::path dir_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
};

// Changes the columns through the dialog, checks that texts and settings kept per column moved
// along, then saves and reopens to check the same from disk. The columns go from English, German,
// French, Spanish to English, French, German, Italian.
TEST_F(LanguageCommandsTest, ExampleLanguagesChangedSavedAndReopened) {
  test::TScriptedUserInterface ui;
  OpenExample();
  ASSERT_EQ(Names(), "English|German|French|Spanish");
  const int rows = Grid().RowCount();
  // A row with a comment and a flag given since the last save.
  int row = -1;
  for (int r = 0; r < rows && row < 0; ++r)
    if (!Cell(1, r).empty() && !Cell(2, r).empty() && !Cell(3, r).empty()) row = r;
  // The chosen row has text in all three translation columns, so removing Spanish really loses a
  // translation and must raise the second question.
  ASSERT_GE(row, 0);
  // Copies of the texts and the context identify this row later, when its index may have changed.
  const std::string native = Cell(0, row), german = Cell(1, row), french = Cell(2, row);
  const TVxContext context = Grid().Table().Context(row);
  Grid().Table().RowInfo(row).SetComment("checked by hand");
  Grid().Table().RowInfo(row).SetFlag(rfDoNotTranslate, true);
  // French's view settings and German as the default language go with their columns.
  form_->Project().Languages.resize(4);
  // Index 2 is French before the change. Its settings are expected at index 1 afterwards, and the
  // default language, German, moves from 1 to 2.
  form_->Project().Languages[2].FontName = "Serif";
  form_->Project().Languages[2].ImeMode = 3;
  form_->State().DefaultLanguage = 1;

  // Scheduled here, but run inside LanguagesClick() below. French is moved up last, so the result
  // mixes a removal, an addition and a move.
  WhenModal([](QWidget* w) {
    auto* dialog = static_cast<TLanguagesDialog*>(w);
    dialog->SelectedList()->setCurrentRow(Row(dialog->SelectedList(), "Spanish"));
    dialog->RemoveClick();
    dialog->LanguageList()->setCurrentRow(Row(dialog->LanguageList(), "Italian"));
    dialog->AddLanguageClick();
    dialog->SelectedList()->setCurrentRow(Row(dialog->SelectedList(), "French"));
    dialog->UpClick();
    Grab(dialog, "LanguagesDialogChanged");
    dialog->accept();
  });
  // The answers are used in order: RemoveClick() takes the first while the dialog is open,
  // LanguagesClick() the second after it was accepted.
  ui.Answers = {mrYes, mrYes};  // remove Spanish, and its translations go
  form_->Languages().LanguagesClick();
  ASSERT_EQ(Names(), "English|French|German|Italian");
  ASSERT_EQ(ui.Asked.size(), 2u);
  EXPECT_EQ(ui.Asked[1].Text, "No column keeps the translations of\nSpanish\nThey will be removed. Do you want to continue?");
  EXPECT_TRUE(form_->State().Modified);
  EXPECT_EQ(form_->ColumnLanguages().Count(), 4);
  EXPECT_EQ(form_->Project().Languages[1].FontName, "Serif");
  EXPECT_EQ(form_->Project().Languages[1].ImeMode, 3);
  // Italian took the place at index 3 and starts with empty settings.
  EXPECT_EQ(form_->Project().Languages[3].FontName, "");
  EXPECT_EQ(form_->State().DefaultLanguage, 2);
  // Locales are checked only for application kinds that use locale files. Italian is primary
  // language 16.
  if (ApplicationKindOf(form_->State().ApplicationType).LocaleFiles) {
    const auto& locales = form_->Locales();
    EXPECT_TRUE(std::any_of(locales.begin(), locales.end(), [](const TVxLocale& l) { return l.PrimaryLanguage == 16; }))
        << "a locale for the new Italian column";
  }
  QStringList items;
  for (QAction* a : form_->Menu("ViewMenu")->actions())
    if (a->objectName().startsWith("ViewLanguage")) items << a->text();
  // The native column has no entry in this menu; the others follow the new column order.
  EXPECT_EQ(items, (QStringList{"French", "German", "Italian"}));

  // The new column's name is a string of the application now, as an update adds it.
  const int italian = Grid().Table().Find(std::string_view("Italian"));
  ASSERT_GE(italian, 0);
  ASSERT_GE(Grid().Table().RowInfo(italian).LocationCount(), 1);
  EXPECT_EQ(Grid().Table().RowInfo(italian).Locations(0).FileName, "System");
  const int rowsAfter = Grid().RowCount();
  // A lower bound: the row for "Italian" must be there, and other added rows are allowed.
  EXPECT_GE(rowsAfter, rows + 1);

  form_->SaveMenuClick();
  // Without a completed save, the checks after reopening would say nothing about what the files
  // hold.
  ASSERT_FALSE(form_->State().Modified);
  form_->CloseMenuClick();
  form_->ReopenClick((dir_ / "InvoiceDesk.pdp").string());
  ASSERT_TRUE(form_->State().Opened);
  EXPECT_EQ(Names(), "English|French|German|Italian");
  ASSERT_GE(form_->Project().Languages.size(), 4u);
  EXPECT_EQ(form_->Project().Languages[1].FontName, "Serif");
  ASSERT_EQ(Grid().RowCount(), rowsAfter);
  // Looks the row up by native text and context instead of by index. Cell() gave UTF-8, so the
  // text is first converted to the native column's code page for Find.
  const int found =
      Grid().Table().Find(cp::FromUtf8(native, Grid().Languages(0).CodePage), context.Context1, context.Context2);
  ASSERT_GE(found, 0);
  // The translations are still under their own languages although French and German changed
  // places, and the Italian cell is empty.
  EXPECT_EQ(Cell(1, found), french);
  EXPECT_EQ(Cell(2, found), german);
  EXPECT_EQ(Cell(3, found), "");
  EXPECT_EQ(Grid().Table().RowInfo(found).Comment(), "checked by hand");
  EXPECT_TRUE(Grid().Table().RowInfo(found).HasFlag(rfDoNotTranslate));
}

TEST_F(LanguageCommandsTest, HeaderPopupAndLanguageMenuFollowTheRules) {
  test::TScriptedUserInterface ui;
  OpenExample();
  QMenu* popup = form_->Languages().Popup(0);
  EXPECT_EQ(popup->property("column").toInt(), 0);
  // Captures popup by reference, so it tests the menu from the latest Popup() call. An action that
  // is not found counts as not visible.
  const auto visible = [&](const char* name) {
    auto* a = popup->findChild<QAction*>(name);
    return a && a->isVisible();
  };
  EXPECT_TRUE(visible("NativeLanguagePopup"));
  EXPECT_FALSE(visible("HidePopup"));
  // Translate offers its two commands on the column.
  QAction* translate = popup->findChild<QAction*>("TranslatePopup");
  ASSERT_TRUE(translate->menu());
  EXPECT_EQ(translate->menu()->actions().size(), 2);
  popup = form_->Languages().Popup(2);
  EXPECT_FALSE(visible("NativeLanguagePopup"));
  EXPECT_TRUE(visible("SubLanguagesPopup"));
  EXPECT_TRUE(visible("HidePopup"));
  EXPECT_FALSE(visible("RevertPopup"));
  // A font of its own gives the column something to revert. The popup is requested again because
  // visibility is worked out when Popup() is called.
  Grid().Languages(2).EditFontName = "Serif";
  popup = form_->Languages().Popup(2);
  Grab(popup, "LanguagePopupMenu");
  EXPECT_TRUE(visible("RevertPopup"));
  popup->findChild<QAction*>("RevertPopup")->trigger();
  EXPECT_EQ(Grid().Languages(2).EditFontName, "");
  popup = form_->Languages().Popup(2);
  popup->findChild<QAction*>("HidePopup")->trigger();
  EXPECT_FALSE(form_->ColumnLanguages().Visible(2));

  // Puts the current cell in column 1, German; unlike the popup, the main menu takes its column
  // from the current cell.
  Grid().SetCurrentCell(1, 0);
  // Emitting the signal by hand refreshes the menu's actions without opening a menu that would
  // wait for input.
  emit form_->Menu("LanguageMenu")->aboutToShow();
  EXPECT_FALSE(form_->Action("NativeLanguageMenu")->isEnabled());
  EXPECT_TRUE(form_->Action("SubLanguagesMenu")->isEnabled());
  EXPECT_FALSE(form_->Action("DefaultLanguageMenu")->isVisible());  // no bundle project
  EXPECT_FALSE(form_->Action("DefaultIMEModeMenu")->isEnabled());
}

// Checks both ways for each dialog: the stored value selects a button, and the chosen button is
// stored wherever the value is kept.
TEST_F(LanguageCommandsTest, NativeLanguageAndImeModeDialogs) {
  test::TScriptedUserInterface ui;
  OpenExample();
  // Code page 932 must preselect Choice3; choosing Choice1 then has to give 936, both in the grid
  // and in the form's column languages.
  Grid().Languages(0).CodePage = 932;
  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Native Language");
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("Choice3")->isChecked());  // Japanese
    dialog->findChild<QRadioButton*>("Choice1")->setChecked(true);
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->Languages().NativeLanguageClick();
  EXPECT_EQ(Grid().Languages(0).CodePage, 936);
  EXPECT_EQ(form_->ColumnLanguages().Language(0).CodePage, 936);

  // Primary language 17 makes the column Japanese. Mode 6 is shown as Choice0, and Choice3 stores
  // 7, so button numbers are not mode values.
  Grid().Languages(1).PrimaryLanguage = 17;
  Grid().Languages(1).ImeMode = 6;
  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Japanese IME Mode");
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("Choice0")->isChecked());
    dialog->findChild<QRadioButton*>("Choice3")->setChecked(true);
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->Languages().DefaultImeModeClick(1);
  EXPECT_EQ(Grid().Languages(1).ImeMode, 7);
  EXPECT_EQ(form_->Project().Languages[1].ImeMode, 7);
  Grid().Languages(2).PrimaryLanguage = 12;
  // No WhenModal is scheduled here, so a dialog opened by mistake would block the test instead of
  // being closed.
  form_->Languages().DefaultImeModeClick(2);  // no dialog for French
}

// Builds a table in memory with a native column that has no code page. "Open" is plain ASCII and
// needs none; the second row's text does, so row 1 is the one to ask about.
TEST_F(LanguageCommandsTest, SaveAsksTheNativeCodePageOfNonAsciiNatives) {
  test::TScriptedUserInterface ui;
  TColumnLanguages columns;
  TVxLanguage native, german;
  native.Flags = vxlfCodePageIndependent;
  german.PrimaryLanguage = 7;
  german.CodePage = 1252;
  columns.Add(native);
  columns.Add(german);
  auto table = std::make_unique<TTranslationTable>();
  table->SetUnicode(true);
  table->AddWideRow(std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{u"Open", u""}));
  table->AddWideRow(std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{u"\u958b\u304f", u""}));
  form_->ProjectOpened(std::move(columns), std::move(table));
  // Starts on row 0, so that ending on row 1 shows the command moved there itself.
  Grid().SetCurrentCell(1, 0);
  // The checks inside the lambda do not run if no dialog appears; this flag turns that case into a
  // failure.
  bool asked = false;
  WhenModal([&asked](QWidget* dialog) {
    asked = true;
    EXPECT_EQ(dialog->windowTitle(), "Native Language");
    dialog->findChild<QRadioButton*>("Choice3")->setChecked(true);
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->Languages().AskNativeCodePage();
  EXPECT_TRUE(asked);
  EXPECT_EQ(Grid().Row(), 1);  // on the first row that needs it
  EXPECT_EQ(form_->ColumnLanguages().Language(0).CodePage, 932);
  // Nothing is scheduled to answer a dialog, so asking a second time would hang here.
  form_->Languages().AskNativeCodePage();  // has one now: not asked again
}

}  // namespace
}  // namespace pd
