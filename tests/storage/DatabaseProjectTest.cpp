// A project's dictionary saved to and opened from database tables: desktop tables, aliases
// and ODBC data sources, with the database login.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/ProjectIo.h"
#include "model/Exceptions.h"
#include "model/UserInterface.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "storage/Aliases.h"
#include "storage/DatabaseLogin.h"
#include "storage/DatabaseTestSupport.h"
#include "storage/DictionaryTables.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using testing::Backend;

// Collects messages in place of showing them, so a test can check both their wording and that none
// appeared. Each dialog is answered with OK.
struct RecordingUi : TUserInterface {
  std::vector<std::string> Texts;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Texts.push_back(text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { Texts.push_back(text); }
};

// Answers the n-th login question with the n-th entry of Answers. The title is stored before the
// check, so a cancelled question is counted too: with no answers, Titles still ends up with one
// entry.
struct ScriptedPrompt : TLoginPrompt {
  std::vector<std::pair<std::string, std::string>> Answers;  // user, password; none left: cancel
  std::vector<std::string> Titles;
  bool Ask(const std::string& title, TLogon& logon, bool) override {
    Titles.push_back(title);
    if (Titles.size() > Answers.size()) return false;
    logon.UserName = Answers[Titles.size() - 1].first;
    logon.Password = Answers[Titles.size() - 1].second;
    return true;
  }
};

TVxLanguage Lang(const char* name, int primary, const char* code, int codePage) {
  TVxLanguage l;
  l.Name = name;
  l.NativeName = name;
  l.PrimaryLanguage = primary;
  l.SubLanguage = 1;
  l.LanguageCode = code;
  l.CodePage = codePage;
  // Called last, after the explicit values are set, to complete the fields this helper leaves
  // alone.
  l.FillDefaults();
  return l;
}

// Flattens a dictionary to sorted UTF-8 rows of two contexts followed by one cell per language.
// ANSI cells are decoded with the code page of their own column, and sorting makes the comparison
// independent of the order in which a table returns its rows.
std::vector<std::vector<std::string>> Rows(const TDictionaryContent& c) {
  std::vector<std::vector<std::string>> rows;
  const TTranslationTable& t = *c.Table;
  for (int r = 0; r < t.RowCount(); ++r) {
    std::vector<std::string> cells = {t.Context(r).Context1, t.Context(r).Context2};
    for (int col = 0; col < static_cast<int>(c.Languages.size()); ++col)
      cells.push_back(t.Unicode() ? platform::CodePage::WideToUtf8(t.WideCell(col, r))
                                  : platform::CodePage::ToUtf8(t.AnsiCell(col, r), c.Languages[col].CodePage));
    rows.push_back(cells);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// One storage to test. Name must be unique among the cases and usable in a test name, since it
// also becomes the working directory and the prefix of the table names.
struct ProjectCase {
  const char* Name;
  TDictionaryType Type;
  Backend Where;  // Desktop: a directory; else the data source
  bool Alias;
  bool Unicode;
};

// GoogleTest finds this by its name and uses it to print the parameter; without it the struct
// would be shown as raw bytes.
void PrintTo(const ProjectCase& k, std::ostream* os) { *os << k.Name; }

class DatabaseProjectTest : public ::testing::TestWithParam<ProjectCase> {
 protected:
  void SetUp() override {
    const std::string reason = testing::TestDatabase::SkipReason(GetParam().Where);
    if (!reason.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << reason;
    dir_ = testing::OdbcTestSetup::Instance().Directory() / GetParam().Name;
    // Removes what an interrupted earlier run may have left, so the checks for existing files
    // start from an empty directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tables");
    SetUserInterface(&ui_);
    // The login is shared by the whole process, so it is reset here to keep one test from reusing
    // the login of another.
    DatabaseLogon() = TDBLogon();
  }
  // GoogleTest also calls this when SetUp() skipped the test; dir_ may then still be empty. The
  // user interface, prompt and alias file are global and would otherwise point at this test's
  // objects.
  void TearDown() override {
    SetUserInterface(nullptr);
    SetLoginPrompt(nullptr);
    SetAliasFileName({});
    fs::remove_all(dir_);
  }
  std::string DataSource() const {
    return GetParam().Where == Backend::Postgres ? testing::OdbcTestSetup::kPostgresDsn
                                                 : testing::OdbcTestSetup::kSqliteDsn;
  }
  // Builds a project whose address fits the storage: a directory for desktop tables, an alias name
  // for alias tables, or the data source itself. For aliases it also writes the alias file, which
  // has to be in place before anything is saved or loaded.
  TProjectFile Project() {
    const ProjectCase& k = GetParam();
    TProjectFile p;
    p.State.ProjectFileName = (dir_ / "app.pdp").string();
    p.State.DictionaryType = k.Type;
    p.State.AnsiStrings = k.Unicode ? 0 : 1;
    // Cases can share one data source, so the case name goes into the table names to keep them
    // apart. "OdbcAlias" gives "podbcalias_languages".
    std::string prefix = std::string("p") + k.Name;
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::tolower(c); });
    p.State.LanguageTable = prefix + "_languages";
    p.State.TranslationTable = prefix + "_translations";
    p.State.LocaleTable = prefix + "_locales";
    if (k.Type == dtDesktopTables) {
      p.State.DictionaryAddress = (dir_ / "tables").string();
      p.State.TableType = 1;
      p.State.BDEPassword = "table secret";
    } else if (k.Type == dtBdeTables) {
      SetAliasFileName((dir_ / "aliases.ini").string());
      platform::IniFile ini((dir_ / "aliases.ini").string());
      if (k.Where == Backend::Desktop) {
        ini.WriteString("Orders", "Driver", "STANDARD");
        ini.WriteString("Orders", "Path", (dir_ / "tables").string());
      } else {
        ini.WriteString("Orders", "Driver", "ODBC");
        ini.WriteString("Orders", "DataSource", DataSource());
      }
      // Writes the entries to disk, where the code that resolves aliases can find them.
      ini.UpdateFile();
      // Written in lower case although the file says "Orders", so the test also covers that alias
      // names ignore case.
      p.State.DictionaryAddress = "orders";
    } else {
      p.State.DictionaryAddress = DataSource();
    }
    return p;
  }
  // Three languages and three rows, including an empty cell and a text full of SQL syntax that has
  // to come back as plain text. Context mode 3 keeps both context columns.
  TDictionaryContent Content() {
    TDictionaryContent c;
    c.Languages = {Lang("English", 9, "en", 1252), Lang("German", 7, "de", 1252), Lang("Russian", 25, "ru", 1251)};
    c.Table->SetUnicode(GetParam().Unicode);
    c.SetContextMode(3);
    // Each row holds the English, German and Russian text and then the two contexts. The German
    // word is written as two literals because the f after the escape is itself a hex digit.
    const char* rows[][5] = {{"&File", "&Datei", "&Файл", "TMainForm", "FileMenu"},
                             {"Open...", "\xC3\x96" "ffnen...", "", "TMainForm", "OpenItem"},
                             {"It's; '); DROP TABLE language; --", "", "x", "", ""}};
    for (auto& r : rows) {
      if (GetParam().Unicode) {
        auto row = std::make_unique<TVxWideStringList>();
        for (int col = 0; col < 3; ++col) row->Add(platform::CodePage::Utf8ToWide(r[col]));
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{r[3], r[4]}));
        c.Table->AddWideRow(std::move(row));
      } else {
        auto row = std::make_unique<TVxStringList>();
        // Each cell is stored in its column's code page, so the Russian text becomes 1251 bytes
        // while the other two columns use 1252.
        for (int col = 0; col < 3; ++col) row->Add(platform::CodePage::FromUtf8(r[col], c.Languages[col].CodePage));
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{r[3], r[4]}));
        c.Table->AddAnsiRow(std::move(row));
      }
    }
    c.Table->Sort();
    return c;
  }
  fs::path dir_;
  RecordingUi ui_;
};

