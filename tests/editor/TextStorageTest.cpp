// A project's dictionary in text files: every file type, layout and character set through
// the project, the line formats, and the faults a save or load must not have.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <tuple>

#include "TableHelpers.h"
#include "editor/CsvGlossary.h"
#include "editor/DictionaryStorage.h"
#include "editor/GfdProjectStorage.h"
#include "editor/ProjectIo.h"
#include "editor/TextProjectStorage.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "storage/TextTranslationFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;

// FillDefaults comes last, after the fields given here are set, and completes the rest of the
// record.
TVxLanguage Lang(const char* name, int primary, const char* code, int codePage = 1252) {
  TVxLanguage l;
  l.Name = name;
  l.NativeName = name;
  l.PrimaryLanguage = primary;
  l.SubLanguage = 1;
  l.LanguageCode = code;
  l.CodePage = codePage;
  l.FillDefaults();
  return l;
}

using RowKey = std::tuple<std::string, std::string, std::string, std::vector<std::string>>;
// Turns a table into sorted keys of native text, both context parts and the full row of cells, so
// two tables compare equal whatever their row order. 8-bit and UTF-16 cells both become UTF-8.
// 8-bit cells are read as 1252, the code page of the languages in the tests that use this. At
// least one language is needed, because cells[0] is the native text.
std::vector<RowKey> Rows(const TDictionaryContent& c) {
  std::vector<RowKey> rows;
  const TTranslationTable& t = *c.Table;
  for (int r = 0; r < t.RowCount(); ++r) {
    std::vector<std::string> cells;
    for (int col = 0; col < static_cast<int>(c.Languages.size()); ++col)
      cells.push_back(t.Unicode() ? cp::WideToUtf8(t.WideCell(col, r)) : cp::ToUtf8(t.AnsiCell(col, r), 1252));
    rows.emplace_back(cells[0], t.Context(r).Context1, t.Context(r).Context2, cells);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Stands in for the dialogs: it keeps each message for the test to inspect and answers mrOk, so a
// save that reports something does not wait for a user.
struct QuietUi : TUserInterface {
  std::vector<std::string> Texts;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Texts.push_back(text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { Texts.push_back(text); }
};

class TextStorageTest : public ::testing::Test {
 protected:
  // Each test works in a directory named after it, emptied first in case an earlier run ended
  // early. The name of a parameterized test contains a slash, so the path has more than one new
  // level and create_directories is needed.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("pd_text_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SetUserInterface(&ui_);
  }
  void TearDown() override {
    // The registered pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    SetUserInterface(nullptr);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Bytes(const std::string& name) const { return platform::ReadFileBytes(Path(name)); }
  void Write(const std::string& name, const std::string& bytes) const { platform::WriteFileAtomic(Path(name), bytes); }

  // The project file name has to be set before UseTextFilesBesideProject, which places the text
  // files next to it: app.pdp goes with app.languages and app.translations.
  TProjectFile Project(int fileType, int layout) {
    TProjectFile p;
    p.State.ProjectFileName = Path("app.pdp");
    UseTextFilesBesideProject(p.State);
    p.State.FileType = static_cast<std::uint8_t>(fileType);
    p.State.FileLayout = static_cast<std::uint8_t>(layout);
    return p;
  }

  // Three languages; texts with escapes and line breaks; rows in two source files and one in none.
  TDictionaryContent Content(bool unicode, int contextMode) {
    TDictionaryContent c;
    c.Languages = {Lang("English", 9, "en"), Lang("German", 7, "de"), Lang("French", 12, "fr")};
    c.Languages[2].Countries = {"CA"};
    c.Table->SetUnicode(unicode);
    c.SetContextMode(contextMode);
    // Columns 0 to 2 are the English, German and French texts, 3 and 4 the two context parts. The
    // texts hold a leading "#", a doubled "#", a tab and each kind of line break (CR LF, LF and
    // CR), all of which must survive a line-based, tab-separated file.
    const char* rows[][5] = {{"#Lines", "##Zeilen", "#T", "TMainForm", "Lines#1"},
                             {"C##", "C##", "", "TMainForm", "Lang"},
                             {"Two\r\nlines\tand a tab", "Zwei\nZeilen", "Deux\rlignes", "", ""},
                             {"Caf\xC3\xA9", "Caf\xC3\xA9", "Caf\xC3\xA9 #", "", ""}};
    const char* files[] = {"main.dfm", "main.dfm", "orders.pas", nullptr};
    for (int i = 0; i < 4; ++i) {
      int r;
      if (unicode) {
        auto row = std::make_unique<TVxWideStringList>();
        for (int col = 0; col < 3; ++col) row->Add(cp::Utf8ToWide(rows[i][col]));
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{rows[i][3], rows[i][4]}));
        r = c.Table->AddWideRow(std::move(row));
      } else {
        auto row = std::make_unique<TVxStringList>();
        for (int col = 0; col < 3; ++col) row->Add(cp::FromUtf8(rows[i][col], 1252));
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{rows[i][3], rows[i][4]}));
        r = c.Table->AddAnsiRow(std::move(row));
      }
      // The location is attached while r still names the row just added; the Sort after the loop
      // may move it. Three of the four rows get one.
      if (files[i]) c.Table->RowInfo(r).AddLocation(i < 2 ? 2 : 1, Path(files[i]));
    }
    c.Table->Sort();
    return c;
  }

  fs::path dir_;
  QuietUi ui_;
};

