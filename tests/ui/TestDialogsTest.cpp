// The dialogs of the test languages: every page of the test language dialog, the expand
// options and the project's list; with PD_GRAB_DIR set, pictures of them are left there.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/ui/ExpandOptionsDialog.h"
#include "editor/ui/TestLanguageDialog.h"
#include "editor/ui/TestLanguagesDialog.h"
#include "model/Language.h"
#include "model/Test.h"

namespace pd {
namespace {

// Pictures are written only when the variable is set. adjustSize comes first because some dialogs
// are grabbed without being shown, and the picture should have the size their layout asks for.
void Grab(QWidget& w, const QString& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) {
    w.adjustSize();
    w.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
  }
}

// Primary 0 goes with sublanguage 0, any other primary language with 1. FillDefaults runs last,
// once the ids and the code page are in place.
TVxLanguage LanguageOf(int primary, int codePage) {
  TVxLanguage l;
  l.PrimaryLanguage = primary;
  l.SubLanguage = primary == 0 ? 0 : 1;
  l.CodePage = codePage;
  l.FillDefaults();
  return l;
}

class TestDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::App(); }
  // Registers itself as the program's user interface when the fixture is built, so each test
  // starts with an empty Asked. No answers are scripted here, so MessageDlg returns mrOk at once.
  test::TScriptedUserInterface ui_;
};

TEST_F(TestDialogsTest, EveryPageShowsItsGeneratorAndGivesItBack) {
  TVxSinglebyteTest single(1250, vxsoExpand | vxsoAlternateCase | vxsoDiacritics);
  // Percents and character differ from the defaults, so a field lost on the way through the dialog
  // would show in the parameters.
  single.ExpandPercents = {150, 90, 60, 40, 25, 10};
  single.ExpandChar = u'-';
  const std::unique_ptr<TVxTest> tests[] = {
      std::make_unique<TVxTest>(),           std::make_unique<TVxCoverTest>(u'#'),
      std::make_unique<TVxMinimumTest>(u"z"), single.Clone(),
      std::make_unique<TVxMultibyteTest>(949, true), std::make_unique<TVxBidirectionalTest>(1255)};
  for (const auto& t : tests) {
    TTestLanguageDialog dialog(*t);
    EXPECT_EQ(dialog.Page(), t->TestType());
    // Page number, stack index and test type must be the same number; reordering one of the three
    // breaks this.
    EXPECT_EQ(dialog.Pages()->currentIndex(), t->TestType());
    Grab(dialog, QStringLiteral("TestLanguageDialog%1").arg(t->TestType()));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Test().TestType(), t->TestType());
    EXPECT_EQ(TestToParameters(dialog.Test()), TestToParameters(*t));
    EXPECT_EQ(dialog.Test().CodePage(), t->CodePage());
  }
  EXPECT_TRUE(ui_.Asked.empty());
}

TEST_F(TestDialogsTest, PagesBuildTheirGeneratorsAndRefuseAMissingCharacter) {
  TTestLanguageDialog dialog(TVxTest{});
  ASSERT_EQ(dialog.PageBox()->count(), 6);
  // SelectPage checks the page being left and stays on it if a field is refused. Entering a page
  // already builds its generator, so Test() gives the default dot here without an accept.
  EXPECT_TRUE(dialog.SelectPage(tpCover));
  EXPECT_EQ(TestToParameters(dialog.Test()), ".");
  dialog.CoverEdit()->clear();
  EXPECT_FALSE(dialog.SelectPage(tpMinimum));
  EXPECT_EQ(dialog.Page(), tpCover);
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Text, "The character must not be null");
  dialog.CoverEdit()->setText("%");
  EXPECT_FALSE(dialog.SelectPage(tpMinimum));
  EXPECT_EQ(ui_.Asked.back().Text, "The character must not be %, &, {, } or an apostrophe");
  dialog.CoverEdit()->setText("*");
  ASSERT_TRUE(dialog.SelectPage(tpMinimum));
  EXPECT_FALSE(dialog.ReductionEdit()->isEnabled());
  EXPECT_EQ(TestToParameters(dialog.Test()), "");
  // The reduction field counts only while this box is checked: unchecked gives empty parameters,
  // checked gives the x that the field already holds. accept then takes the changed controls into
  // Test().
  dialog.CustomReduction()->setChecked(true);
  EXPECT_TRUE(dialog.ReductionEdit()->isEnabled());
  dialog.accept();
  EXPECT_EQ(TestToParameters(dialog.Test()), "x");

  ASSERT_TRUE(dialog.SelectPage(tpSinglebyte));
  // Cyrillic and Greek always convert: no diacritics choice.
  EXPECT_FALSE(dialog.SinglebyteScript()->isEnabled());
  dialog.Option(vxsoDiacritics)->setChecked(true);
  EXPECT_TRUE(dialog.SinglebyteScript()->isEnabled());
  dialog.SinglebyteScript()->setCurrentIndex(dialog.SinglebyteScript()->findData(1251));
  EXPECT_FALSE(dialog.Option(vxsoDiacritics)->isEnabled());
  ASSERT_TRUE(dialog.SelectPage(tpMultibyte));
  dialog.DoubleByte()->setChecked(false);
  EXPECT_FALSE(dialog.MultibyteScript()->isEnabled());
  dialog.accept();
  // The code page comes first, then the double-byte flag. Switching the flag off disables the
  // script list but keeps its 932.
  EXPECT_EQ(TestToParameters(dialog.Test()), "932;0");
}

