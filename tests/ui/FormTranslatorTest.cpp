// The form translator on real Qt widgets (offscreen).
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "editor/ui/PrintDictionaryDialog.h"
#include "model/ui/QtTranslator.h"
#include "support/MemoryDictionary.h"

namespace pd {

// A dialog class and one that inherits from it, for the context look-ups.
class TBaseTestDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
};

// Both dialog classes carry Q_OBJECT so each has a class name of its own at run time; without it
// this one would report its base's name and the derived and base contexts could not be told apart.
class TDerivedTestDialog : public TBaseTestDialog {
  Q_OBJECT
 public:
  using TBaseTestDialog::TBaseTestDialog;
};

namespace {

// Native English, German, French, Hebrew, Japanese, Chinese.
class Dictionary : public testing::MemoryDictionary {
 public:
  // The order of the primary languages fixes the numbers the tests pass to SetLanguage: 0 is
  // English (9), 1 German (7), 2 French (12), 3 Hebrew (13), 4 Japanese (17) and 5 Chinese (4).
  // The texts given to AddRow follow the same order, so a new language belongs at the end.
  explicit Dictionary(std::string name = "Forms") : MemoryDictionary(std::move(name)) {
    for (int primary : {9, 7, 12, 13, 17, 4}) AddLanguage(primary, 1);
    SetCheckLevel(vxclNone);
  }
};

// Looks up everything in one request when asked to.
class BatchingDictionary : public Dictionary, public IVxBatchTranslation {
 public:
  // A name different from the fixture's "Forms", because a translator is bound to this dictionary
  // by name while the other one is open too.
  BatchingDictionary() : Dictionary("Server") {}
  int lists = 0, single = 0;
  bool BatchedLookups() override { return true; }
  // The base class's look-up is called by its qualified name, so the override below is bypassed
  // and single counts only the look-ups made outside a list. No context is passed, and a text
  // without a row is not reported, since found is dropped.
  void TranslateList(std::vector<TVxTranslation>& list) override {
    ++lists;
    for (TVxTranslation& t : list) {
      bool found = false;
      t.Translation = MemoryDictionary::TranslateContext(t.Native, {}, {}, found);
    }
    // Records whether the caller handed over the list in SortKey order. Each request overwrites
    // the result of the one before.
    sorted = std::is_sorted(list.begin(), list.end(),
                            [](const TVxTranslation& a, const TVxTranslation& b) { return a.SortKey() < b.SortKey(); });
  }
  // Counts a look-up of one text and then answers as the base does, so a translator that ignores
  // the batching still gets its texts but is noticed by the count.
  std::string TranslateContext(std::string_view native, std::string_view c1, std::string_view c2,
                               bool& found) override {
    ++single;
    return MemoryDictionary::TranslateContext(native, c1, c2, found);
  }
  // Starts as false, so a true value also shows that a list has arrived.
  bool sorted = false;
};

class FormTranslatorTest : public ::testing::Test {
 protected:
  // A QApplication has to exist before the first widget is built. The dictionary gets its rows
  // before it is opened and starts in language 0, so the dialogs are built while the native texts
  // are current.
  void SetUp() override {
    test::App();
    d.AddRow("Open", {"Open", "Öffnen", "Ouvrir", "פתח", "開く", "打开"});
    d.AddRow("Save", {"Save", "Speichern", "Enregistrer", "שמור", "保存", "保存"});
    d.AddRow("Red", {"Red", "Rot", "Rouge", "אדום", "赤", "红"});
    d.AddRow("Green", {"Green", "Grün", "Vert", "ירוק", "緑", "绿"});
    d.AddRow("Tab", {"Tab", "Reiter", "Onglet", "לשונית", "タブ", "标签"});
    d.Open();
    d.SetLanguage(0);
  }