// FileType 1 stores the rows in page files. Layout 1 writes a translations file for each
// translated language, where layout 0 keeps the languages together.
struct TextCase {
  int FileType, Layout;
  int Charset;  // 0 8-bit, 1 UTF-16 little-endian, 2 UTF-16 big-endian
};

class TextRoundTrip : public TextStorageTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRoundTrip, ProjectSavedAndOpenedKeepsRowsContextsAndBytes) {
  const TextCase k = GetParam();
  const bool unicode = k.Charset != 0;
  TProjectFile project = Project(k.FileType, k.Layout);
  project.State.DictionaryFormat = 1;
  // Byte order 0 is big-endian and 1 little-endian. The 8-bit cases also get 1, but their byte
  // order is not checked after loading.
  project.State.ByteOrder = k.Charset == 2 ? 0 : 1;
  TDictionaryContent saved = Content(unicode, 3);
  saved.Locales.resize(1);
  saved.Locales[0].PrimaryLanguage = 7;
  saved.Locales[0].SubLanguage = 1;
  saved.Locales[0].CodePage = 1252;
  saved.Locales[0].FillDefaults();
  SaveDictionary(project, saved, {{}, &ui_});
  if (k.FileType == 1) {
    // Content names two distinct source files, main.dfm and orders.pas.
    EXPECT_EQ(project.TranslationFiles.size(), 2u);
  }
  if (k.Layout == 1) {
    // The file name takes the language code and, where the language has a country, that too:
    // German gives "de", French with CA gives "fr_CA".
    EXPECT_TRUE(platform::FileExists(Path("app_de.translations")));
    EXPECT_TRUE(platform::FileExists(Path("app_fr_CA.translations")));
  }
  const std::string languages = Bytes("app.languages");
  EXPECT_EQ(IsUnicodeText(languages), unicode);
  if (unicode) {
    // The byte order mark shows the order on disk: FF FE for little-endian, FE FF for big-endian.
    EXPECT_EQ(languages.substr(0, 2), k.Charset == 1 ? "\xFF\xFE" : "\xFE\xFF");
  }

