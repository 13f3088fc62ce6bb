/*
 * Checks the rules a TStringTable keeps for its rows. The first row decides whether the table is
 * 8-bit or UTF-16 and how many strings later rows need at least; Clear lets the kind be chosen
 * afresh. Whole rows of the other kind are refused, while single cells are converted through a
 * code page. Cells are addressed by column first and row second. Ownership of a row is handed over
 * with each add, so every attempt builds a new one.
 */
#include "editor/StringTable.h"

#include <gtest/gtest.h>

#include "TableHelpers.h"
#include "model/Exceptions.h"
#include "platform/Error.h"

namespace pd {
namespace {

using testing::AnsiRowOf;
using testing::ExpectError;
using testing::WideRowOf;

TEST(StringTable, FirstRowFixesTheKindAndTheOtherKindIsRefused) {
  TStringTable ansi;
  ansi.AddAnsiRow(AnsiRowOf({"Open", "Öffnen"}));
  EXPECT_FALSE(ansi.Unicode());
  ExpectError<EVxInvalidParameter>([&] { ansi.AddWideRow(WideRowOf({u"Save", u"Speichern"})); },
                                   "Can not add a wide string list to an Ansi string table");
  ExpectError<EVxInvalidParameter>([&] { ansi.InsertWideRow(0, WideRowOf({u"Save", u"Speichern"})); },
                                   "Can not add a wide string list to an Ansi string table");
  // Changing the flag would leave the stored row in the wrong kind, so it is refused while the
  // table holds rows.
  ExpectError<EVxInvalidParameter>([&] { ansi.SetUnicode(true); },
                                   "Can not set unicode flag of the none empty table");

  TStringTable wide;
  wide.AddWideRow(WideRowOf({u"Open", u"Öffnen"}));
  EXPECT_TRUE(wide.Unicode());
  ExpectError<EVxInvalidParameter>([&] { wide.AddAnsiRow(AnsiRowOf({"Save", "Speichern"})); },
                                   "Can not add an Ansi string list to a wide string table");
  // The refused row must not have been counted.
  EXPECT_EQ(wide.RowCount(), 1);

  wide.Clear();
  EXPECT_FALSE(wide.Unicode());
  wide.AddAnsiRow(AnsiRowOf({"Save", "Speichern"}));  // an emptied table takes either kind again
  EXPECT_EQ(wide.RowCount(), 1);
}

TEST(StringTable, RowsNeedAStringPerColumn) {
  TStringTable table;
  // Refused even as the first row, where it would otherwise set a column count of zero.
  ExpectError<EVxInvalidParameter>([&] { table.AddAnsiRow(AnsiRowOf({})); }, "Not enough strings in the row");
  // Sets the column count to three for all that follows.
  table.AddAnsiRow(AnsiRowOf({"Open", "Öffnen", "Ouvrir"}));
  EXPECT_EQ(table.ColumnCount(), 3);
  ExpectError<EVxInvalidParameter>([&] { table.AddAnsiRow(AnsiRowOf({"Save", "Speichern"})); },
                                   "Not enough strings in the row");
  ExpectError<EVxInvalidParameter>([&] { table.InsertAnsiRow(0, AnsiRowOf({"Save"})); },
                                   "Not enough strings in the row");
  table.AddAnsiRow(AnsiRowOf({"Close", "Schließen", "Fermer", "extra"}));  // more is fine
  ExpectError<EVxInvalidParameter>([&] { table.SetAnsiRow(1, AnsiRowOf({"Save"})); },
                                   "Not enough strings in the row");
  EXPECT_EQ(table.RowCount(), 2);
  // The refused replacement left row 1 as it was.
  EXPECT_EQ(table.AnsiCell(0, 1), "Close");
}

TEST(StringTable, RowsAlwaysCarryRowInformation) {
  TStringTable table;
  // Built without the helper, so the row arrives with no row information set by the test.
  table.AddWideRow(std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{u"Open"}));
  table.RowInfo(0).SetComment("given by the table");
  // Taking it away leaves a fresh one, so a row never lacks it.
  std::unique_ptr<TRowInfo> taken = table.WideRow(0).ReleaseRowInfo();
  EXPECT_EQ(taken->Comment(), "given by the table");
  EXPECT_EQ(table.RowInfo(0).Comment(), "");
  // Passing null is taken as a wish for fresh information and does not leave the row without any.
  table.WideRow(0).SetRowInfo(nullptr);
  EXPECT_NE(table.WideRow(0).RowInfo(), nullptr);
}

TEST(StringTable, SortedFlagFollowsAdditions) {
  TStringTable table;
  EXPECT_TRUE(table.Sorted());
  table.AddWideRow(WideRowOf({u"b"}));
  // One row cannot be out of order, yet the flag drops: it follows additions and does not look at
  // the content.
  EXPECT_FALSE(table.Sorted());
  table.Clear();
  EXPECT_TRUE(table.Sorted());
}

TEST(StringTable, KeysAppendTheSelectedContextParts) {
  TStringTable table;
  table.AddWideRow(WideRowOf({u"Open", u"Öffnen"}, "TMainForm", "OpenButton.Caption"));
  // Bit 1 appends the first context part and bit 2 the second. With 3 both follow in that order,
  // with no separator between them.
  const struct {
    int flags;
    std::u16string key;
  } cases[] = {{0, u"Open"},
               {1, u"OpenTMainForm"},
               {2, u"OpenOpenButton.Caption"},
               {3, u"OpenTMainFormOpenButton.Caption"}};
  for (const auto& c : cases) {
    table.SetContextFlags(c.flags);
    EXPECT_EQ(table.WideKey(0), c.key) << c.flags;
    // Copying unit by unit to char is enough for the expected key because these texts are plain
    // ASCII.
    EXPECT_EQ(table.Key(0), std::string(c.key.begin(), c.key.end())) << c.flags;
  }
}

TEST(StringTable, CellsConvertBetweenTheKinds) {
  TStringTable table;
  table.AddAnsiRow(AnsiRowOf({"Open", "\xD6" "ffnen"}));  // cp1252
  EXPECT_EQ(table.WideCell(1, 0), u"Öffnen");
  EXPECT_EQ(table.AnsiCell(1, 0, 1252), "\xD6" "ffnen");  // 8-bit cells are what is stored
  // The text is stored as bytes of the code page given in the call: nine Cyrillic letters become
  // nine bytes of 1251.
  table.SetWideCell(1, 0, u"Сохранить", 1251);
  EXPECT_EQ(table.AnsiCell(1, 0), "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC");
  table.SetCellObject(1, 0, 42);
  EXPECT_EQ(table.CellObject(1, 0), 42);
  // With two columns and one row, column 2 and, below, row 1 are the first ones outside.
  ExpectError<ERangeError>([&] { (void)table.AnsiCell(2, 0); }, "Out of string list range");
  EXPECT_THROW((void)table.AnsiCell(0, 1), ERangeError);

  TStringTable wide;
  wide.AddWideRow(WideRowOf({u"Save", u"Сохранить"}));
  EXPECT_EQ(wide.AnsiCell(1, 0, 1251), "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC");
  wide.SetAnsiCell(1, 0, "\xD6" "ffnen", 1252);
  EXPECT_EQ(wide.WideCell(1, 0), u"Öffnen");
  // Cells of a wide table can be read as 8-bit text, but a whole row cannot be handed out as the
  // other list type.
  EXPECT_THROW((void)wide.AnsiRow(0), EVxInvalidParameter);
}

TEST(StringTable, ResetScanMarksClearsUnusedAndLocationsOnly) {
  TStringTable table;
  table.AddWideRow(WideRowOf({u"Open"}));
  // The reference is read again after the reset, so the reset has to change this object in place.
  TRowInfo& info = table.RowInfo(0);
  // Two flags are set to show that clearing one leaves the other.
  info.SetFlags(rfUnused | rfDoNotTranslate);
  info.SetComment("kept");
  info.AddLocation(lkSource, "unit1.pas");
  table.ResetScanMarks();
  EXPECT_EQ(info.Flags(), rfDoNotTranslate);
  EXPECT_EQ(info.LocationCount(), 0);
  EXPECT_EQ(info.Comment(), "kept");
}

}  // namespace
}  // namespace pd
