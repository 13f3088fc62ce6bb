/*
 * Tests the project options, page and page information windows through their widgets and methods,
 * without running a modal loop. A dialog is filled from a state or page object, changed as a user
 * would change it, and then applied back to that object, whose fields are compared. Pictures are
 * real bitmap files in a temporary directory made for the running test, because the windows tell
 * present images from missing ones. Questions go to a scripted user interface that records them
 * and gives the prepared answers.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/ProjectOptions.h"
#include "editor/SourcePage.h"
#include "editor/ui/PageDialog.h"
#include "editor/ui/PageInfoForm.h"
#include "editor/ui/ProjectOptionsDialog.h"
#include "platform/AtomicFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    dir_ = fs::temp_directory_path() /
           (std::string("pd_dialogs_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a bitmap of one colour and returns its path. The check is an EXPECT because ASSERT
  // can't be used in a function that returns a value.
  std::string Picture(const std::string& name, QColor colour, QSize size = {64, 48}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
  }

  fs::path dir_;
  test::TScriptedUserInterface ui_;
};

TEST_F(DialogsTest, ProjectOptionsSheetsFollowTheApplicationKind) {
  struct Case {
    int applicationType;
    bool formatChoice, applicationSheet;
  } cases[] = {
      {1, true, true},    // Delphi 32-bit: both formats, an executable
      {5, true, true},    // Visual J++
      {3, true, false},   // Java: no executable sheet
      {8, false, false},  // HTML pages: flat only
      {11, false, false}, // context sensitive only
  };
  for (const Case& c : cases) {
    ProjectState state;
    state.ApplicationType = static_cast<std::uint8_t>(c.applicationType);
    TProjectOptionsDialog dialog(state, TProjectOptions{});
    EXPECT_EQ(dialog.findChild<QGroupBox*>("FormatGroup")->isEnabled(), c.formatChoice) << c.applicationType;
    QStringList tabs;
    for (int i = 0; i < dialog.Sheets()->count(); ++i) tabs << dialog.Sheets()->tabText(i);
    EXPECT_EQ(tabs.contains("Application"), c.applicationSheet) << c.applicationType;
    // The count shows that the Application sheet is the one thing that comes and goes: five sheets
    // with it, four without.
    EXPECT_EQ(tabs.size(), c.applicationSheet ? 5 : 4);
  }
}

TEST_F(DialogsTest, ProjectOptionsRoundTripAndReportWhatTheGridMustRedo) {
  ProjectState state;
  state.ApplicationType = 1;
  state.TranslateMode = 1;
  state.ApplicationFile = "demo.exe";
  TProjectOptions options;
  TProjectOptionsDialog dialog(state, options);
  // A dialog that nobody touched must give back exactly the values it was filled with.
  EXPECT_EQ(dialog.Values(), ProjectOptionsValues(state, options));
  // The dialog shows the excess over the original length in percent: (1.2 - 1) × 100 = 20.
  EXPECT_EQ(dialog.Values().LongPercent, 20);  // the ratio 1.2
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("TranslateMode1")->isChecked());

  dialog.findChild<QRadioButton*>("ContextSensitiveRadio")->setChecked(true);
  dialog.findChild<QCheckBox*>("GrayUnsupportedCheck")->setChecked(false);
  dialog.findChild<QSpinBox*>("ThresholdEdit")->setValue(35);
  dialog.findChild<QRadioButton*>("TranslateMode2")->setChecked(true);
  dialog.findChild<QCheckBox*>("DuplicatesCheck")->setChecked(true);
  dialog.findChild<QLineEdit*>("ExeFileEdit")->setText("bin/demo.exe");
  dialog.findChild<QCheckBox*>("KeyboardLayoutCheck")->setChecked(false);
  // Writes the values into state and options in place and returns what changed, so both objects
  // have to be checked afterwards.
  const TProjectOptionsChange change = ApplyProjectOptions(dialog.Values(), state, options);
  EXPECT_TRUE(change.FormatChanged);
  EXPECT_TRUE(change.LongRatioChanged);
  EXPECT_EQ(state.DictionaryFormat, 1);
  EXPECT_EQ(state.TranslateMode, 2);
  EXPECT_EQ(state.ApplicationFile, "bin/demo.exe");
  // Gray was unchecked above, which leaves the mark for long texts as the one display flag.
  EXPECT_EQ(options.DisplayOptions, doMarkLong);
  // 35 percent becomes 1 + 0.35. The comparison allows for the rounding of floating-point numbers.
  EXPECT_DOUBLE_EQ(options.LongRatio, 1.35);
  EXPECT_TRUE(options.AutoTranslateDuplicates);
  EXPECT_FALSE(options.ChangeKeyboardLayout);

  // The same values again change nothing the grid must redo.
  const TProjectOptionsChange again = ApplyProjectOptions(ProjectOptionsValues(state, options), state, options);
  EXPECT_FALSE(again.FormatChanged);
  EXPECT_FALSE(again.LongRatioChanged);

  // A kind that offers one format keeps it.
  state.ApplicationType = 8;
  TProjectOptionsValues values = ProjectOptionsValues(state, options);
  values.DictionaryFormat = 0;
  EXPECT_FALSE(ApplyProjectOptions(values, state, options).FormatChanged);
  EXPECT_EQ(state.DictionaryFormat, 1);
}

TEST_F(DialogsTest, PageDialogEditsNameDescriptionAndImageOrder) {
  const std::string a = Picture("a.bmp", Qt::red);
  const std::string b = Picture("b.bmp", Qt::green);
  TSourcePage page((dir_ / "Main").string(), dir_.string());
  page.SetDescription("old");
  // The second file does not exist; it is still listed, so it can be removed by hand below.
  page.SetImages({a, (dir_ / "gone.bmp").string()});
  TPageDialog dialog(page, false);
  EXPECT_EQ(dialog.NameEdit()->placeholderText(), "Main");  // the file name stands in
  // The blanks around the name are dropped when the dialog is applied.
  dialog.NameEdit()->setText("  Main window ");
  dialog.DescriptionEdit()->setPlainText("The first form");
  dialog.AddImage(b);
  dialog.AddImage(b);  // once only
  // The list is a, gone, b at this point. Two moves bring b to the front and the current row goes
  // with it, which the repeated calls rely on; the third finds nothing above.
  dialog.ImageList()->setCurrentRow(2);
  dialog.MoveImage(-1);
  dialog.MoveImage(-1);
  dialog.MoveImage(-1);  // already first
  // After the moves the order is b, a, gone, so row 2 is now the missing file.
  dialog.ImageList()->setCurrentRow(2);
  dialog.RemoveImage();
  dialog.Apply(page);
  EXPECT_EQ(page.PageDisplayName(), "Main window");
  EXPECT_EQ(page.Description(), "The first form");
  EXPECT_EQ(page.Images(), (std::vector<std::string>{b, a}));
  // With the missing file removed, the list of existing images equals the full list.
  EXPECT_EQ(page.ExistingImages(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(page.DisplayName(), "Main window");
}

TEST_F(DialogsTest, PageDialogForADeployedDictionaryOnlyShows) {
  TSourcePage page((dir_ / "Main").string(), dir_.string());
  TPageDialog dialog(page, true);
  EXPECT_TRUE(dialog.NameEdit()->isReadOnly());
  EXPECT_TRUE(dialog.DescriptionEdit()->isReadOnly());
  // isHidden tells whether the button itself was hidden, so the dialog need not be shown;
  // isVisible would be false for the View button too.
  for (const char* name : {"AddButton", "RemoveButton", "UpButton", "DownButton", "PasteButton"})
    EXPECT_TRUE(dialog.findChild<QPushButton*>(name)->isHidden()) << name;
  EXPECT_FALSE(dialog.findChild<QPushButton*>("ViewButton")->isHidden());
}

TEST_F(DialogsTest, PastingAPictureAsksBeforeReplacingTheFormsBitmap) {
  // The bitmap has the page's own name, which makes it the file a pasted picture would be written
  // to.
  const std::string target = Picture("Main.bmp", Qt::blue, {8, 8});
  TSourcePage page((dir_ / "Main").string(), dir_.string());
  TPageDialog dialog(page, false);
  QImage clip(30, 20, QImage::Format_RGB32);
  clip.fill(Qt::yellow);
  QGuiApplication::clipboard()->setImage(clip);
  // Some platforms have no clipboard that gives an image back. The test then can't say anything
  // and is skipped.
  if (QGuiApplication::clipboard()->image().isNull()) GTEST_SKIP() << "no clipboard on this platform";

  ui_.Answers = {mrNo};
  dialog.PasteImage();
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_EQ(ui_.Asked[0].Text, "Do you want to replace " + target + "?");
  // Read from disk again: after No the picture is still 8 wide, and it was not added to the list
  // either.
  EXPECT_EQ(QImage(QString::fromStdString(target)).width(), 8);
  EXPECT_TRUE(dialog.Images().empty());

  ui_.Answers = {mrYes};
  dialog.PasteImage();
  // After Yes the file has the size of the pasted picture and is entered as the page's image.
  EXPECT_EQ(QImage(QString::fromStdString(target)).size(), QSize(30, 20));
  EXPECT_EQ(dialog.Images(), std::vector<std::string>{target});
}

TEST_F(DialogsTest, PageInfoWindowStepsThroughTheImages) {
  TSourcePage page((dir_ / "Main").string(), dir_.string());
  page.SetDescription("Shown to the translator");
  // The middle file is missing, so the window counts two images and steps from the first straight
  // to the third entry.
  page.SetImages({Picture("a.bmp", Qt::red, {120, 80}), (dir_ / "missing.bmp").string(),
                  Picture("b.bmp", Qt::green, {60, 40})});
  TPageInfoForm info;
  info.ShowPage(page);
  EXPECT_EQ(info.ImageCount(), 2);
  EXPECT_EQ(info.ImageCaption()->text(), "Image 1/2:");
  EXPECT_FALSE(info.PreviousButton()->isEnabled());
  EXPECT_TRUE(info.NextButton()->isEnabled());
  // The sizes differ, which tells the two pictures apart and shows that they are not scaled.
  EXPECT_EQ(info.Picture()->pixmap().size(), QSize(120, 80));
  info.NextButton()->click();
  EXPECT_EQ(info.ImageCaption()->text(), "Image 2/2:");
  EXPECT_TRUE(info.PreviousButton()->isEnabled());
  EXPECT_FALSE(info.NextButton()->isEnabled());
  EXPECT_EQ(info.Picture()->pixmap().size(), QSize(60, 40));
  EXPECT_EQ(info.Description()->text(), "Shown to the translator");

  // The same window is shown again without images, so what the first page left behind has to
  // disappear while the description stays.
  page.SetImages({});
  info.ShowPage(page);
  EXPECT_EQ(info.ImageCount(), 0);
  EXPECT_TRUE(info.Picture()->isHidden());
  EXPECT_TRUE(info.ImageCaption()->isHidden());
  EXPECT_FALSE(info.Description()->isHidden());
}

}  // namespace
}  // namespace pd
