#include "editor/DictionaryGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/IncludePage.h"
#include "editor/SystemPage.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Every row 10 high, five rows fit.
struct FakeMetrics : IGridMetrics {
  int RowHeight(int) override { return 10; }
  int DataHeight() override { return 50; }
};

// Ten pixels a character.
struct FakeMeasure : ITextMeasure {
  int TextWidth(std::u16string_view text, int) override { return static_cast<int>(text.size()) * 10; }
};

struct FakeEditor : ICellEditor {
  bool open = false;
  int col = -1, row = -1;
  WideString text;
  int undos = 0;
  void Open(int c, int r, const WideString& t) override {
    open = true;
    col = c;
    row = r;
    text = t;
  }
  void Close() override {
    open = false;
    text.clear();
  }
  WideString Text() const override { return text; }
  bool CanUndo() const override { return true; }
  bool CanRedo() const override { return false; }
  void Undo() override { ++undos; }
  void Redo() override {}
};

std::unique_ptr<TVxEditLanguage> LanguageOf(int primary, int sub = 1) {
  TVxLanguage base;
  base.PrimaryLanguage = primary;
  base.SubLanguage = primary == 0 ? 0 : sub;
  base.CodePage = 1252;
  return std::make_unique<TVxEditLanguage>(base);
}

class GridTest : public ::testing::Test {
 protected:
  // Native, German, French.
  void SetUp() override {
    grid.SetMetrics(&metrics);
    grid.SetEditor(&editor);
    grid.AddLanguage(LanguageOf(0));
    grid.AddLanguage(LanguageOf(7));
    grid.AddLanguage(LanguageOf(12));
    grid.OnChange = [this](int c, int r) { changes.push_back({c, r}); };
    grid.OnNativeNotUnique = [this] { ++notUnique; };
    grid.OnBeep = [this] { ++beeps; };
    grid.OnStatusMessage = [this](const std::string& s) { status = s; };
  }

  // Rows of native, German, French.
  void Fill(std::initializer_list<std::initializer_list<const char*>> rows) {
    for (const auto& row : rows) {
      auto it = row.begin();
      const int r = grid.AppendRow(*it++);
      for (int c = 1; it != row.end(); ++it, ++c) grid.Table().SetAnsiCell(c, r, *it);
    }
    changes.clear();
  }

  std::vector<std::string> Column(int col) const {
    std::vector<std::string> out;
    for (int r = 0; r < grid.RowCount(); ++r) out.push_back(grid.GetCell(col, r));
    return out;
  }

  void Type(const char* text) {
    ASSERT_TRUE(grid.BeginEdit());
    editor.text = cp::ToWide(text, 1252);
  }

  TVxDictionaryGrid grid;
  FakeMetrics metrics;
  FakeEditor editor;
  std::vector<std::pair<int, int>> changes;
  int notUnique = 0;
  int beeps = 0;
  std::string status;
};

