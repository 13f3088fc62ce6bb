/*
 * Checks what a translation package contains by writing one with WritePackageProject and opening
 * the result like any other project. Each test starts from a fresh copy of the invoice example,
 * loaded into project_ and content_, and has the package written to the "out" folder beside it.
 * WritePackageProject is handed the project state and no rows, so a test that changes the content
 * or the storage saves it to disk before asking for a package. Two tests go on to the way back and
 * pass the opened package to WriteDeveloperDictionary.
 */
#include "exchange/ExchangePackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ExchangeTestSupport.h"
#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "editor/MapFile.h"
#include "editor/GfdProjectStorage.h"
#include "editor/ProjectIo.h"
#include "editor/TextProjectStorage.h"
#include "platform/IniFile.h"
#include "platform/CodePage.h"

namespace pd::exchange {
namespace {

namespace fs = std::filesystem;

// Wide cells come out as UTF-8 while ANSI cells keep their bytes unconverted, so comparing cells
// of two tables is exact only when both tables are of the same kind or the text is plain ASCII.
std::string Cell(const TTranslationTable& t, int column, int row) {
  return t.Unicode() ? platform::CodePage::WideToUtf8(t.WideCell(column, row)) : std::string(t.AnsiCell(column, row));
}

// The index of a language is also its column in the table, so comparing two of these lists checks
// the column order as well as the set of languages.
std::vector<std::string> Names(const TDictionaryContent& c) {
  std::vector<std::string> names;
  for (const TVxLanguage& l : c.Languages) names.push_back(l.Name);
  return names;
}

class ExchangePackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* ext : {".pdp", ".pdm", ".gfd"})
      fs::copy_file(std::string(PD_EXAMPLES) + "/invoice/InvoiceDesk" + ext, dir_ / (std::string("InvoiceDesk") + ext));
    // A binary dictionary keeps its file name in the package, so the package needs a folder of its
    // own: beside the project, InvoiceDesk.gfd would be both source and target.
    fs::create_directory(dir_.path() / "out");
    OpenProject(dir_ / "InvoiceDesk.pdp", project_, content_);
  }
  // The package's project opened as the translator opens it.
  void OpenPackage(const std::vector<std::string>& files, TProjectFile& project, TDictionaryContent& content) {
    // The three names come in a fixed order: dictionary, project, map. The callers rely on it when
    // they index files[0] to files[2].
    ASSERT_EQ(files.size(), 3u);
    OpenProject(files[1], project, content);
    EXPECT_TRUE(project.State.Deployed);
    EXPECT_EQ(project.State.DictionaryType, dtBinaryFile);
    EXPECT_EQ(platform::IniFile(files[1]).ReadString("Project", "DictionaryName"), ExtractFileName(files[0]))
        << "the project names the file beside it";
  }
  std::string Out() const { return dir_ / "out"; }

  test::TempDir dir_;
  TProjectFile project_;
  TDictionaryContent content_;
};

TEST_F(ExchangePackageTest, ABinaryDictionaryGoesWholeWithTheLanguagesSentMarked) {
  ASSERT_GE(content_.Languages.size(), 3u) << "the fixture needs two languages besides the native one";
  const std::string sentName = content_.Languages[1].Name;
  TPackageRequest request;
  request.Languages = {sentName};
  const auto files = WritePackageProject(project_.State, request, sentName, Out());
  EXPECT_EQ(ExtractFileName(files[0]), "InvoiceDesk.gfd");
  EXPECT_EQ(ExtractFileName(files[1]), sentName + ".pdp");
  EXPECT_EQ(ExtractFileName(files[2]), sentName + ".pdm");
  TProjectFile p;
  TDictionaryContent c;
  OpenPackage(files, p, c);
  EXPECT_EQ(Names(c), Names(content_));
  // The binary dictionary keeps all its columns, and only the mark tells what was sent: column 0,
  // the native language, and column 1, the one requested, are Exchanged; from column 2 on the flag
  // must be off.
  for (std::size_t i = 0; i < c.Languages.size(); ++i) EXPECT_EQ(c.Languages[i].Exchanged(), i <= 1) << i;
  ASSERT_EQ(c.Table->RowCount(), content_.Table->RowCount());
  for (int r = 0; r < c.Table->RowCount(); ++r) {
    for (int col = 0; col < static_cast<int>(c.Languages.size()); ++col)
      EXPECT_EQ(Cell(*c.Table, col, r), Cell(*content_.Table, col, r)) << r << " " << col;
    EXPECT_EQ(c.Table->RowInfo(r).Comment(), content_.Table->RowInfo(r).Comment());
    EXPECT_EQ(c.Table->RowInfo(r).LocationCount(), content_.Table->RowInfo(r).LocationCount()) << "the map came along";
  }
  // A language name the project doesn't have is an error, not an empty package.
  TPackageRequest unknown;
  unknown.Languages = {"Klingon"};
  EXPECT_THROW(WritePackageProject(project_.State, unknown, "K", Out()), EVxError);
}