// Saves, reopens from the project file, loads, saves again and loads a third time, comparing the
// rows after each load. The second save runs over existing tables, which the first one does not.
TEST_P(DatabaseProjectTest, SavedProjectOpensWithItsRowsAndSavesAgainUnchanged) {
  TProjectFile project = Project();
  TDictionaryContent content = Content();
  SaveDictionary(project, content, {{}, &ui_});
  // A save that cannot reach its tables falls back to a binary file and changes the type, so an
  // unchanged type and a missing app.gfd show that the tables were really used.
  EXPECT_EQ(project.State.DictionaryType, GetParam().Type) << (ui_.Texts.empty() ? "" : ui_.Texts[0]);
  EXPECT_FALSE(fs::exists(dir_ / "app.gfd"));

  TProjectFile opened;
  TDictionaryContent again;
  const std::string password = project.State.BDEPassword;
  // The table password does not travel in the project file.
  ReadProjectFile(project.State.ProjectFileName, opened);
  opened.State.BDEPassword = password;
  LoadDictionary(opened, again);
  EXPECT_EQ(opened.State.DictionaryType, GetParam().Type);
  EXPECT_EQ(again.Languages.size(), 3u);
  EXPECT_EQ(again.ContextMode(), 3);
  EXPECT_EQ(Rows(again), Rows(content));
  EXPECT_FALSE(opened.State.Modified);

  if (GetParam().Type == dtDesktopTables) {
    // A wrong table password must stop the load with an error. The right one is put back
    // afterwards because the second save and the third load still use this project.
    opened.State.BDEPassword = "guess";
    TDictionaryContent refused;
    testing::ExpectErrorContains([&] { LoadDictionary(opened, refused); }, "is not right");
    opened.State.BDEPassword = password;
  }
  if (GetParam().Type == dtBdeTables) {
    std::vector<std::string> aliases, tables;
    ListAliases(aliases, 3);
    // The alias file belongs to this test alone, so exactly one alias is expected, spelled as in
    // the file and not as in the project.
    EXPECT_EQ(aliases, std::vector<std::string>{"Orders"});
    ASSERT_TRUE(ListAliasTables("Orders", tables, DatabaseLogon()));
    for (const std::string& t : {opened.State.LanguageTable, opened.State.TranslationTable, opened.State.LocaleTable})
      EXPECT_NE(std::find(tables.begin(), tables.end(), t), tables.end()) << t;
  }

  SaveDictionary(opened, again, {{}, &ui_});
  TDictionaryContent third;
  LoadDictionary(opened, third);
  EXPECT_EQ(Rows(third), Rows(content));
  // The message is evaluated only when the check fails, and then Texts has at least one entry, so
  // indexing it is valid.
  EXPECT_TRUE(ui_.Texts.empty()) << ui_.Texts[0];
}