  TProjectFile opened;
  TDictionaryContent loaded;
  TOpenReport report = OpenProject(Path("app.pdp"), opened, loaded);
  EXPECT_TRUE(report.Map.Found);
  EXPECT_FALSE(opened.State.Modified);
  EXPECT_EQ(opened.State.DictionaryType, dtTextFiles);
  EXPECT_EQ(loaded.Table->Unicode(), unicode);
  if (unicode) {
    EXPECT_EQ(opened.State.ByteOrder, k.Charset == 2 ? 0 : 1);
  }
  ASSERT_EQ(loaded.Languages.size(), 3u);
  EXPECT_EQ(loaded.Languages[2].Name, "French");
  ASSERT_FALSE(loaded.Locales.empty());  // the locale file's, then the ones the languages lack
  EXPECT_EQ(loaded.Locales[0].PrimaryLanguage, 7);
  auto expected = Rows(saved);
  if (k.FileType == 1) {
    for (auto& row : expected) std::get<1>(row).clear();  // page files keep no first context part
    // Clearing the first context part changes the sort keys, so the rows are sorted again before
    // the comparison.
    std::sort(expected.begin(), expected.end());
  }
  EXPECT_EQ(Rows(loaded), expected);
  // Two rows came from main.dfm and one from orders.pas. The counts are summed because the loaded
  // rows may stand in another order than they were added.
  EXPECT_EQ(loaded.Table->RowInfo(0).LocationCount() + loaded.Table->RowInfo(1).LocationCount() +
                loaded.Table->RowInfo(2).LocationCount() + loaded.Table->RowInfo(3).LocationCount(),
            3);  // the map lines went back to their rows

