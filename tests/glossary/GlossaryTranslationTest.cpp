// Translating grid cells by glossaries and by duplicates.
#include "glossary/GlossaryTranslation.h"

#include <gtest/gtest.h>

#include <deque>

#include "editor/DictionaryGrid.h"
#include "editor/RowInfo.h"
#include "model/Exceptions.h"
#include "model/UserInterface.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Registers itself as the program's user interface for its lifetime and records each text shown.
// Answers are taken from the front of the queue.
struct ScriptedUi : TUserInterface {
  ScriptedUi() { SetUserInterface(this); }
  ~ScriptedUi() override { SetUserInterface(nullptr); }
  std::vector<std::string> asked;
  std::deque<int> answers;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    asked.push_back(text);
    // An unexpected question is answered with no, so it changes no cell but still shows up in
    // asked.
    if (answers.empty()) return mrNo;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowMessage(const std::string& text) override { asked.push_back(text); }
};

// Answers from a fixed table at each level, as the custom glossary would.
struct TableGlossary : TBaseGlossary {
  // Searched in this order, so where several entries match, the first one's translation is the
  // first answer.
  std::vector<std::pair<std::u16string, std::u16string>> entries;
  bool fail = false;
  // Offers every entry and leaves the comparison to MatchEntry, which applies the level set in the
  // query.
  void Lookup(TGlossaryString& q) override {
    if (fail) throw EVxError("glossary broke");
    for (const auto& [n, t] : entries) MatchEntry(q, n, t);
  }
};

// The code page decides which letters a column can hold; the Russian column's 1251 is what makes
// an answer unfit in a later test.
std::unique_ptr<TVxEditLanguage> LanguageOf(int primary, const char* name, int codePage = 1252) {
  TVxLanguage base;
  base.PrimaryLanguage = primary;
  base.SubLanguage = primary == 0 ? 0 : 1;
  base.CodePage = codePage;
  base.Name = name;
  return std::make_unique<TVxEditLanguage>(base);
}

class TranslateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.AddLanguage(LanguageOf(0, "Native"));
    grid.AddLanguage(LanguageOf(11, "Finnish"));
    grid.AddLanguage(LanguageOf(25, "Russian", 1251));
    // The list points at the fixture's own table, so a test can change custom.entries between runs
    // without setting the list up again.
    glossaries.CustomGlossary = &custom;
    glossaries.Loaded = true;
  }
  // The first string of a row is the native and the rest go to columns 1, 2 and so on, each turned
  // from UTF-8 into its column's code page. A short row leaves its remaining cells empty.
  void Fill(std::initializer_list<std::initializer_list<const char*>> rows) {
    for (const auto& row : rows) {
      auto it = row.begin();
      const int r = grid.AppendRow(std::string_view(*it++));
      for (int c = 1; it != row.end(); ++it, ++c) grid.Table().SetAnsiCell(c, r, cp::FromUtf8(*it, grid.CodePageOf(c)));
    }
    // Leaves no undo steps from the filling, so the tests see only those of the run.
    grid.ClearUndo();
  }
  std::string Cell(int col, int row) const { return cp::WideToUtf8(grid.GetCellWide(col, row)); }
  // Mode 0 fills empty cells, 1 asks before it replaces a translation and 2 replaces without
  // asking. Column -1 runs over the language columns.
  TGlossaryTranslateResult Run(int column, int mode) {
    host.Mode = mode;
    return TranslateByGlossaries(grid, glossaries, column, host);
  }

  // Members are destroyed in reverse order: the glossary list goes before the tables it points to,
  // and the user interface, declared first, goes last.
  ScriptedUi ui;
  TVxDictionaryGrid grid;
  TableGlossary custom, second;
  TGlossaries glossaries;
  TGlossaryTranslateHost host;
};

