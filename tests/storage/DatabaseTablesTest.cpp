// The dictionary tables on every back end: desktop tables, SQLite through ODBC and a
// private PostgreSQL server through psqlODBC.
#include <gtest/gtest.h>

#include "storage/DBDictionary.h"
#include "storage/DictionaryTables.h"
#include "storage/ODBCDictionary.h"
#include "storage/SqlNames.h"
#include "storage/DatabaseTestSupport.h"
#include "storage/StorageTestSupport.h"

namespace pd {
namespace {

using testing::Backend;
using testing::TestDatabase;

// Would end a string literal and drop a table if it were ever pasted into a statement, so it is
// used both as a text and as a context.
const char* const kInjection = "'); DROP TABLE language; --";

// Builds the dictionary that most tests save. The bits of contextMode choose the contexts: 1 keeps
// Context1, 2 keeps Context2. The others are cleared, so that loaded rows can be compared directly
// with the saved ones.
TVxDictionaryTableData Sample(int contextMode) {
  TVxDictionaryTableData data;
  data.Languages = testing::SampleLanguages();
  // Brackets and a space are not valid in a plain SQL column name, so this language forces its
  // column to be renamed on the SQL back ends.
  data.Languages[0].Name = "English (US)";
  data.ContextMode = contextMode;
  for (const auto& row : testing::SampleRows()) data.Rows.push_back({row.texts, row.context1, row.context2});
  data.Rows.push_back({{"It's; \"quoted\"", kInjection, "a;b"}, "Form'1", kInjection});
  data.Rows.push_back({{kInjection, "x", ""}, "F", "C"});
  // What array literals and CSV treat specially stays text.
  data.Rows.push_back({{"back\\slash {a,b}", "NULL", "\"\\\""}, "{}", "\\N"});
  // Longer than a B-tree index entry may be.
  data.Rows.push_back({{std::string(3000, 'n') + "end", "lang", ""}, "F", "C"});
  data.Locales.push_back(testing::SampleLocale());
  TVxLocale utf8 = testing::SampleLocale();
  utf8.SubLanguage = 1;
  // 65001 lies above 32767, the largest signed 16-bit number, so the second locale shows whether
  // the code page column is wide enough.
  utf8.CodePage = 65001;
  data.Locales.push_back(utf8);
  for (auto& row : data.Rows) {
    if (!(contextMode & 1)) row.Context1.clear();
    if (!(contextMode & 2)) row.Context2.clear();
  }
  return data;
}

// An empty locale name stands for a dictionary without a locale table.
TVxTableNames Names(const TestDatabase& t, bool locale = true) {
  return {t.Table("language"), t.Table("translation"), locale ? t.Table("locale") : std::string()};
}

class DatabaseTablesTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    const std::string reason = TestDatabase::SkipReason(GetParam());
    if (!reason.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << reason;
    db_ = std::make_unique<TestDatabase>(GetParam());
  }
  void TearDown() override {
    // The test was skipped in SetUp(), so there is no database to tidy up.
    if (!db_) return;
    // Every test starts without these tables, and several check that the language table is absent.
    // A test creates only some of them, so an error from a drop is ignored and the loop goes on.
    for (const char* t : {"language", "translation", "locale", "other_language", "other_translation", "small"}) {
      try {
        db_->Db().DropTable(db_->Table(t));
      } catch (const EVxError&) {
      }
    }
    db_.reset();
  }
  TVxTableDatabase& Db() { return db_->Db(); }
  std::unique_ptr<TestDatabase> db_;
};

TEST_P(DatabaseTablesTest, DictionaryRoundTripsWithHostileTextsAndLeavesOtherTablesAlone) {
  // The tables are not dropped between the modes, so each round also replaces tables that had a
  // different set of context columns.
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    // A table of another dictionary in the same database, saved first.
    TVxDictionaryTableData other = Sample(0);
    other.Rows.resize(1);
    const TVxTableNames otherNames{db_->Table("other_language"), db_->Table("other_translation"), ""};
    SaveDictionaryTables(Db(), otherNames, other);

    TVxDictionaryTableData data = Sample(mode);
    // A test language adds a fourth text to each row. After loading it is listed under
    // TestLanguages, while the rows come back with the three texts of the real languages.
    TVxLanguage test = testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "Pseudo", "Pseudo");
    data.TestLanguages.push_back(test);
    for (auto& row : data.Rows) row.Texts.push_back("[" + row.Texts[0] + " ~~~~]");
    SaveDictionaryTables(Db(), Names(*db_), data);
    // Saved again over itself: index names must not clash with the old tables.
    SaveDictionaryTables(Db(), Names(*db_), data);

