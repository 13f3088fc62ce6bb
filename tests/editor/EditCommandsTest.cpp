/*
 * Runs the edit commands against a real dictionary grid, with the clipboard and the dialogs
 * replaced by in-memory fakes, and checks the cells, the current position, the undo history and
 * the messages that result. The fixture builds a grid with a native column 0, German in 1 and
 * French in 2. Fill loads rows and empties the undo history, so a test starts with nothing to
 * undo. Commands act on the grid's current cell or selection, so a test must place that first.
 * Find texts, ignored strings and excluded strings gather in the shared state object and carry
 * over from one call to the next within a test. The menu rules at the end need no grid and are
 * worked out from a context struct alone.
 */
#include "editor/EditCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "editor/DictionaryGrid.h"
#include "editor/EditMenuRules.h"
#include "editor/IncludePage.h"
#include "model/UserInterface.h"
#include "platform/CodePage.h"
#include "platform/IClipboard.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Both formats are replaced together, so a copy without a block also clears the block of an
// earlier copy. The struct is a plain value: a test can keep a snapshot of it, or set a single
// field to build a mix that Copy would not produce.
struct MemoryClipboard : IClipboard {
  std::optional<std::string> block;
  std::optional<WideString> text;
  void SetContent(const std::optional<std::string>& b, const WideString& t) override {
    block = b;
    text = t;
  }
  std::optional<std::string> Block() const override { return block; }
  std::optional<WideString> Text() const override { return text; }
  bool HasText() const override { return text.has_value(); }
};

// Registers itself as the global user interface for as long as it lives, so two of these must not
// overlap. MessageDlg is answered with mrOk at once. ShowMessage adds to asked but not to
// helpContexts, so the same index in the two vectors need not belong to the same message.
struct ScriptedUi : TUserInterface {
  ScriptedUi() { SetUserInterface(this); }
  ~ScriptedUi() override { SetUserInterface(nullptr); }
  std::vector<std::string> asked;
  std::vector<int> helpContexts;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int help) override {
    asked.push_back(text);
    helpContexts.push_back(help);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { asked.push_back(text); }
};

std::unique_ptr<TVxEditLanguage> LanguageOf(int primary, const char* name) {
  TVxLanguage base;
  base.PrimaryLanguage = primary;
  base.SubLanguage = primary == 0 ? 0 : 1;
  base.CodePage = 1252;
  base.Name = name;
  return std::make_unique<TVxEditLanguage>(base);
}

class EditCommandsTest : public ::testing::Test {
 protected:
  // The order of these calls fixes the column numbers used throughout: 0 native, 1 German, 2
  // French.
  void SetUp() override {
    grid.AddLanguage(LanguageOf(0, "Native"));
    grid.AddLanguage(LanguageOf(7, "German"));
    grid.AddLanguage(LanguageOf(12, "French"));
    commands.OnStatus = [this](const std::string& s, int) { status = s; };
    commands.OnBeep = [this] { ++beeps; };
    commands.OnModified = [this] { ++modified; };
  }
  // The first string of a row is its native text and the rest go to columns 1 and up, written
  // straight into the table. A row needs at least one string, because the first is read without a
  // check. Rows are appended, so a test that fills twice has to call ClearRows in between.
  void Fill(std::initializer_list<std::initializer_list<const char*>> rows) {
    for (const auto& row : rows) {
      auto it = row.begin();
      const int r = grid.AppendRow(std::string_view(*it++));
      for (int c = 1; it != row.end(); ++it, ++c) grid.Table().SetAnsiCell(c, r, *it);
    }
    grid.ClearUndo();
  }
  std::string Cell(int col, int row) const { return cp::WideToUtf8(grid.GetCellWide(col, row)); }
  std::pair<int, int> Current() const { return {grid.Col(), grid.Row()}; }

  // Members are built in this order and destroyed in reverse. The user interface is therefore
  // registered before the grid exists and until after it is gone, and commands must come after the
  // grid and state it is built from.
  ScriptedUi ui;
  TVxDictionaryGrid grid;
  TEditCommandState state;
  TEditCommands commands{grid, state};
  MemoryClipboard clipboard;
  std::string status;
  int beeps = 0, modified = 0;
};