TEST_F(GridTest, NavigationStepsOverHiddenRowsAndColumns) {
  Fill({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
  // Rows 0, 2 and 4 are on the page; French is hidden.
  for (int r : {0, 2, 4}) grid.Table().RowInfo(r).AddLocation(lkInclude, "Set", "G");
  grid.SetPage(std::make_unique<TIncludePage>("Set", "G"));
  grid.Languages(2).Visible = false;
  ASSERT_EQ(grid.VisibleRowCount(), 3);
  ASSERT_EQ(grid.ShownLanguageCount(), 2);

  struct Step {
    int key;
    TShiftState shift;
    int col, row;
  };
  const Step steps[] = {
      {vk::Down, 0, 0, 2},      {vk::Tab, 0, 1, 2},           {vk::Tab, 0, 0, 4},  // past German: next shown row
      {vk::Tab, 0, 1, 4},       {vk::Tab, 0, 1, 4},                                  // last cell stays
      {vk::Left, 0, 0, 4},      {vk::Left, 0, 1, 2},                                 // back to the row above
      {vk::Up, 0, 1, 0},        {vk::Up, 0, 1, 0},           {vk::End, ssCtrl, 1, 4},
      {vk::Home, ssCtrl, 1, 0}, {vk::Home, 0, 0, 0},         {vk::Right, ssCtrl, 1, 0},
      {vk::Down, ssCtrl, 1, 4}, {vk::Return, 0, 1, 4},  // page filter: no row appended
  };
  for (const Step& s : steps) {
    EXPECT_EQ(grid.KeyDown(s.key, s.shift), TGridKeyResult::Handled);
    EXPECT_EQ(grid.Col(), s.col) << "key " << s.key;
    EXPECT_EQ(grid.Row(), s.row) << "key " << s.key;
  }
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.ShownRowsBefore(4), 2);

  // Shift extends from the moving corner; Tab at the last column stays in the row.
  grid.SetCurrentCell(0, 0);
  grid.KeyDown(vk::Down, ssShift);
  grid.KeyDown(vk::Tab, ssShift);
  grid.KeyDown(vk::Tab, ssShift);
  EXPECT_EQ(grid.Selection(), (TGridRect{0, 0, 1, 2}));
  EXPECT_TRUE(grid.IsSelected(1, 1));
  EXPECT_FALSE(grid.IsSelected(1, 3));

  // The counts follow the rows: a row deleted by the grid, a location added from outside.
  grid.DeleteRowAt(0);
  EXPECT_EQ(grid.VisibleRowCount(), 2);
  grid.Table().RowInfo(0).AddLocation(lkInclude, "Set", "G");
  grid.RowsChanged();
  EXPECT_EQ(grid.VisibleRowCount(), 3);
  EXPECT_EQ(grid.ShownRowsBefore(3), 2);
}

TEST_F(GridTest, TheUntranslatedPageShowsRowsWithAnEmptyShownCell) {
  Fill({{"a", "A", "a"}, {"b", "", "b"}, {"c", "C", ""}, {"d", "", ""}, {"e", "E", "e"}, {"f", "", ""}});
  grid.Table().RowInfo(5).SetFlag(rfDoNotTranslate, true);
  grid.SetPage(std::make_unique<TSystemPage>(TSystemCategory::Untranslated));
  ASSERT_NE(grid.Page(), nullptr);
  EXPECT_EQ(grid.VisibleRowCount(), 3);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.NextShownRow(1), 2);
  EXPECT_EQ(grid.NextShownRow(3), -1);

  // A row translated on the page stays there until the page is chosen again.
  grid.SetCurrentCell(1, 1);
  Type("B");
  EXPECT_TRUE(grid.EditorLeave(vk::Down, 0));
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_TRUE(grid.IsRowShown(1));
  // A row inserted there, and one brought back by Undo, are on the page too.
  grid.InsertRow();
  EXPECT_TRUE(grid.IsRowShown(2));
  grid.Undo();
  grid.SetCurrentCell(0, 3);
  grid.DeleteRow();
  grid.Undo();
  EXPECT_TRUE(grid.IsRowShown(3));
  EXPECT_EQ(grid.VisibleRowCount(), 3);

  grid.RefilterRows();
  EXPECT_EQ(grid.VisibleRowCount(), 2);
  EXPECT_FALSE(grid.IsRowShown(1));
  // Only the shown languages count.
  grid.Languages(2).Visible = false;
  grid.RefilterRows();
  EXPECT_EQ(grid.VisibleRowCount(), 1);
  grid.SetCell(1, 3, "D");
  grid.SetPage(std::make_unique<TSystemPage>(TSystemCategory::Untranslated));
  EXPECT_EQ(grid.Page(), nullptr) << "no untranslated row: all rows";
}

TEST_F(GridTest, EnterOnTheLastRowAppendsUnlessFilteredOrTranslateOnly) {
  Fill({{"a", "x"}});
  grid.KeyDown(vk::Return, 0);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Row(), 1);
  // The appended row is empty: leaving it upwards removes it again.
  grid.KeyDown(vk::Up, 0);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_TRUE(grid.UndoStack().Empty());

  grid.TranslateOnly = true;
  grid.KeyDown(vk::Down, 0);
  EXPECT_EQ(grid.RowCount(), 1);

  // A system page of all rows does not filter.
  grid.TranslateOnly = false;
  grid.SetPage(std::make_unique<TSystemPage>(TSystemCategory::All));
  EXPECT_EQ(grid.Page(), nullptr);
  grid.KeyDown(vk::Down, 0);
  EXPECT_EQ(grid.RowCount(), 2);
}

TEST_F(GridTest, APageWithoutRowsIsDropped) {
  Fill({{"a"}, {"b"}});
  grid.SetPage(std::make_unique<TIncludePage>("Nowhere", ""));
  EXPECT_EQ(grid.Page(), nullptr);
  EXPECT_EQ(grid.VisibleRowCount(), 2);
}

TEST_F(GridTest, LeavingAnEmptyRowDeletesIt) {
  Fill({{"a"}, {""}, {"c"}, {"d"}});
  grid.SetCurrentCell(1, 1);
  grid.SetCurrentCell(2, 1);  // same row: stays
  EXPECT_EQ(grid.RowCount(), 4);
  grid.SetCurrentCell(0, 3);  // the target moves up with the rows below the empty one
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.GetCell(0, grid.Row()), "d");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_TRUE(grid.UndoStack().Empty());
}

