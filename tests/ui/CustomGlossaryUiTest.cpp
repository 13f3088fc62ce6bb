// The custom glossary in the main window: Add to Glossary, the glossary mode with Save As,
// the Custom Glossary dialog, the compose-map dialogs and composing in Edit Translation.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "TableHelpers.h"
#include "UiTestSupport.h"
#include "editor/ColumnLanguages.h"
#include "editor/DictionaryGrid.h"
#include "editor/ComposeMap.h"
#include "editor/EditLanguage.h"
#include "editor/TranslationTable.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/EditTranslationDialog.h"
#include "glossary/Composer.h"
#include "glossary/CustomGlossary.h"
#include "glossary/ui/ComposeStringsDialog.h"
#include "glossary/ui/CustomGlossaryDialog.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/ProgramPaths.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Saves a picture of the widget when PD_GRAB_DIR is set and does nothing otherwise. The result of
// the save is not checked, so a picture that can't be written doesn't fail a test.
void Grab(QWidget& w, const std::string& name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR"))
    w.grab().save(QStringLiteral("%1/%2.png").arg(dir, QString::fromStdString(name)));
}

// With sub 0 the list of sublanguages stays empty, which is how the fixture makes its English
// column; German gets the one entry "1".
TVxLanguage LanguageOf(const char* name, int primary, int sub) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  if (sub) l.SubLanguages.push_back(std::to_string(sub));
  l.CodePage = 1252;
  return l;
}