  // A dialog with a label, a free button, an edit, combo boxes and a check list, one
  // combo on a tab page that is not shown.
  void Build(QDialog& dialog) {
    // The object names matter beyond debugging: the rows with a context name a class and an object
    // such as "OpenLabel".
    dialog.setObjectName("TestDialog");
    dialog.resize(300, 200);
    label = new QLabel("Open", &dialog);
    label->setObjectName("OpenLabel");
    button = new QPushButton("Save", &dialog);
    button->setObjectName("SaveButton");
    // With x 10 and width 50 in a dialog 300 wide, the mirrored place is 300 - 50 - 10 = 240, far
    // enough from 10 to tell the two apart.
    button->setGeometry(10, 150, 50, 24);
    edit = new QLineEdit("Open", &dialog);
    edit->setObjectName("NameEdit");
    combo = new QComboBox(&dialog);
    combo->setObjectName("ColourCombo");
    combo->addItems({"Red", "Green"});
    // Not the first entry, so a translation that refills the box and loses the selection would
    // show.
    combo->setCurrentIndex(1);
    history = new QComboBox(&dialog);
    history->setObjectName("HistoryCombo");
    // Being editable is what sets this box apart from the colour box: its "Red" has a row in the
    // dictionary and still has to stay as it is.
    history->setEditable(true);
    history->addItem("Red");
    list = new QListWidget(&dialog);
    list->setObjectName("ColourList");
    for (const char* text : {"Red", "Green"}) {
      auto* item = new QListWidgetItem(text, list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    // One item checked and one not, with the second current, so that a lost or swapped state is
    // seen after a switch.
    list->item(1)->setCheckState(Qt::Checked);
    list->setCurrentRow(1);
    tabs = new QTabWidget(&dialog);
    tabs->setObjectName("Tabs");
    tabs->addTab(new QWidget, "Tab");
    // Made without a parent, as addTab takes the page over. The first tab stays current, which
    // keeps this page and its combo box out of sight.
    auto* page = new QWidget;
    hidden = new QComboBox(page);
    hidden->setObjectName("HiddenCombo");
    hidden->addItem("Red");
    tabs->addTab(page, "Tab");
    auto* layout = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{label, edit, combo, history, list, tabs}) layout->addWidget(w);
    // The button stays outside the layout, placed by its position.
    auto* holder = new QWidget(&dialog);
    // Installing the layout makes the holder the parent of the widgets in it. They are then
    // grandchildren of the dialog, so the translator has to go down more than one level to reach
    // them.
    holder->setLayout(layout);
    holder->setGeometry(0, 0, 300, 140);
  }

  // As a member the dictionary outlives the dialogs and translators, which are locals of the
  // tests. The widget pointers below belong to the dialog and dangle once it is gone.
  Dictionary d;
  QLabel* label = nullptr;
  QPushButton* button = nullptr;
  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  QComboBox* history = nullptr;
  QListWidget* list = nullptr;
  QTabWidget* tabs = nullptr;
  QComboBox* hidden = nullptr;
};

TEST_F(FormTranslatorTest, SwitchesStartFromTheNativesAndKeepStates) {
  QDialog dialog;
  Build(dialog);
  TQtTranslator t(&dialog);
  // The switch comes before the dialog is shown, so the first show has to pick up the language
  // that is current by then.
  d.SetLanguage(1);
  EXPECT_EQ(label->text(), "Open");  // nothing before the first show
  dialog.show();
  EXPECT_EQ(label->text(), "Öffnen");
  EXPECT_EQ(button->text(), "Speichern");
  EXPECT_EQ(combo->itemText(1), "Grün");
  EXPECT_EQ(hidden->itemText(0), "Rot");  // on a page not shown
  EXPECT_EQ(tabs->tabText(0), "Reiter");
  d.SetLanguage(2);
  EXPECT_EQ(label->text(), "Ouvrir");  // from "Open", not from "Öffnen"
  EXPECT_EQ(list->item(0)->text(), "Rouge");
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  // User data stays: what the edit holds and the history the user typed.
  EXPECT_EQ(edit->text(), "Open");
  EXPECT_EQ(history->itemText(0), "Red");

  // A text the program set is the new native text.
  label->setText("Save");
  d.SetLanguage(1);
  EXPECT_EQ(label->text(), "Speichern");
  d.SetLanguage(0);
  EXPECT_EQ(label->text(), "Save");
  EXPECT_EQ(combo->itemText(1), "Green");
}

// Gives the observer, which captures nothing, a place to store what it sees. The list lives as
// long as the program, so a test clears it before use.
std::vector<std::string>& Observed() {
  static std::vector<std::string> texts;
  return texts;
}

TEST_F(FormTranslatorTest, LookUpsPassTheObserver) {
  QDialog dialog;
  Build(dialog);
  Observed().clear();
  SetTranslationObserver([](std::string_view text) { Observed().emplace_back(text); });
  TQtTranslator t(&dialog);
  // Attaching looks the texts up at once, without a show and even though the native language is
  // current. The observer is removed directly afterwards so that later look-ups do not reach it.
  t.Attach();
  SetTranslationObserver(nullptr);
  // Only presence is checked here, as "Red" stands in several controls. "Open" is counted below
  // because both the label and the edit hold it.
  for (const char* text : {"Open", "Save", "Red", "Green", "Tab"})
    EXPECT_NE(std::find(Observed().begin(), Observed().end(), text), Observed().end()) << text;
  // What the user typed is not looked up: the edit is no target.
  EXPECT_EQ(std::count(Observed().begin(), Observed().end(), "Open"), 1);
}

TEST_F(FormTranslatorTest, AnInheritedDialogFindsItsAncestorsTranslations) {
  d.SetContextMode(3);
  // The rows from SetUp have no context and would answer for "Save", hiding whether the QDialog
  // row is used.
  d.rows.clear();
  d.AddRow("Open", {"Open", "Öffnen (Basis)", "", "", "", ""}, "TBaseTestDialog", "OpenLabel");
  d.AddRow("Save", {"Save", "Speichern (Basis)", "", "", "", ""}, "QDialog", "SaveButton");
  // The same native text without a context and with another translation, so the result tells which
  // row answered: "Öffnen (Basis)" can only come from the ancestor's row.
  d.AddRow("Open", {"Open", "Öffnen", "", "", "", ""});
  TDerivedTestDialog dialog;
  Build(dialog);
  TQtTranslator t(&dialog);
  d.SetLanguage(1);
  t.Attach();
  EXPECT_EQ(label->text(), "Öffnen (Basis)");
  // The general classes are no context; without a row of its own a text has none.
  EXPECT_EQ(button->text(), "Save");
  // The most derived class comes first, so its own rows go before inherited ones, and the list
  // ends before QDialog.
  EXPECT_EQ(t.Tree().ContextClasses(TQtComponentTree::Of(&dialog)),
            (std::vector<std::string>{"TDerivedTestDialog", "TBaseTestDialog"}));
}

TEST_F(FormTranslatorTest, MirroringAndScalingComeBackExactly) {
  QDialog dialog;
  Build(dialog);
  // A known font size set before the translator attaches: 10 points at 120 percent give the 12
  // expected below, as 300 by 200 gives 360 by 240.
  dialog.setFont(QFont("DejaVu Sans", 10));
  TQtTranslator t(&dialog);
  t.Translator().SetMultiByteScale(120);
  dialog.show();
  const QSize size = dialog.size();
  // Hebrew: the layout turns, the free button goes to the mirrored place.
  d.SetLanguage(3);
  EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(button->x(), 300 - 50 - 10);
  EXPECT_EQ(label->text(), "פתח");
  // A resized parent places it again.
  dialog.resize(400, 200);
  // While mirrored, the old left distance of 10 is kept from the right edge, so the button moves
  // from 240 to 340.
  EXPECT_EQ(button->x(), 400 - 50 - 10);
  // The old size is put back first, as the scaling steps below reckon from it.
  dialog.resize(size);
  d.SetLanguage(0);
  EXPECT_EQ(dialog.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(button->x(), 10);

  d.SetLanguage(4);  // Japanese: scaled once
  EXPECT_TRUE(t.Translator().Scaled());
  EXPECT_EQ(dialog.size(), QSize(360, 240));
  EXPECT_DOUBLE_EQ(dialog.font().pointSizeF(), 12);
  d.SetLanguage(5);  // Chinese: not again
  // Scaling the scaled dialog again would give 432 by 288.
  EXPECT_EQ(dialog.size(), QSize(360, 240));
  d.SetLanguage(1);
  EXPECT_FALSE(t.Translator().Scaled());
  EXPECT_EQ(dialog.size(), size);
  EXPECT_DOUBLE_EQ(dialog.font().pointSizeF(), 10);
  EXPECT_EQ(dialog.font().family(), "DejaVu Sans");

  // Values just outside the range at both ends: 0 and 401 are refused with an exception.
  EXPECT_THROW(t.Translator().SetMultiByteScale(0), EVxInvalidParameter);
  EXPECT_THROW(t.Translator().SetMultiByteScale(401), EVxInvalidParameter);
}

TEST_F(FormTranslatorTest, BatchedLookupsAskOnceAndDestroyedObjectsAreForgotten) {
  BatchingDictionary batching;
  // The same rows as the fixture's dictionary, so the expected texts do not depend on which way
  // they are looked up.
  batching.rows = d.rows;
  batching.Open();
  batching.SetLanguage(0);
  QDialog dialog;
  Build(dialog);
  TQtTranslator t(&dialog);
  batching.SetLanguage(1);
  t.Translator().SetDictionaryName(batching.DictionaryName());  // binding attaches
  EXPECT_EQ(label->text(), "Öffnen");
  EXPECT_EQ(combo->itemText(0), "Rot");
  // One request covers all the controls, and no text is asked for singly. The next switch adds one
  // more request, hence 2 further down.
  EXPECT_EQ(batching.lists, 1);
  EXPECT_EQ(batching.single, 0);
  EXPECT_TRUE(batching.sorted);
  batching.SetLanguage(2);
  EXPECT_EQ(label->text(), "Ouvrir");
  EXPECT_EQ(batching.lists, 2);

  const int before = t.Translator().Table().Count();
  // Nobody tells the translator about the deletion; its table must drop the entry by itself. The
  // member is cleared because the fixture would otherwise keep a dangling pointer.
  delete label;
  label = nullptr;
  EXPECT_EQ(t.Translator().Table().Count(), before - 1);
  batching.SetLanguage(3);  // Hebrew: the free button gets its mirroring state
  // Taken while the button is alive, so that the same key can be asked for after the deletion,
  // when its mirroring state must be gone as well.
  const TVxComponent address = TQtComponentTree::Of(button);
  EXPECT_NE(t.Translator().BidirectionalState(address), nullptr);
  delete button;
  EXPECT_EQ(t.Translator().Table().Count(), before - 2);
  EXPECT_EQ(t.Translator().BidirectionalState(address), nullptr);
}

// A dialog of the workbench under its own translator: German, then mirrored in Hebrew.
TEST_F(FormTranslatorTest, APrintDialogInGermanAndInHebrew) {
  d.rows.clear();
  const std::vector<std::vector<std::string>> rows = {
      {"Print", "Drucken", "הדפסה"},
      {"Page:", "Seite:", "עמוד:"},
      {"&Current page", "Aktuelle &Seite", "עמוד &נוכחי"},
      {"&All pages", "&Alle Seiten", "&כל העמודים"},
      {"All &rows", "Alle &Zeilen", "כל ה&שורות"},
      {"Orientation:", "Ausrichtung:", "כיוון:"},
      {"&Portrait", "&Hochformat", "&לאורך"},
      {"&Landscape", "&Querformat", "&לרוחב"},
      {"Options:", "Optionen:", "אפשרויות:"},
      {"&Info", "&Info", "&מידע"},
      {"Page &number", "Seiten&nummer", "מספר &עמוד"},
      {"&Header", "&Kopfzeile", "&כותרת"},
      {"R&ow numbers", "Zeilen&nummern", "מספרי &שורות"},
      {"&Wrap lines", "&Zeilen umbrechen", "&גלישת שורות"},
      {"C&omment", "K&ommentar", "&הערה"},
      {"&Location", "&Fundstelle", "&מיקום"},
      {"Printer:", "Drucker:", "מדפסת:"},
      {"&Setup...", "&Einrichten...", "&הגדרה..."},
      {"No printer: a PDF file", "Kein Drucker: eine PDF-Datei", "אין מדפסת: קובץ PDF"},
      {"OK", "OK", "אישור"},
      {"Cancel", "Abbrechen", "ביטול"},
      {"&Help", "&Hilfe", "&עזרה"},
  };
  // Spreads the three texts over the six languages: English at 0, German at 1 and Hebrew at 3.
  // French, Japanese and Chinese stay empty, so this test can switch only among the filled ones.
  for (const auto& r : rows) d.AddRow(r[0], {r[0], r[1], "", r[2], "", ""});
  QPrinter printer;
  // PDF output makes the dialog say that there is no printer, whatever the machine running the
  // test has installed.
  printer.setOutputFormat(QPrinter::PdfFormat);
  TPrintDictionaryDialog dialog(printer);
  TQtTranslator t(&dialog);
  d.SetLanguage(1);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Drucken");
  EXPECT_EQ(dialog.SetupButton()->text(), "&Einrichten...");
  EXPECT_EQ(dialog.PrinterLabel()->text(), "Kein Drucker: eine PDF-Datei");
  // Null when the variable is not set, and then no picture is written.
  const char* grab = std::getenv("PD_GRAB_DIR");
  if (grab) dialog.grab().save(QStringLiteral("%1/PrintDialogGerman.png").arg(grab));
  d.SetLanguage(3);
  EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(dialog.FlagBox(0)->text(), "&מידע");
  // Lets pending layout and paint events run, so the picture shows the dialog after it has been
  // turned.
  QApplication::processEvents();
  if (grab) dialog.grab().save(QStringLiteral("%1/PrintDialogHebrew.png").arg(grab));
  d.SetLanguage(0);
  EXPECT_EQ(dialog.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(dialog.windowTitle(), "Print");
}

}  // namespace
}  // namespace pd

#include "FormTranslatorTest.moc"