TEST_F(TranslateTest, LevelsFillEmptyCellsWithTheNativesDecorationAndLookAtLevelZeroFirstAgain) {
  custom.entries = {{u"Open", u"Avaa"}, {u"&Save", u"&Tallenna"}, {u"CLOSE", u"SULJE"},
                    {u"Exit", u"Lopeta"}};
  Fill({{"&Open..."}, {"Save:"}, {"close"}, {"CLOSE"}, {"Exit", "Poistu"}, {"Nothing"}});
  const auto r = Run(1, 0);
  EXPECT_EQ(Cell(1, 0), "&Avaa...");
  EXPECT_EQ(Cell(1, 1), "&Tallenna:");  // the answer keeps its own hotkey; the colon comes from the native
  EXPECT_EQ(Cell(1, 2), "SULJE");      // level 2: the first entry in order
  EXPECT_EQ(Cell(1, 3), "SULJE");      // level 0 again after a row that needed level 2
  EXPECT_EQ(Cell(1, 4), "Poistu");     // mode 0 keeps a translation
  EXPECT_EQ(Cell(1, 5), "");
  EXPECT_EQ(r.Written, 4);
  // "CLOSE" is found at level 0, "&Open..." and "Save:" at level 1 and "close" at level 2. "Exit"
  // already has a translation and "Nothing" has no entry, so neither is counted.
  EXPECT_EQ(r.PerLevel, (std::array<int, 3>{1, 2, 1}));
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_FALSE(grid.Updating());
}

TEST_F(TranslateTest, ModesReplaceOrAskOnlyForExactAnswersAndTheRunIsOneUndoStep) {
  custom.entries = {{u"Open", u"Avaa"}, {u"Close", u"Sulje"}, {u"&Edit", u"&Muokkaa"}, {u"Same", u"Sama"}};
  Fill({{"Open", "Auki"}, {"Close", "Kiinni"}, {"Edit", "Muuta"}, {"Same", "Sama"}, {"Empty"}});
  // The no goes to "Open" and the yes to all to "Close". Even after that "Edit" stays as it is,
  // since its entry "&Edit" matches only from level 1 on.
  ui.answers = {mrNo, mrYesToAll};
  auto r = Run(1, 1);
  ASSERT_EQ(ui.asked.size(), 2u);  // "Same" is equal, "Edit" answers only loosely
  EXPECT_NE(ui.asked[0].find("\"Auki\""), std::string::npos);
  EXPECT_EQ(Cell(1, 0), "Auki");
  EXPECT_EQ(Cell(1, 1), "Sulje");
  EXPECT_EQ(Cell(1, 2), "Muuta");
  EXPECT_EQ(r.Written, 1);

  Fill({});
  // With the history empty here, the single Undo below can take back nothing but the second run.
  grid.ClearUndo();
  // An entry spelled just like the native turns the loose answer for "Edit" into an exact one, so
  // mode 2 may replace "Muuta".
  custom.entries.push_back({u"Edit", u"Muokkaa"});
  r = Run(-1, 2);
  EXPECT_EQ(Cell(1, 0), "Avaa");
  EXPECT_EQ(Cell(1, 2), "Muokkaa");
  EXPECT_TRUE(grid.CanUndo());
  grid.Undo();
  EXPECT_EQ(Cell(1, 0), "Auki");
  EXPECT_EQ(Cell(1, 1), "Sulje");
  EXPECT_EQ(Cell(1, 2), "Muuta");
  EXPECT_FALSE(grid.CanUndo());
}