TEST_F(ExchangePackageTest, OnlyUntranslatedRowsOfTheLanguagesSent) {
  // One row translated in the sent language only, one with no native text: the first is
  // not sent, the second always is.
  const int sent = 1;
  // A reference into content_, so the cells set below change the fixture's table in memory; they
  // reach the package only through the save further down.
  TTranslationTable& t = *content_.Table;
  ASSERT_GE(t.RowCount(), 2);
  // Picks the setter that fits the kind of table, the counterpart of Cell.
  auto set = [&](int col, int row, const std::string& text) {
    if (t.Unicode()) t.SetWideCell(col, row, platform::CodePage::Utf8ToWide(text));
    else t.SetAnsiCell(col, row, text);
  };
  set(sent, 0, "übersetzt");
  set(2, 0, "");
  set(sent, 1, "");
  // Row 0 now has text in column 1 but none in column 2, row 1 has none in column 1. Since only
  // column 1 is sent, the gap in column 2 must not bring row 0 along. Dictionary and map are both
  // written again so that the files agree with the changed table.
  DictionaryStorage(dtBinaryFile).Save(project_, content_);
  WriteMapFile(project_.State.ProjectFileName, t);
  const std::string name = content_.Languages[sent].Name;
  TPackageRequest request;
  request.Languages = {name};
  request.UntranslatedOnly = true;
  const auto files = WritePackageProject(project_.State, request, name, Out());
  TProjectFile p;
  TDictionaryContent c;
  OpenPackage(files, p, c);
  ASSERT_GT(c.Table->RowCount(), 0);
  // Rows left out shift the numbers of those behind them, so row 1 of the project is looked for by
  // its native text in every row of the package.
  bool rowOne = false;
  for (int r = 0; r < c.Table->RowCount(); ++r) {
    EXPECT_NE(Cell(*c.Table, 0, r), Cell(t, 0, 0)) << "a row translated in every language sent stays home";
    // A row may travel with a translation only if its native text is empty; all others must lack
    // the text in the sent language.
    EXPECT_TRUE(Cell(*c.Table, 0, r).empty() || Cell(*c.Table, sent, r).empty()) << r;
    rowOne = rowOne || Cell(*c.Table, 0, r) == Cell(t, 0, 1);
  }
  EXPECT_TRUE(rowOne);
}

TEST_F(ExchangePackageTest, ATextDictionaryTravelsAsOneBinaryFileOfTheLanguagesSent) {
  // The state has to name the text storage before anything is saved; then dictionary, project file
  // and map are written in the new form, as the package is made from them.
  project_.State.DictionaryType = dtTextFiles;
  UseTextFilesBesideProject(project_.State);
  DictionaryStorage(dtTextFiles).Save(project_, content_);
  WriteProjectFile(project_);
  WriteMapFile(project_.State.ProjectFileName, *content_.Table);
  const std::string name = content_.Languages[2].Name;
  TPackageRequest request;
  request.Languages = {name};
  const auto files = WritePackageProject(project_.State, request, name, Out());
  EXPECT_EQ(ExtractFileName(files[0]), name + ".gfd");
  TProjectFile p;
  TDictionaryContent c;
  OpenPackage(files, p, c);
  // Here the other languages are dropped, unlike with a binary dictionary. Column 2 of the project
  // therefore arrives as column 1 of the package, which is why the cells below are compared across
  // different column numbers.
  EXPECT_EQ(Names(c), (std::vector<std::string>{content_.Languages[0].Name, name}));
  ASSERT_EQ(c.Table->RowCount(), content_.Table->RowCount());
  for (int r = 0; r < c.Table->RowCount(); ++r) {
    EXPECT_EQ(Cell(*c.Table, 0, r), Cell(*content_.Table, 0, r));
    EXPECT_EQ(Cell(*c.Table, 1, r), Cell(*content_.Table, 2, r));
  }
  // Every language came: the translator sends the project's own dictionary back.
  const TDeveloperResult back = WriteDeveloperDictionary(p.State, nullptr);
  // Nothing is written, so the question callback can be null, and File names the dictionary that
  // is already in the package.
  EXPECT_FALSE(back.Written);
  EXPECT_EQ(back.File, files[0]);
}