    TVxDictionaryTableData back;
    // False stands for the full column layout; the nine-column language table in a later test
    // gives true on desktop tables.
    EXPECT_FALSE(LoadDictionaryTables(Db(), Names(*db_), back));
    EXPECT_EQ(back.ContextMode, mode);
    ASSERT_EQ(back.Languages.size(), 3u);
    EXPECT_EQ(back.Languages[0].Name, "English (US)");
    EXPECT_EQ(back.Languages[2].NativeName, "Русский");
    EXPECT_EQ(back.Languages[1].SubLanguagesText(), "1,3");
    EXPECT_EQ(back.Languages[0].CountriesText(), "GB,IE");
    ASSERT_EQ(back.TestLanguages.size(), 1u);
    ASSERT_EQ(back.Rows.size(), data.Rows.size());
    for (std::size_t r = 0; r < data.Rows.size(); ++r) {
      // Drops the fourth text, which belongs to the test language, before comparing.
      std::vector<std::string> expected(data.Rows[r].Texts.begin(), data.Rows[r].Texts.begin() + 3);
      EXPECT_EQ(back.Rows[r].Texts, expected) << r;
      EXPECT_EQ(back.Rows[r].Context1, data.Rows[r].Context1) << r;
      EXPECT_EQ(back.Rows[r].Context2, data.Rows[r].Context2) << r;
    }
    ASSERT_EQ(back.Locales.size(), 2u);
    EXPECT_EQ(back.Locales[0].LongMonthNames[0], "Jänner");
    EXPECT_EQ(back.Locales[0].DecimalSeparator, ",");
    EXPECT_EQ(back.Locales[1].CodePage, 65001);
    EXPECT_TRUE(back.Locales[0].LeadingZero);

    // Loading the other dictionary again shows that two saves under different names did not touch
    // its tables.
    TVxDictionaryTableData otherBack;
    LoadDictionaryTables(Db(), otherNames, otherBack);
    EXPECT_EQ(otherBack.Rows.size(), 1u);
  }
}

// Covers names that collide once invalid characters are replaced, one that equals a context
// column, one that starts with a digit, a reserved word and one without ASCII letters except the
// last.
TEST_P(DatabaseTablesTest, LanguageNamesBecomeDistinctValidColumns) {
  TVxDictionaryTableData data;
  data.ContextMode = 1;
  const char* names[] = {"English (US)", "English [US]", "Form", "1st", "select", "Äääääääääääääääääääääääääääääääx"};
  for (const char* name : names) data.Languages.push_back(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, name, name));
  data.Rows.push_back({{"a", "b", "c", "d", "e", "f", "g"}, "ctx", ""});
  // Cut to six texts, one for each language.
  data.Rows[0].Texts.resize(6);
  SaveDictionaryTables(Db(), Names(*db_, false), data);
  auto described = Db().Describe(db_->Table("translation"));
  // Six languages and the one context column that mode 1 calls for.
  ASSERT_EQ(described->ColumnCount(), 7);
  std::vector<std::string> columns;
  for (int i = 0; i < described->ColumnCount(); ++i) columns.push_back(described->ColumnName(i));
  // SQL back ends rename by a fixed rule: "English (US)" and "English [US]" both become
  // English__US_, so the second gets _2. The context column Form stands after the first language
  // and keeps its name, so the language Form becomes Form_2. Desktop tables take the names as they
  // are and only resolve that last clash.
  if (GetParam() != Backend::Desktop) {
    // Compared ignoring case: PostgreSQL folds the names.
    std::vector<std::string> expected = {"english__us_", "form", "english__us__2", "form_2", "c1st", "select_",
                                         "_______________________________x"};
    for (auto& c : columns)
      for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(columns, expected);
  } else {
    EXPECT_EQ(columns, (std::vector<std::string>{"English (US)", "Form", "English [US]", "Form_2", "1st", "select",
                                                 names[5]}));
  }
  TVxDictionaryTableData back;
  LoadDictionaryTables(Db(), Names(*db_, false), back);
  // The original name has to survive in the language table, because the column name can no longer
  // tell it.
  EXPECT_EQ(back.Languages[5].Name, names[5]);
  ASSERT_EQ(back.Rows.size(), 1u);
  EXPECT_EQ(back.Rows[0].Context1, "ctx");
  EXPECT_EQ(back.Rows[0].Texts, data.Rows[0].Texts);
}