  // Saving what was opened writes the same bytes, in the byte order read (the first save
  // also writes the locales the open added).
  SaveDictionary(opened, loaded, {{}, &ui_});
  // The snapshot is taken after the second save, so the comparison is between the second and the
  // third. The first may differ, since opening adds locales the saved content lacked.
  std::vector<std::pair<std::string, std::string>> before;
  for (const auto& e : fs::directory_iterator(dir_))
    before.emplace_back(e.path().filename().string(), platform::ReadFileBytes(e.path().string()));
  TProjectFile again;
  TDictionaryContent reloaded;
  OpenProject(Path("app.pdp"), again, reloaded);
  EXPECT_FALSE(again.State.Modified);
  SaveDictionary(again, reloaded, {{}, &ui_});
  // Comparing inside EXPECT_TRUE reports just the file name on failure instead of printing both
  // files' bytes.
  for (const auto& [name, bytes] : before) EXPECT_TRUE(Bytes(name) == bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(FileTypesLayoutsAndCharsets, TextRoundTrip,
                         ::testing::ValuesIn([] {
                           // Two file types, two layouts and three character sets give twelve
                           // cases, built by a lambda that is called on the spot.
                           std::vector<TextCase> cases;
                           for (int type : {0, 1})
                             for (int layout : {0, 1})
                               for (int charset : {0, 1, 2}) cases.push_back({type, layout, charset});
                           return cases;
                         }()),
                         [](const ::testing::TestParamInfo<TextCase>& c) {
                           // Gives each case a distinct name such as Type0Layout1WideLE, made of
                           // letters and digits as GoogleTest requires.
                           return "Type" + std::to_string(c.param.FileType) + "Layout" +
                                  std::to_string(c.param.Layout) +
                                  (c.param.Charset == 0 ? "Ansi" : c.param.Charset == 1 ? "WideLE" : "WideBE");
                         });

TEST(TextLines, LineEndsAndContextModes) {
  // CR LF counts as one line end, a lone CR or LF as one each. An end at the close of the file
  // adds no empty line, while two in a row leave an empty line between them, and an empty file has
  // no lines.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},   {"a\nb", {"a", "b"}},       {"a\rb\r", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},   {"a\n\nb\n", {"a", "", "b"}}, {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitTextFile(c.bytes, "x").Ansi, c.lines) << c.bytes;
    // The same text as UTF-16 behind its byte order mark must split into the same number of lines.
    std::string wide = Utf16Mark(0);
    AppendUtf16Bytes(wide, cp::Utf8ToWide(c.bytes), 0);
    TTextFileLines w = SplitTextFile(wide, "x");
    ASSERT_TRUE(w.Unicode);
    ASSERT_EQ(w.Wide.size(), c.lines.size()) << c.bytes;
  }
  // One byte after the mark is half a UTF-16 unit, so the file is refused. The literal is split
  // because "a" is a hexadecimal digit and would otherwise join the escape before it.
  EXPECT_THROW(SplitTextFile("\xFF\xFE" "a", "odd.txt"), EInOutError);
  // Three languages: 2 tabs no context, 3 tabs the second part, 4 both parts.
  EXPECT_EQ(TextContextMode(2, 3), 0);
  EXPECT_EQ(TextContextMode(3, 3), 2);
  EXPECT_EQ(TextContextMode(4, 3), 3);
  TTranslationLine<AnsiString> line;
  // In mode 3 both context parts stand between the native text and the translations, so the four
  // fields give two contexts and two strings.
  ParseTranslationLine<AnsiString>("Open\tForm1\tItem\t\xD6" "ffnen", 3, true, line);
  EXPECT_EQ(line.Context1, "Form1");
  EXPECT_EQ(line.Context2, "Item");
  ASSERT_EQ(line.Strings.size(), 2u);  // a line may end early
  // Older files: a "#" before another character is itself, "##" one "#".
  ParseTranslationLine<AnsiString>("C##\t#x#L", 0, true, line);
  // "#L" reads as a carriage return. The line object is reused, so the parser must also drop the
  // strings of the previous call: two are expected, not four.
  EXPECT_EQ(line.Strings, (std::vector<AnsiString>{"C#", "#x\r"}));
}

TEST_F(TextStorageTest, HandWrittenFilesLoadByTabCountAndOldLanguageLines) {
  // Old language lines (6 fields) and a test language counted in L.
  Write("app.languages", "English\tEnglish\t9\t\t1\tArial\r\nGerman\tDeutsch\t7\t\t1\tArial\r\n"
                         "Test\tTest\t9\t\t1\tArial\t8\t1\t0\t1252\tqq\t\t\r\n");
  // The test language counts as a third one, so 2, 3 and 4 tabs mean modes 0, 2 and 3. Counted
  // against the two real languages, the first line's 2 tabs would mean mode 2 and "Offnen" would
  // be taken for a context.
  struct Case {
    std::string line;
    int mode;
    std::string context2, german;
  } cases[] = {{"Open\tOffnen\tT\r\n", 0, "", "Offnen"},
               {"Open\tItem\tOffnen\tT\r\n", 2, "Item", "Offnen"},
               {"Open\tForm\tItem\tOffnen\tT\r\n", 3, "Item", "Offnen"}};
  for (const Case& c : cases) {
    Write("app.translations", c.line);
    TProjectFile project = Project(0, 0);
    TDictionaryContent content;
    LoadTextDictionary(project, content);
    EXPECT_TRUE(content.Converted);
    // The test language is counted for the tabs but does not become a column.
    ASSERT_EQ(content.Languages.size(), 2u);
    EXPECT_EQ(content.ContextMode(), c.mode) << c.line;
    ASSERT_EQ(content.Table->RowCount(), 1);
    EXPECT_EQ(content.Table->Context(0).Context2, c.context2);
    EXPECT_EQ(content.Table->AnsiCell(1, 0), c.german);
  }
}

TEST_F(TextStorageTest, ProjectTestsAreLanguageLinesCountedInTheContextMode) {
  for (int layout : {0, 1}) {
    TProjectFile project = Project(0, layout);
    // The project's test adds a fourth line to the language file. Its column has to be counted
    // when loading as well: three tabs against four languages mean mode 0, against three they
    // would mean mode 2 and shift the translations.
    project.Tests = {{1, "X"}};
    const TDictionaryContent saved = Content(false, 0);
    SaveTextDictionary(project, saved);
    const TTextFileLines languages = SplitTextFile(Bytes("app.languages"), "app.languages");
    ASSERT_EQ(languages.Count(), 4u);  // three columns and the test
    if (layout == 0) {
      // Native, two translations and the test's text: three tabs against four languages.
      const TTextFileLines lines = SplitTextFile(Bytes("app.translations"), "app.translations");
      ASSERT_FALSE(lines.Ansi.empty());
      EXPECT_EQ(CountTabs(lines.Ansi[0]), 3u);
    }
    TDictionaryContent loaded;
    LoadTextDictionary(project, loaded);
    // The test's line is not loaded as a language, so three columns come back.
    EXPECT_EQ(loaded.Languages.size(), 3u);
    EXPECT_EQ(loaded.ContextMode(), 0);
    auto expected = Rows(saved);
    for (auto& row : expected) std::get<1>(row).clear(), std::get<2>(row).clear();  // mode 0 keeps no context
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Rows(loaded), expected) << layout;
  }
}