// Opens a main window on a three-row project in a temporary directory. The modal dialogs are
// replaced by callbacks that read the fields below, so a test sets those fields first and then
// calls the menu handler.
class CustomGlossaryUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // The directory carries the name of the running test, so two tests of this fixture don't meet
    // in the same files; leftovers of an earlier run are removed next.
    dir_ = fs::temp_directory_path() /
           (std::string("pd_custom_glossary_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_ = std::make_unique<TSettings>((dir_ / "pdesk.ini").string(), dir_.string());
    settings_->Load();
    TMainFormOptions options;
    options.RegisterFileTypes = false;
    options.StartDirectory = dir_.string();
    // Stands in for the Custom Glossary dialog. It notes the mode it was asked for, answers as
    // Cancel while nextSettings_ is unset, and otherwise hands those settings back as accepted.
    options.CustomGlossaryDialog = [this](TCustomGlossarySettings& s, bool saveMode) {
      saveModes_.push_back(saveMode);
      if (!nextSettings_) return false;
      s = *nextSettings_;
      return true;
    };
    // The hook gets the dialog without it being run, so it can inspect or change its contents
    // before composeResult_ is returned as the user's choice.
    options.RunComposeDialog = [this](QDialog& dialog) {
      if (composeEdit_) composeEdit_(dialog);
      return composeResult_;
    };
    form_ = std::make_unique<TMainForm>(*settings_, std::vector<std::string>{}, options);
    form_->resize(760, 420);
    TColumnLanguages languages;
    languages.Add(LanguageOf("English", 9, 0));
    languages.Add(LanguageOf("German", 7, 1));
    auto table = std::make_unique<TTranslationTable>();
    // The texts are bytes in code page 1252, where D6 is Ö. The third row has no German text.
    for (auto [native, german] : {std::pair{"&Open...", "\xD6&ffnen..."}, {"Save", "Speichern"}, {"Close", ""}})
      table->AddAnsiRow(testing::AnsiRowOf({native, german}));
    form_->State().ProjectFileName = (dir_ / "Demo.pdp").string();
    form_->ProjectOpened(std::move(languages), std::move(table));
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void TearDown() override {
    // The window works with files in the directory and with *settings_, so it goes before either
    // of them.
    form_.reset();
    fs::remove_all(dir_);
  }
  TVxDictionaryGrid& Grid() { return form_->GridWidget()->Grid(); }

  fs::path dir_;
  test::TScriptedUserInterface ui_;
  std::unique_ptr<TSettings> settings_;
  // Declared after settings_, so that members destroyed in reverse order also take the window down
  // before the settings it was built with.
  std::unique_ptr<TMainForm> form_;
  // Unset means that the settings dialog is cancelled.
  std::optional<TCustomGlossarySettings> nextSettings_;
  std::function<void(QDialog&)> composeEdit_;
  int composeResult_ = QDialog::Rejected;
  std::vector<bool> saveModes_;
};

TEST_F(CustomGlossaryUiTest, AddToGlossaryMarksRowsAndTheGlossaryModeSavesAs) {
  TCustomGlossary& glossary = form_->CustomGlossary();
  ASSERT_TRUE(glossary.IsOpen());
  // Upward: the moving corner above the current row.
  Grid().SetCurrentCell(1, 1);
  // The selection covers rows 0 and 1 of the German column and leaves out row 2, which the flags
  // below confirm.
  Grid().ExtendSelection(1, 0);
  form_->AddToGlossaryMenuClick();
  // The number is the primary language 7 with the sublanguage 1 shifted left by ten bits: 0x0400 +
  // 7 = 0x0407.
  EXPECT_TRUE(glossary.HasLanguage(0x0407));
  EXPECT_TRUE(ui_.Asked.empty());
  EXPECT_TRUE(Grid().Table().RowInfo(0).HasFlag(rfInGlossary));
  EXPECT_TRUE(Grid().Table().RowInfo(1).HasFlag(rfInGlossary));
  EXPECT_FALSE(Grid().Table().RowInfo(2).HasFlag(rfInGlossary));
  // The grid holds "&Open..." and "&Öffnen...", yet the lookup uses the bare word and expects a
  // bare word back: the accelerator mark and the trailing dots don't take part.
  TGlossaryString q{0x0407, 0, u"Open", {}};
  glossary.Lookup(q);
  ASSERT_EQ(q.Results.size(), 1u);
  EXPECT_EQ(q.Results[0].Text, u"Öffnen");

  form_->GlossaryMenuClick();
  ASSERT_EQ(form_->State().Mode, pmGlossary);
  // The glossary mode shows the two rows just added, not the three of the project.
  EXPECT_EQ(Grid().RowCount(), 2);
  EXPECT_NE(form_->windowTitle().toStdString().find("Local glossary"), std::string::npos);
  Grab(*form_, "GlossaryMode");

  // Save As to a second local file, then to a data source that is not there: the old one stays.
  TCustomGlossarySettings next = glossary.Settings;
  next.GlossaryFileName = (dir_ / "second.gfm").string();
  next.LocalWidth = 80;
  nextSettings_ = next;
  form_->SaveAsMenuClick();
  // One entry shows that the dialog was asked for once, and true that it was in save mode.
  ASSERT_EQ(saveModes_, std::vector<bool>{true});
  EXPECT_EQ(glossary.Settings.GlossaryFileName, next.GlossaryFileName);
  EXPECT_TRUE(platform::FileExists(next.GlossaryFileName));
  EXPECT_EQ(glossary.File()->RowCount(), 2u);
  // Kept to prove, after the failed save below, that the file in use was not touched by a single
  // byte.
  const std::string saved = platform::ReadFileBytes(next.GlossaryFileName);
  TCustomGlossarySettings broken = next;
  // Changes just the type and the database, so the file name still points to the second file while
  // the save goes to a source that can't be opened.
  broken.Type = gtOdbcTables;
  broken.Odbc.Database = "NoSuchSource";
  nextSettings_ = broken;
  form_->SaveAsMenuClick();
  ASSERT_FALSE(ui_.Asked.empty());
  EXPECT_NE(ui_.Asked.back().Text.find("Restored the old glossary."), std::string::npos) << ui_.Asked.back().Text;
  EXPECT_EQ(glossary.Settings.Type, gtLocalFiles);
  EXPECT_EQ(glossary.Settings.GlossaryFileName, next.GlossaryFileName);
  EXPECT_EQ(platform::ReadFileBytes(next.GlossaryFileName), saved);

  // Save in the glossary mode writes the grid back.
  ASSERT_EQ(Grid().LanguageCount(), 3);  // native, English, German
  Grid().SetCellWide(2, 0, u"Öffne");
  form_->SaveMenuClick();
  // The native text is read from the grid, so the test doesn't depend on which of the two rows
  // comes first.
  TGlossaryString again{0x0407, 0, Grid().GetCellWide(0, 0), {}};
  glossary.Lookup(again);
  // A single result means the new text replaced the old translation instead of standing beside it.
  ASSERT_EQ(again.Results.size(), 1u);
  EXPECT_EQ(again.Results[0].Text, u"Öffne");
}

TEST_F(CustomGlossaryUiTest, SettingsAreWrittenAtCloseWithTheChosenType) {
  // Changed in memory alone; closing the window is what has to bring it into the settings file.
  form_->CustomGlossary().Settings.InfoEnabled = false;
  form_->close();
  platform::IniFile ini((dir_ / "pdesk.ini").string());
  // The defaults passed here and in the next line differ from the expected values, so a key that
  // was not written fails the test instead of passing by its default.
  EXPECT_EQ(ini.ReadInteger("Glossary", "Type", -1), 0);
  EXPECT_FALSE(ini.ReadBool("Glossary", "InfoEnabled", true));
  EXPECT_EQ(ini.ReadString("Locale Glossary", "GlossaryFileName"), "pdesk.gfm");
}

TEST_F(CustomGlossaryUiTest, AnEditedMapGoesBesideTheSettingsWhenTheProgramDirectoryIsReadOnly) {
  const fs::path program = dir_ / "program";
  fs::create_directories(program);
  platform::SetProgramDirectory(program.string());
  // The program directory is state of the whole process. A destructor resets it even when an
  // ASSERT leaves the test early, so later tests don't look in a deleted directory.
  struct Restore {
    ~Restore() { platform::SetProgramDirectory(""); }
  } restore;
  form_->EditComposeMap(1252, "Western");
  // Without a map in either directory the command says so and goes no further.
  ASSERT_EQ(ui_.Asked.size(), 1u);
  EXPECT_NE(ui_.Asked[0].Text.find("Could not find the map file"), std::string::npos);

  // One line per character: its byte in code page 1252, a tab and the two keys, here è from e` and
  // é from e'.
  const std::string shipped = "\xE8\te`\r\n\xE9\te'\r\n";
  platform::WriteFileAtomic((program / "map1252.txt").string(), shipped);
  fs::permissions(program / "map1252.txt", fs::perms::owner_read);
  composeResult_ = QDialog::Rejected;
  form_->EditComposeMap(1252, "Western");
  EXPECT_FALSE(fs::exists(dir_ / "map1252.txt"));  // Cancel writes nothing

  composeResult_ = QDialog::Accepted;
  composeEdit_ = [](QDialog& dialog) {
    // The cast to a reference throws if another dialog turns up, so a wrong dialog can't pass
    // unnoticed. The ASSERT below leaves just this callback, not the test.
    auto& list = dynamic_cast<TComposeStringsDialog&>(dialog);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[1].Keys, u"e'");
  };
  form_->EditComposeMap(1252, "Western");
  // Made writable again so that TearDown can delete the file on systems that refuse to remove a
  // read-only one.
  fs::permissions(program / "map1252.txt", fs::perms::owner_all);
  EXPECT_EQ(platform::ReadFileBytes((program / "map1252.txt").string()), shipped);
  std::string written;
  for (int code = 128; code < 0xE8; ++code) written += std::string(1, static_cast<char>(code)) + "\t??\r\n";
  written += shipped;
  EXPECT_EQ(platform::ReadFileBytes((dir_ / "map1252.txt").string()), written);
  EXPECT_EQ(TComposeMap::PathOf(1252), (dir_ / "map1252.txt").string());  // read there first
}