TEST_P(DatabaseTablesTest, NamesThatCouldLeaveTheirPlaceAreRefusedBeforeWriting) {
  TVxDictionaryTableData data = Sample(0);
  // Desktop tables are files, so the names to refuse are those that lead to another directory. For
  // SQL they are names that would need quoting, have too many parts or are reserved words.
  const std::vector<std::string> bad = GetParam() == Backend::Desktop
                                           ? std::vector<std::string>{"../x", "a/b", "/abs", ".."}
                                           : std::vector<std::string>{"a b", "x;DROP TABLE y", "a.b.c", "select",
                                                                      "1x", "t\"q"};
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    TVxTableNames names = Names(*db_);
    // Only the translation name is bad. A language table that still does not exist shows that all
    // names are checked before the first table is written.
    names.Translation = name;
    try {
      SaveDictionaryTables(Db(), names, data);
      ADD_FAILURE() << "accepted";
    } catch (const EVxInvalidTableName& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Db().TableExists(db_->Table("language")));
  }
  if (GetParam() != Backend::Desktop) {
    TVxTableSaveOptions options;
    // The user name also ends up in a statement, so it has to pass a name check before anything is
    // written.
    options.GrantedUser = "bob; DROP TABLE x";
    EXPECT_THROW(SaveDictionaryTables(Db(), Names(*db_), data, options), EVxInvalidTableName);
    EXPECT_FALSE(Db().TableExists(db_->Table("language")));
  }
}

// Fails the translation table's second row, as a full disk or a refused value would.
class FailingDatabase : public TVxTableDatabase {
 public:
  // Keeps only a reference, so the inner database must outlive this object. Apart from Insert(),
  // each call is passed straight on.
  FailingDatabase(TVxTableDatabase& inner, std::string table) : inner_(inner), table_(std::move(table)) {}
  std::string TableReference(const std::string& t) const override { return inner_.TableReference(t); }
  bool TableExists(const std::string& t) override { return inner_.TableExists(t); }
  void DropTable(const std::string& t) override { inner_.DropTable(t); }
  void CreateTable(const std::string& t, const std::vector<TVxFieldDef>& f) override { inner_.CreateTable(t, f); }
  void CreateIndex(const std::string& t, const std::string& s, const std::vector<std::string>& c, bool u) override {
    inner_.CreateIndex(t, s, c, u);
  }
  void RenameTable(const std::string& f, const std::string& t) override { inner_.RenameTable(f, t); }
  bool RenameReplaces() const override { return inner_.RenameReplaces(); }
  std::unique_ptr<TVxTableWriter> Insert(const std::string& t, int n) override {
    // Wraps the inner writer and counts rows only for the chosen table. The first row reaches the
    // inner table and the second throws before it is passed on, which leaves a half-written table
    // to clean up.
    struct Writer : TVxTableWriter {
      std::unique_ptr<TVxTableWriter> inner;
      bool fail;
      int rows = 0;
      void Add(const std::vector<TVxValue>& v) override {
        if (fail && ++rows == 2) throw EVxError("disk full");
        inner->Add(v);
      }
      void Finish() override { inner->Finish(); }
    };
    auto w = std::make_unique<Writer>();
    w->inner = inner_.Insert(t, n);
    // Matches a part of the name, so the table is also caught under a temporary name such as
    // VxMlTemp followed by the real one.
    w->fail = t.find(table_) != std::string::npos;
    return w;
  }
  std::unique_ptr<TVxTableReader> Select(const std::string& t, const std::vector<std::string>& c,
                                         const std::vector<TVxValue>& v) override {
    return inner_.Select(t, c, v);
  }
  std::unique_ptr<TVxTableReader> Describe(const std::string& t) override { return inner_.Describe(t); }
  void GrantRead(const std::string& t, const std::string& u) override { inner_.GrantRead(t, u); }
  bool TransactionalDefinitions() override { return inner_.TransactionalDefinitions(); }
  void StartTransaction() override { inner_.StartTransaction(); }
  void Commit() override { inner_.Commit(); }
  void Rollback() override { inner_.Rollback(); }
  bool SqlColumnNames() const override { return inner_.SqlColumnNames(); }
  bool LongKeysNeedHashIndex() const override { return inner_.LongKeysNeedHashIndex(); }