TEST_F(TextStorageTest, MixedCharacterSetsAreAnErrorNamingTheFile) {
  const TVxLanguage en = Lang("English", 9, "en");
  Write("app.languages", "English\tEnglish\t9\t\t1\tArial\t8\t0\t0\t1252\ten\t\t\r\n");
  std::string wide = Utf16Mark(1);
  AppendUtf16Bytes(wide, u"Open\r\n", 1);
  // The language file above is 8-bit text, while this one starts with a UTF-16 mark. The message
  // must name both files so a user can tell which one disagrees.
  Write("app.translations", wide);
  TProjectFile project = Project(0, 0);
  TDictionaryContent content;
  testing::ExpectError<EVxError>([&] { LoadTextDictionary(project, content); },
                                 Path("app.translations") + " is a UTF-16 file, but the language file " +
                                     Path("app.languages") + " is 8-bit text.");
  // A file with nothing but an empty line yields no language, which is an error rather than an
  // empty dictionary.
  Write("app.languages", "\r\n");
  testing::ExpectError<EVxError>([&] { LoadTextDictionary(project, content); },
                                 "The language file " + Path("app.languages") + " holds no languages.");
}

TEST_F(TextStorageTest, EightBitSaveNamesTheRowsThatLostControlCharacters) {
  TProjectFile project = Project(0, 0);
  TDictionaryContent content = Content(false, 0);
  content.Table->SetAnsiCell(1, 0, "Bell\x07");
  SaveTextDictionary(project, content);
  ASSERT_EQ(ui_.Texts.size(), 1u);
  // The first 1 is the number of rows affected, the second the row's number counted from one: the
  // cell was set in row index 0. The save itself goes through, without the character.
  EXPECT_EQ(ui_.Texts[0], "Control characters that 8-bit text files cannot hold were left out of 1 rows: 1");
  EXPECT_EQ(Bytes("app.translations").find('\x07'), std::string::npos);
}

TEST_F(TextStorageTest, SaveFailingAtItsLastFileLeavesEveryOldFile) {
  TProjectFile project = Project(0, 1);
  TDictionaryContent content = Content(false, 0);
  SaveTextDictionary(project, content);
  std::vector<std::pair<std::string, std::string>> before;
  for (const auto& e : fs::directory_iterator(dir_))
    before.emplace_back(e.path().string(), platform::ReadFileBytes(e.path().string()));
  // The last file (French) grows past what the process may write.
  content.Table->SetAnsiCell(0, 0, "changed");
  content.Table->SetAnsiCell(2, 0, std::string(64 * 1024, 'x'));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the save can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, to 32 KB against a cell of 64 KB. The hard limit stays, so the
  // process may raise the soft one again afterwards.
  small.rlim_cur = 32 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  // EXPECT_THROW goes on after a failure, so the old limit and handler are restored either way.
  // ASSERT_THROW would return here and leave them in force for later tests.
  EXPECT_THROW(SaveTextDictionary(project, content), EVxError);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  for (const auto& [name, bytes] : before) EXPECT_EQ(platform::ReadFileBytes(name), bytes) << name;
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, before.size());  // no temporary left behind
}

TEST_F(TextStorageTest, GfdSaveOfTooManyRowsIsRefusedBeforeAnyFileAndNamesTextFiles) {
  TProjectFile project = Project(0, 0);
  project.State.DictionaryType = dtBinaryFile;
  project.State.DictionaryName = Path("app.gfd");
  TDictionaryContent content;
  content.Languages = {Lang("English", 9, "en"), Lang("German", 7, "de")};
  // 65536 rows are one more than the format's limit of 65535, the smallest number that must be
  // refused.
  for (int r = 0; r < 65536; ++r) {
    auto row = std::make_unique<TVxStringList>();
    row->Add("text " + std::to_string(r));
    row->Add("");
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{}));
    content.Table->AddAnsiRow(std::move(row));
  }
  // SaveGfdDictionary is called directly, so its error reaches the test without SaveDictionary
  // coming between. The check has to come before the file is created.
  testing::ExpectError<EVxError>([&] { SaveGfdDictionary(project, content); },
                                 "The dictionary has 65536 rows; a GFD file holds at most 65535. Store it in text "
                                 "files, which hold any number of rows.");
  EXPECT_FALSE(platform::FileExists(Path("app.gfd")));
}