// Leaving an empty character field says so once; the page change right after refuses
// without saying it again, a later OK says it again.
TEST_F(TestDialogsTest, LeavingAnEmptyCharacterFieldIsRefused) {
  TTestLanguageDialog dialog(TVxCoverTest(u'.'));
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // Sends a focus-out by hand, so the field's check runs even if the platform delivers none. The
  // next widget gets the focus first, since the outcome depends on where it went: the page box
  // brings a message, Cancel does not. Processing events lets queued work finish before messages
  // are counted.
  auto leave = [](QLineEdit* edit, QWidget* next) {
    edit->setFocus();
    next->setFocus();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    QCoreApplication::processEvents();
  };
  dialog.CoverEdit()->clear();
  leave(dialog.CoverEdit(), dialog.PageBox());
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Text, "The character must not be null");
  EXPECT_FALSE(dialog.SelectPage(tpMinimum));
  EXPECT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(dialog.Page(), tpCover);
  dialog.accept();
  EXPECT_EQ(ui_.Asked.size(), 2u);
  EXPECT_TRUE(dialog.isVisible());
  dialog.CoverEdit()->setText("-");
  leave(dialog.CoverEdit(), dialog.PageBox());
  EXPECT_EQ(ui_.Asked.size(), 2u);
  // Going to Cancel says nothing.
  dialog.CoverEdit()->clear();
  leave(dialog.CoverEdit(), dialog.findChild<QWidget*>("CancelButton"));
  EXPECT_EQ(ui_.Asked.size(), 2u);
  dialog.CoverEdit()->setText("-");
  dialog.accept();
  EXPECT_EQ(TestToParameters(dialog.Test()), "-");

  TExpandOptionsDialog options(TExpandOptions{kDefaultExpandPercents});
  options.show();
  QApplication::setActiveWindow(&options);
  options.PercentEdit(4)->setText("x");
  leave(options.PercentEdit(4), options.PercentEdit(5));
  EXPECT_EQ(ui_.Asked.back().Text, "The value is not a valid percent value");
}

TEST_F(TestDialogsTest, ForALanguageColumnTheScriptIsTheLanguages) {
  const TVxLanguage thai = LanguageOf(30, 874);
  TTestLanguageDialog dialog(TVxTest{}, &thai);
  ASSERT_EQ(dialog.PageBox()->count(), 4);  // None, Cover, Minimum, Single byte
  EXPECT_EQ(dialog.PageBox()->itemData(3).toInt(), tpSinglebyte);
  ASSERT_TRUE(dialog.SelectPage(tpSinglebyte));
  // A code page without a script entry gets one of its own.
  EXPECT_EQ(dialog.SinglebyteScript()->currentData().toInt(), 874);
  EXPECT_EQ(dialog.SinglebyteScript()->currentText(), "Code page 874");
  // The column fixes the script: the list shows 874 but cannot be changed, and SelectPage refuses
  // a page that does not suit the column.
  EXPECT_FALSE(dialog.SinglebyteScript()->isEnabled());
  EXPECT_FALSE(dialog.SelectPage(tpMultibyte));
  Grab(dialog, "TestLanguageDialogColumn");
  dialog.accept();
  EXPECT_EQ(dialog.Test().CodePage(), 874);

  const TVxLanguage hebrew = LanguageOf(13, 1255);
  // The generator handed in does not fit the column, so the dialog starts on None. The
  // bidirectional page then takes 1255 from the column, not 932 from the old generator.
  TTestLanguageDialog bidi(TVxMultibyteTest(932), &hebrew);
  EXPECT_EQ(bidi.Page(), tpNone);  // a multi-byte test has no page for a Hebrew column
  ASSERT_TRUE(bidi.SelectPage(tpBidirectional));
  EXPECT_EQ(bidi.Test().CodePage(), 1255);
}