// The cases combine the three dictionary types with ANSI and Unicode content. An alias appears
// twice, once leading to a directory and once to an ODBC data source.
INSTANTIATE_TEST_SUITE_P(
    Storages, DatabaseProjectTest,
    ::testing::Values(ProjectCase{"Desktop", dtDesktopTables, Backend::Desktop, false, false},
                      ProjectCase{"DesktopUnicode", dtDesktopTables, Backend::Desktop, false, true},
                      ProjectCase{"StandardAlias", dtBdeTables, Backend::Desktop, true, false},
                      ProjectCase{"OdbcAlias", dtBdeTables, Backend::SqliteOdbc, true, true},
                      ProjectCase{"SqliteOdbc", dtOdbcTables, Backend::SqliteOdbc, false, false},
                      ProjectCase{"Postgres", dtOdbcTables, Backend::Postgres, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

class DatabaseLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called for its effect of setting up the data sources; the returned object is not needed
    // here.
    testing::OdbcTestSetup::Instance();
    DatabaseLogon() = TDBLogon();
  }
  // The prompts are local variables of the tests, so the global pointer has to be cleared after
  // each one.
  void TearDown() override { SetLoginPrompt(nullptr); }
};

TEST_F(DatabaseLoginTest, AWrongPasswordIsAskedAgainAndTheRightOneIsKeptForTheRun) {
  const std::string reason = testing::TestDatabase::SkipReason(Backend::Postgres);
  if (!reason.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << reason;
  const auto& setup = testing::OdbcTestSetup::Instance();
  ScriptedPrompt prompt;
  // The first answer is refused by the server and the second is accepted, so exactly two questions
  // are expected.
  prompt.Answers = {{setup.PostgresUser(), "wrong"}, {setup.PostgresUser(), setup.PostgresPassword()}};
  SetLoginPrompt(&prompt);
  TVxConnection connection(testing::OdbcTestSetup::kPostgresDsn);
  ASSERT_TRUE(DataSourceLogin(connection, DatabaseLogon()));
  EXPECT_TRUE(connection.Active());
  ASSERT_EQ(prompt.Titles.size(), 2u);
  EXPECT_EQ(prompt.Titles[0], "Login for PdPostgres database");
  EXPECT_TRUE(DatabaseLogon().Valid);
  // Once per database: the next connection asks nothing.
  TVxConnection second(testing::OdbcTestSetup::kPostgresDsn);
  ASSERT_TRUE(DataSourceLogin(second, DatabaseLogon()));
  // Still two: the stored login opened the second connection without another question.
  EXPECT_EQ(prompt.Titles.size(), 2u);
}

TEST_F(DatabaseLoginTest, ACancelledLoginEndsTheSaveWithoutWriting) {
  ScriptedPrompt prompt;
  // The prompt has no answers, so its first question already counts as cancelled.
  SetLoginPrompt(&prompt);
  const fs::path dir = testing::OdbcTestSetup::Instance().Directory() / "cancel";
  fs::create_directories(dir);
  TProjectFile project;
  project.State.ProjectFileName = (dir / "app.pdp").string();
  project.State.DictionaryType = dtOdbcTables;
  project.State.DictionaryAddress = testing::OdbcTestSetup::kSqliteDsn;
  project.State.LanguageTable = "cancel_languages";
  project.State.TranslationTable = "cancel_translations";
  TDictionaryContent content;
  content.Languages = {Lang("English", 9, "en", 1252)};
  RecordingUi ui;
  // Cancelling ends in its own exception type and not in the fallback to a binary file, so neither
  // the project file nor app.gfd may appear. The single title shows that the question is not
  // repeated.
  EXPECT_THROW(SaveDictionary(project, content, {{}, &ui}), EVxCancelled);
  EXPECT_FALSE(fs::exists(dir / "app.pdp"));
  EXPECT_FALSE(fs::exists(dir / "app.gfd"));
  EXPECT_EQ(prompt.Titles.size(), 1u);
}

// No prompt is set, so nobody can be asked, and the data source named here is not meant to exist.
// The save must then tell the user once, switch the project to a binary file and write app.gfd, so
// that the work is not lost.
TEST_F(DatabaseLoginTest, WithoutAPromptAFailedLoginIsAnErrorAndTheSaveFallsBack) {
  const fs::path dir = testing::OdbcTestSetup::Instance().Directory() / "batch";
  fs::create_directories(dir);
  TProjectFile project;
  project.State.ProjectFileName = (dir / "app.pdp").string();
  project.State.DictionaryType = dtOdbcTables;
  project.State.DictionaryAddress = "PdNoSuchSource";
  project.State.LanguageTable = "batch_languages";
  project.State.TranslationTable = "batch_translations";
  TDictionaryContent content;
  content.Languages = {Lang("English", 9, "en", 1252)};
  RecordingUi ui;
  SaveDictionary(project, content, {{}, &ui});
  ASSERT_EQ(ui.Texts.size(), 1u);
  EXPECT_NE(ui.Texts[0].find("Could not save the dictionary"), std::string::npos) << ui.Texts[0];
  EXPECT_EQ(project.State.DictionaryType, dtBinaryFile);
  EXPECT_TRUE(fs::exists(dir / "app.gfd"));
}

// Granting read access is an extra step after the tables are written. Its failure is reported
// through Inform and must not undo the save, which the load at the end proves.
TEST_F(DatabaseLoginTest, AGrantThatFailsIsToldAndTheSaveStands) {
  const std::string reason = testing::TestDatabase::SkipReason(Backend::Postgres);
  if (!reason.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << reason;
  testing::TestDatabase db(Backend::Postgres);
  TVxDictionaryTableData data;
  data.Languages = {Lang("English", 9, "en", 1252)};
  data.Rows.push_back({{"Open"}, "", ""});
  std::vector<std::string> told;
  TVxTableSaveOptions options;
  options.GrantedUser = "nobody_here";
  options.Inform = [&](const std::string& m) { told.push_back(m); };
  const TVxTableNames names{db.Table("language"), db.Table("translation"), ""};
  SaveDictionaryTables(db.Db(), names, data, options);
  // One message for the language table and one for the translation table; the locale name is
  // empty, so there is no third table to grant.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], "Could not give nobody_here the access right for the " + names.Language + " table!");
  TVxDictionaryTableData back;
  LoadDictionaryTables(db.Db(), names, back);
  EXPECT_EQ(back.Rows.size(), 1u);
  db.Db().DropTable(names.Language);
  db.Db().DropTable(names.Translation);
}

TEST(FieldWidth, OnlyEmptyOrPositiveNumbersPass) {
  RecordingUi ui;
  // CheckFieldWidth() takes only the text and reports through the global user interface, so the
  // recorder has to be installed there.
  SetUserInterface(&ui);
  // Each pair is an input and the message it must cause; nullptr means that the input is accepted
  // without a message. "12a" shows that leading digits are not enough.
  const std::pair<const char*, const char*> cases[] = {{"", nullptr},
                                                       {"128", nullptr},
                                                       {"abc", "You must type a numeric value."},
                                                       {"12a", "You must type a numeric value."},
                                                       {"0", "Maximum field width must be a positive integer."},
                                                       {"-5", "Maximum field width must be a positive integer."}};
  for (const auto& [text, message] : cases) {
    ui.Texts.clear();
    EXPECT_EQ(CheckFieldWidth(text), message == nullptr) << text;
    if (message) {
      ASSERT_EQ(ui.Texts.size(), 1u) << text;
      EXPECT_EQ(ui.Texts[0], message);
    }
  }
  SetUserInterface(nullptr);
}

TEST(DataSources, TheTestSourcesAreListed) {
  // Makes sure the test sources are registered before they are listed, since this test has no
  // fixture to do so.
  testing::OdbcTestSetup::Instance();
  const auto names = ListDataSources();
  EXPECT_NE(std::find(names.begin(), names.end(), testing::OdbcTestSetup::kSqliteDsn), names.end());
}

}  // namespace
}  // namespace pd