TEST_F(GridTest, UndoAfterAnEmptiedRowWasLeftRestoresThatRowNotTheNext) {
  Fill({{"a", "A"}, {"b", "B"}, {"c", "C"}});
  grid.SetCurrentCell(0, 1);
  grid.ExtendSelection(2, 1);
  grid.KeyDown(vk::Delete, 0);
  grid.KeyDown(vk::Down, 0);  // the empty row goes
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "c"}));
  grid.Undo();
  grid.Undo();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"A", "B", "C"}));
  // With nothing in the history about it, an empty row still goes without a step.
  grid.ClearUndo();
  grid.KeyDown(vk::End, ssCtrl);
  grid.KeyDown(vk::Down, 0);  // appends an empty row
  grid.KeyDown(vk::Up, 0);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_FALSE(grid.CanUndo());
}

TEST_F(GridTest, DuplicateFillCopiesToAdjacentEqualNativesOnly) {
  Fill({{"open"}, {"Open", "auf"}, {"Open"}, {"Open"}, {"Open"}, {"Open"}, {"Close"}, {"Open"}});
  grid.Table().RowInfo(4).SetFlag(rfDoNotTranslate, true);
  grid.SetCurrentCell(1, 3);
  Type("\xD6""ffnen");
  ASSERT_TRUE(grid.ValidateEdit());
  grid.EndEdit();
  // Up: row 2 is filled, row 1 keeps its own text, and "open" (case matters) ends the
  // walk. Down: the row not to translate is passed over and "Close" ends the walk.
  const std::string t = "\xD6""ffnen";
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "auf", t, t, "", t, "", ""}));
  EXPECT_EQ(grid.UndoStack().Count(), 3);  // the cell and the two filled rows

  grid.FillDuplicates = false;
  grid.SetCurrentCell(1, 7);
  grid.AppendRow("Open");
  Type("x");
  ASSERT_TRUE(grid.ValidateEdit());
  EXPECT_EQ(grid.GetCell(1, 8), "");
}

TEST_F(GridTest, UndoAndRedoOfCellChanges) {
  Fill({{"Open", "alt"}, {"Save"}});
  grid.SetCurrentCell(1, 0);
  Type("neu");
  grid.EndEdit();
  grid.SetCell(2, 1, "enregistrer");
  ASSERT_EQ(grid.UndoStack().Count(), 2);
  EXPECT_TRUE(grid.CanUndo());
  EXPECT_FALSE(grid.CanRedo());

  grid.Undo();
  EXPECT_EQ(grid.GetCell(2, 1), "");
  EXPECT_EQ(std::pair(grid.Col(), grid.Row()), std::pair(2, 1));
  grid.Undo();
  EXPECT_EQ(grid.GetCell(1, 0), "alt");
  EXPECT_EQ(std::pair(grid.Col(), grid.Row()), std::pair(1, 0));
  EXPECT_FALSE(grid.CanUndo());
  EXPECT_EQ(grid.RedoStack().Count(), 2);

  grid.Redo();
  EXPECT_EQ(grid.GetCell(1, 0), "neu");
  EXPECT_EQ(grid.UndoStack().Count(), 1);  // the redo is undoable again
  // A new change empties the redo stack.
  grid.SetCell(1, 1, "sichern");
  EXPECT_FALSE(grid.CanRedo());
  grid.Undo();
  grid.Undo();
  EXPECT_EQ(grid.GetCell(1, 0), "alt");
  EXPECT_EQ(grid.GetCell(1, 1), "");

  // Nothing is recorded between BeginUpdate and EndUpdate, and an unchanged text is no change.
  grid.ClearUndo();
  grid.BeginUpdate();
  grid.SetCell(1, 0, "bulk");
  grid.EndUpdate();
  grid.SetCell(1, 0, "bulk");
  EXPECT_FALSE(grid.CanUndo());
}

TEST_F(GridTest, UndoWhileEditingStepsTheEditor) {
  Fill({{"Open", "alt"}});
  grid.SetCell(1, 0, "neu");
  grid.SetCurrentCell(1, 0);
  Type("x");
  grid.Undo();
  EXPECT_EQ(editor.undos, 1);
  EXPECT_EQ(grid.UndoStack().Count(), 1);
}

