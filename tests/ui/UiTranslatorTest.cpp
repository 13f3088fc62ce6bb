// Open dialogs and modeless windows of the workbench follow a change of its language:
// each carries a form translator over the dictionary of the program's own texts.
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/SourcePage.h"
#include "editor/ui/CommentDialog.h"
#include "editor/ui/PageInfoForm.h"
#include "platform/Locale.h"
#include "scanning/ui/UpdateLogForm.h"
#include "storage/BinaryDictionary.h"

namespace pd {
namespace {

class UiTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    platform::Locale::SetUserDefault(0x0409);
    dictionary_.SetFileName(PD_UI_GFD);
    dictionary_.SetCheckLevel(vxclNone);
    dictionary_.Open();
  }
  void TearDown() override { platform::Locale::SetUserDefault(0); }

  test::TScriptedUserInterface ui_;
  TVxBinaryDictionary dictionary_{"UiDictionary"};
};

QString Label(QWidget& w, const char* start) {
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->text().startsWith(QString::fromUtf8(start))) return l->text();
  return {};
}

TEST_F(UiTranslatorTest, AnOpenDialogAndTheUpdateLogFollowTheLanguage) {
  // Made in German: the translator finds the natives of the texts it was built with.
  dictionary_.SetLanguage(1);
  TCommentDialog dialog("a comment of the user");
  dialog.show();
  TUpdateLogForm log;
  log.Start("demo.log");
  log.show();
  EXPECT_EQ(Label(dialog, "&K"), "&Kommentar:");
  EXPECT_EQ(log.CloseButton()->text(), QString::fromUtf8("&Schließen"));

  dictionary_.SetLanguage(0);
  EXPECT_EQ(Label(dialog, "&C"), "&Comment:");
  EXPECT_EQ(dialog.Buttons()->button(QDialogButtonBox::Cancel)->text(), "Cancel");
  EXPECT_EQ(log.CloseButton()->text(), "&Close");
  EXPECT_EQ(log.windowTitle(), "Update Log - demo.log");
  // What the user typed is no target.
  EXPECT_EQ(dialog.CommentEdit()->text(), "a comment of the user");

  dictionary_.SetLanguage(1);
  EXPECT_EQ(Label(dialog, "&K"), "&Kommentar:");
  EXPECT_EQ(dialog.Buttons()->button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
  EXPECT_EQ(log.windowTitle(), "Aktualisierungsprotokoll - demo.log");
  if (const char* dir = std::getenv("PD_GRAB_DIR")) dialog.grab().save(QStringLiteral("%1/CommentDialogGerman.png").arg(dir));
}

TEST_F(UiTranslatorTest, ThePageInformationWindowFollowsTheLanguageButKeepsTheDevelopersTexts) {
  QTemporaryDir dir;
  const QString image = dir.filePath("shot.png");
  QImage(8, 8, QImage::Format_RGB32).save(image);
  TSourcePage page;
  page.SetFileName("main.pas");
  page.SetPageDisplayName("Cancel");  // texts of the developer, though the dictionary knows them
  page.SetDescription("Cancel");
  page.SetImages({image.toStdString()});
  dictionary_.SetLanguage(1);
  TPageInfoForm info;
  info.ShowPage(page);
  info.show();
  EXPECT_EQ(info.ImageCaption()->text(), "Bild 1/1:");

  dictionary_.SetLanguage(0);
  EXPECT_EQ(info.ImageCaption()->text(), "Image 1/1:");
  dictionary_.SetLanguage(1);
  EXPECT_EQ(info.ImageCaption()->text(), "Bild 1/1:");
  EXPECT_EQ(info.Description()->text(), "Cancel");
  EXPECT_EQ(info.windowTitle().toStdString(), page.DisplayName());
}

}  // namespace
}  // namespace pd