TEST_F(EditCommandsTest, CopyTakesTheSameBlockWhicheverWayItWasSelected) {
  Fill({{"a", "A1", "B1"}, {"b", "A2", "B2"}, {"c", "A3", "B3"}});
  grid.SetCurrentCell(1, 0);
  grid.ExtendSelection(2, 1);
  commands.Copy(clipboard);
  // A copy by value, since the second Copy overwrites the clipboard. The second selection runs
  // from the bottom right corner to the top left and must give the same bytes.
  const auto down = clipboard;
  grid.SetCurrentCell(2, 1);
  grid.ExtendSelection(1, 0);
  commands.Copy(clipboard);
  EXPECT_EQ(clipboard.block, down.block);
  EXPECT_EQ(clipboard.text, std::optional<WideString>(u"A1\tB1\r\nA2\tB2"));
  // Two columns, two rows, then each cell with its length.
  EXPECT_EQ(*clipboard.block, std::string("\2\0\2\0\2\0A1\2\0B1\2\0A2\2\0B2", 20));
}

TEST_F(EditCommandsTest, CopySkipsHiddenRowsAndColumns) {
  Fill({{"a", "A1", "B1"}, {"b", "A2", "B2"}, {"c", "A3", "B3"}});
  for (int r : {0, 2}) grid.Table().RowInfo(r).AddLocation(lkInclude, "Set", "G");
  grid.SetPage(std::make_unique<TIncludePage>("Set", "G"));
  // Column numbers still count the hidden German column, so French stays column 2 in the selection
  // below. The selection spans German and row 1, but neither reaches the clipboard, and "a" and
  // "B1" become neighbours.
  grid.Languages(1).Visible = false;
  grid.SetCurrentCell(0, 0);
  grid.ExtendSelection(2, 2);
  commands.Copy(clipboard);
  EXPECT_EQ(clipboard.text, std::optional<WideString>(u"a\tB1\r\nc\tB3"));
}

TEST_F(EditCommandsTest, CutEmptiesTheCellsAndOneUndoRestoresThemAll) {
  Fill({{"a", "A1", "B1"}, {"b", "A2", "B2"}});
  grid.SetCurrentCell(1, 0);
  grid.ExtendSelection(2, 1);
  commands.Cut(clipboard);
  for (int r = 0; r < 2; ++r)
    for (int c = 1; c < 3; ++c) EXPECT_EQ(Cell(c, r), "");
  EXPECT_EQ(clipboard.text, std::optional<WideString>(u"A1\tB1\r\nA2\tB2"));
  grid.Undo();
  // Nothing is left after a single Undo, which shows that the four emptied cells were recorded as
  // one step.
  EXPECT_FALSE(grid.CanUndo());
  EXPECT_EQ(Cell(1, 0), "A1");
  EXPECT_EQ(Cell(2, 1), "B2");
  grid.Redo();
  EXPECT_EQ(Cell(1, 0), "");
  EXPECT_EQ(Cell(2, 1), "");
  grid.Undo();

  // The selection covers the native and the German cell. Both are copied, but only the German one
  // is emptied.
  grid.TranslateOnly = true;
  grid.SetCurrentCell(1, 0);
  grid.ExtendSelection(0, 0);
  commands.Cut(clipboard);
  EXPECT_EQ(clipboard.text, std::optional<WideString>(u"a\tA1"));
  EXPECT_EQ(Cell(0, 0), "a") << "translate-only keeps the native text";
  EXPECT_EQ(Cell(1, 0), "");
}

