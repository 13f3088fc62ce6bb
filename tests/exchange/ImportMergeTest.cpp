/*
 * Merges small in-memory source dictionaries into an open 8-bit dictionary and checks which cells
 * change, which rows and columns appear, and what the result reports. A test builds the open grid,
 * a source table with its list of languages, the options and a scripted user interface, then hands
 * them to MergeDictionary. Rows are afterwards looked up by native text and context, not by
 * position. The languages must describe the source's columns in order, with one Selected flag for
 * each, the native column included.
 */
#include "exchange/ImportMerge.h"

#include <gtest/gtest.h>

#include <deque>

#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "exchange/ExchangeData.h"
#include "exchange/PoFormat.h"

namespace pd::exchange {
namespace {

// The sub-languages are decimal numbers as text, and std::stoi throws on anything else.
// FillDefaults runs last, when the primary language, code page and sub-languages are already set.
TVxLanguage Lang(int primary, int codePage, std::vector<std::string> subs = {}) {
  TVxLanguage l;
  l.PrimaryLanguage = primary;
  l.CodePage = codePage;
  for (const auto& s : subs) l.AddSubLanguage(std::stoi(s));
  l.FillDefaults();
  return l;
}

// Answers questions from a list, counting them.
class TScriptedUi : public TUserInterface {
 public:
  // Taken from the front, one for each question. Once the list is empty every further question
  // gets mrNo, and asked still goes up, so a test can tell an unexpected question from none.
  std::deque<int> answers;
  int asked = 0;
  int MessageDlg(const std::string&, TMsgDlgType, unsigned, int) override {
    ++asked;
    if (answers.empty()) return mrNo;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowMessage(const std::string&) override {}
};

// An 8-bit open dictionary: native (neutral), German (1252), Czech (1250); keyed by context 1.
void MakeOpen(TVxDictionaryGrid& grid, int contextFlags = 1) {
  TVxDictionaryGrid::TLanguageList languages;
  languages.push_back(std::make_unique<TVxEditLanguage>(Lang(0, 1252)));
  languages.push_back(std::make_unique<TVxEditLanguage>(Lang(7, 1252)));
  languages.push_back(std::make_unique<TVxEditLanguage>(Lang(5, 1250)));
  auto table = std::make_unique<TTranslationTable>();
  // The flags decide what part of the context belongs to a row's key. With 1, "OK" in Form1 and
  // "OK" in Form2 are two rows.
  table->SetContextFlags(contextFlags);
  // The cells are native, German and Czech in that order. The second context string stays empty,
  // as RowOf passes only one.
  auto add = [&](std::initializer_list<std::string_view> cells, std::string c1) {
    auto row = std::make_unique<TVxStringList>(cells);
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{std::move(c1), ""}));
    table->AddAnsiRow(std::move(row));
  };
  add({"Cancel", "", ""}, "");
  // The two "OK" rows differ in context, and only the Form1 one has a German text. A merge can
  // thus be seen replacing a text in one and filling an empty cell in the other.
  add({"OK", "OK", ""}, "Form1");
  add({"OK", "", ""}, "Form2");
  add({"Yes", "Ja", "Ano"}, "");
  grid.SetData(std::move(languages), std::move(table));
  // Sorting may move the rows away from the order they were added in, so the tests find them with
  // RowOf.
  grid.Sort();
}

// A UTF-16 source: native, German, Czech, Japanese.
std::unique_ptr<TTranslationTable> MakeSource(
    std::vector<TVxLanguage>& languages,
    std::vector<std::tuple<std::u16string, std::string, std::u16string, std::u16string>> rows) {
  // The caller's list is replaced, so that it fits the three columns built below. The same list
  // has to go to MergeDictionary together with this table.
  languages = {Lang(0, 1252), Lang(7, 1252), Lang(5, 1250)};
  auto table = std::make_unique<TTranslationTable>();
  table->SetUnicode(true);
  // The source has context flags 3 where MakeOpen uses 1. Its second context string is empty in
  // every row, so the first one alone tells rows apart.
  table->SetContextFlags(3);
  for (auto& [native, context, german, czech] : rows) {
    auto row = std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{native, german, czech});
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{context, ""}));
    table->AddWideRow(std::move(row));
  }
  return table;
}