TEST_F(TranslateTest, SeveralAnswersGoToTheChoiceUnlessTheyDecorateAlike) {
  custom.entries = {{u"&Open", u"Avaa"}, {u"Print", u"Tulosta"}, {u"Quit", u"Lopeta"}};
  second.entries = {{u"&Open", u"&Avaa"}, {u"Print", u"Tulostus"}, {u"Quit", u"Poistu"}};
  // Lets a second table take part as a glossary of the list. It doesn't own the table, and its
  // clones share it.
  struct Wrap : TGlossary {
    TableGlossary* inner;
    explicit Wrap(TableGlossary* g) : inner(g) {}
    std::string TypeKey() const override { return "Test"; }
    int LanguageCount() override { return 0; }
    int LanguageId(int) override { return 0; }
    void SetLanguage(const TVxLanguage&) override {}
    std::unique_ptr<TGlossary> Clone() const override { return std::make_unique<Wrap>(inner); }
    bool SameSource(const TGlossary&) const override { return false; }
    void Lookup(TGlossaryString& q) override { inner->Lookup(q); }
  };
  glossaries.Add(std::make_unique<Wrap>(&second));
  Fill({{"&Open"}, {"Print"}, {"Quit"}, {"Print"}});
  std::vector<std::size_t> offered;
  // The return value is an index into q.Results: 1 takes "Tulostus" for "Print", and -1 leaves
  // "Quit" empty. The third call, for the second "Print", cancels the run.
  host.Choose = [&](const TGlossaryString& q) {
    offered.push_back(q.Results.size());
    if (offered.size() == 1) return 1;
    if (offered.size() == 2) return -1;
    throw EVxCancelled();
  };
  // The cancellation doesn't reach the caller as an exception but comes back in r.Cancelled, and
  // cells written before it keep their texts.
  const auto r = Run(1, 0);
  EXPECT_EQ(Cell(1, 0), "&Avaa");  // one answer after decoration: not offered
  EXPECT_EQ(Cell(1, 1), "Tulostus");
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(offered, (std::vector<std::size_t>{2, 2, 2}));
  EXPECT_TRUE(r.Cancelled);
  EXPECT_FALSE(grid.Updating());

  // A batch run skips the choice and tells so.
  std::vector<std::string> lines;
  // Two rows are still empty with two answers each, "Quit" and the last "Print", which gives the
  // two lines reported.
  host.Batch = true;
  host.Report = [&](const std::string& s) { lines.push_back(s); };
  Run(1, 0);
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(TranslateTest, AnswersTheCodePageCannotHoldAreCountedAndNamedAndTestColumnsAreSkipped) {
  custom.entries = {{u"Open", u"\u041E\u0442\u043A\u0440\u044B\u0442\u044C \u00E4"}, {u"Save", u"\u0421\u043E\u0445"}};
  Fill({{"Open"}, {"Save"}});
  const auto r = Run(2, 0);
  EXPECT_EQ(Cell(2, 0), "");
  EXPECT_EQ(Cell(2, 1), "\u0421\u043E\u0445");
  EXPECT_EQ(r.Unfit, 1);
  ASSERT_EQ(r.UnfitCells.size(), 1u);
  EXPECT_EQ(r.UnfitCells[0], "Russian: Open");

  grid.Languages(1).Flags = vxlfTest;
  custom.entries = {{u"Open", u"Avaa"}};
  Run(-1, 2);
  EXPECT_EQ(Cell(1, 0), "");
}

// The exception passes through to the caller, but the run first puts back what it changed: the
// grid's update state, undo recording and the list's current language.
TEST_F(TranslateTest, AFailingGlossaryLeavesTheListClosedAndTheGridOutOfItsBulkState) {
  custom.fail = true;
  Fill({{"Open"}});
  EXPECT_THROW(Run(-1, 0), EVxError);
  EXPECT_FALSE(grid.Updating());
  EXPECT_TRUE(grid.RecordUndo);
  EXPECT_EQ(glossaries.Language, nullptr);
}

TEST_F(TranslateTest, BatchAnswersNoToAReplacement) {
  custom.entries = {{u"Open", u"Avaa"}};
  Fill({{"Open", "Auki"}});
  std::vector<std::string> lines;
  host.Batch = true;
  host.Report = [&](const std::string& s) { lines.push_back(s); };
  // Mode 1 would ask about "Auki" here; a batch run keeps it and reports one line instead.
  Run(1, 1);
  EXPECT_EQ(Cell(1, 0), "Auki");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(ui.asked.empty());
}

TEST_F(TranslateTest, DuplicatesSpreadToEmptyNeighboursOfTheSameCaseOnly) {
  Fill({{"Open", "Avaa"}, {"Open"}, {"open"}, {"Open"}, {"Save"}, {"Save", "Tallenna"}});
  grid.Table().RowInfo(3).SetFlag(rfDoNotTranslate, true);
  // The two cells are row 1, filled from row 0 above it, and row 4, filled from row 5 below it.
  // Row 2 differs in case and row 3 is marked as not to be translated.
  EXPECT_EQ(TranslateByDuplicates(grid, -1), 2);
  EXPECT_EQ(Cell(1, 1), "Avaa");
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(Cell(1, 3), "");
  EXPECT_EQ(Cell(1, 4), "Tallenna");
  // Both cells were filled in one undo step, so one Undo empties them again.
  grid.Undo();
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(Cell(1, 4), "");
}

}  // namespace
}  // namespace pd