TEST(CustomGlossaryDialogTest, PagesOfBothModes) {
  test::App();
  test::TScriptedUserInterface ui;
  TCustomGlossarySettings s;
  s.GlossaryFileName = "pdesk.gfm";
  s.LocaleFileName = "pdesk.gfl";
  for (bool saveMode : {false, true}) {
    TCustomGlossaryDialog dialog(s, saveMode);
    dialog.show();
    auto* combo = dialog.findChild<QComboBox*>("TypeCombo");
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->count(); ++i) {
      combo->setCurrentIndex(i);
      // The page is compared with the type stored in the combo's item, not with the position i, so
      // the items may be listed in another order than the pages.
      const int type = combo->currentData().toInt();
      EXPECT_EQ(dialog.findChild<QStackedWidget*>("Pages")->currentIndex(), type);
      Grab(dialog, "CustomGlossaryDialog_" + std::to_string(type) + (saveMode ? "_save" : "_normal"));
    }
    dialog.SelectType(gtLocalFiles);
    // The width matters when a file is created, so its field shows in save mode alone. The dialog
    // must have been shown for isVisible to tell this.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("LocalWidthEdit")->isVisible(), saveMode);
  }
  // In save mode a width below 64 is said and taken as 64.
  TCustomGlossaryDialog dialog(s, true);
  dialog.findChild<QLineEdit*>("LocalWidthEdit")->setText("10");
  dialog.accept();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_NE(ui.Asked[0].Text.find("at least 64"), std::string::npos);
  EXPECT_EQ(dialog.Settings().LocalWidth, 64);
  // The message does not keep the dialog open; the corrected width is accepted in the same step.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ComposeDialogsTest, EditAnEntryAndRefuseTakenKeys) {
  test::App();
  test::TScriptedUserInterface ui;
  std::vector<TComposeMapEntry> entries{{232, u'è', u"e`"}, {233, u'é', u"e'"}};
  TComposeStringsDialog list(entries, 1252, "Western");
  list.show();
  EXPECT_EQ(list.windowTitle(), "Compose Strings of the Western Code Page");
  ASSERT_EQ(list.List()->topLevelItemCount(), 2);
  list.List()->setCurrentItem(list.List()->topLevelItem(1));
  Grab(list, "ComposeStringsDialog");
  // Edits the entry at index 1, é; the other entry is what its new keys can clash with.
  TComposeStringDialog one(entries, 1, 1252);
  one.show();
  Grab(one, "ComposeStringDialog");
  // Entry 0 holds the same two keys the other way round, e`, and that already counts as taken: the
  // order of the keys makes no difference.
  one.KeysEdit()->setText("`e");
  one.accept();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_NE(ui.Asked[0].Text.find("already composed"), std::string::npos);
  EXPECT_NE(one.result(), QDialog::Accepted);
  // No entry uses this pair, so the dialog that stayed open after the refusal now closes with it.
  one.KeysEdit()->setText("e/");
  one.accept();
  EXPECT_EQ(one.result(), QDialog::Accepted);
  EXPECT_EQ(one.Keys(), u"e/");
}

