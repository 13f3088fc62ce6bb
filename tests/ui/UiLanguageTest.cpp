/*
 * Checks that menu texts, tool tips, key names and the options dialog follow the language of a
 * text dictionary. The fixture opens the dictionary and hands its address to the main window. The
 * tests then call SetLanguage on that same object and read the texts again with no further call,
 * so the change must reach the window by itself.
 */
#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/Settings.h"
#include "editor/ui/MainForm.h"
#include "editor/ui/OptionsDialog.h"
#include "platform/Locale.h"
#include "platform/ui/KeyNameTranslator.h"
#include "storage/BinaryDictionary.h"

namespace pd {
namespace {

// The window over the dictionary the build makes for the program's own texts.
class UiLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // Pinned before the dictionary is opened and the window built, so the machine's own locale
    // cannot decide the language the tests start in.
    platform::Locale::SetUserDefault(0x0409);
    dictionary_.SetFileName(PD_UI_GFD);
    dictionary_.SetCheckLevel(vxclNone);
    dictionary_.Open();
    settings_ = std::make_unique<TSettings>((dir_.path() + "/pdesk.ini").toStdString(), dir_.path().toStdString());
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.UiDictionary = &dictionary_;
    form_ = std::make_unique<TMainForm>(*settings_, std::vector<std::string>{}, options);
  }
  // The window goes first, while the dictionary and settings it was built on still exist. The
  // locale is process-wide and would otherwise carry over into later tests.
  void TearDown() override {
    form_.reset();
    platform::Locale::SetUserDefault(0);
  }

  QTemporaryDir dir_;
  test::TScriptedUserInterface ui_;
  TVxBinaryDictionary dictionary_{"UiDictionary"};
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(UiLanguageTest, SwitchingTheLanguageRetranslatesTheWindow) {
  EXPECT_EQ(form_->Action("FileMenu")->text(), "&File");
  EXPECT_EQ(form_->Action("OpenMenu")->statusTip(), "Opens an existing dictionary");
  auto* button = form_->findChild<QToolButton*>("LanguageButton");
  ASSERT_NE(button, nullptr);

  dictionary_.SetLanguage(1);
  EXPECT_EQ(form_->Action("FileMenu")->text(), "&Datei");
  EXPECT_EQ(form_->Action("OpenMenu")->text(), QString::fromUtf8("Ö&ffnen..."));
  EXPECT_EQ(form_->Action("OpenMenu")->statusTip(), QString::fromUtf8("Öffnet ein vorhandenes Wörterbuch"));
  EXPECT_EQ(button->toolTip(), QString::fromUtf8("Die Sprache von Phrasedesk wählen"));

  dictionary_.SetLanguage(0);
  EXPECT_EQ(form_->Action("FileMenu")->text(), "&File");
}

TEST_F(UiLanguageTest, ShortcutKeyNamesFollowTheLanguage) {
  TKeyNameTranslator keyNames;
  QCoreApplication::installTranslator(&keyNames);
  const QKeySequence redo(QStringLiteral("Shift+Ctrl+Z"));
  // A key sequence holds keys, not text, so the same object gives new names after the switch.
  const QKeySequence del(Qt::CTRL | Qt::Key_Delete);
  EXPECT_EQ(redo.toString(QKeySequence::NativeText), "Ctrl+Shift+Z");
  dictionary_.SetLanguage(1);
  EXPECT_EQ(redo.toString(QKeySequence::NativeText), "Strg+Umschalt+Z");
  EXPECT_EQ(del.toString(QKeySequence::NativeText), "Strg+Entf");
  QCoreApplication::removeTranslator(&keyNames);
}

TEST_F(UiLanguageTest, OptionsOfferTheDictionarysLanguages) {
  // Language 1 is at position 2 because the Default entry, with data -1, comes before the
  // languages. Apply stores the item data, not the position.
  settings_->Language = 1;
  TOptionsDialog dialog(*settings_, &dictionary_);
  QComboBox* combo = dialog.LanguageCombo();
  ASSERT_EQ(combo->count(), 3);  // Default, English, German
  EXPECT_EQ(combo->itemData(0).toInt(), -1);
  EXPECT_EQ(combo->itemText(2), QString::fromUtf8("Deutsch (German)"));
  EXPECT_EQ(combo->currentIndex(), 2);
  combo->setCurrentIndex(0);
  dialog.Apply(*settings_);
  EXPECT_EQ(settings_->Language, -1);
}

}  // namespace
}  // namespace pd