TEST_F(EditCommandsTest, PasteWritesFromTheCurrentCellAndSkipsWhatDoesNotExist) {
  Fill({{"a"}, {"b"}, {"c"}});
  // Three columns by two rows, while SetCell takes the row first: the lines are p q r and s t u.
  // Pasted at column 1 of the last row, p and q fit, r would need a column 3, and the second line
  // would need a row 3.
  TCellBlock block(3, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) block.SetCell(i, j, std::string(1, char('p' + i * 3 + j)), {});
  clipboard.block = block.Encode();
  // With a readable block present the text is not used, so "ignored" must not turn up in a cell.
  clipboard.text = u"ignored";
  grid.SetCurrentCell(1, 2);
  commands.Paste(clipboard);
  EXPECT_EQ(Cell(1, 2), "p");
  EXPECT_EQ(Cell(2, 2), "q");
  EXPECT_EQ(grid.RowCount(), 3) << "no row is added for the block's second line";
  // Each written cell one undo step.
  grid.Undo();
  EXPECT_EQ(Cell(2, 2), "");
}

TEST_F(EditCommandsTest, PasteOfPlainTextSplitsFieldsAndLines) {
  struct Case {
    const char16_t* text;
    std::vector<std::vector<const char*>> expected;  // German and French of rows 0 to 2
  };
  const Case cases[] = {
      {u"x\ty\r\nz\tw", {{"x", "y"}, {"z", "w"}, {"", ""}}},
      {u"x\r\n\r\nz", {{"x", ""}, {"z", ""}, {"", ""}}},  // an empty line is no row
      {u"x\n\ry\rz", {{"x", ""}, {"y", ""}, {"z", ""}}},
      {u"x\ty\tpast the end", {{"x", "y"}, {"", ""}, {"", ""}}},
  };
  for (const Case& c : cases) {
    grid.ClearRows();
    Fill({{"a", "", ""}, {"b", "", ""}, {"c", "", ""}});
    grid.SetCurrentCell(1, 0);
    // A block left on the clipboard would be taken before the text.
    clipboard.block.reset();
    clipboard.text = c.text;
    commands.Paste(clipboard);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 2; ++k) EXPECT_EQ(Cell(1 + k, r), c.expected[r][k]) << cp::WideToUtf8(c.text) << " row " << r;
  }
  // A final line break writes an empty field into the row below.
  grid.ClearRows();
  // "old" is there so that the emptying can be seen. Unlike an empty line in the middle, the empty
  // rest after the last break does count as a line.
  Fill({{"a", "", ""}, {"b", "old", ""}});
  grid.SetCurrentCell(1, 0);
  commands.PasteText(u"x\r\n");
  EXPECT_EQ(Cell(1, 0), "x");
  EXPECT_EQ(Cell(1, 1), "");
}

TEST_F(EditCommandsTest, LineBreaksSurviveOnlyThePrivateBlock) {
  Fill({{"a", "one\r\ntwo", "B1"}, {"b", "", ""}});
  grid.SetCurrentCell(1, 0);
  grid.ExtendSelection(2, 0);
  commands.Copy(clipboard);
  grid.SetCurrentCell(1, 1);
  commands.Paste(clipboard);
  EXPECT_EQ(Cell(1, 1), "one\r\ntwo");
  EXPECT_EQ(Cell(2, 1), "B1");
  grid.SetCurrentCell(1, 1);
  // In the block each cell carries its length, so a break inside it is plain data. In the text a
  // break would start a new row, so Copy leaves it out: had it been kept, this cell would now hold
  // "one".
  commands.PasteText(*clipboard.text);
  EXPECT_EQ(Cell(1, 1), "onetwo");
}

TEST_F(EditCommandsTest, BlocksThatCannotBeReadFallBackToText) {
  // In turn: no bytes at all; less than the counts need; a cell that claims 5 bytes where 2
  // follow; a cell of 1 byte with "b" and the literal's closing zero left over; and 65535 by 65535
  // cells with no data. Leftover bytes are refused just as missing ones are.
  for (const std::string& bytes : {std::string(), std::string("\1", 1), std::string("\1\0\1\0\5\0ab", 8),
                                  std::string("\1\0\1\0\1\0ab", 9), std::string("\xff\xff\xff\xff", 4)})
    EXPECT_FALSE(TCellBlock::Decode(bytes)) << bytes.size();
  TCellBlock big(1, 1);
  // A cell's length has to fit in two bytes, and 70000 does not. Encode then returns nothing
  // rather than a shortened cell.
  big.SetCell(0, 0, std::string(70000, 'x'), WideString(70000, u'x'));
  EXPECT_FALSE(big.Encode()) << "a cell over 65535 bytes travels as text alone";
  Fill({{"a", ""}});
  clipboard.block = std::string("\1\0", 2);
  clipboard.text = u"text";
  grid.SetCurrentCell(1, 0);
  commands.Paste(clipboard);
  EXPECT_EQ(Cell(1, 0), "text");
}