TEST_F(GridTest, UndoOfInsertAndDeleteIsNotRedoable) {
  Fill({{"a", "1", "un"}, {"b", "2", "deux"}, {"c", "3", "trois"}});
  grid.Table().RowInfo(1).SetComment("remark");
  grid.SetCurrentCell(0, 1);
  grid.InsertRow();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_EQ(grid.Row(), 1);
  grid.Undo();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(grid.CanRedo());

  grid.SetCurrentCell(2, 1);
  grid.DeleteRow();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(grid.Row(), 1);  // same index
  grid.Undo();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(grid.GetCell(1, 1), "2");
  EXPECT_EQ(grid.GetCell(2, 1), "deux");
  EXPECT_EQ(grid.Table().RowInfo(1).Comment(), "");  // only the texts come back
  EXPECT_FALSE(grid.CanRedo());
  EXPECT_FALSE(grid.CanUndo());

  // Deleting the last row moves up; a single row is emptied instead.
  grid.SetCurrentCell(0, 2);
  grid.DeleteRow();
  EXPECT_EQ(grid.Row(), 1);
  while (grid.RowCount() > 1) grid.DeleteRow();
  grid.DeleteRow();
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_TRUE(grid.IsRowEmpty(0));
  // Inserting at an empty row does nothing.
  grid.InsertRow();
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(GridTest, NoEditOpensPastTheLastRow) {
  Fill({{"a", "1", "un"}, {"b", "2", "deux"}});
  grid.SetCurrentCell(1, 2);
  EXPECT_FALSE(grid.BeginEdit());
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(grid.RowCount(), 2);
  grid.SetCurrentCell(1, 1);
  EXPECT_TRUE(grid.BeginEdit());
}

TEST_F(GridTest, CtrlInsertAndCtrlDeleteAreTheUndoableRowCommands) {
  Fill({{"a", "A"}, {"b", "B"}});
  grid.SetCurrentCell(0, 1);
  grid.KeyDown(vk::Insert, ssCtrl);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(grid.Row(), 1);
  grid.Undo();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b"}));

  grid.SetCurrentCell(0, 1);
  grid.KeyDown(vk::Delete, ssCtrl);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a"}));
  EXPECT_EQ(grid.Row(), 0);
  grid.Undo();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(grid.KeyDown(vk::Insert, 0), TGridKeyResult::None);

  // A read-only document keeps its rows and cells.
  grid.ReadOnly = true;
  grid.SetCurrentCell(1, 0);
  grid.KeyDown(vk::Delete, ssCtrl);
  grid.KeyDown(vk::Insert, ssCtrl);
  grid.KeyDown(vk::Delete, 0);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(beeps, 3);
}

TEST_F(GridTest, BlockChangesAreOneUndoStep) {
  Fill({{"a", "A", "1"}, {"b", "B", "2"}, {"c", "C", "3"}});
  grid.SetCurrentCell(1, 0);
  grid.ExtendSelection(2, 1);
  grid.KeyDown(vk::Delete, 0);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "", "C"}));
  EXPECT_EQ(grid.UndoStack().Count(), 1);
  grid.Undo();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "2", "3"}));
  grid.Redo();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", "3"}));
  grid.Undo();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "2", "3"}));

  // A native text is cleared only with the rest of its row: no row is left with an empty
  // key beside its translations.
  grid.SetCurrentCell(0, 0);
  grid.ExtendSelection(0, 1);
  grid.KeyDown(vk::Delete, 0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
  grid.SetCurrentCell(0, 2);
  grid.ExtendSelection(2, 2);
  grid.KeyDown(vk::Delete, 0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", ""}));
  grid.Undo();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(grid.GetCell(1, 2), "C");

  // A cell changed twice in one group comes back with its first text.
  {
    TUndoGroup group(grid);
    grid.SetCell(1, 2, "x");
    grid.SetCell(1, 2, "y");
  }
  grid.Undo();
  EXPECT_EQ(grid.GetCell(1, 2), "C");
}

TEST_F(GridTest, RemoveUnusedRows) {
  struct Case {
    bool all;
    std::vector<std::string> natives;
    std::vector<bool> unused;
    std::vector<bool> translated;
    std::vector<std::string> left;
    int deleted;
  };
  const Case cases[] = {
      // Unused rows without translations go; a translated unused row stays.
      {false, {"a", "b", "c"}, {true, true, false}, {false, true, false}, {"b", "c"}, 1},
      // A translated unused row next to an equal native text goes, against the rows as
      // they stand: the second "x" has lost its twin by then and stays.
      {false, {"x", "x", "y"}, {true, true, false}, {true, true, true}, {"x", "y"}, 1},
      // ... and one whose twin just before it was kept.
      {false, {"y", "y"}, {false, true}, {true, true}, {"y"}, 1},
      {true, {"a", "b", "c"}, {true, false, true}, {true, true, true}, {"b"}, 2},
      // Nothing left: one empty row.
      {true, {"a", "b"}, {true, true}, {true, true}, {""}, 2},
  };
  for (const Case& c : cases) {
    grid.ClearRows();
    for (std::size_t i = 0; i < c.natives.size(); ++i) {
      const int r = grid.AppendRow(c.natives[i]);
      grid.Table().RowInfo(r).SetFlag(rfUnused, c.unused[i]);
      if (c.translated[i]) grid.Table().SetAnsiCell(2, r, "t");
    }
    grid.SetCurrentCell(1, 1);
    EXPECT_EQ(grid.RemoveUnusedRows(c.all), c.deleted);
    EXPECT_EQ(Column(0), c.left);
    EXPECT_EQ(std::pair(grid.Col(), grid.Row()), std::pair(0, 0));
  }
}

TEST_F(GridTest, FindTextRangesAndModes) {
  Fill({{"Open", "Öffnen", "ouvrir"}, {"Close", "schließen", "fermer"}, {"open file", "", "Ouvrir"}});
  struct Case {
    const char16_t* text;
    bool after;
    int range;
    bool matchCase, whole;
    int startCol, startRow;
    bool found;
    int col, row;
  };
  const Case cases[] = {
      {u"open", false, 1, false, true, 1, 0, true, 0, 0},      // native range starts at column 0, current row
      {u"open", false, 1, false, true, 1, 1, false, 0, 0},     // no wrap to the top
      {u"open", true, 1, false, false, 0, 0, true, 0, 2},      // after the current row
      {u"OPEN", false, 1, true, false, 0, 0, false, 0, 0},     // match case
      {u"ouvrir", false, 0, true, true, 1, 1, true, 2, 0},     // next column starts from the top
      {u"ouvrir", false, 2, true, true, 1, 1, false, 0, 0},    // current language only
      {u"Ouvrir", true, 0, false, true, 2, 0, true, 2, 2},
      {u"ÖFFNEN", false, 0, false, true, 1, 0, false, 0, 0},   // accented capitals are other letters
      {u"öffnen", false, 0, false, false, 1, 0, false, 0, 0},  // in part-of-cell search too
      {u"LIE", false, 2, false, false, 1, 0, true, 1, 1},
  };
  for (const Case& c : cases) {
    grid.SetCurrentCell(c.startCol, c.startRow);
    EXPECT_EQ(grid.FindText(c.text, c.after, c.range, c.matchCase, c.whole), c.found)
        << cp::WideToUtf8(c.text) << " range " << c.range;
    if (c.found) {
      EXPECT_EQ(std::pair(grid.Col(), grid.Row()), std::pair(c.col, c.row)) << cp::WideToUtf8(c.text);
    }
  }
}

TEST_F(GridTest, LongTranslationCodes) {
  FakeMeasure measure;
  grid.SetTextMeasure(&measure);
  Fill({{"Open", "Open"}, {"Open", "Ouvrir le fichier"}, {"", "x"}, {"Ok", "Okay"}});
  grid.UpdateLongCodes();
  EXPECT_EQ(grid.CellCode(1, 0), 0);
  // 40 * 1.2 / 170 under the root: 256 - trunc(256 * 0.5314) = 120.
  EXPECT_EQ(grid.CellCode(1, 1), 120);
  EXPECT_EQ(grid.CellCode(1, 2), 256);
  EXPECT_GE(grid.CellCode(1, 3), 1);
  EXPECT_LE(grid.CellCode(1, 3), 255);
  grid.LongRatio = 2.0;
  grid.UpdateLongCodes();
  EXPECT_EQ(grid.CellCode(1, 3), 0);
  // An unsupported column keeps its code.
  grid.Languages(1).Supported = false;
  grid.SetCellCode(1, 1, 7);
  grid.UpdateLongCodes();
  EXPECT_EQ(grid.CellCode(1, 1), 7);
  // A changed translation gets its code at once, and a native text its non-ASCII mark.
  grid.Languages(1).Supported = true;
  grid.SetCell(1, 0, "Open the file now");
  EXPECT_GT(grid.CellCode(1, 0), 0);
  grid.SetCell(0, 0, "\xC4nderung");
  EXPECT_TRUE(grid.Table().RowInfo(0).HasFlag(rfNonAscii));
  grid.SetCell(0, 0, "Change");
  EXPECT_FALSE(grid.Table().RowInfo(0).HasFlag(rfNonAscii));
}

TEST_F(GridTest, ANativeTextThatIsNotUniqueIsRefused) {
  Fill({{"Open"}, {"Save"}, {""}});
  grid.SetCurrentCell(0, 1);
  Type("Open");
  EXPECT_FALSE(grid.ValidateEdit());
  EXPECT_EQ(notUnique, 1);
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_TRUE(editor.open);
  EXPECT_EQ(grid.GetCell(0, 1), "Save") << "a refused text never reaches the table";
  // Leaving with a key is refused too; the editor stays on the cell.
  EXPECT_FALSE(grid.EditorLeave(vk::Down, 0));
  EXPECT_EQ(grid.Row(), 1);

  // Ending the edit any other way (a command, a save) does not write it either.
  grid.EndEdit();
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(grid.GetCell(0, 1), "Save");
  EXPECT_EQ(notUnique, 3);
  EXPECT_FALSE(grid.NativeAcceptable(1, u"Open"));
  EXPECT_TRUE(grid.NativeAcceptable(1, u"Save"));
  EXPECT_TRUE(grid.NativeAcceptable(1, u""));
  grid.Table().SetAnsiCell(1, 1, "Sichern");
  EXPECT_FALSE(grid.NativeAcceptable(1, u"")) << "an empty native text only in an empty row";
  grid.Table().SetAnsiCell(1, 1, "");

  Type("Save as");
  EXPECT_TRUE(grid.EditorLeave(vk::Down, 0));
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_FALSE(editor.open);

  // An empty native text in an empty row passes.
  Type("");
  EXPECT_TRUE(grid.ValidateEdit());
  grid.EndEdit();

  // With context keys, the same native text of another form is unique.
  grid.SetContextFlags(cfContext1);
  grid.Table().RowInfo(0).SetContext("TMainForm", "");
  grid.Table().RowInfo(1).SetContext("TOptionsForm", "");
  grid.SetCurrentCell(0, 1);
  Type("Open");
  EXPECT_TRUE(grid.ValidateEdit());
  grid.Table().RowInfo(1).SetContext("TMainForm", "");
  EXPECT_FALSE(grid.ValidateEdit());
}

TEST_F(GridTest, EscapeInTheEditorRestoresTheCell) {
  Fill({{"Open", "auf"}, {"Save"}});
  grid.SetCurrentCell(1, 0);
  ASSERT_EQ(grid.KeyDown('A', 0), TGridKeyResult::EditEmpty);
  editor.text = u"A";
  grid.CancelEdit();
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_FALSE(editor.open);
  EXPECT_EQ(grid.GetCell(1, 0), "auf");
  EXPECT_FALSE(grid.CanUndo());
  // Also after a refused native text.
  grid.SetCurrentCell(0, 1);
  Type("Open");
  EXPECT_FALSE(grid.ValidateEdit());
  grid.CancelEdit();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Open", "Save"}));
  EXPECT_FALSE(grid.CanUndo());
}

TEST_F(GridTest, KeysThatStartEditing) {
  Fill({{"Open", "auf"}, {"Save"}});
  grid.SetCurrentCell(1, 0);
  EXPECT_EQ(grid.KeyDown('A', 0), TGridKeyResult::EditEmpty);
  EXPECT_EQ(editor.text, u"");
  grid.EndEdit();
  EXPECT_EQ(grid.GetCell(1, 0), "");  // typing replaces the text
  grid.Undo();
  EXPECT_EQ(grid.KeyDown(vk::F2, 0), TGridKeyResult::EditText);
  EXPECT_EQ(editor.text, u"auf");
  grid.EndEdit();
  // Escape opens no empty editor that would empty the cell when left.
  EXPECT_EQ(grid.KeyDown(vk::Escape, 0), TGridKeyResult::None);
  EXPECT_FALSE(grid.IsEditing());
  grid.KeyDown(vk::Down, 0);
  EXPECT_EQ(grid.GetCell(1, 0), "auf");
  grid.SetCurrentCell(1, 0);
  for (int key : {vk::Shift, vk::Control, vk::Menu, vk::F1, vk::F3, vk::F24, vk::Kanji, vk::Apps})
    EXPECT_EQ(grid.KeyDown(key, 0), TGridKeyResult::None) << key;

  grid.Table().RowInfo(0).SetFlag(rfDoNotTranslate, true);
  EXPECT_EQ(grid.KeyDown('A', 0), TGridKeyResult::Refused);
  EXPECT_EQ(beeps, 1);
  grid.Table().RowInfo(0).SetFlag(rfDoNotTranslate, false);
  grid.ReadOnly = true;
  EXPECT_FALSE(grid.BeginEdit());
  EXPECT_EQ(beeps, 2);
}

TEST_F(GridTest, MousePressesAndDrags) {
  Fill({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  EXPECT_EQ(grid.MouseDown(1, 1, 0), TGridMouseResult::Dragging);
  grid.MouseMoveTo(2, 2);
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 2, 2}));
  bool timer = false;
  grid.OnAutoScrollTimer = [&](bool on) { timer = on; };
  grid.MouseMoveOutside(1, false);
  EXPECT_TRUE(timer);
  grid.AutoScrollTick();
  EXPECT_EQ(grid.SelRow(), 1);
  EXPECT_EQ(grid.SelCol(), 1);
  grid.MouseUp();
  EXPECT_FALSE(timer);
  EXPECT_FALSE(grid.Dragging());

  // A press on the current cell opens the editor with its text.
  EXPECT_EQ(grid.MouseDown(1, 1, 0), TGridMouseResult::EditAtPoint);
  EXPECT_EQ(editor.text, u"2");
  grid.EndEdit();
  // A double click on the native column in translate-only mode only tells why not.
  grid.TranslateOnly = true;
  EXPECT_EQ(grid.MouseDown(0, 2, 0, true), TGridMouseResult::None);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(status, TVxDictionaryGrid::TranslateOnlyText());
}