 private:
  TVxTableDatabase& inner_;
  std::string table_;
};

// The old and the new dictionary differ in context mode, number of languages and number of rows,
// so a mixture of the two would show in at least one check.
TEST_P(DatabaseTablesTest, SaveFailingAfterItsFirstRowKeepsTheOldTables) {
  TVxDictionaryTableData old = Sample(1);
  old.Rows.resize(2);
  SaveDictionaryTables(Db(), Names(*db_), old);

  TVxDictionaryTableData changed = Sample(3);
  changed.Languages.resize(2);
  for (auto& row : changed.Rows) row.Texts.resize(2);
  FailingDatabase failing(Db(), "translation");
  try {
    SaveDictionaryTables(failing, Names(*db_), changed);
    ADD_FAILURE() << "the save did not fail";
  } catch (const EVxError& e) {
    // The message names the row that failed.
    EXPECT_NE(std::string(e.what()).find("Open"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos) << e.what();
  }
  if (GetParam() == Backend::Postgres) {
    // A real refusal inside the transaction: the server takes no invalid UTF-8.
    TVxDictionaryTableData bad = changed;
    // The bytes FF and FE never occur in valid UTF-8, so here the server itself refuses the row
    // and no wrapper is needed.
    bad.Rows[2].Texts[1] = "\xFF\xFE";
    testing::ExpectErrorContains([&] { SaveDictionaryTables(Db(), Names(*db_), bad); }, "could not be written");
  }
  TVxDictionaryTableData back;
  LoadDictionaryTables(Db(), Names(*db_), back);
  // Mode 1, three languages and two rows are the values of the old dictionary; the failed save had
  // mode 3 and two languages.
  EXPECT_EQ(back.ContextMode, 1);
  EXPECT_EQ(back.Languages.size(), 3u);
  ASSERT_EQ(back.Rows.size(), 2u);
  EXPECT_EQ(back.Rows[1].Texts[1], "Öffnen");
  EXPECT_EQ(back.Locales.size(), 2u);
  // No temporary table may stay behind after a failed save, on any back end.
  for (const char* t : {"language", "translation", "locale"})
    EXPECT_FALSE(Db().TableExists("VxMlTemp" + db_->Table(t))) << t;
}

TEST_P(DatabaseTablesTest, OlderAndNarrowerLayoutsAreReadOrRefusedClearly) {
  // Nine columns: no ISO codes yet.
  std::vector<TVxFieldDef> fields = LanguageTableFields();
  // Keeps the first nine of the thirteen columns. The row written below is cut to the same length,
  // because the writer is opened for nine values.
  fields.resize(9);
  Db().CreateTable(db_->Table("language"), fields);
  {
    auto writer = Db().Insert(db_->Table("language"), 9);
    std::vector<TVxValue> row = LanguageRow(testing::SampleLanguages()[0]);
    row.resize(9);
    writer->Add(row);
    writer->Finish();
  }
  TVxDictionaryTableData data;
  // Only the language table is named, so nothing else is needed for the load to succeed.
  TVxTableNames names{db_->Table("language"), "", ""};
  // Desktop tables accept the shorter layout and report it by returning true. The SQL back ends
  // refuse it with a message that gives both column counts.
  if (GetParam() == Backend::Desktop) {
    EXPECT_TRUE(LoadDictionaryTables(Db(), names, data));
    ASSERT_EQ(data.Languages.size(), 1u);
    EXPECT_EQ(data.Languages[0].Name, "English");
  } else {
    testing::ExpectErrorContains(
        [&] { LoadDictionaryTables(Db(), names, data); },
        "The language table " + db_->Table("language") + " has 9 columns; 13 are needed.");
  }
}

TEST_P(DatabaseTablesTest, ACodePageASmallIntColumnCannotHoldIsRefusedBeforeWriting) {
  std::vector<TVxFieldDef> fields = LanguageTableFields();
  // Narrows the column that holds the code page to a signed 16-bit number. 65001 does not fit into
  // it, while 1251 does.
  fields[9].Type = vxftSmallInt;
  Db().CreateTable(db_->Table("small"), fields);
  std::vector<TVxLanguage> languages = testing::SampleLanguages();
  languages[2].CodePage = 65001;
  testing::ExpectErrorContains([&] { WriteLanguageRows(Db(), db_->Table("small"), languages); }, "Russian");
  // The first two languages would have fitted, so an empty table shows that all rows are checked
  // before the first is written.
  auto reader = Db().Select(db_->Table("small"), {}, {});
  EXPECT_FALSE(reader->Next());
  languages[2].CodePage = 1251;
  WriteLanguageRows(Db(), db_->Table("small"), languages);
}

// Writes with the same code as the tool and reads with the run-time classes, so a change to the
// table layout on one side alone fails here.
TEST_P(DatabaseTablesTest, RunTimeDictionaryTranslatesFromTablesTheToolWrote) {
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    TVxDictionaryTableData data = Sample(mode);
    SaveDictionaryTables(Db(), Names(*db_, mode != 0), data);
    std::unique_ptr<TVxCustomDatabaseDictionary> dictionary;
    if (GetParam() == Backend::Desktop) {
      // Built through its own type first, since the fields for the connection belong to the
      // derived class; the rest of the test needs only the base class.
      auto d = std::make_unique<TVxDBDictionary>();
      d->DatabaseName = db_->DesktopDirectory().string();
      d->TableType = 1;
      dictionary = std::move(d);
    } else {
      auto d = std::make_unique<TVxODBCDictionary>();
      d->DataSource = db_->DataSource();
      dictionary = std::move(d);
    }
    dictionary->TableName = db_->Table("translation");
    dictionary->LanguageTableName = db_->Table("language");
    // Mode 0 is also the round without a locale table, which is why no locales are expected there.
    if (mode != 0) dictionary->LocaleTableName = db_->Table("locale");
    dictionary->SetDesigning(true);
    dictionary->Open();
    // The test never sets the mode on the dictionary; it has to be found from the context columns
    // of the table.
    EXPECT_EQ(dictionary->ContextMode(), mode);
    EXPECT_EQ(dictionary->GetLanguageCount(), 3);
    EXPECT_EQ(dictionary->GetLocaleCount(), mode != 0 ? 2 : 0);
    // Languages count from 0 in the order they were saved, so 1 is German and 2 is Russian.
    dictionary->SetLanguage(1);
    bool found = false;
    EXPECT_EQ(dictionary->TranslateContext("Open", "MainForm", "OpenButton.Caption", found), "Öffnen");
    EXPECT_TRUE(found);
    // Only the contexts that the mode stores are passed; in mode 1, for example, "Form'1" and an
    // empty string. The quotes in the text and the SQL in the context must be matched as plain
    // characters.
    EXPECT_EQ(dictionary->TranslateContext("It's; \"quoted\"", mode & 1 ? "Form'1" : "", mode & 2 ? kInjection : "",
                                           found),
              kInjection);
    EXPECT_TRUE(found);
    dictionary->SetLanguage(2);
    EXPECT_EQ(dictionary->Translate("Open", found), "Открыть");
    dictionary->Translate("missing", found);
    EXPECT_FALSE(found);
    dictionary->Close();
  }
}