// The merge can add rows, so a row number is looked up again after it. A text that is not in the
// table gives -1, which the cancel test relies on.
int RowOf(const TVxDictionaryGrid& g, const char* native, const char* context = "") {
  return g.Table().Find(std::string_view(native), std::string_view(context));
}

// Each rule meets three situations: both texts present, only the current one, only the source one.
// With orIfCurrentEmpty, "OK" and "Ja" stay and just the empty Cancel cell takes "Abbrechen"; with
// orAlways, even the empty source text wins and "Ja" becomes "".
TEST(ImportMerge, OverwriteRules) {
  struct TCase {
    int rule;
    const char* expectOkForm1;  // current "OK", source "Okay"
    const char* expectYes;      // current "Ja", source ""
    const char* expectCancel;   // current "", source "Abbrechen"
  };
  const TCase cases[] = {
      {orAlways, "Okay", "", "Abbrechen"},
      {orIfSourceNotEmpty, "Okay", "Ja", "Abbrechen"},
      {orIfCurrentEmpty, "OK", "Ja", "Abbrechen"},
      {orNever, "OK", "Ja", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // The merge changes the grid, so each rule starts from a fresh one; otherwise the texts
    // written under orAlways would be the current ones for the next rule.
    TVxDictionaryGrid grid;
    MakeOpen(grid);
    std::vector<TVxLanguage> languages;
    const auto source =
        MakeSource(languages, {{u"OK", "Form1", u"Okay", u""}, {u"Yes", "", u"", u""}, {u"Cancel", "", u"Abbrechen", u""}});
    TImportOptions o;
    o.Selected = {true, true, true};
    o.Overwrite = c.rule;
    TScriptedUi ui;
    MergeDictionary(grid, languages, *source, o, ui);
    EXPECT_EQ(grid.GetCell(1, RowOf(grid, "OK", "Form1")), c.expectOkForm1);
    EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Yes")), c.expectYes);
    EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Cancel")), c.expectCancel);
    // These four rules decide by themselves; a question here would mean that one of them was
    // treated as orPrompt.
    EXPECT_EQ(ui.asked, 0);
  }
}

TEST(ImportMerge, PromptYesToAllSwitchesToIfSourceNotEmptyAndCancelStops) {
  TVxDictionaryGrid grid;
  MakeOpen(grid);
  std::vector<TVxLanguage> languages;
  // The first row raises the question. The second has an empty German text, which would blank "Ja"
  // if the answer had switched the rule to orAlways. The third then brings a real text for the
  // same row.
  const auto source = MakeSource(
      languages, {{u"OK", "Form1", u"Okay", u""}, {u"Yes", "", u"", u""}, {u"Yes", "", u"Jawohl", u""}});
  TImportOptions o;
  o.Selected = {true, true, false};
  o.Overwrite = orPrompt;
  TScriptedUi ui;
  ui.answers = {mrYesToAll};
  const TImportResult r = MergeDictionary(grid, languages, *source, o, ui);
  EXPECT_EQ(ui.asked, 1);
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "OK", "Form1")), "Okay");
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Yes")), "Jawohl");  // the empty source did not empty it first
  // The two are "OK" to "Okay" and "Ja" to "Jawohl"; the empty text between them counts as no
  // replacement.
  EXPECT_EQ(r.Replaced, 2);

  TVxDictionaryGrid cancelled;
  MakeOpen(cancelled);
  // The question comes up at the first row, so "New" lies behind the point where the import is
  // cancelled. The options are those from above and still prompt.
  const auto more = MakeSource(languages, {{u"OK", "Form1", u"Okay", u""}, {u"New", "", u"Neu", u""}});
  TScriptedUi cancel;
  cancel.answers = {mrCancel};
  const TImportResult rc = MergeDictionary(cancelled, languages, *more, o, cancel);
  EXPECT_TRUE(rc.Cancelled);
  // Cancelling ends the whole merge and does not merely skip the cell asked about: the later row
  // is never added, and the cell in question keeps its old text.
  EXPECT_EQ(RowOf(cancelled, "New"), -1);
  EXPECT_EQ(cancelled.GetCell(1, RowOf(cancelled, "OK", "Form1")), "OK");
}