TEST_F(TestDialogsTest, ExpandOptionsAreBoundedAndReset) {
  TExpandOptions options;
  options.Percents = {1, 2, 3, 4, 5, 6};
  TExpandOptionsDialog dialog(options);
  Grab(dialog, "ExpandOptionsDialog");
  // One case for each way to fail: not a number, negative, one above the limit of 1000, and empty.
  // A refused accept leaves the dialog usable for the next try.
  for (const char* bad : {"abc", "-1", "1001", ""}) {
    dialog.PercentEdit(2)->setText(bad);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << bad;
    EXPECT_EQ(ui_.Asked.back().Text, "The value is not a valid percent value");
  }
  dialog.PercentEdit(2)->setText("1000");
  dialog.LastCharEdit()->clear();
  dialog.accept();
  EXPECT_EQ(ui_.Asked.back().Text, "The character must not be null");
  // Resets the percents and both characters, which also fills the blank one. Only the last percent
  // is then changed, from 20 to 1000, so the first five must still be the defaults.
  dialog.SetDefaults();
  EXPECT_EQ(dialog.PercentEdit(0)->text(), "200");
  EXPECT_EQ(dialog.LastCharEdit()->text(), "X");
  dialog.PercentEdit(5)->setText("1000");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Options().Percents, (std::array<int, 6>{200, 100, 70, 50, 30, 1000}));
  EXPECT_EQ(dialog.Options().ExpandChar, u'_');
}

TEST_F(TestDialogsTest, TheOptionsButtonStoresIntoTheGenerator) {
  TTestLanguageDialog dialog(TVxSinglebyteTest(1252, vxsoExpand));
  // The click below does not return until the modal dialog closes, so the timer must be set before
  // it and fires inside that dialog's event loop. A failed ASSERT leaves only the lambda, not the
  // test.
  QTimer::singleShot(0, [] {
    auto* options = qobject_cast<TExpandOptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(options, nullptr);
    options->PercentEdit(0)->setText("300");
    options->ExpandCharEdit()->setText("~");
    options->accept();
  });
  dialog.OptionsButton()->click();
  dialog.accept();
  // Read from the left: five option digits with only expand on, the expand character ~, the last
  // character X, six percents starting with the new 300, and the code page.
  EXPECT_EQ(TestToParameters(dialog.Test()), "10000~X300;100;70;50;30;20;1252");
}

TEST_F(TestDialogsTest, ProjectListAddsDefaultsEditsAndRemoves) {
  // The dialog works directly on this vector, so the test reads it after each click. Being
  // declared first, it outlives the dialog.
  std::vector<TTestRecord> tests;
  const std::vector<TVxLanguage> columns = {LanguageOf(9, 1252), LanguageOf(7, 1252), LanguageOf(17, 932),
                                            LanguageOf(1, 1256), LanguageOf(30, 874)};
  TTestLanguagesDialog dialog(tests, columns);
  dialog.AddDefaultClick();
  // Two tests that depend on no column come first, then one for each different code page: 1252,
  // 932, 1256 and 874.
  ASSERT_EQ(tests.size(), 6u);  // one single-byte test for the two 1252 columns
  EXPECT_EQ(tests[2], (TTestRecord{vxttSinglebyte, "10110_X200;100;70;50;30;20;1252"}));
  EXPECT_EQ(tests[3], (TTestRecord{vxttMultibyte, "932;1"}));
  EXPECT_EQ(tests[4], (TTestRecord{vxttBidirectional, "1256"}));
  EXPECT_EQ(tests[5], (TTestRecord{vxttSinglebyte, "10110_X200;100;70;50;30;20;874"}));
  ASSERT_EQ(dialog.List()->count(), 6);
  EXPECT_EQ(dialog.List()->item(0)->text(), "Test (Cover)");
  EXPECT_EQ(dialog.List()->item(3)->text(), "Test (Japanese)");
  EXPECT_TRUE(dialog.Changed());
  Grab(dialog, "TestLanguagesDialog");

  // EditClick and RemoveClick act on the current row, so it is set before each of them.
  dialog.List()->setCurrentRow(0);
  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<TTestLanguageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->CoverEdit()->setText("#");
    editor->accept();
  });
  dialog.EditClick();
  EXPECT_EQ(tests[0], (TTestRecord{vxttCover, "#"}));
  dialog.List()->setCurrentRow(1);
  dialog.RemoveClick();
  ASSERT_EQ(tests.size(), 5u);
  EXPECT_EQ(tests[1].Type, vxttSinglebyte);
  // A new test opens on the Cover page. On accept it is appended and selected: with five tests
  // left, it becomes row 5.
  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<TTestLanguageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Page(), tpCover);
    editor->SelectPage(tpBidirectional);
    editor->BidirectionalScript()->setCurrentIndex(editor->BidirectionalScript()->findData(1255));
    editor->accept();
  });
  dialog.AddClick();
  ASSERT_EQ(tests.size(), 6u);
  EXPECT_EQ(tests.back(), (TTestRecord{vxttBidirectional, "1255"}));
  EXPECT_EQ(dialog.List()->currentRow(), 5);
}

}  // namespace
}  // namespace pd