TEST_F(TextStorageTest, MoreRowsThanABinaryFileHoldsFallBackToTextFiles) {
  // 200,000 rows of 8 languages, after a database save failed.
  TProjectFile project = Project(0, 0);
  project.State.DictionaryType = dtServer;
  TDictionaryContent content;
  const char* codes[] = {"en", "de", "fr", "it", "es", "nl", "sv", "da"};
  // The primary language numbers merely count up from 9 and do not belong to the codes; the
  // columns just need to be distinct.
  for (int i = 0; i < 8; ++i) content.Languages.push_back(Lang(codes[i], 9 + i, codes[i]));
  content.Table->SetUnicode(true);
  for (int r = 0; r < 200000; ++r) {
    auto row = std::make_unique<TVxWideStringList>();
    // Every cell holds a "#", so each of the 1.6 million texts also passes through the escaping.
    for (int c = 0; c < 8; ++c) row->Add(cp::Utf8ToWide(std::string(codes[c]) + " text #" + std::to_string(r)));
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{}));
    content.Table->AddWideRow(std::move(row));
  }
  SaveDictionary(project, content, {{}, &ui_});
  // The fallback changes the project itself, so the project file written with it leads OpenProject
  // to the text files.
  EXPECT_EQ(project.State.DictionaryType, dtTextFiles);
  EXPECT_EQ(project.State.TranslationTable, Path("app.translations"));
  ASSERT_FALSE(ui_.Texts.empty());
  EXPECT_NE(ui_.Texts.back().find("200000 rows"), std::string::npos);
  TProjectFile opened;
  TDictionaryContent loaded;
  OpenProject(Path("app.pdp"), opened, loaded);
  ASSERT_EQ(loaded.Table->RowCount(), 200000);
  ASSERT_EQ(loaded.Languages.size(), 8u);
  int differing = 0;
  // Cells are compared by row index, so the row order must survive too. Counting the differences
  // gives one failure instead of up to 1.6 million.
  for (int r = 0; r < 200000; ++r)
    for (int c = 0; c < 8; ++c) differing += loaded.Table->WideCell(c, r) != content.Table->WideCell(c, r);
  EXPECT_EQ(differing, 0);
}

TEST_F(TextStorageTest, CsvGlossaryFillsTwoColumnsInFileOrder) {
  std::string bytes = Utf16Mark(1);
  // The header line and the blank line give no rows, which leaves three of the five lines.
  AppendUtf16Bytes(bytes, u"Source;Target\r\nZebra;\u6591\u9A6C\r\nApple;\r\n\r\nHello;\u4F60\r\n", 1);
  Write("sc_words.csv", bytes);
  TVxCSVFile file;
  file.Open(Path("sc_words.csv"));
  TDictionaryContent content;
  ReadCsvIntoGrid(content, file);
  ASSERT_EQ(content.Languages.size(), 2u);
  EXPECT_EQ(content.Languages[0].PrimaryLanguage, 0);
  // In Windows language numbers, primary language 4 with sublanguage 2 is simplified Chinese; the
  // native column keeps 0.
  EXPECT_EQ(content.Languages[1].PrimaryLanguage, 4);
  EXPECT_EQ(content.Languages[1].SubLanguagesText(), "2");
  EXPECT_EQ(content.ContextMode(), 0);
  ASSERT_TRUE(content.Table->Unicode());
  ASSERT_EQ(content.Table->RowCount(), 3);  // in file order, the empty translation too
  EXPECT_EQ(content.Table->WideCell(0, 0), u"Zebra");
  EXPECT_EQ(content.Table->WideCell(1, 1), u"");
  EXPECT_EQ(content.Table->WideCell(1, 2), u"\u4F60");
}

}  // namespace
}  // namespace pd