TEST_F(GridTest, PagingShowsEveryRowOnceAndTheLastPageFillsTheWindow) {
  for (int i = 0; i < 22; ++i) grid.AppendRow(std::to_string(100 + i));
  grid.SetCurrentCell(0, 0);
  struct Step {
    int key;
    int top, row;
  };
  // Five rows fit: the pages start at 0, 5, 10, 15, and the last one is 17 to 21.
  const Step steps[] = {{vk::Next, 5, 5},    {vk::Next, 10, 10}, {vk::Next, 15, 15}, {vk::Next, 17, 20},
                        {vk::Next, 17, 21},  {vk::Prior, 12, 16}, {vk::Prior, 7, 11}, {vk::Prior, 2, 6},
                        {vk::Prior, 0, 1},   {vk::Prior, 0, 0}};
  for (const Step& s : steps) {
    grid.KeyDown(s.key, 0);
    EXPECT_EQ(grid.TopRow(), s.top) << "key " << s.key << " to row " << s.row;
    EXPECT_EQ(grid.Row(), s.row);
  }
  // The scroll bar's pages are the same.
  for (int top : {5, 10, 15, 17, 17}) {
    grid.VScroll(TScrollCode::PageDown);
    EXPECT_EQ(grid.TopRow(), top);
  }
  for (int top : {12, 7, 2, 0}) {
    grid.VScroll(TScrollCode::PageUp);
    EXPECT_EQ(grid.TopRow(), top);
  }

  // A far row is not drawn alone at the top: the last rows fill the window.
  grid.SetCurrentCell(0, 0);
  grid.KeyDown(vk::Return, ssCtrl);
  EXPECT_EQ(grid.Row(), 21);
  EXPECT_EQ(grid.TopRow(), 17);
}