TEST_P(DatabaseTablesTest, ALanguageTooLongForItsColumnIsRefusedBeforeWriting) {
  TVxDictionaryTableData data = Sample(0);
  // One character more than the 32 that the column holds.
  data.Languages[1].Name = std::string(33, 'L');
  testing::ExpectErrorContains([&] { SaveDictionaryTables(Db(), Names(*db_), data); },
                               "its EnglishName is longer than 32 characters");
  EXPECT_FALSE(Db().TableExists(db_->Table("language")));
}

// Runs each test above once per back end, with the name of the back end at the end of the test
// name.
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTablesTest,
                         ::testing::Values(Backend::Desktop, Backend::SqliteOdbc, Backend::Postgres),
                         [](const auto& info) { return std::string(testing::BackendName(info.param)); });

TEST(SqlNames, ColumnNamesFollowOneFixedRule) {
  EXPECT_EQ(SqlColumnName("English (US)"), "English__US_");
  // The second list holds names already taken, so "Form" becomes "Form_2". An empty name becomes
  // "C", a leading digit gets a C in front, and a reserved word such as "order" gets an underscore
  // behind.
  EXPECT_EQ(UniqueSqlColumnNames({"Native", "English (US)", "English [US]", "Form", "", "9", "order"}, {"Form"}),
            (std::vector<std::string>{"Native", "English__US_", "English__US__2", "Form_2", "C", "C9", "order_"}));
  const std::string longName(70, 'x');
  EXPECT_EQ(SqlColumnName("Größe"), "Gr__e");
  auto cut = UniqueSqlColumnNames({longName, longName});
  // Names are cut to 63 characters, the length PostgreSQL keeps by default. The number counts
  // towards it, so the second name has 61 letters and "_2".
  EXPECT_EQ(cut[0], std::string(63, 'x'));
  EXPECT_EQ(cut[1], std::string(61, 'x') + "_2");
  // One dot is allowed, for a schema in front of the table; a second dot, a semicolon or a
  // reserved word is not.
  EXPECT_TRUE(IsPlainTableName("public.language"));
  EXPECT_FALSE(IsPlainTableName("a.b.c"));
  EXPECT_FALSE(IsPlainTableName("Language;"));
  EXPECT_FALSE(IsPlainTableName("table"));
  EXPECT_EQ(QuoteSQL("it's"), "it''s");
}

