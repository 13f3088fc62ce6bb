// The locale dialog, the locale lists and the system locale commands.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "locales/SystemLocaleTable.h"
#include "locales/ui/LocaleCommands.h"
#include "locales/ui/LocaleDialog.h"
#include "locales/ui/LocaleListDialog.h"
#include "model/Translate.h"
#include "storage/LocaleLine.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Pictures are optional: without PD_GRAB_DIR in the environment nothing is rendered. The result of
// save() is dropped, so a directory that cannot be written does not fail a test.
void Grab(QWidget* widget, const QString& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) widget->grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}

// Must be called before the call that opens the dialog. That call blocks in its own event loop,
// and the zero-delay timer fires inside that loop. If no modal dialog is up by then, the assertion
// leaves the lambda and f does not run.
void WhenModal(std::function<void(QWidget*)> f) {
  QTimer::singleShot(0, [f] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    f(dialog);
  });
}

// The low 10 bits of the id are the primary language and the bits above them the sublanguage:
// 0x0407 is primary 7, sublanguage 1. An id the system cannot fill marks the test as failed, but a
// locale is still returned.
TVxLocale Of(platform::LCID id) {
  TVxLocale l;
  EXPECT_TRUE(l.FillFromSystem(id));
  l.FillDefaults();
  return l;
}

bool OkEnabled(TLocaleDialog& d) { return d.Buttons()->button(QDialogButtonBox::Ok)->isEnabled(); }

// The messages the dialog raises are collected in ui.Asked, and ui.Answers holds the replies, so
// nothing here waits for a person.
TEST(LocaleDialogs, OkRuleDuplicatesAndFixedIdentity) {
  test::App();
  test::TScriptedUserInterface ui;
  const std::vector<TVxLocale> present{Of(0x0409), Of(0x0407)};
  TLocaleDialog copy("New Locale", present[1], &present, false);
  EXPECT_TRUE(OkEnabled(copy));
  copy.Edit("LongMonday")->clear();
  EXPECT_FALSE(OkEnabled(copy));  // all 14 day names
  copy.Edit("LongMonday")->setText("Montag");
  copy.Combo("CodePageList")->setEditText("");
  EXPECT_FALSE(OkEnabled(copy));
  copy.Combo("CodePageList")->setEditText("1252 (West Europe)");
  EXPECT_TRUE(OkEnabled(copy));
  // A copy with its identity unchanged is a duplicate.
  copy.Pages()->setCurrentIndex(3);
  // Page 3 was selected first so that the return to page 0, checked below, is a visible effect of
  // the refusal.
  copy.accept();
  // A QDialog's result is Rejected before it has been closed too, so the message and the page are
  // what show that accept() was refused.
  EXPECT_EQ(copy.result(), QDialog::Rejected);
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "The dictionary already contains the locale German (Germany)");
  EXPECT_EQ(copy.Pages()->currentIndex(), 0);
  ui.Asked.clear();
  // The changed identity makes accept() ask one more question, and the reply has to be there
  // before the call.
  ui.Answers = {mrNo};  // no defaults of the language
  copy.Combo("PrimaryId")->setEditText("9");  // typed: primary 9
  // The number in front is what counts. A bare "9" and "2 (United Kingdom)" come back as 9 and 2
  // below.
  copy.Combo("SubId")->setEditText("2 (United Kingdom)");
  copy.accept();
  EXPECT_EQ(copy.result(), QDialog::Accepted);
  EXPECT_EQ(copy.Locale().PrimaryLanguage, 9);
  EXPECT_EQ(copy.Locale().SubLanguage, 2);

  // Editing keeps the identity, whatever the controls say.
  TLocaleDialog edit("German (Germany)", present[1], nullptr, true);
  EXPECT_FALSE(edit.Combo("PrimaryId")->isEnabled());
  // A disabled combo box still takes text from code, so this puts a different number in the
  // control. The result must keep 0x0407 all the same.
  edit.Combo("PrimaryId")->setEditText("12");
  edit.accept();
  EXPECT_EQ(edit.result(), QDialog::Accepted);
  EXPECT_EQ(edit.Locale().Id(), 0x0407u);

  // Out of range or not a number: refused, naming the field.
  TLocaleDialog wrong("New Locale", present[1], &present, false);
  ui.Asked.clear();
  ui.Answers = {mrNo};
  // 1033 is the whole id 0x0409, not a primary language. That part has 10 bits, so 1023 is its
  // highest value.
  wrong.Combo("PrimaryId")->setEditText("1033 (English)");
  wrong.accept();
  EXPECT_EQ(wrong.result(), QDialog::Rejected);
  ASSERT_FALSE(ui.Asked.empty());
  EXPECT_EQ(ui.Asked.back().Text, "Primary language: 1033 is above 1023");
}

