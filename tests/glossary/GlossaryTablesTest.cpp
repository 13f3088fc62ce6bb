// The custom glossary in database tables: desktop tables, SQLite through ODBC and the
// private PostgreSQL server of the storage tests.
#include <gtest/gtest.h>

#include "../storage/DatabaseTestSupport.h"
#include "../storage/StorageTestSupport.h"
#include "glossary/CustomGlossary.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"

namespace pd {
namespace {

using pd::testing::Backend;
using pd::testing::OdbcTestSetup;
using pd::testing::TempDir;
using pd::testing::TestDatabase;

// Answers yes to whatever is asked, so no test waits for a person.
class Quiet : public TUserInterface {
 public:
  std::vector<std::string> Asked;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Asked.push_back(text);
    return mrYes;
  }
  void ShowMessage(const std::string&) override {}
};

// Texts are read with the code page of their own language, so contents loaded from different
// storages can be compared as UTF-16.
std::vector<std::vector<std::u16string>> Cells(const TDictionaryContent& c) {
  std::vector<std::vector<std::u16string>> out;
  for (int r = 0; r < c.Table->RowCount(); ++r) {
    out.emplace_back();
    for (int col = 0; col < static_cast<int>(c.Languages.size()); ++col)
      out.back().push_back(c.Table->WideCell(col, r, c.Languages[static_cast<std::size_t>(col)].CodePage));
  }
  return out;
}

std::vector<int> Ids(const TCustomGlossary& g) {
  std::vector<int> ids;
  for (int i = 0; i < g.LanguageCount(); ++i) ids.push_back(g.LanguageId(i));
  return ids;
}

class GlossaryTablesTest : public ::testing::Test {
 protected:
  // The installed pointer refers to a member of this fixture, so TearDown takes it back before the
  // fixture is destroyed.
  void SetUp() override { SetUserInterface(&ui); }
  void TearDown() override { SetUserInterface(nullptr); }
  Quiet ui;
};

TEST_F(GlossaryTablesTest, CjkGlossarySavedAsLocalSqlitePostgresLocalStaysEqual) {
  const std::string pgSkip = TestDatabase::SkipReason(Backend::Postgres);
  TempDir dir;
  {
    TVxGlossaryFile f;
    f.BeginWrite(dir.File("pdesk.gfm"), gfmLittleEndian, gfmUnicode, 32);
    f.AddLanguage(0, "    ");
    f.AddLanguage(0x0411, "jaJP");
    f.AddLanguage(0x0804, "zhCN");
    f.AddRow({u"Open", u"開く", u"打开"});
    f.AddRow({u"Save as", u"名前を付けて保存", u"另存为"});
    f.AddRow({u"Don't", u"しない", u"不要"});  // a quote inside
    f.Commit();
  }
  TCustomGlossary g(dir.Path().string());
  g.OpenStorage();
  TDictionaryContent first;
  g.LoadIntoContent(first);
  const auto expected = Cells(first);
  const auto ids = Ids(g);
  std::size_t locales = 0;
  // Tables may not hold every locale that LoadLocales gives, so the expected count takes those
  // that fit. It also holds for the last, local step, which is filled from tables.
  for (const auto& l : g.LoadLocales()) locales += LocaleFitsTables(l);  // what tables can hold

  // Save in the glossary mode, then Save As each storage in turn.
  g.SaveFromContent(first);
  std::vector<TCustomGlossarySettings> steps;
  TCustomGlossarySettings sqlite = g.Settings;
  sqlite.Type = gtOdbcTables;
  sqlite.Odbc.Database = OdbcTestSetup::kSqliteDsn;
  sqlite.Odbc.TranslationTable = "cjk_tr";
  sqlite.Odbc.LanguageTable = "cjk_la";
  sqlite.Odbc.LocaleTable = "cjk_lo";
  steps.push_back(sqlite);
  if (pgSkip.empty()) {
    TCustomGlossarySettings pg = sqlite;
    pg.Odbc.Database = OdbcTestSetup::kPostgresDsn;
    steps.push_back(pg);
  }
  // The way back to files uses new names, so what is read at the end has come through the tables
  // and not from the first pdesk.gfm.
  TCustomGlossarySettings local = g.Settings;
  local.GlossaryFileName = dir.File("back.gfm");
  local.LocaleFileName = dir.File("back.gfl");
  steps.push_back(local);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Type == gtLocalFiles ? std::string("local") : step.Odbc.Database);
    TDictionaryContent content;
    // The content comes from the storage the previous step left open, so a text damaged in one
    // storage would stay wrong in the steps after it.
    g.LoadIntoContent(content);
    g.SaveAs(step, content);
    EXPECT_EQ(g.OpenType(), step.Type);
    // Reopened from what was stored.
    g.CloseStorage();
    // OpenStorage can fall back to local files when the tables do not open. The strict form is
    // used so that such a fallback cannot pass for a successful reopening.
    g.OpenStorageStrict();
    TDictionaryContent stored;
    g.LoadIntoContent(stored);
    EXPECT_EQ(Cells(stored), expected);
    EXPECT_EQ(Ids(g), ids);
    EXPECT_EQ(g.LoadLocales().size(), locales);
    // Asks for the Chinese text at level 2, which ignores case, so "save AS" finds the row "Save
    // as".
    TGlossaryString q{0x0804, 2, u"save AS", {}};
    g.Lookup(q);
    ASSERT_EQ(q.Results.size(), 1u);
    EXPECT_EQ(q.Results[0].Text, u"另存为");
    EXPECT_TRUE(g.ContainsNative(u"&Open..."));
    g.SaveFromContent(stored);  // the glossary mode's Save
    TDictionaryContent saved;
    g.LoadIntoContent(saved);
    EXPECT_EQ(Cells(saved), expected);
  }
  // Stands at the end because GTEST_SKIP leaves the test: by now the SQLite and local steps have
  // been checked, and the report still tells that one was left out.
  if (!pgSkip.empty()) GTEST_SKIP() << "PostgreSQL step left out: " << pgSkip;
}