TEST_F(EditCommandsTest, PasteNativeAndEditedCellTextAreUndoable) {
  Fill({{"Open", "Offen"}});
  grid.SetCurrentCell(1, 0);
  // Takes the native text of the current row over the translation. This and the edit below are
  // separate undo steps, so the first Undo brings back "Open" and the second "Offen".
  commands.PasteNative();
  EXPECT_EQ(Cell(1, 0), "Open");
  commands.SetCurrentCellText(u"Zeile 1\r\nZeile 2");
  EXPECT_EQ(Cell(1, 0), "Zeile 1\r\nZeile 2");
  grid.Undo();
  EXPECT_EQ(Cell(1, 0), "Open");
  grid.Undo();
  EXPECT_EQ(Cell(1, 0), "Offen");
}

TEST_F(EditCommandsTest, EveryPathThatSetsANativeTextKeepsItUnique) {
  Fill({{"Open", "auf"}, {"Save", "sichern"}, {"Close", "zu"}});
  int refusals = 0;
  grid.OnNativeNotUnique = [&] { ++refusals; };
  // The Edit Translation dialog's OK.
  grid.SetCurrentCell(0, 1);
  EXPECT_FALSE(commands.SetCurrentCellText(u"Open"));
  EXPECT_EQ(Cell(0, 1), "Save");
  EXPECT_TRUE(commands.SetCurrentCellText(u"Save as"));
  EXPECT_EQ(Cell(0, 1), "Save as");
  // Pasted text and blocks: the refused cells are skipped, the others written.
  grid.SetCurrentCell(0, 1);
  // Row 0 already holds "Open", so that field is refused while its neighbour is written. The
  // second line replaces "Close" with "Quit" in row 2.
  commands.PasteText(u"Open\tspeichern\r\nQuit\tbeenden");
  EXPECT_EQ(Cell(0, 1), "Save as");
  EXPECT_EQ(Cell(1, 1), "speichern");
  EXPECT_EQ(Cell(0, 2), "Quit");
  // Two texts have been refused by now, the direct edit and the first pasted field, yet the count
  // is 1: not each refusal reaches OnNativeNotUnique.
  EXPECT_EQ(refusals, 1);
  TCellBlock block(1, 1);
  // The paste above put "Quit" into row 2, so it is now a duplicate for row 0.
  block.SetCell(0, 0, "Quit", u"Quit");
  grid.SetCurrentCell(0, 0);
  commands.PasteBlock(block);
  EXPECT_EQ(Cell(0, 0), "Open");
  EXPECT_EQ(refusals, 2);
}

TEST_F(EditCommandsTest, FindCanIgnoreAcceleratorMarks) {
  Fill({{"Open"}, {"Rechnung &bearbeiten"}, {"Save && close"}});
  grid.SetCurrentCell(0, 0);
  TFindOptions options;
  // The mark stands between the two words, so the plain text is not contained in "Rechnung
  // &bearbeiten" until marks are ignored.
  EXPECT_FALSE(commands.FindNext("Rechnung bearb", options, true));
  options.IgnoreAccelerators = true;
  EXPECT_TRUE(commands.FindNext("Rechnung bearb", options, true));
  EXPECT_EQ(Current(), std::pair(0, 1));
  EXPECT_TRUE(commands.FindNext("save & close", options, false)) << "a doubled mark is one ampersand";
  EXPECT_EQ(Current(), std::pair(0, 2));
  options.WholeWord = true;
  grid.SetCurrentCell(0, 0);
  // WholeWord asks for the whole cell to match, and the cell is compared without its mark.
  // FindAgain then repeats the same search after row 1 and finds nothing.
  EXPECT_TRUE(commands.FindNext("Rechnung bearbeiten", options, true));
  EXPECT_TRUE(commands.FindAgain() == false);
}

