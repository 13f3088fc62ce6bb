/*
 * Checks how a TTranslationTable is filled from text, from files and from a binary stream. Each
 * load keeps two columns: column 0 as the native text and the requested column as its translation,
 * left empty where the source has none. A load replaces the earlier rows and may change the
 * table's kind, but one that fails must leave the table as it was. Rows turns a table into
 * comparable text, while Utf16 and StreamWriter make the input in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableHelpers.h"
#include "editor/TranslationTable.h"
#include "model/Exceptions.h"
#include "platform/CodePage.h"
#include "platform/Stream.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;
using testing::AnsiRowOf;
using testing::ExpectError;

// PD_TEST_DATA must be a string literal, since it is joined to the next one at compile time.
const std::string kData = PD_TEST_DATA "/editor/";

// Every row as "native|translation" in UTF-8.
std::vector<std::string> Rows(const TTranslationTable& table) {
  std::vector<std::string> rows;
  for (int i = 0; i < table.RowCount(); ++i) {
    EXPECT_EQ(table.ColumnCount(), 2);
    // The code page matters for 8-bit tables; Cyrillic cells of a wide table come through although
    // 1252 cannot hold them.
    rows.push_back(cp::WideToUtf8(table.WideCell(0, i, 1252)) + "|" + cp::WideToUtf8(table.WideCell(1, i, 1252)));
  }
  return rows;
}

std::string Utf16(std::u16string_view text, bool bigEndian) {
  // Starts with the byte order mark, from which the loader knows that the text is UTF-16 and in
  // which order its bytes stand.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

TEST(TableText, LineEndsByteOrderMarksAndColumns) {
  // The columns are counted from 0. In the CR LF case column 2 is "B" in the first line, and the
  // second line has two fields, so its translation is empty. Text without a byte order mark gives
  // an 8-bit table, and a last line needs no line end.
  const struct {
    const char* name;
    std::string bytes;
    int column;
    bool unicode;
    std::vector<std::string> rows;
  } cases[] = {
      {"LF", "Open\tO\nSave\t\xD6\n", 1, false, {"Open|O", "Save|Ö"}},
      {"CR LF", "Open\tA\tB\r\nSave\tC\r\n", 2, false, {"Open|B", "Save|"}},
      {"lone CR", "Open\tA\rSave\tB\rClose", 1, false, {"Open|A", "Save|B", "Close|"}},
      {"mixed", "a\tx\r\nb\ty\nc\tz\r", 1, false, {"a|x", "b|y", "c|z"}},
      {"column 0", "a\tx\n", 0, false, {"a|a"}},
      {"column past the fields", "a\tx\n", 5, false, {"a|"}},
      {"empty file", "", 1, false, {}},
      {"UTF-16 LE", Utf16(u"Open\tÖffnen\r\nЗакрыть\tFermer\r\n", false), 1, true, {"Open|Öffnen", "Закрыть|Fermer"}},
      {"UTF-16 BE", Utf16(u"Open\tÖffnen\nЗакрыть\tFermer", true), 1, true, {"Open|Öffnen", "Закрыть|Fermer"}},
      {"UTF-16 odd last byte", Utf16(u"a\tb", false) + "\x01", 1, true, {"a|b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTranslationTable table;
    table.LoadFromText(c.bytes, c.column);
    EXPECT_EQ(table.Unicode(), c.unicode);
    EXPECT_EQ(Rows(table), c.rows);
  }
}

TEST(TableText, EmptyNativeStringNamesItsLine) {
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a\tb\n\tc\n", "A null native string on line 2"},
      {"a\r\nb\r\n\r\nc\r\n", "A null native string on line 3"},
      {"a\rb\r\rc", "A null native string on line 3"},
      {"\n", "A null native string on line 1"},
      {Utf16(u"a\r\nb\r\n\tc", true), "A null native string on line 3"},
  };
  for (const auto& c : cases) {
    TTranslationTable table;
    // An earlier row, so that a load which clears the table before it fails would be noticed.
    table.AddAnsiRow(AnsiRowOf({"kept", "row"}));
    ExpectError<EVxMulti>([&] { table.LoadFromText(c.bytes, 1); }, c.message);
    EXPECT_EQ(table.RowCount(), 1) << c.message;  // a failed load leaves the table as it was
  }
}

TEST(TableText, LoadsFiles) {
  TTranslationTable table;
  table.LoadFromFile(kData + "glossary-1252.txt", 2);
  EXPECT_FALSE(table.Unicode());
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Open|Ouvrir", "Save|Enregistrer", "Close|"}));
  EXPECT_EQ(table.AnsiCell(1, 0), "Ouvrir");

  // Loads over the 8-bit rows: they are replaced and the table becomes a wide one.
  table.LoadFromFile(kData + "glossary-utf16le.txt", 1);
  EXPECT_TRUE(table.Unicode());
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Open|Öffnen", "Закрыть|Schließen"}));
  table.Sort();
  // Cyrillic sorts after Latin letters, so the row is still second after the sort.
  EXPECT_EQ(table.Find(u"Закрыть"), 1);

  EXPECT_THROW(table.LoadFromFile(kData + "no-such-file.txt", 1), EInOutError);
}

// A table stream as the format lays it out.
struct StreamWriter {
  platform::MemoryStream stream;
  // The header is five bytes: two for the columns, two for the rows, low byte first, and one for
  // the kind.
  StreamWriter(int columns, int rows, bool unicode) {
    stream.WriteU16LE(static_cast<std::uint16_t>(columns));
    stream.WriteU16LE(static_cast<std::uint16_t>(rows));
    stream.WriteU8(unicode ? 1 : 0);
  }
  void Ansi(std::string_view text) {
    stream.WriteU16LE(static_cast<std::uint16_t>(text.size()));
    stream.Write(text.data(), text.size());
  }
  void Wide(std::u16string_view text) {
    // The length counts UTF-16 units and not bytes, so "Open" is written as 4 followed by eight
    // bytes.
    stream.WriteU16LE(static_cast<std::uint16_t>(text.size()));
    for (const char16_t u : text) stream.WriteU16LE(u);
  }
  std::vector<std::uint8_t> Bytes() const { return stream.Data(); }
};

std::vector<std::uint8_t> WideTableStream() {
  StreamWriter w(3, 2, true);
  // Two rows of three strings, row by row. The empty one is a bare length of zero. With the header
  // the stream has 75 bytes.
  for (auto text : {u"Open", u"Öffnen", u"Ouvrir", u"Закрыть", u"", u"Fermer"}) w.Wide(text);
  return w.Bytes();
}

TEST(TableStream, ReadsColumnZeroAndTheGivenColumn) {
  platform::MemoryStream wide(WideTableStream());
  TTranslationTable table;
  table.LoadFromStream(wide, 2);
  EXPECT_TRUE(table.Unicode());
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Open|Ouvrir", "Закрыть|Fermer"}));

  StreamWriter ansi(2, 2, false);
  for (auto text : {"Open", "\xD6" "ffnen", "Save", ""}) ansi.Ansi(text);
  platform::MemoryStream stream(ansi.Bytes());
  table.LoadFromStream(stream, 7);  // no such column: empty translations
  EXPECT_FALSE(table.Unicode());
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Open|", "Save|"}));
  // The load before read the stream, so it must go back to the start to be read again.
  stream.Seek(0);
  table.LoadFromStream(stream, 1);
  EXPECT_EQ(table.AnsiCell(1, 0), "\xD6" "ffnen");
}

TEST(TableStream, EveryTruncationFailsCleanlyAndKeepsTheTable) {
  const std::vector<std::uint8_t> full = WideTableStream();
  // Cuts the 75 bytes at each length from 0 to 74. The last string belongs to column 2 while
  // column 1 is asked for, so strings that are not kept must be read in full as well.
  for (std::size_t size = 0; size < full.size(); ++size) {
    platform::MemoryStream stream(full.data(), size);
    TTranslationTable table;
    table.AddAnsiRow(AnsiRowOf({"kept", "row"}));
    EXPECT_THROW(table.LoadFromStream(stream, 1), EVxError) << size;
    EXPECT_EQ(table.RowCount(), 1) << size;
  }
}

TEST(TableStream, HostileCountsAndLengthsFailBeforeAllocating) {
  // The third case has no string missing: 65535 rows with zero columns must be refused for the
  // counts alone.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      // 65535 rows of 65535 columns promised by nine bytes.
      {"huge counts", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0xFF, 0xFF, 0x41, 0x00}},
      // One string of 65535 UTF-16 units, four bytes present.
      {"huge length", {1, 0, 1, 0, 1, 0xFF, 0xFF, 0x41, 0x00, 0x42, 0x00}},
      {"rows without columns", {0, 0, 0xFF, 0xFF, 0}},
  };
  for (const auto& c : cases) {
    platform::MemoryStream stream(c.bytes);
    TTranslationTable table;
    EXPECT_THROW(table.LoadFromStream(stream, 1), EVxError) << c.name;
    EXPECT_EQ(table.RowCount(), 0) << c.name;
  }
}

}  // namespace
}  // namespace pd
