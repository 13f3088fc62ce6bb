/*
 * Copies blocks of cells from one grid and pastes them into another through the real system
 * clipboard. A copy puts down two forms of the block, a private format and plain text, and the
 * tests follow both: the private one between grids, the text one by way of a text editor or when
 * the private data can't be used. The fixture empties the clipboard before a test, since it is
 * shared by the whole process.
 */
#include "platform/ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "editor/DictionaryGrid.h"
#include "editor/EditCommands.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Primary language 0, the native column, gets sublanguage 0 and the others get 1.
std::unique_ptr<TVxEditLanguage> LanguageOf(int primary, int codePage) {
  TVxLanguage base;
  base.PrimaryLanguage = primary;
  base.SubLanguage = primary == 0 ? 0 : 1;
  base.CodePage = codePage;
  return std::make_unique<TVxEditLanguage>(base);
}

// A grid of native, German and Polish (code page 1250) with its commands.
struct TGrid {
  TVxDictionaryGrid grid;
  TEditCommandState state;
  TEditCommands commands{grid, state};
  // A row may list fewer texts than there are columns, as {u"Open"} does; the cells to its right
  // are then not set.
  explicit TGrid(std::initializer_list<std::initializer_list<const char16_t*>> rows) {
    grid.AddLanguage(LanguageOf(0, 1252));
    grid.AddLanguage(LanguageOf(7, 1252));
    grid.AddLanguage(LanguageOf(21, 1250));
    for (const auto& row : rows) {
      auto it = row.begin();
      const int r = grid.AppendRow(std::u16string_view(*it++));
      // Writes to the table directly, in the code page of the column, so Polish letters are stored
      // as 1250 bytes.
      for (int c = 1; it != row.end(); ++it, ++c) grid.Table().SetWideCell(c, r, *it, grid.CodePageOf(c));
    }
    // Filling the grid must not count as something the user can undo.
    grid.ClearUndo();
  }
  std::u16string Cell(int col, int row) const { return grid.GetCellWide(col, row); }
};

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    QGuiApplication::clipboard()->clear();
  }
  TClipboard clipboard;
};

TEST_F(ClipboardTest, BlocksGoBetweenTwoGridsInTheirOwnFormatAndAsText) {
  TGrid source({{u"Open", u"Öffnen", u"Otwórz"}, {u"Save", u"Zeile 1\r\nZeile 2", u"Zapisz"}});
  source.grid.SetCurrentCell(2, 1);
  // The anchor is (2, 1) and the moving corner (1, 0), so the block is columns 1 to 2 of rows 0 to
  // 1.
  source.grid.ExtendSelection(1, 0);  // upwards and leftwards
  source.commands.Copy(clipboard);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(TClipboard::MimeType));
  // Inside a cell the line break is dropped from the text form, because there a break would start
  // a new row.
  EXPECT_EQ(data->text(), QStringLiteral("Öffnen\tOtwórz\r\nZeile 1Zeile 2\tZapisz"));

  TGrid target({{u"Open"}, {u"Save"}, {u"Close"}});
  // Two copied rows pasted from row 1 end on row 2, the last one, so the row count stays 3.
  target.grid.SetCurrentCell(1, 1);
  target.commands.Paste(clipboard);
  EXPECT_EQ(target.Cell(1, 1), u"Öffnen");
  EXPECT_EQ(target.Cell(2, 1), u"Otwórz") << "the bytes stay in the column's code page";
  EXPECT_EQ(target.Cell(1, 2), u"Zeile 1\r\nZeile 2") << "the private block keeps line breaks";
  EXPECT_EQ(target.Cell(2, 2), u"Zapisz");
  EXPECT_EQ(target.grid.RowCount(), 3);
}

TEST_F(ClipboardTest, ABlockPastedIntoATextEditorAndBackComesBackAsText) {
  TGrid source({{u"a", u"Ja", u"Tak"}, {u"b", u"Nein", u"Nie"}});
  source.grid.SetCurrentCell(1, 0);
  source.grid.ExtendSelection(2, 1);
  source.commands.Copy(clipboard);

  QPlainTextEdit editor;
  editor.paste();
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("Ja\tTak\nNein\tNie"));
  editor.appendPlainText(QStringLiteral("Vielleicht\tMoże"));
  editor.selectAll();
  editor.copy();
  // The editor's own copy replaced the whole clipboard, so the paste below has just the text to go
  // by.
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(TClipboard::MimeType));
  EXPECT_TRUE(clipboard.HasText());

  TGrid target({{u"a"}, {u"b"}, {u"c"}});
  target.grid.SetCurrentCell(1, 0);
  target.commands.Paste(clipboard);
  EXPECT_EQ(target.Cell(1, 0), u"Ja");
  EXPECT_EQ(target.Cell(2, 0), u"Tak");
  EXPECT_EQ(target.Cell(1, 1), u"Nein");
  EXPECT_EQ(target.Cell(2, 1), u"Nie");
  EXPECT_EQ(target.Cell(1, 2), u"Vielleicht");
  EXPECT_EQ(target.Cell(2, 2), u"Może");
}

TEST_F(ClipboardTest, ABrokenPrivateBlockFallsBackToItsText) {
  auto* data = new QMimeData;
  // The length is given because the second byte is zero and would otherwise end the string.
  data->setData(TClipboard::MimeType, QByteArray("\x05\x00", 2));
  data->setText(QStringLiteral("Text"));
  // The clipboard takes ownership of data, so the test must not delete it.
  QGuiApplication::clipboard()->setMimeData(data);
  TGrid target({{u"a"}});
  target.grid.SetCurrentCell(1, 0);
  target.commands.Paste(clipboard);
  EXPECT_EQ(target.Cell(1, 0), u"Text");
}

}  // namespace
}  // namespace pd