TEST(ImportMerge, CellsGoThroughUtf16AndWhatACodePageLacksIsListed) {
  TVxDictionaryGrid grid;
  MakeOpen(grid);
  std::vector<TVxLanguage> languages;
  // Czech "č" into the cp1250 column keeps its letter; Japanese into cp1252 German cannot.
  const auto source =
      MakeSource(languages, {{u"Cancel", "", u"日本", u"Zru\u0161it \u010d"}});
  TImportOptions o;
  o.Selected = {true, true, true};
  TScriptedUi ui;
  const TImportResult r = MergeDictionary(grid, languages, *source, o, ui);
  const int row = RowOf(grid, "Cancel");
  // The cell is stored in cp1250, so it is compared as UTF-16; the bytes of GetCell would depend
  // on the code page.
  EXPECT_EQ(grid.GetCellWide(2, row), u"Zru\u0161it \u010d");
  EXPECT_EQ(grid.GetCell(1, row), "");  // never "??"
  // One entry for the one cell that could not be converted. It has to name both the row and the
  // language, or the user could not find the text that was left out.
  ASSERT_EQ(r.Lost.size(), 1u);
  EXPECT_NE(r.Lost[0].find("Cancel"), std::string::npos);
  EXPECT_NE(r.Lost[0].find("German"), std::string::npos);
}

TEST(ImportMerge, ASourceNativeWithALanguageFillsThatLanguagesColumn) {
  TVxDictionaryGrid grid;
  MakeOpen(grid);
  // The source's native column is German: its texts go to the German column of the rows
  // that match, and make no rows of their own.
  std::vector<TVxLanguage> languages = {Lang(7, 1252), Lang(5, 1250)};
  auto source = std::make_unique<TTranslationTable>();
  source->SetUnicode(true);
  // "Cancel" matches a row of the open dictionary whose German cell is empty; "Unknown" matches
  // none.
  for (auto n : {u"Cancel", u"Unknown"})
    source->AddWideRow(std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{n, u""}));
  TImportOptions o;
  // The flag at 0 belongs to the native column, which is German here. The Czech column is left
  // out.
  o.Selected = {true, false};
  TScriptedUi ui;
  const TImportResult r = MergeDictionary(grid, languages, *source, o, ui);
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Cancel")), "Cancel");
  EXPECT_EQ(r.RowsAdded, 1);
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Unknown")), "");
}

TEST(ImportMerge, NativeColumnNeverReceivesAndUndoIsEmptied) {
  TVxDictionaryGrid grid;
  MakeOpen(grid);
  grid.SetCell(1, RowOf(grid, "Cancel"), "Abbruch");
  // Makes sure there is something to undo before the merge, as the last check would otherwise pass
  // without proving anything.
  ASSERT_TRUE(grid.CanUndo());
  // A source whose German column is its native column: its native texts are keys only.
  std::vector<TVxLanguage> languages = {Lang(7, 1252), Lang(5, 1250)};
  auto source = std::make_unique<TTranslationTable>();
  source->SetUnicode(true);
  source->AddWideRow(std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{u"Yes", u"Ne"}));
  TImportOptions o;
  o.Selected = {true, true};
  o.Overwrite = orAlways;
  TScriptedUi ui;
  MergeDictionary(grid, languages, *source, o, ui);
  EXPECT_EQ(grid.GetCell(0, RowOf(grid, "Yes")), "Yes");
  // Under orAlways the Czech "Ano" gives way to "Ne", which shows that the row was matched by its
  // native text.
  EXPECT_EQ(grid.GetCell(2, RowOf(grid, "Yes")), "Ne");
  // The merge empties the undo list, so the edit of "Cancel" made before it can no longer be taken
  // back.
  EXPECT_FALSE(grid.CanUndo());
}