TEST_F(GridTest, CtrlEnterInAMultiLineCellGoesToTheNextRow) {
  Fill({{"one\r\nline", "x"}, {"b"}, {"c"}, {"d"}});
  grid.SetCurrentCell(1, 0);
  Type("eins\r\nZeile");
  EXPECT_TRUE(grid.EditorLeave(vk::Return, ssCtrl));
  EXPECT_EQ(grid.GetCell(1, 0), "eins\r\nZeile");
  EXPECT_EQ(grid.Row(), 1);
  // From a single-line cell Ctrl+Enter still goes to the last row.
  Type("B");
  EXPECT_TRUE(grid.EditorLeave(vk::Return, ssCtrl));
  EXPECT_EQ(grid.Row(), 3);
}

TEST_F(GridTest, ScrollingKeepsTheCurrentRowInView) {
  for (int i = 0; i < 20; ++i) grid.AppendRow(std::to_string(100 + i));
  grid.SetCurrentCell(0, 0);
  grid.SetCurrentCell(0, 8);  // near: scrolled until the row fits at the bottom
  EXPECT_EQ(grid.TopRow(), 4);
  grid.SetCurrentCell(0, 19);  // far: the last rows fill the window
  EXPECT_EQ(grid.TopRow(), 15);
  EXPECT_EQ(grid.ScrollInfo(), (TGridScrollInfo{0, 19, 6, 15}));
  grid.KeyDown(vk::Prior, 0);
  EXPECT_EQ(grid.Row(), 14);
  EXPECT_EQ(grid.TopRow(), 10);
  // The scroll bar moves the current row with the rows shown.
  grid.VScroll(TScrollCode::Top);
  EXPECT_EQ(grid.TopRow(), 0);
  EXPECT_EQ(grid.Row(), 4);  // the last row that fits
  grid.VScroll(TScrollCode::Bottom);
  EXPECT_EQ(grid.TopRow(), 15);
  EXPECT_EQ(grid.Row(), 15);
}

