/*
 * Checks the ways out of an open project and back in: ExportDictionary writes chosen languages as
 * a project of their own, ExportToFile writes exchange formats, and ReadImportSource reads stored
 * dictionaries. The fixture opens a copy of the invoice example; a test fills a TExportTarget,
 * exports, and opens the result to compare it with content_. Columns holds indexes into
 * content_.Languages, and the native language goes along without being listed, so one chosen
 * column gives a dictionary of two languages.
 */
#include "exchange/ExportDictionary.h"
#include "exchange/ImportSource.h"

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"
#include "editor/ProjectIo.h"
#include "editor/WideStringList.h"
#include "model/Exceptions.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "editor/StringList.h"

namespace pd::exchange {
namespace {

namespace fs = std::filesystem;

class ExportDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* ext : {".pdp", ".pdm", ".gfd"})
      fs::copy_file(std::string(PD_EXAMPLES) + "/invoice/InvoiceDesk" + ext, dir_ / (std::string("InvoiceDesk") + ext));
    OpenProject(dir_ / "InvoiceDesk.pdp", project_, content_);
    // An almost empty table would let the comparisons of row counts below pass without showing
    // much.
    ASSERT_GT(content_.Table->RowCount(), 10);
  }
  // A row with a tab and a line break, and two rows of one native text told apart by
  // their context.
  void AddHardRows() {
    TTranslationTable& t = *content_.Table;
    // Contexts are switched on before the rows are added, since the two "OKAY" rows differ in
    // nothing but their context.
    t.SetContextFlags(3);
    t.SetUseContext(true);
    const int columns = static_cast<int>(content_.Languages.size());
    // Each row needs one cell per language: the native text first, then "x" for every further
    // column, so with four languages the cells are native, x, x, x.
    auto add = [&](std::u16string native, std::string c1) {
      if (t.Unicode()) {
        auto row = std::make_unique<TVxWideStringList>();
        row->Add(native);
        for (int c = 1; c < columns; ++c) row->Add(u"x");
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{c1, ""}));
        t.AddWideRow(std::move(row));
      } else {
        auto row = std::make_unique<TVxStringList>();
        // The texts added below are plain ASCII, so the conversion to an ANSI table loses nothing.
        row->Add(platform::CodePage::FromWide(native, 1252));
        for (int c = 1; c < columns; ++c) row->Add("x");
        row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{c1, ""}));
        t.AddAnsiRow(std::move(row));
      }
    };
    add(u"Tab\there\r\nand a break", "");
    add(u"OKAY", "Form1");
    add(u"OKAY", "Form2");
    // Sorting waits until all three rows are in. The changed table is never saved to the project's
    // files, so the new rows can reach an export only from memory.
    t.Sort();
  }
  exchange::test::TempDir dir_;
  TProjectFile project_;
  TDictionaryContent content_;
};

TEST_F(ExportDictionaryTest, BinaryCopyRecordsWhatWasWrittenAndOpens) {
  AddHardRows();
  TExportTarget target;
  // The target describes its own storage; the copy's project file must record these values and not
  // those of the project it came from.
  target.Storage.DictionaryType = dtBinaryFile;
  target.Storage.DictionaryName = dir_ / "out/Spanish.gfd";
  target.Storage.FileType = 0;
  target.Storage.FileLayout = 1;
  target.ProjectFileName = dir_ / "out/Spanish.pdp";
  target.Columns = {3};
  // A copy made for translating only is expected to open with Deployed set.
  target.TranslateOnly = true;
  // The folder is created by the test before the export starts.
  fs::create_directories(dir_ / "out");
  ExportDictionary(project_, content_, target);
  EXPECT_TRUE(fs::exists(dir_ / "out/Spanish.pdm"));
  TProjectFile copy;
  TDictionaryContent rows;
  OpenProject(dir_ / "out/Spanish.pdp", copy, rows);
  EXPECT_EQ(copy.State.FileLayout, 1);
  EXPECT_TRUE(copy.State.Deployed);
  ASSERT_EQ(rows.Languages.size(), 2u);
  // Column 3 of the project is column 1 of the copy, right behind the native language.
  EXPECT_EQ(rows.Languages[1].Name, content_.Languages[3].Name);
  EXPECT_EQ(rows.Table->RowCount(), content_.Table->RowCount());
  // Both contexts of "OKAY" arrive as two rows.
  EXPECT_GE(rows.Table->Find(std::string_view("OKAY"), std::string_view("Form1")), 0);
  EXPECT_GE(rows.Table->Find(std::string_view("OKAY"), std::string_view("Form2")), 0);
}

TEST_F(ExportDictionaryTest, TextFilesKeepEveryRowAndAlignTheMap) {
  AddHardRows();
  TExportTarget target;
  target.Storage.DictionaryType = dtTextFiles;
  target.Storage.LanguageTable = dir_ / "language.txt";
  target.Storage.TranslationTable = dir_ / "translat.txt";
  target.ProjectFileName = dir_ / "Copy.pdp";
  target.Columns = {1, 2};
  ExportDictionary(project_, content_, target);
  TProjectFile copy;
  TDictionaryContent rows;
  const TOpenReport report = OpenProject(dir_ / "Copy.pdp", copy, rows);
  EXPECT_EQ(rows.Table->RowCount(), content_.Table->RowCount());
  // Nothing in the map may be set aside on opening, so the map written with the copy has to fit
  // the rows as the text files hold them.
  EXPECT_EQ(report.Map.SetAside, 0);
  bool tab = false;
  // A tab inside a cell has to survive the text files: the row added by AddHardRows must come back
  // with the tab in its native text.
  for (int r = 0; r < rows.Table->RowCount(); ++r) tab = tab || rows.Table->WideCell(0, r).find(u'\t') != std::u16string::npos;
  EXPECT_TRUE(tab);
}

