/*
 * Tests the glossary on files in a temporary folder: creating and opening it, adding rows from a
 * project table, looking texts up, and keeping its settings. Project supplies a table with its
 * list of languages, and Answers replaces the user interface so that questions can be answered and
 * counted. OpenStorage comes before adding, lookup or saving. Texts are stored in a normalised
 * form, and the tests rely on this when they expect the same row to be found again.
 */
#include "glossary/CustomGlossary.h"

#include <gtest/gtest.h>

#include "../storage/StorageTestSupport.h"
#include "editor/TranslationTable.h"
#include "glossary/GlossaryText.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

namespace pd {
namespace {

using pd::testing::TempDir;

class Answers : public TUserInterface {
 public:
  std::vector<int> Replies;
  std::vector<std::string> Asked;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Asked.push_back(text);
    // Replies are used up from the front; once none is left, the answer is Yes.
    if (Replies.empty()) return mrYes;
    const int r = Replies.front();
    Replies.erase(Replies.begin());
    return r;
  }
  void ShowMessage(const std::string&) override {}
};

// A sub language of 0 means none. The two parts make the id that the glossary reports: Lang(7, 1)
// is 1 * 1024 + 7 = 0x0407, and Lang(9, 0) is plain 9.
TVxLanguage Lang(int primary, int sub) {
  TVxLanguage l;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  if (sub) l.SubLanguages.push_back(std::to_string(sub));
  l.FillDefaults();
  return l;
}

// A project table: native, English, German (in that column order).
struct Project {
  // Entry i describes column i of the table, so the two must keep the same order.
  std::vector<TVxLanguage> Languages{Lang(0, 0), Lang(9, 0), Lang(7, 1)};
  TTranslationTable Table;
  Project() { Table.SetUnicode(true); }
  int Add(std::u16string native, std::u16string en, std::u16string de) {
    auto row = std::make_unique<TVxWideStringList>();
    row->Add(std::move(native));
    row->Add(std::move(en));
    row->Add(std::move(de));
    // Returns the index of the new row, which the tests pass on to AddRows.
    return Table.AddWideRow(std::move(row));
  }
};

class CustomGlossaryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserInterface(&ui); }
  // The interface is set globally and points into this fixture, so it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { SetUserInterface(nullptr); }
  TempDir dir;
  Answers ui;
};

TEST_F(CustomGlossaryTest, MissingFilesAreMadeAndUsed) {
  TCustomGlossary g(dir.Path().string());
  g.OpenStorage();
  EXPECT_TRUE(platform::FileExists(dir.File("pdesk.gfm")));
  EXPECT_TRUE(platform::FileExists(dir.File("pdesk.gfl")));
  EXPECT_FALSE(g.LoadLocales().empty());
  // A new glossary starts with the native column and English.
  ASSERT_EQ(g.LanguageCount(), 2);
  EXPECT_EQ(g.LanguageId(1), 9);
  EXPECT_EQ(g.File()->Width(), 128);
  EXPECT_EQ(g.GetName(), "Local glossary");
}

TEST_F(CustomGlossaryTest, AddStoresNormalisedFindsTheSameSlotAndAsksBeforeReplacing) {
  TCustomGlossary g(dir.Path().string());
  g.OpenStorage();
  g.AddLanguage(Lang(7, 1));
  Project p;
  const int open = p.Add(u"&Open...", u"&Open...", u"Ö&ffnen...");
  const int dots = p.Add(u"...", u"", u"x");
  // Two rows go in but one counts. "&Open..." is stored as "Open" and "Ö&ffnen..." as "Öffnen",
  // without the accelerator mark and the dots.
  EXPECT_EQ(g.AddRows(p.Table, p.Languages, {open, dots}), 1);  // "..." normalises to nothing
  EXPECT_EQ(g.File()->RowCount(), 1u);
  EXPECT_EQ(g.File()->ReadCell(0, 0), u"Open");
  EXPECT_EQ(g.File()->ReadCell(2, 0), u"Öffnen");  // German's column, not the first one
  EXPECT_TRUE(g.ContainsNative(u"&Open..."));
  EXPECT_TRUE(ui.Asked.empty());

  p.Table.SetWideCell(2, open, u"Aufmachen");
  ui.Replies = {mrNo};
  // The result is 1 although the answer is No and the old text stays, so it does not count
  // replaced texts.
  EXPECT_EQ(g.AddRows(p.Table, p.Languages, {open}), 1);
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_NE(ui.Asked[0].find("\"Öffnen\" with \"Aufmachen\""), std::string::npos) << ui.Asked[0];
  EXPECT_EQ(g.File()->ReadCell(2, 0), u"Öffnen");
  ui.Replies = {mrYes};
  g.AddRows(p.Table, p.Languages, {open});
  EXPECT_EQ(g.File()->ReadCell(2, 0), u"Aufmachen");
  // The native text found its old row each time, so replacing never added a second one.
  EXPECT_EQ(g.File()->RowCount(), 1u);
}

TEST_F(CustomGlossaryTest, LookupAnswersByLevelFromTheIndex) {
  TCustomGlossary g(dir.Path().string());
  g.OpenStorage();
  Project p;
  // Without German in the list, the third text of each row belongs to no language.
  p.Languages.pop_back();
  p.Add(u"Open", u"Open it", u"");
  p.Add(u"OPEN", u"OPEN IT", u"");
  g.AddRows(p.Table, p.Languages, {0, 1});
  TGlossaryString exact{9, 0, u"Open", {}};
  g.Lookup(exact);
  ASSERT_EQ(exact.Results.size(), 1u);
  EXPECT_EQ(exact.Results[0].Text, u"Open it");
  // Level 0 above wants the exact text and finds one row; level 2 ignores case, so "open" finds
  // both "Open" and "OPEN".
  TGlossaryString anyCase{9, 2, u"open", {}};
  g.Lookup(anyCase);
  EXPECT_EQ(anyCase.Results.size(), 2u);
  TGlossaryString other{7, 0, u"Open", {}};
  g.Lookup(other);
  EXPECT_TRUE(other.Results.empty());
}