TEST_F(GridTest, PendingRowsMergeInBatchesAsAFullSortWould) {
  std::mt19937 random(7);
  auto word = [&] {
    std::string w;
    const int n = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < n; ++i) w += static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
    return w;
  };
  grid.SetContextFlags(cfContext1);
  for (int i = 0; i < 300; ++i) grid.AppendRow(word(), "F" + std::to_string(i % 3));
  grid.Sort();

  TTranslationTable reference;
  reference.SetContextFlags(cfContext1);
  for (int r = 0; r < grid.RowCount(); ++r) {
    auto row = std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{grid.GetCell(0, r), "", ""});
    row->SetRowInfo(std::make_unique<TRowInfo>(grid.Table().Context(r)));
    reference.AddAnsiRow(std::move(row));
  }
  for (int i = 0; i < 120; ++i) {
    const std::string native = word(), form = "F" + std::to_string(i % 4);
    const int at = grid.AddPendingRow(native, form, "", TLocation{lkSource, "unit.pas", "1", "", ""});
    // The 50th row merges the batch.
    EXPECT_EQ(at, (i + 1) % 50 == 0 ? -1 : (i % 50)) << i;
    auto row = std::make_unique<TVxStringList>(std::initializer_list<std::string_view>{native, "", ""});
    row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{form, ""}));
    reference.AddAnsiRow(std::move(row));
  }
  EXPECT_EQ(grid.PendingTable().RowCount(), 20);
  grid.MergePendingRows();
  EXPECT_EQ(grid.PendingTable().RowCount(), 0);
  EXPECT_EQ(grid.PendingTable().ContextFlags(), cfContext1);
  reference.Sort();
  ASSERT_EQ(grid.RowCount(), reference.RowCount());
  for (int r = 0; r < grid.RowCount(); ++r) {
    EXPECT_EQ(grid.Table().Key(r), reference.Key(r)) << r;
  }
  EXPECT_TRUE(grid.Table().Sorted());
  const int found = grid.Table().Find(grid.GetCell(0, 7), grid.Table().Context(7).Context1);
  EXPECT_EQ(grid.Table().Key(found), grid.Table().Key(7));
}