TEST_F(EditCommandsTest, FindInEachRangeAndMode) {
  Fill({{"Open", "Datei", "fichier"}, {"Close", "open", "fermer"}, {"Save", "Sichern", "Open all"}});
  struct Case {
    const char* text;
    TFindOptions options;
    int startCol, startRow;
    bool found;
    int col, row;
  };
  // The option values are, in order, match case, whole cell, from top and the range: 0 for all, 1
  // for native, 2 for the current language. The last two numbers are not looked at when found is
  // false.
  const Case cases[] = {
      {"open", {false, false, true, 0}, 2, 2, true, 0, 0},   // all, from top: column 0 of the first row
      {"open", {true, false, true, 0}, 2, 2, true, 1, 1},    // match case
      {"open", {false, true, true, 1}, 2, 2, true, 0, 0},    // native, whole cell
      {"Open all", {false, true, true, 1}, 2, 2, true, 2, 2},  // native goes on into the next columns
      {"open", {false, false, true, 2}, 2, 1, true, 2, 2},   // current, from top: first row of French
      {"sichern", {false, true, false, 2}, 1, 0, true, 1, 2},
      {"sichern", {true, true, false, 2}, 1, 0, false, 0, 0},
      {"fermer", {false, false, false, 2}, 1, 0, false, 0, 0},  // another language
  };
  for (const Case& c : cases) {
    grid.SetCurrentCell(c.startCol, c.startRow);
    EXPECT_EQ(commands.FindNext(c.text, c.options, true), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(Current(), std::pair(c.col, c.row)) << c.text;
    }
  }
  EXPECT_EQ(state.FindOptions, (TFindOptions{false, false, false, 2}));
  // Newest first, each text once. "open" was searched again after "Open all" but stays behind it,
  // so a repeated text keeps its old place. The options, in contrast, are those of the last
  // search, even though it failed.
  EXPECT_EQ(state.FindHistory, (std::vector<std::string>{"fermer", "sichern", "Open all", "open"}));
}

TEST_F(EditCommandsTest, LaterSearchesGoOnAfterTheCurrentRowUntilNothingIsLeft) {
  Fill({{"Open"}, {"Open file"}, {"Close"}});
  grid.SetCurrentCell(0, 0);
  const TFindOptions options{false, false, true, 1};
  EXPECT_TRUE(commands.FindNext("open", options, true));
  EXPECT_EQ(Current(), std::pair(0, 0));
  EXPECT_TRUE(state.FindAgainEnabled);
  // With false as the last argument the search goes on after the current row, although the options
  // still say from top. With true it would find row 0 again.
  EXPECT_TRUE(commands.FindNext("open", options, false));
  EXPECT_EQ(Current(), std::pair(0, 1));
  EXPECT_FALSE(commands.FindAgain());
  EXPECT_EQ(status, "Search string 'open' not found!");
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(state.LastFindText, "open");
}

TEST_F(EditCommandsTest, SortKeepsTheCurrentRowAndEmptiesTheHistory) {
  Fill({{"pear", "Birne"}, {"apple", "Apfel"}, {"fig", "Feige"}});
  grid.SetCurrentCell(1, 0);
  // This edit leaves an undo step behind, so the empty history below can be put down to the sort.
  // The rows end up as apple, fig, pear, and the current cell follows "pear" from row 0 to row 2
  // in the same column.
  grid.SetCell(1, 0, "Birne!");
  commands.Sort();
  EXPECT_EQ(Cell(0, 0), "apple");
  EXPECT_EQ(Current(), std::pair(1, 2));
  EXPECT_EQ(Cell(1, 2), "Birne!");
  EXPECT_FALSE(grid.CanUndo());
  EXPECT_TRUE(grid.Table().Sorted());
  EXPECT_EQ(modified, 1);
}