TEST_F(CustomGlossaryTest, FallBackKeepsTheChosenTypeInTheSettings) {
  TCustomGlossary g(dir.Path().string());
  // The server glossary cannot be opened here, so local files are used. OpenType tells what is in
  // use, while Settings.Type keeps the choice that is written back, so one failed start does not
  // change it.
  g.Settings.Type = gtServer;
  std::string told;
  g.FallBackMessage = [&](const std::string& m) { told = m; };
  g.OpenStorage();
  EXPECT_NE(told.find("Opens the locale glossary."), std::string::npos);
  EXPECT_EQ(g.OpenType(), gtLocalFiles);
  platform::IniFile ini(dir.File("pdesk.ini"));
  g.WriteSettings(ini);
  TCustomGlossary again(dir.Path().string());
  again.ReadSettings(ini);
  EXPECT_EQ(again.Settings.Type, gtServer);
}

TEST_F(CustomGlossaryTest, SettingsReadOlderSectionsFirst) {
  platform::IniFile ini(dir.File("pdesk.ini"));
  ini.WriteInteger("Master", "Type", 3);
  ini.WriteString("Locale Master", "DictionaryFileName", "old.gfm");
  // Both file names are given, and the one from the newer section wins. "oldalias" stands only in
  // an older section and is kept, and the language table, which no section names, gets its default
  // "masterla".
  ini.WriteString("Locale Glossary", "GlossaryFileName", "new.gfm");
  ini.WriteString("DB Master", "Name", "oldalias");
  ini.WriteString("BDE Glossary", "TranslationTable", "tr");
  TCustomGlossary g(dir.Path().string());
  g.ReadSettings(ini);
  EXPECT_EQ(g.Settings.Type, gtBdeTables);
  // A bare file name is taken relative to the glossary's folder.
  EXPECT_EQ(g.Settings.GlossaryFileName, dir.File("new.gfm"));
  EXPECT_EQ(g.Settings.Bde.Database, "oldalias");
  EXPECT_EQ(g.Settings.Bde.TranslationTable, "tr");
  EXPECT_EQ(g.Settings.Bde.LanguageTable, "masterla");
}

TEST_F(CustomGlossaryTest, UnicodeGlossaryRoundTripsAndAFailedSaveLeavesTheOldFile) {
  const std::string name = dir.File("pdesk.gfm");
  {
    TVxGlossaryFile f;
    // The file is written before OpenStorage, so the glossary opens this big-endian Unicode one
    // and does not make a new one. Saving later must keep that byte order.
    f.BeginWrite(name, gfmBigEndian, gfmUnicode, 16);
    f.AddLanguage(0, "    ");
    f.AddLanguage(0x0411, "jaJP");
    f.AddLanguage(0x0804, "zhCN");
    f.AddRow({u"Open", u"開く", u"打开"});
    f.AddRow({u"Save", u"保存", u"保存"});
    f.Commit();
  }
  TCustomGlossary g(dir.Path().string());
  g.OpenStorage();
  TDictionaryContent content;
  g.LoadIntoContent(content);
  ASSERT_TRUE(content.Table->Unicode());
  EXPECT_EQ(content.Table->WideCell(1, 0), u"開く");
  g.SaveFromContent(content);
  const std::string saved = platform::ReadFileBytes(name);
  TDictionaryContent again;
  g.LoadIntoContent(again);
  EXPECT_EQ(again.Table->WideCell(2, 0), u"打开");
  EXPECT_EQ(g.File()->Header().ByteOrder, gfmBigEndian);
  TGlossaryString q{0x0411, 0, u"Save", {}};
  g.Lookup(q);
  ASSERT_EQ(q.Results.size(), 1u);
  EXPECT_EQ(q.Results[0].Text, u"保存");

  // With the file read-only the save has to fail. The old bytes must then be untouched, and the
  // glossary must still be open and searchable.
  std::filesystem::permissions(name, std::filesystem::perms::owner_read);
  EXPECT_THROW(g.SaveFromContent(content), EVxError);
  std::filesystem::permissions(name, std::filesystem::perms::owner_all);
  EXPECT_EQ(platform::ReadFileBytes(name), saved);
  EXPECT_TRUE(g.File()->IsOpen());
  EXPECT_TRUE(g.ContainsNative(u"Open"));
}

TEST_F(CustomGlossaryTest, AddLanguageKeepsTheRows) {
  TCustomGlossary g(dir.Path().string());
  g.OpenStorage();
  Project p;
  p.Languages.pop_back();
  p.Add(u"Open", u"Open it", u"");
  g.AddRows(p.Table, p.Languages, {0});
  g.AddLanguage(Lang(7, 1));
  ASSERT_EQ(g.LanguageCount(), 3);
  EXPECT_EQ(g.LanguageId(2), 0x0407);
  EXPECT_EQ(g.File()->ReadCell(1, 0), u"Open it");
  // Existing rows get an empty text in the new column, while their other texts stay as they were.
  EXPECT_EQ(g.File()->ReadCell(2, 0), u"");
}

}  // namespace
}  // namespace pd