// Every row as its texts and context, in order of the texts.
std::vector<std::string> Rows(const TDictionaryContent& c) {
  // A row becomes one string such as "Form1||OK|Aceptar": both contexts, then the cells in column
  // order.
  std::vector<std::string> rows;
  for (int r = 0; r < c.Table->RowCount(); ++r) {
    std::string row = c.Table->Context(r).Context1 + "|" + c.Table->Context(r).Context2;
    for (int col = 0; col < static_cast<int>(c.Languages.size()); ++col) row += "|" + Cell(*c.Table, col, r);
    rows.push_back(row);
  }
  // Joining several page files may order the rows differently, so both sides are sorted before
  // they are compared. Duplicates stay in the list, so a row lost or doubled still shows.
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(ExchangePackageTest, ADictionaryOfPageFilesTravelsAsOneFile) {
  // Rows found in two sources: each source page gets a file of its own.
  for (int r = 0; r < content_.Table->RowCount(); ++r)
    content_.Table->RowInfo(r).AddLocation(lkSource, dir_ / (r % 2 ? "Main.pas" : "About.pas"), "1");
  // Odd rows now have a location in Main.pas and even rows in About.pas. With FileType 1 Save
  // spreads the rows over page files, and the layout it returns goes to WriteMapFile so that the
  // map follows the same split.
  project_.State.FileType = 1;
  const TStorageLayout layout = DictionaryStorage(dtBinaryFile).Save(project_, content_);
  WriteProjectFile(project_);
  WriteMapFile(project_.State.ProjectFileName, *content_.Table, &layout);
  // The project is read back from disk, and this reading, not content_, is what the package is
  // compared with. TranslationFiles must not be empty, or the test would pass without any page
  // files to join.
  TProjectFile before;
  TDictionaryContent was;
  OpenProject(project_.State.ProjectFileName, before, was);
  ASSERT_FALSE(before.TranslationFiles.empty()) << "the fixture's rows lie in source pages";
  // A request that names no language sends them all; the row comparison at the end covers every
  // column.
  const auto files = WritePackageProject(before.State, TPackageRequest(), "All", Out());
  TProjectFile p;
  TDictionaryContent c;
  OpenPackage(files, p, c);
  EXPECT_EQ(p.State.FileType, 0);
  EXPECT_TRUE(p.TranslationFiles.empty());
  EXPECT_EQ(Rows(c), Rows(was));
}

TEST_F(ExchangePackageTest, SendToDeveloperWritesTheLanguagesOfThePackageAskingBeforeReplacing) {
  const std::string name = content_.Languages[1].Name;
  TPackageRequest request;
  request.Languages = {name};
  const auto files = WritePackageProject(project_.State, request, name, Out());
  TProjectFile p;
  TDictionaryContent c;
  OpenPackage(files, p, c);
  // The file for the developer is named after the language, so it differs from the package's own
  // InvoiceDesk.gfd and lies beside it.
  const std::string target = Out() + "/" + name + ".gfd";
  test::WriteAll(target, {'o', 'l', 'd'});
  std::vector<std::string> asked;
  // The first answer is no: the callback must be asked once, with the full target path, and the
  // old three bytes must survive. An empty File tells the caller that there is nothing to send.
  TDeveloperResult r = WriteDeveloperDictionary(p.State, [&](const std::string& f) {
    asked.push_back(f);
    return false;
  });
  EXPECT_EQ(asked, std::vector<std::string>{target});
  EXPECT_TRUE(r.File.empty());
  EXPECT_EQ(test::ReadAll(target), (test::Bytes{'o', 'l', 'd'}));
  r = WriteDeveloperDictionary(p.State, [](const std::string&) { return true; });
  EXPECT_TRUE(r.Written);
  EXPECT_EQ(r.File, target);
  EXPECT_NE(r.Message.find(target), std::string::npos);
  // The result is opened as a bare dictionary without a project. It holds the native language and
  // the one marked as sent, although the package's dictionary had all columns, and it keeps every
  // row.
  ProjectState s;
  TDictionaryContent back;
  OpenGfdDictionaryFile(target, s, back);
  EXPECT_EQ(Names(back), (std::vector<std::string>{content_.Languages[0].Name, name}));
  EXPECT_EQ(back.Table->RowCount(), c.Table->RowCount());
}

}  // namespace
}  // namespace pd::exchange