TEST(LocaleDialogs, DefaultFillsKnownLocalesAndKeepsValuesNoListShows) {
  test::App();
  test::TScriptedUserInterface ui;
  // Apart from the identity and Flag the locale is left as constructed, so the texts checked after
  // DefaultClick come from the defaults.
  TVxLocale custom;
  custom.PrimaryLanguage = 9;
  custom.SubLanguage = 1;
  custom.Flag = 1;
  TLocaleDialog dialog("New Locale", custom, nullptr, false);
  EXPECT_TRUE(dialog.DefaultButton()->isEnabled());
  dialog.DefaultClick();
  EXPECT_EQ(dialog.Edit("EnglishCountryName")->text(), "United States");
  EXPECT_EQ(dialog.Edit("CurrencyString")->text(), "$");
  EXPECT_EQ(dialog.Edit("LongJanuary")->text(), "January");
  EXPECT_EQ(dialog.Edit("Win16LanguageName")->text(), "");  // cleared
  EXPECT_TRUE(OkEnabled(dialog));
  // Samples of the shown page from the dialog's values.
  dialog.Clock = [] { return std::chrono::sys_days{std::chrono::year{2026} / 12 / 22} + std::chrono::hours{19}; };
  // The clock is fixed at 22 December 2026, 19:00. A day and an hour above 12 cannot be mistaken
  // for a month or a morning hour.
  dialog.Pages()->setCurrentIndex(5);
  EXPECT_EQ(dialog.Sample("CurrencySample")->text(), "$10.90");
  EXPECT_EQ(dialog.Sample("NumberSample")->text(), "-14,500.90");
  // The sample follows the edit at once, with no change of page in between.
  dialog.Edit("DecimalSeparator")->setText(";");
  EXPECT_EQ(dialog.Sample("NumberSample")->text(), "-14,500;90");
  dialog.Pages()->setCurrentIndex(4);
  // The expected text is computed with the same clock and the dialog's current locale, so this
  // does not depend on how the long date is written.
  EXPECT_EQ(dialog.Sample("LongDateSample")->text().toStdString(),
            LocaleSamples(dialog.Locale(), dialog.Clock).LongDate);
  dialog.Combo("SubId")->setEditText("60");
  EXPECT_FALSE(dialog.DefaultButton()->isEnabled());
  const QString before = dialog.Edit("CurrencyString")->text();
  // Called directly, since the button is disabled by now. The handler itself must report the
  // unknown locale and leave the fields as they were.
  dialog.DefaultClick();
  ASSERT_EQ(ui.Asked.size(), 1u);
  // The shift binds tighter than the or: 60 * 1024 + 9 gives 61449.
  EXPECT_EQ(ui.Asked[0].Text, std::to_string(9 | 60 << 10) + " locale in unknown to the system");
  EXPECT_EQ(dialog.Edit("CurrencyString")->text(), before);

  // The Kuwaiti dinar's three digits and a calendar the list lacks come back as they were.
  TVxLocale kuwait = Of(0x3401);
  kuwait.CurrencyDigits = 3;
  kuwait.CalendarType = 23;
  TLocaleDialog keep("Arabic (Kuwait)", kuwait, nullptr, true);
  keep.accept();
  EXPECT_EQ(keep.Locale().CurrencyDigits, 3);
  EXPECT_EQ(keep.Locale().CalendarType, 23);
  // Comparing the written lines covers more than the two fields above. The original is passed
  // through TVxEditLocale before it is written.
  EXPECT_EQ(WriteLocaleLine(keep.Locale()), WriteLocaleLine(TVxEditLocale(kuwait)));
}

// Nothing about the layout is asserted. The test shows that the pages open for these locales and
// leaves pictures to look at, with names such as LocaleDialog_040d_3: the id as four hex digits,
// then the page.
TEST(LocaleDialogs, PicturesInJapaneseAndHebrew) {
  test::App();
  test::TScriptedUserInterface ui;
  for (const platform::LCID id : {0x0411u, 0x040Du, 0x0409u}) {
    TLocaleDialog dialog("Locale data", Of(id), nullptr, true);
    for (int page : {0, 2, 3, 4, 5, 6}) {
      dialog.Pages()->setCurrentIndex(page);
      Grab(&dialog, QStringLiteral("LocaleDialog_%1_%2").arg(id, 4, 16, QLatin1Char('0')).arg(page));
    }
  }
}