TEST(ImportMerge, LanguagesWithoutSubLanguageListsAreDistinct) {
  // Two source columns of primary languages 7 and 5, neither with a sub-language list:
  // each goes to its own column, not both onto the first.
  TVxDictionaryGrid grid;
  MakeOpen(grid);
  std::vector<TVxLanguage> languages;
  const auto source = MakeSource(languages, {{u"Cancel", "", u"Abbrechen", u"Zru\u0161it"}});
  TImportOptions o;
  o.Selected = {true, true, true};
  TScriptedUi ui;
  const TImportResult r = MergeDictionary(grid, languages, *source, o, ui);
  // A source language that matched no column would be reported here as an added one, as primary
  // language 10 is in the test of missing languages below.
  EXPECT_TRUE(r.AddedColumns.empty());
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Cancel")), "Abbrechen");
  EXPECT_EQ(grid.GetCellWide(2, RowOf(grid, "Cancel")), u"Zru\u0161it");
}

TEST(ImportMerge, NewRowsKeepTheirKeyedContextAndDuplicatesMerge) {
  TVxDictionaryGrid grid;
  MakeOpen(grid, /*contextFlags=*/1);
  std::vector<TVxLanguage> languages;
  // "Save" comes in two contexts and stays two rows. "Close" comes twice with the same empty
  // context and becomes one, so four source rows give three added and one merged.
  const auto source = MakeSource(languages, {{u"Save", "Form3", u"Speichern", u""},
                                                          {u"Save", "Form4", u"Sichern", u""},
                                                          {u"Close", "", u"", u""},
                                                          {u"Close", "", u"Schlie\u00dfen", u""}});
  // Row 1 is "Save" in Form4. Its comment and flag are set before the merge, to show that a new
  // row brings its row information along and not just its cells.
  source->RowInfo(1).SetComment("second");
  source->RowInfo(1).SetFlag(rfDoNotTranslate, true);
  TImportOptions o;
  o.Selected = {true, true, false};
  TScriptedUi ui;
  const TImportResult r = MergeDictionary(grid, languages, *source, o, ui);
  EXPECT_EQ(r.RowsAdded, 3);
  EXPECT_EQ(r.RowsMerged, 1);
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Save", "Form3")), "Speichern");
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Save", "Form4")), "Sichern");
  // The first "Close" row has no German text, so the merged row gets it from the second.
  EXPECT_EQ(grid.GetCellWide(1, RowOf(grid, "Close")), u"Schlie\u00dfen");
  EXPECT_EQ(grid.Table().RowInfo(RowOf(grid, "Save", "Form4")).Comment(), "second");
  EXPECT_TRUE(grid.Table().RowInfo(RowOf(grid, "Save", "Form4")).HasFlag(rfDoNotTranslate));
  EXPECT_FALSE(grid.CanUndo());
}

TEST(ImportMerge, MissingLanguageBecomesAColumnFilledEvenWithNever) {
  TVxDictionaryGrid grid;
  MakeOpen(grid);
  // Primary language 10 is not among the open dictionary's 0, 7 and 5. Its columns are 0 to 2, so
  // the new one gets index 3.
  std::vector<TVxLanguage> languages = {Lang(0, 1252), Lang(10, 1252)};
  auto source = std::make_unique<TTranslationTable>();
  source->SetUnicode(true);
  source->AddWideRow(std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{u"Yes", u"S\u00ed"}));
  TImportOptions o;
  o.Selected = {true, true};
  // orNever protects texts the user already has. A column made by this merge has none, so its
  // cells are filled all the same.
  o.Overwrite = orNever;
  TScriptedUi ui;
  const TImportResult r = MergeDictionary(grid, languages, *source, o, ui);
  ASSERT_EQ(r.AddedColumns, std::vector<int>{3});
  EXPECT_EQ(grid.GetCellWide(3, RowOf(grid, "Yes")), u"S\u00ed");
}