TEST_F(EditCommandsTest, NextUntranslatedFindsEmptyCellsAndNextIncompleteSkipsThem) {
  Fill({{"a", "A"}, {"&Open", ""}, {"skip", ""}, {"&Save", "Sichern"}, {"d", "D"}});
  grid.Table().RowInfo(2).SetFlag(rfDoNotTranslate, true);
  grid.SetCurrentCell(1, 0);
  EXPECT_TRUE(commands.NextUntranslated());
  EXPECT_EQ(Current(), std::pair(1, 1));
  // Row 1, the current one, is still empty but does not count as a find. Rows 3 and 4 are filled.
  EXPECT_FALSE(commands.NextUntranslated()) << "the do-not-translate row is passed over";
  EXPECT_EQ(ui.asked.back(), "No more untranslated items in this language");
  grid.SetCurrentCell(1, 0);
  // Row 1 is passed over because it has no translation at all. Row 3 is the first with a text that
  // lacks the mark. The find is explained in a dialog, while running out of items goes to the
  // status line.
  EXPECT_TRUE(commands.NextIncomplete());
  EXPECT_EQ(Current(), std::pair(1, 3));
  EXPECT_EQ(ui.asked.back(), "The translation misses \"&\" character");
  EXPECT_FALSE(commands.NextIncomplete());
  EXPECT_EQ(status, "No more incomplete items in this language");
}

TEST_F(EditCommandsTest, NextAndPreviousUntranslatedGoOnFromTheOtherEnd) {
  Fill({{"a", ""}, {"b", "B"}, {"c", ""}, {"d", "D"}, {"e", ""}});
  grid.SetCurrentCell(1, 3);
  struct Step {
    bool forward;
    int row;
  };
  // Rows 0, 2 and 4 are empty. From row 3 the forward steps reach 4, wrap to 0 and go on to 2. The
  // backward steps reach 0, wrap to 4 and return to 2, where the last check starts.
  const Step steps[] = {{true, 4}, {true, 0}, {true, 2}, {false, 0}, {false, 4}, {false, 2}};
  for (const Step& s : steps) {
    EXPECT_TRUE(s.forward ? commands.NextUntranslated() : commands.PreviousUntranslated());
    EXPECT_EQ(grid.Row(), s.row) << (s.forward ? "next" : "previous");
  }
  // The current row alone is left.
  for (int r : {0, 4}) grid.Table().SetAnsiCell(1, r, "x");
  EXPECT_FALSE(commands.PreviousUntranslated());
  EXPECT_EQ(grid.Row(), 2);
}

TEST_F(EditCommandsTest, MalformedSpecifiersAreReportedOnTheirCell) {
  Fill({{"%d files", "%d Dateien", "%1 fichiers"}, {"%s", "%s", "%s"}});
  for (int r : {0, 1}) grid.Table().RowInfo(r).SetFlag(rfMessageString, true);
  // The German text keeps %d and passes. In the French one no type letter follows "%1", so Check
  // stops with that cell as the current one.
  EXPECT_FALSE(commands.Check());
  EXPECT_EQ(Current(), std::pair(2, 0));
  ASSERT_FALSE(ui.asked.empty());
  EXPECT_EQ(ui.asked.back(), "The French format string:\r\n\"%1 fichiers\"\r\nholds a malformed format specifier");
  EXPECT_EQ(ui.helpContexts.back(), hcPercentFormat);
  grid.SetCell(2, 0, "%d fichiers");
  EXPECT_TRUE(commands.Check());
}