TEST_F(ExportDictionaryTest, RefusesTheOpenProjectsOwnFiles) {
  TExportTarget target;
  target.Storage.DictionaryType = dtBinaryFile;
  target.Storage.DictionaryName = dir_ / "InvoiceDesk.gfd";
  target.ProjectFileName = dir_ / "German.pdp";
  target.Columns = {1};
  // The bytes are kept to prove that the refusal leaves the open dictionary as it was.
  const auto before = platform::ReadFileBytes(dir_ / "InvoiceDesk.gfd");
  // Caught by hand because the message is checked too: it must name the file in conflict.
  try {
    ExportDictionary(project_, content_, target);
    ADD_FAILURE();
  } catch (const EVxError& e) {
    EXPECT_NE(std::string(e.what()).find("InvoiceDesk.gfd"), std::string::npos) << e.what();
  }
  EXPECT_EQ(platform::ReadFileBytes(dir_ / "InvoiceDesk.gfd"), before);
  // The refusal has to come before anything is written, so no project file is left behind either.
  EXPECT_FALSE(fs::exists(dir_ / "German.pdp"));
  // The other half of the rule: the dictionary name is free now, but the project file is the one
  // that is open.
  target.Storage.DictionaryName = dir_ / "German.gfd";
  target.ProjectFileName = dir_ / "InvoiceDesk.pdp";
  EXPECT_THROW(ExportDictionary(project_, content_, target), EVxError);
}

TEST_F(ExportDictionaryTest, FormatFileByTheNamesLanguage) {
  const int spanish = ColumnOfFileName(content_.Languages, dir_ / "es.po");
  // Index 0 would be the native language and -1 stands for no match, so only a positive column is
  // a translation.
  ASSERT_GT(spanish, 0);
  EXPECT_EQ(content_.Languages[static_cast<std::size_t>(spanish)].LanguageCode.substr(0, 2), "es");
  EXPECT_EQ(ColumnOfFileName(content_.Languages, dir_ / "xx.po"), -1);
  const TFileExportResult r = ExportToFile(content_.Languages, *content_.Table, {1, 2, 3}, dir_ / "all.po");
  // A PO file holds one target language, so three columns become three files, whereas TMX takes
  // all of them in one.
  EXPECT_EQ(r.Files.size(), 3u);
  const TFileExportResult tmx = ExportToFile(content_.Languages, *content_.Table, {1, 2, 3}, dir_ / "all.tmx");
  EXPECT_EQ(tmx.Files, std::vector<std::string>{dir_ / "all.tmx"});
  // The format follows from the file's extension, and one that isn't known is an error.
  EXPECT_THROW(ExportToFile(content_.Languages, *content_.Table, {1}, dir_ / "all.doc"), EVxError);
}

}  // namespace
}  // namespace pd::exchange

namespace pd::exchange {
namespace {

TEST_F(ExportDictionaryTest, ImportSourcesReadWhatTheStoragesHold) {
  // A binary source needs only the dictionary file, with no project; it must give back every row
  // and language.
  TImportSource binary;
  binary.Kind = ikBinaryFile;
  binary.FileName = dir_ / "InvoiceDesk.gfd";
  TExchangeReport report;
  const TDictionaryContent fromGfd = ReadImportSource(binary, report);
  EXPECT_EQ(fromGfd.Table->RowCount(), content_.Table->RowCount());
  EXPECT_EQ(fromGfd.Languages.size(), content_.Languages.size());
  EXPECT_TRUE(fromGfd.Locales.empty());

  TExportTarget target;
  target.Storage.DictionaryType = dtTextFiles;
  target.Storage.LanguageTable = dir_ / "language.txt";
  target.Storage.TranslationTable = dir_ / "translat.txt";
  target.ProjectFileName = dir_ / "Copy.pdp";
  // One column is exported, so the text files read back below hold two languages, with column 2 of
  // the project now in column 1.
  target.Columns = {2};
  ExportDictionary(project_, content_, target);
  TImportSource text;
  text.Kind = ikTextFiles;
  text.LanguageFile = dir_ / "language.txt";
  text.TranslationFile = dir_ / "translat.txt";
  const TDictionaryContent fromText = ReadImportSource(text, report);
  EXPECT_EQ(fromText.Table->RowCount(), content_.Table->RowCount());
  ASSERT_EQ(fromText.Languages.size(), 2u);
  EXPECT_EQ(fromText.Languages[1].Name, content_.Languages[2].Name);

  TImportSource missing;
  missing.Kind = ikBinaryFile;
  missing.FileName = dir_ / "none.gfd";
  // A file that doesn't exist throws instead of giving an empty dictionary.
  EXPECT_THROW(ReadImportSource(missing, report), EVxError);
}

}  // namespace
}  // namespace pd::exchange