TEST_F(GridTest, UnicodeSwitchConvertsThroughTheColumnCodePages) {
  grid.Languages(1).CodePage = 1250;
  Fill({{"Caf\xE9", "\x9Akola"}});  // é in 1252, š in 1250
  grid.Table().RowInfo(0).SetComment("c");
  grid.Table().RowInfo(0).SetContext("Form", "Button");
  grid.SetCellCode(1, 0, 9);
  grid.SetUnicode(true);
  ASSERT_TRUE(grid.IsUnicode());
  EXPECT_EQ(grid.Table().WideRow(0).Strings(0), u"Café");
  EXPECT_EQ(grid.Table().WideRow(0).Strings(1), u"škola");
  EXPECT_EQ(grid.Table().RowInfo(0).Comment(), "c");
  EXPECT_EQ(grid.Table().Context(0).Context2, "Button");
  EXPECT_EQ(grid.CellCode(1, 0), 9);
  grid.SetUnicode(false);
  EXPECT_EQ(grid.GetCell(1, 0), "\x9Akola");

  // Rows pending from before the switch take the table's kind when they are merged.
  grid.AddPendingRow("Th\xE9", "", "", TLocation{lkSource, "unit.pas", "", "", ""});
  grid.SetUnicode(true);
  grid.MergePendingRows();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_GE(grid.Table().Find(u"Thé"), 0);

  grid.ClearRows();
  grid.SetUnicode(true);
  EXPECT_TRUE(grid.IsUnicode());
  EXPECT_EQ(grid.RowCount(), 0);
}

TEST_F(GridTest, MaximumLengths) {
  Fill({{"abc", "defgh"}, {"a", "b"}});
  grid.Table().RowInfo(1).SetContext("Form12", "x");
  EXPECT_EQ(grid.MaxTextLength(0), 3);
  EXPECT_EQ(grid.MaxTextLength(1), 5);
  EXPECT_EQ(grid.MaxTextLength(2, 10), 10);
  EXPECT_EQ(grid.MaxContext1Length(), 6);
  EXPECT_EQ(grid.MaxContext2Length(), 1);
}

TEST(EditLanguage, ResetAndAssign) {
  TVxLanguage japanese;
  japanese.PrimaryLanguage = 17;
  japanese.SubLanguage = 1;
  TVxEditLanguage language(japanese);
  EXPECT_EQ(language.ImeMode, imeHiragana);
  EXPECT_EQ(language.DisplayName, language.Name);
  EXPECT_TRUE(language.IsShown());

  language.EditFontName = "Mincho";
  language.Shown = false;
  std::unique_ptr<TVxLanguage> copy = language.Clone();
  auto* edit = dynamic_cast<TVxEditLanguage*>(copy.get());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->EditFontName, "Mincho");
  EXPECT_FALSE(edit->Visible);  // shown folded into visible
  EXPECT_TRUE(edit->Shown);
  edit->Reset();
  EXPECT_TRUE(edit->Visible);
  EXPECT_EQ(edit->EditFontName, "");

  EXPECT_TRUE(LanguageOf(9)->Supported);
}

}  // namespace
}  // namespace pd