TEST_F(GlossaryTablesTest, FailedSaveAsRestoresTheOldGlossary) {
  TempDir dir;
  TCustomGlossary g(dir.Path().string());
  g.OpenStorage();
  TDictionaryContent content;
  g.LoadIntoContent(content);
  const std::string before = platform::ReadFileBytes(g.Settings.GlossaryFileName);
  TCustomGlossarySettings missing = g.Settings;
  missing.Type = gtOdbcTables;
  missing.Odbc.Database = "NoSuchSource";
  // The data source does not exist, so the switch fails after new settings were handed in. The old
  // settings, the open storage and the bytes of the old file all have to be as before.
  EXPECT_THROW(g.SaveAs(missing, content), EVxError);
  EXPECT_EQ(g.Settings.Type, gtLocalFiles);
  EXPECT_EQ(g.OpenType(), gtLocalFiles);
  EXPECT_TRUE(g.IsOpen());
  EXPECT_EQ(platform::ReadFileBytes(g.Settings.GlossaryFileName), before);
}

TEST_F(GlossaryTablesTest, AliasLessTablesAreMadeBesideTheSettingsAndAddNormalises) {
  TempDir dir;
  TCustomGlossary g(dir.Path().string());
  // No database name is given, so the tables are made in the glossary's own directory.
  g.Settings.Type = gtBdeTables;
  g.OpenStorage();
  ASSERT_EQ(g.OpenType(), gtBdeTables);
  EXPECT_EQ(g.GetName(), "Local database glossary");
  EXPECT_TRUE(platform::FileExists(dir.File("mastertr.db")));
  EXPECT_TRUE(platform::FileExists(dir.File("masterlo.db")));
  EXPECT_FALSE(g.LoadLocales().empty());
  TTranslationTable table;
  table.SetUnicode(true);
  auto row = std::make_unique<TVxWideStringList>();
  row->Add(u"&Open...");
  row->Add(u"&Avaa...");
  table.AddWideRow(std::move(row));
  TVxLanguage native, english;
  native.FillDefaults();
  english.PrimaryLanguage = 9;
  english.FillDefaults();
  EXPECT_EQ(g.AddRows(table, {native, english}, {0}), 1);
  g.CloseStorage();
  g.OpenStorage();  // the tables exist now: opened, not made again
  // Level 0 compares texts as they are, so a match for "Open" with the answer "Avaa" shows that
  // AddRows stored both texts normalised, without the "&" and the dots.
  TGlossaryString q{9, 0, u"Open", {}};
  g.Lookup(q);
  ASSERT_EQ(q.Results.size(), 1u);
  EXPECT_EQ(q.Results[0].Text, u"Avaa");
  EXPECT_TRUE(g.ContainsNative(u"&Open..."));
}

TEST_F(GlossaryTablesTest, LocaleTableKeepsCustomLocalesInEitherStorage) {
  for (std::uint8_t type : {gtLocalFiles, gtBdeTables}) {
    SCOPED_TRACE(static_cast<int>(type));
    TempDir dir(std::to_string(type));
    TCustomGlossary g(dir.Path().string());
    g.Settings.Type = type;
    g.OpenStorage();
    ASSERT_EQ(g.OpenType(), type);
    ASSERT_TRUE(g.HasLocale(0x0407));
    // Takes a copy, so the changes below reach the glossary only through StoreLocale.
    TVxLocale custom = *g.FindLocale(0x0407);
    custom.Flag = 1;
    custom.CurrencySymbol = "DM";
    // The second argument says whether a locale already there is replaced: with false the Flag
    // stays 0, with true the changed copy goes in.
    g.StoreLocale(custom, false);  // there already: nothing changes
    EXPECT_EQ(g.FindLocale(0x0407)->Flag, 0);
    g.StoreLocale(custom, true);
    EXPECT_EQ(g.LocalesOf(7, 0, true).size(), 1u);
    EXPECT_GT(g.LocalesOf(7, 0, false).size(), 1u);
    const TLocaleUpdate update = g.AddSystemLocales(true);
    EXPECT_EQ(update.Added, 0);
    g.CloseStorage();
    g.OpenStorage();
    EXPECT_EQ(g.FindLocale(0x0407)->CurrencySymbol, "DM");  // a custom one is never replaced
  }
}

TEST_F(GlossaryTablesTest, AnUnreadableTableIsAnErrorNotANewGlossary) {
  TempDir dir;
  TCustomGlossary g(dir.Path().string());
  g.Settings.Type = gtBdeTables;
  g.OpenStorage();
  g.CloseStorage();
  const std::string tr = dir.File("mastertr.db");
  // The tables are made properly first, so the glossary meets a file that exists but cannot be
  // read. Making new tables over it would destroy whatever translations it held.
  platform::WriteFileAtomic(tr, "not a table file");
  std::string told;
  g.FallBackMessage = [&](const std::string& m) { told = m; };
  g.OpenStorage();
  EXPECT_EQ(g.OpenType(), gtLocalFiles);
  EXPECT_NE(told.find("Could not open the BDE database glossary"), std::string::npos);
  EXPECT_EQ(platform::ReadFileBytes(tr), "not a table file");
  // Settings.Type is the storage asked for and OpenType() the one in use. The fallback changes
  // just the second, so the choice of tables is kept.
  EXPECT_EQ(g.Settings.Type, gtBdeTables);
}

}  // namespace
}  // namespace pd