TEST(DesktopTables, OneFilePerTableWithItsDriverAndMasterPassword) {
  testing::TempDir dir;
  // Type 1 writes .db files and type 2 writes .dbf files, so both sets can share the directory
  // without overwriting each other.
  for (int type : {1, 2}) {
    TVxDesktopDatabase db(dir.Path().string(), type);
    TVxDictionaryTableData data = Sample(3);
    SaveDictionaryTables(db, {"Language", "Translation", "Locale"}, data);
    const std::string ext = type == 2 ? ".dbf" : ".db";
    for (const char* t : {"Language", "Translation", "Locale"})
      EXPECT_TRUE(std::filesystem::exists(dir.File(t + ext))) << t << ext;
    // The driver and the password belong to a table that exists already, so they are set after the
    // save. The password is case-sensitive and applies to its own table alone: Language stays
    // without one.
    db.SetLanguageDriver("Translation", "DBWINUS0");
    db.AddMasterPassword("Translation", "secret");
    EXPECT_EQ(db.LanguageDriver("Translation"), "DBWINUS0");
    EXPECT_TRUE(db.CheckMasterPassword("Translation", "secret"));
    EXPECT_FALSE(db.CheckMasterPassword("Translation", "Secret"));
    EXPECT_FALSE(db.HasMasterPassword("Language"));
  }
}

}  // namespace
}  // namespace pd
