// The dictionary grid's rules driven by a script of keys, mouse presses, edits, row
// commands, pages and undo steps read from the input. No step may throw, and after each
// the rows keep a string per language and the current cell and top row stay in range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/DictionaryGrid.h"
#include "editor/IncludePage.h"
#include "platform/CodePage.h"

namespace {

using namespace pd;

// Keeps the cell editor's state in memory. Open takes the cell's text, and the script later
// replaces `text` directly in place of typing, so Text() hands the typed value back. With CanUndo
// and CanRedo false, the editor offers no undo of its own.
struct Editor : ICellEditor {
  bool open = false;
  WideString text;
  void Open(int, int, const WideString& t) override {
    open = true;
    text = t;
  }
  void Close() override {
    open = false;
    text.clear();
  }
  WideString Text() const override { return text; }
  bool CanUndo() const override { return false; }
  bool CanRedo() const override { return false; }
  void Undo() override {}
  void Redo() override {}
};

struct Metrics : IGridMetrics, ITextMeasure {
  // Heights cycle through 10, 17 and 24, so three successive rows take 51 of the 60 units. From
  // row 0 a fourth row reaches 61 and is cut off by one unit, which exercises partly visible rows.
  int RowHeight(int row) override { return 10 + (row % 3) * 7; }
  int DataHeight() override { return 60; }
  int TextWidth(std::u16string_view text, int) override { return static_cast<int>(text.size()) * 7; }
};

// The order matters: KeyDown draws from all 19 entries, while EditorLeave draws from the first
// twelve, Tab to Delete. The moduli in the switch must follow any change here.
const int kKeys[] = {vk::Tab,  vk::Return, vk::Prior, vk::Next,   vk::End,    vk::Home, vk::Left,
                     vk::Up,   vk::Right,  vk::Down,  vk::Insert, vk::Delete, vk::F2,   'A',
                     vk::Back, vk::Escape, vk::Shift, vk::F1,     vk::Kanji};
const char16_t* const kTexts[] = {u"", u"Open", u"open", u"Save", u"Öffnen", u"Open\r\nfile", u"x"};

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  // Past the end this yields 0, so a last step cut short still runs, with its missing operands as
  // 0.
  unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void Fail(const char* what, const TVxDictionaryGrid& grid) {
  std::fprintf(stderr, "%s: col %d row %d top %d rows %d editing %d\n", what, grid.Col(), grid.Row(), grid.TopRow(),
               grid.RowCount(), grid.IsEditing() ? 1 : 0);
  std::abort();
}

void Check(const TVxDictionaryGrid& grid) {
  const int languages = grid.LanguageCount();
  const TTranslationTable& table = grid.Table();
  for (int r = 0; r < table.RowCount(); ++r) {
    // Counts strings in the character set the table currently uses, since SetUnicode can switch it
    // between steps.
    const int count = table.Unicode() ? table.WideRow(r).Count() : table.AnsiRow(r).Count();
    if (count < languages) Fail("a row without a string per language", grid);
  }
  // Column -1 is accepted as well as the language columns.
  if (grid.Col() < -1 || grid.Col() >= languages) Fail("column out of range", grid);
  // Row may equal RowCount, one past the last row; in an empty grid that leaves just row 0.
  // Editing is held to the stricter bound below.
  if (grid.Row() < 0 || grid.Row() > std::max(0, grid.RowCount())) Fail("row out of range", grid);
  if (grid.TopRow() < 0 || (grid.RowCount() > 0 && grid.TopRow() >= grid.RowCount())) Fail("top row out of range", grid);
  if (grid.IsEditing() && grid.Row() >= grid.RowCount()) Fail("editing no row", grid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::CodePage::SetSystemAnsiCodePage(1252);
  Script script(data, size);
  TVxDictionaryGrid grid;
  Editor editor;
  Metrics metrics;
  grid.SetEditor(&editor);
  grid.SetMetrics(&metrics);
  grid.SetTextMeasure(&metrics);
  // Three languages match the `a % 3` that picks a column.
  for (int c = 0; c < 3; ++c) {
    auto language = std::make_unique<TVxEditLanguage>();
    language->CodePage = 1252;
    grid.AddLanguage(std::move(language));
  }
  if (script.Next() & 1) grid.SetUnicode(true);
  // "Open" appears twice so that duplicate native texts exist from the start.
  for (const char* native : {"Open", "Save", "Open", "Close"}) grid.AppendRow(native, "Form");

  int steps = 0;
  // The cap bounds the time per input: at three bytes a step, at most 1200 bytes follow the mode
  // byte.
  while (script.More() && steps++ < 400) {
    const unsigned op = script.Next(), a = script.Next(), b = script.Next();
    const int rows = grid.RowCount();
    const int col = static_cast<int>(a % 3), row = rows > 0 ? static_cast<int>(b % rows) : 0;
    const WideString text(kTexts[b % 7]);
    // Renumbering cases or changing the modulus gives saved inputs a different meaning.
    switch (op % 24) {
      case 0:
      case 1:
      case 2: grid.KeyDown(kKeys[a % 19], b % 4); break;
      case 3: grid.SetCurrentCell(col, row); break;
      case 4:
        // The text is set after BeginEdit succeeds, because Open would overwrite an earlier value.
        if (grid.BeginEdit()) editor.text = text;
        break;
      case 5: grid.EditorLeave(kKeys[a % 12], b % 4); break;
      case 6: grid.EndEdit(); break;
      case 7: grid.Undo(); break;
      case 8: grid.Redo(); break;
      case 9: grid.InsertRow(); break;
      case 10: grid.DeleteRow(); break;
      case 11: grid.ClearSelection(); break;
      case 12:
        // A whole press, drag and release in one step, so no button stays down for the next. With
        // a = 5, b = 6 and four rows, it presses at column 2, row 2, drags to column 0, row 1,
        // then leaves the grid and ticks once.
        grid.MouseDown(col, row, b & 1, (b & 2) != 0);
        grid.MouseMoveTo(static_cast<int>(b % 3), static_cast<int>(a) % std::max(1, rows));
        if (a & 1) {
          grid.MouseMoveOutside(col, (b & 4) != 0);
          grid.AutoScrollTick();
        }
        grid.MouseUp();
        break;
      case 13:
        if (!grid.IsEditing() && rows > 0) grid.SetCellWide(col, row, text);
        break;
      case 14: grid.AddPendingRow(text, "Form", "", TLocation{lkInclude, "Set", "", "", ""}); break;
      case 15: grid.MergePendingRows(); break;
      case 16:
        // For a = 3 and b = 1 the row is marked unused and the removal gets true; an even b clears
        // the flag instead.
        if (rows > 0) grid.Table().RowInfo(row).SetFlag(a & 1 ? rfUnused : rfDoNotTranslate, (b & 1) != 0);
        grid.RemoveUnusedRows((a & 2) != 0);
        break;
      case 17:
        // The location uses the same "Set" as the page, so a = 3 gives the row a matching location
        // just before the page is set. Without bit 2 the page is reset to null.
        if (rows > 0 && (a & 1)) grid.Table().RowInfo(row).AddLocation(lkInclude, "Set", "", "", "");
        grid.SetPage(a & 2 ? std::make_unique<TIncludePage>("Set", "") : nullptr);
        break;
      case 18: grid.Sort(); break;
      case 19: grid.SetUnicode(!grid.IsUnicode()); break;
      case 20: grid.FindText(text, (a & 1) != 0, static_cast<int>(a % 3), (b & 1) != 0, (b & 2) != 0); break;
      case 21: grid.VScroll(static_cast<TScrollCode>(a % 9), static_cast<int>(b)); break;
      case 22:
        // Column 0 is left out, so this step never hides the first language.
        if (col > 0) grid.Languages(col).Visible = !grid.Languages(col).Visible;
        break;
      default:
        grid.SetContextFlags(static_cast<int>(a % 4));
        grid.UpdateLongCodes();
        break;
    }
    Check(grid);
  }
  return 0;
}