TEST_F(EditCommandsTest, CheckAsksAboutAmbiguousHotkeysOfRowsFoundTwice) {
  Fill({{"&Open", "&Offen"}, {"&Close", "&Zu"}, {"&Save", "&Sichern"}, {"Plain", "Einfach"}});
  // Row 2 has a mark but no second location, and row 3 has two locations but no mark. That leaves
  // rows 0 and 1 to be asked about.
  for (int r : {0, 1, 3}) {
    grid.Table().RowInfo(r).AddLocation(lkSource, "a.pas");
    grid.Table().RowInfo(r).AddLocation(lkSource, "b.pas");
  }
  // Each question takes one answer from the front, and reading the front of an empty deque is
  // undefined. Queue at least as many answers as a Check can ask for.
  std::deque<TAmbiguousAnswer> answers;
  std::vector<int> askedRows;
  commands.OnAmbiguous = [&](int row) {
    askedRows.push_back(row);
    EXPECT_EQ(Current(), std::pair(0, row));
    const TAmbiguousAnswer a = answers.front();
    answers.pop_front();
    return a;
  };
  // Exclude puts "&Open" on the ignored list and the check goes on to row 1. Cancel ends it there
  // with false, and the status line is still set.
  answers = {TAmbiguousAnswer::Exclude, TAmbiguousAnswer::Cancel};
  EXPECT_FALSE(commands.Check());
  EXPECT_EQ(askedRows, (std::vector<int>{0, 1}));
  EXPECT_EQ(state.IgnoredAmbiguousStrings, std::vector<std::string>{"&Open"});
  EXPECT_EQ(status, "Project checked");

  askedRows.clear();
  // "&Open" is still ignored from the first run, so with this entry neither row is asked about and
  // no answers are needed.
  state.AddIgnoredAmbiguous("&CLOSE");  // compared without regard to case
  EXPECT_TRUE(commands.Check());
  EXPECT_TRUE(askedRows.empty());

  askedRows.clear();
  state.IgnoredAmbiguousStrings.clear();
  // Dropping the mark gives the later checks something to fail on. After IgnoreAll row 1 is not
  // asked about, but Check still stops at this cell.
  grid.SetCell(1, 2, "Sichern");
  answers = {TAmbiguousAnswer::IgnoreAll};
  EXPECT_FALSE(commands.Check()) << "the format checks still run";
  EXPECT_EQ(askedRows, std::vector<int>{0});
  EXPECT_EQ(Current(), std::pair(1, 2));

  askedRows.clear();
  grid.SetContextFlags(cfContext1);
  grid.SetCell(1, 2, "&Sichern");
  EXPECT_TRUE(commands.Check());
  EXPECT_TRUE(askedRows.empty()) << "only a flat dictionary is asked about";
}

TEST_F(EditCommandsTest, RowCommands) {
  Fill({{"a", "A"}, {"b", "B"}, {"c", "C"}});
  grid.SetCurrentCell(0, 1);
  commands.ToggleDoNotTranslate();
  commands.ToggleMessageString();
  EXPECT_EQ(grid.Table().RowInfo(1).Flags(), rfDoNotTranslate | rfMessageString);
  commands.ToggleDoNotTranslate();
  EXPECT_EQ(grid.Table().RowInfo(1).Flags(), rfMessageString);
  commands.SetComment("Check the length");
  EXPECT_EQ(grid.Table().RowInfo(1).Comment(), "Check the length");
  // Three toggles and one comment, each reported once.
  EXPECT_EQ(modified, 4);
  grid.TranslateOnly = true;
  commands.SetComment("ignored");
  EXPECT_EQ(grid.Table().RowInfo(1).Comment(), "Check the length");
  grid.TranslateOnly = false;

  commands.ExcludeRow();
  EXPECT_EQ(state.ExcludeStrings, std::vector<std::string>{"b"});
  EXPECT_EQ(grid.RowCount(), 2);
  // The row returns with its translation as well as its native text. Excluding it a second time
  // must not add a second "b" to the list.
  grid.Undo();
  EXPECT_EQ(Cell(0, 1), "b");
  EXPECT_EQ(Cell(1, 1), "B");
  grid.SetCurrentCell(0, 1);
  commands.ExcludeRow();
  EXPECT_EQ(state.ExcludeStrings, std::vector<std::string>{"b"}) << "held once";

  commands.InsertRow();
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(Cell(0, 1), "");
  grid.Undo();
  EXPECT_EQ(grid.RowCount(), 2);
  commands.DeleteRow();
  EXPECT_EQ(grid.RowCount(), 1);
  commands.AddRow();
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(Current(), std::pair(0, 1));
}