TEST(ImportMerge, PoFileIntoTheOpenDictionary) {
  TVxDictionaryGrid grid;
  MakeOpen(grid);
  const std::string po =
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: de\\n\"\n\n"
      "msgctxt \"Form2\"\nmsgid \"OK\"\nmsgstr \"Gut\"\n\nmsgid \"Yes\"\nmsgstr \"Jawohl\"\n";
  TExchangeReport report;
  const TDictionaryContent content = ContentFromDocument(ReadPo(po, "de.po", report));
  TImportOptions o;
  // The number of languages comes from the file that was read, so the flags are sized from it; all
  // columns are selected.
  o.Selected.assign(content.Languages.size(), true);
  // The header says just "de", without a region, so the German column is to be found by its
  // primary language.
  o.MatchPrimary = true;
  TScriptedUi ui;
  const TImportResult r = MergeDictionary(grid, content.Languages, *content.Table, o, ui);
  EXPECT_TRUE(r.AddedColumns.empty());
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "OK", "Form2")), "Gut");
  // The options keep their default rule, under which "Ja" stays against "Jawohl" and is counted as
  // kept. "Gut" goes into the empty Form2 cell and is counted as filled.
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "Yes")), "Ja");
  EXPECT_EQ(r.Kept, 1);
  EXPECT_EQ(r.Filled, 1);
}

}  // namespace
}  // namespace pd::exchange

namespace pd::exchange {
namespace {

TEST(ImportMergeCodePages, An8BitSourceKeepsItsCharactersNotItsBytes) {
  // Czech text of a cp1250 source column merged into the open dictionary's cp1252 German
  // column: "š" exists in both (0x9A in each), "ř" (0xF8 in cp1250, "ø" in cp1252) does
  // not, and its row is listed instead of written as another letter.
  TVxDictionaryGrid grid;
  TVxDictionaryGrid::TLanguageList languages;
  languages.push_back(std::make_unique<TVxEditLanguage>(Lang(0, 1252)));
  languages.push_back(std::make_unique<TVxEditLanguage>(Lang(7, 1252)));
  auto table = std::make_unique<TTranslationTable>();
  // Both German cells start empty, so whatever is in them afterwards came from the merge.
  for (const char* n : {"A", "B"}) table->AddAnsiRow(std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{n, ""}));
  grid.SetData(std::move(languages), std::move(table));
  // The source's German column is declared as cp1250, unlike the open one. The bytes below must be
  // read by this code page and not by the target's.
  std::vector<TVxLanguage> sourceLanguages = {Lang(0, 1252), Lang(7, 1250)};
  TTranslationTable source;
  source.AddAnsiRow(std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{"A", "\x9A"}));
  source.AddAnsiRow(std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{"B", "\xF8"}));
  TImportOptions o;
  o.Selected = {true, true};
  TScriptedUi ui;
  const TImportResult r = MergeDictionary(grid, sourceLanguages, source, o, ui);
  EXPECT_EQ(grid.GetCellWide(1, RowOf(grid, "A")), u"\u0161");
  EXPECT_EQ(grid.GetCell(1, RowOf(grid, "B")), "");
  ASSERT_EQ(r.Lost.size(), 1u);
  // The entry gives the native text in parentheses. Only B is listed, since A could be converted.
  EXPECT_NE(r.Lost[0].find("(B)"), std::string::npos) << r.Lost[0];
}

}  // namespace
}  // namespace pd::exchange