TEST(EditTranslationComposeTest, RightControlComposesAtTheCaretAndShowsComposing) {
  test::App();
  TVxEditLanguage language;
  language.PrimaryLanguage = 12;
  language.Name = "French";
  language.CodePage = 1252;
  // The translation lacks its last letter, which the composed é will supply.
  TEditTranslationDialog dialog(u"Coffee", u"Caf", language, true);
  dialog.Composer().LoadMap(std::string(PD_COMPOSE_DIR) + "/map1252.txt", 1252);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QPlainTextEdit* memo = dialog.Memo();
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  // Qt reports both Control keys as Key_Control. The native scan code and key value passed here
  // are what mark the right one, and the release follows because a tap, not a held key, starts
  // composing.
  auto rightControl = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4, 0);
    QApplication::sendEvent(memo, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 0);
    QApplication::sendEvent(memo, &release);
  };
  rightControl();
  EXPECT_TRUE(dialog.ComposingLabel()->isVisible());
  EXPECT_EQ(dialog.ComposingLabel()->text(), "Composing");
  Grab(dialog, "EditTranslationComposing");
  // Neither key reaches the text by itself: the pair turns "Caf" into "Café", and composing ends
  // with it.
  QTest::keyClicks(memo, "'e");
  EXPECT_EQ(memo->toPlainText(), "Café");
  EXPECT_FALSE(dialog.ComposingLabel()->isVisible());
  // A moved caret ends composing: the letter before it stays.
  rightControl();
  QTest::keyClicks(memo, "e");
  memo->moveCursor(QTextCursor::Start);
  EXPECT_FALSE(dialog.Composer().Active());
  // Composing is over, so the apostrophe goes in as a plain character at the start.
  QTest::keyClicks(memo, "'");
  // The literal is split before the e because e is a hex digit and would be read as part of the
  // escape \xA9.
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("'Caf\xC3\xA9" "e"));
}

}  // namespace
}  // namespace pd