TEST(EditMenuRules, ByDocumentKind) {
  // One context is changed step by step, so each block depends on the values set before it.
  // RowDoNotTranslate stays true to the end.
  TEditContext c;
  c.HasCurrentCell = true;
  c.Col = 1;
  c.CanUndo = true;
  c.ClipboardHasText = true;
  c.TableSorted = false;
  c.RowDoNotTranslate = true;
  const TEditMenuRules project = EditMenuRules(c);
  EXPECT_TRUE(project.Undo && project.Cut && project.Paste && project.PasteNative && project.Sort && project.EditCell);
  EXPECT_FALSE(project.Redo || project.FindAgain);
  c.Col = 0;
  EXPECT_FALSE(EditMenuRules(c).Cut || EditMenuRules(c).Paste || EditMenuRules(c).PasteNative);
  c.Col = 1;
  c.Mode = pmCsvGlossary;
  const TEditMenuRules csv = EditMenuRules(c);
  // All of these must be off, and the ones below all on. Commands that change the table are off
  // for a CSV glossary, while copying and searching stay available.
  EXPECT_FALSE(csv.Undo || csv.Cut || csv.Paste || csv.PasteNative || csv.Sort || csv.EditCell);
  EXPECT_TRUE(csv.Copy && csv.Find && csv.NextUntranslated && csv.NextIncomplete);
  const TTranslationMenuRules csvTranslation = TranslationMenuRules(c);
  EXPECT_FALSE(csvTranslation.Comment || csvTranslation.AddRow || csvTranslation.ExcludeRow);
  EXPECT_TRUE(csvTranslation.AddToGlossary && csvTranslation.DoNotTranslateChecked);

  c.Mode = pmGlossary;
  const TTranslationMenuRules glossary = TranslationMenuRules(c);
  // The row is still flagged, so it is the mode alone that clears the check mark here.
  EXPECT_FALSE(glossary.Comment || glossary.DoNotTranslate || glossary.ExcludeRow || glossary.AddToGlossary ||
               glossary.DoNotTranslateChecked);
  EXPECT_TRUE(glossary.AddRow && glossary.InsertRow && glossary.DeleteRow);
  const TRowPopupRules glossaryRow = RowPopupRules(c);
  EXPECT_FALSE(glossaryRow.Comment || glossaryRow.MessageString || glossaryRow.ExcludeRow || glossaryRow.Separator1 ||
               glossaryRow.Separator2);
  EXPECT_TRUE(glossaryRow.AddRow && glossaryRow.DeleteRow);

  c.Mode = pmDictionaryFile;
  const TRowPopupRules fileRow = RowPopupRules(c);
  EXPECT_FALSE(fileRow.Comment || fileRow.DoNotTranslate || fileRow.DoNotTranslateChecked || fileRow.ExcludeRow ||
               fileRow.Separator1);
  EXPECT_TRUE(fileRow.MessageString && fileRow.AddToGlossary && fileRow.Separator2);
  c.Mode = pmProject;
  EXPECT_TRUE(RowPopupRules(c).Separator1 && RowPopupRules(c).DoNotTranslateChecked);

  const TCellPopupRules cell = CellPopupRules(c);
  EXPECT_TRUE(cell.Cut && cell.Paste && cell.EditCell && cell.Separator);
  // On the native column only Copy is left, even in a project. Column 1 above offered cut, paste
  // and editing with the same context otherwise.
  c.Col = 0;
  const TCellPopupRules native = CellPopupRules(c);
  EXPECT_FALSE(native.Cut || native.Paste || native.PasteNative || native.EditCell || native.Separator);
  EXPECT_TRUE(native.Copy);
}

}  // namespace
}  // namespace pd