// Gives each test a directory named after it, so tests do not see each other's files. It is
// emptied in SetUp as well, because a run that was broken off never reaches TearDown.
class LocaleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    dir_ = fs::temp_directory_path() /
           (std::string("pd_locale_list_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(LocaleListTest, ListsRemoveCopyAndTakeFromTheSystemTable) {
  test::TScriptedUserInterface ui;
  const TSystemLocaleTable table((dir_ / "pdesk.gfl").string());
  table.Save({Of(0x0409), Of(0x0407), Of(0x040C)});
  TLocaleListDialog dialog("Dictionary Locales", {Of(0x0407), Of(0x0409)}, &table);
  Grab(&dialog, "DictionaryLocalesDialog");
  ASSERT_EQ(dialog.List()->count(), 2);
  // German was passed in first, so the list is ordered by its text and not by the order given.
  EXPECT_EQ(dialog.List()->item(0)->text(), "English (United States)");
  dialog.List()->setCurrentRow(0);
  dialog.RemoveClick();
  EXPECT_EQ(dialog.List()->currentRow(), 0);  // the one that took its place
  EXPECT_EQ(dialog.Locales().size(), 1u);

  // From System: German is there already; the offer to replace is asked.
  WhenModal([](QWidget* select) {
    Grab(select, "SelectLocaleDialog");
    EXPECT_EQ(select->windowTitle(), "Select Locale");
    auto* tree = select->findChild<QTreeWidget*>("LanguageTree");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // The first entry is current when the dialog opens, which is why German has to be selected
    // explicitly.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "German (Germany)");  // by text
    tree->setCurrentItem(tree->topLevelItem(2));
    static_cast<QDialog*>(select)->accept();
  });
  // The question about replacing comes up inside FromSystemClick, so its reply is queued first.
  ui.Answers = {mrYes};
  dialog.FromSystemClick();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Text, "The dictionary already contains the locale German (Germany).\r\nDo you want to replace it?");
  EXPECT_EQ(dialog.Locales().size(), 1u);

  // Copy without changing the identity is a duplicate; Cancel adds nothing.
  dialog.List()->setCurrentRow(0);
  WhenModal([](QWidget* w) {
    auto* locale = static_cast<TLocaleDialog*>(w);
    EXPECT_EQ(locale->windowTitle(), "New Locale");
    locale->accept();
    EXPECT_EQ(locale->result(), QDialog::Rejected);
    // The refused accept() leaves the dialog open. Without this reject() its event loop would go
    // on and CopyClick would not return.
    locale->reject();
  });
  dialog.CopyClick();
  EXPECT_EQ(dialog.Locales().size(), 1u);

  // To System replaces the table's German at once.
  TVxLocale changed = dialog.Locales()[0];
  EXPECT_EQ(changed.Id(), 0x0407u);
  dialog.ToSystemClick();
  // The table was saved with three locales, German among them. A count of 3 shows that German was
  // not added a second time.
  EXPECT_EQ(table.Load().size(), 3u);
}

TEST_F(LocaleListTest, UpdateSystemLocalesTwiceAddsNothingTheSecondTime) {
  test::TScriptedUserInterface ui;
  const std::string file = (dir_ / "pdesk.gfl").string();
  TSystemLocaleTable(file).Save({Of(0x0409)});
  ProjectState state;
  std::vector<TVxLocale> locales;
  std::vector<std::string> messages;
  TLocaleCommands::THost host;
  // State and Locales return references, so the commands work on this test's own variables and not
  // on copies.
  host.State = [&]() -> ProjectState& { return state; };
  host.Locales = [&]() -> std::vector<TVxLocale>& { return locales; };
  host.SystemLocaleFile = [&] { return file; };
  host.ShowMessage = [&](const std::string& text, int) { messages.push_back(text); };
  host.SetModified = [] {};
  TLocaleCommands commands(host);
  // One reply for each of the two update runs. With No, locales already in the table are left
  // alone, hence the 0 updated in both messages.
  ui.Answers = {mrNo, mrNo};
  commands.UpdateSystemLocalesClick();
  const std::size_t count = TSystemLocaleTable(file).Load().size();
  // Guards the comparison below: with few or no system locales the second run would prove little.
  ASSERT_GT(count, 100u);
  // One locale was saved beforehand, so the number added is the final count less 1.
  EXPECT_EQ(messages.back(), FormatText("%d new locales added to the system locale table and %d old locales updated.",
                                        {static_cast<int>(count) - 1, 0}));
  commands.UpdateSystemLocalesClick();
  EXPECT_EQ(messages.back(), "0 new locales added to the system locale table and 0 old locales updated.");
  EXPECT_EQ(ui.Asked[0].Text, "Should Phrasedesk update the old locales?");

  // System Locales: OK writes the whole table back.
  WhenModal([](QWidget* w) {
    Grab(w, "SystemLocalesDialog");
    static_cast<QDialog*>(w)->accept();
  });
  commands.SystemLocalesClick();
  // An OK without edits must neither lose nor add entries on the way through the dialog.
  EXPECT_EQ(TSystemLocaleTable(file).Load().size(), count);
}

}  // namespace
}  // namespace pd
