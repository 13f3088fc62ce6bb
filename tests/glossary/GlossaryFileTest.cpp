/*
 * Checks the glossary file class against bytes put together by hand, so that a reader and a writer
 * sharing one mistake cannot simply agree with each other. Header and Bytes build the input or the
 * expected bytes, Write puts input on disk, and the class either opens that or has its own output
 * compared. New files go through BeginWrite, AddLanguage, AddRow and Commit in that order before
 * Open reads them. Tests that touch the disk work in a TempDir of their own.
 */
#include "glossary/GlossaryFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../storage/StorageTestSupport.h"
#include "platform/AtomicFile.h"

namespace pd {
namespace {

using pd::testing::TempDir;

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Header by hand: magic, version, order, charset, width, languages, rows, slots, offsets.
std::string Header(bool little, int charset, int width, int languages, std::uint32_t rows, std::uint32_t slots,
                   std::uint32_t languageOffset, std::uint32_t rowOffset) {
  // The header adds up to 44 bytes: 6 up to the charset, 3 x 2, 2 x 4, 8 zeros, 2 x 4 for the
  // offsets and 8 zeros. Hence the language table at 44 in the tests, and the rows at 44 plus 6
  // for each language.
  std::string h = "GFM";
  h += Bytes({1, little ? 1 : 0, charset});
  // The shift binds tighter than &, so v >> 8 & 0xFF is the high byte: 128 gives 80 00
  // little-endian and 00 80 big-endian.
  auto p16 = [&](int v) { h += little ? Bytes({v & 0xFF, v >> 8 & 0xFF}) : Bytes({v >> 8 & 0xFF, v & 0xFF}); };
  auto p32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>(v >> (8 * (little ? i : 3 - i)) & 0xFF));
  };
  p16(width);
  p16(languages);
  p16(0);
  p32(rows);
  p32(slots);
  h += std::string(8, '\0');
  p32(languageOffset);
  p32(rowOffset);
  h += std::string(8, '\0');
  return h;
}

TEST(GlossaryFile, DefaultFileHasTheHandCheckedBytes) {
  TempDir dir;
  const std::string name = dir.File("g.gfm");
  TVxGlossaryFile::CreateDefault(name, 128);
  // A language takes 6 bytes, a 16-bit id and four code characters, so the rows would start at 44
  // + 2 x 6 = 56. With no rows the file ends there.
  const std::string expected = Header(true, 1, 128, 2, 0, 0, 44, 56) + Bytes({0, 0}) + "    " + Bytes({9, 0}) + "en  ";
  EXPECT_EQ(platform::ReadFileBytes(name), expected);
  TVxGlossaryFile f;
  f.Open(name);
  EXPECT_EQ(f.LanguageCount(), 2);
  EXPECT_EQ(f.ReadLanguage(1).Id, 9);
  EXPECT_EQ(f.ReadLanguage(1).Codes, "en  ");
  EXPECT_EQ(f.RowCount(), 0u);
}

TEST(GlossaryFile, BigEndianHeaderUtf16CellsLittleEndian) {
  TempDir dir;
  const std::string name = dir.File("be.gfm");
  // Width 4, languages 0 and Japanese (0x0411), one row: "Open" / "開く".
  std::string file = Header(false, 0, 4, 2, 1, 1, 44, 56) + Bytes({0, 0}) + "    " + Bytes({0x04, 0x11}) + "jaJP";
  file += Bytes({'O', 0, 'p', 0, 'e', 0, 'n', 0});
  // Cells stay low byte first although the header is big-endian: U+958B is stored as 8B 95. Two
  // characters fill 4 of the cell's 8 bytes and zeros the rest.
  file += Bytes({0x8B, 0x95, 0x4F, 0x30, 0, 0, 0, 0});
  Write(name, file);
  TVxGlossaryFile f;
  f.Open(name);
  EXPECT_TRUE(f.Unicode());
  EXPECT_EQ(f.Width(), 4);
  EXPECT_EQ(f.ReadLanguage(1).Id, 0x0411);
  EXPECT_EQ(f.ReadCell(1, 0), u"開く");
  EXPECT_EQ(f.FindNative(u"Open"), 0);
  // Candidates are found without regard to case while FindNative wants the exact text, so OPEN has
  // a candidate but no row.
  EXPECT_EQ(f.FindNativeCandidates(u"OPEN").size(), 1u);
  EXPECT_EQ(f.FindNative(u"OPEN"), -1);
  // Appending writes the slot and a header still big-endian.
  EXPECT_EQ(f.AppendRow(u"Close"), 1u);
  f.Close();
  const std::string after = platform::ReadFileBytes(name);
  EXPECT_EQ(after.substr(0, 44), Header(false, 0, 4, 2, 2, 2, 44, 56));
  // A slot takes 2 languages x 4 characters x 2 bytes = 16, so the appended one starts at 56 + 16
  // = 72.
  EXPECT_EQ(after.substr(72, 8), Bytes({'C', 0, 'l', 0, 'o', 0, 's', 0}));  // cut to the width
}

TEST(GlossaryFile, DamagedHeadersAreRefusedNamingTheFile) {
  TempDir dir;
  const std::string languages = Bytes({0, 0}) + "    ";
  // The expected message tells which check has to fire. With width 0 a slot takes no bytes, so
  // four billion slots would pass a check of the file length alone. The wrapping case puts the
  // rows 16 bytes short of 2^32, where a 32-bit sum of offset and size would start again from
  // zero.
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"magic", "GFX" + std::string(60, '\0'), "not a valid glossary stream"},
      {"short header", Header(true, 1, 8, 1, 0, 0, 44, 50).substr(0, 20), "header ends"},
      {"version", [] { auto h = Header(true, 1, 8, 1, 0, 0, 44, 50); h[3] = 2; return h; }() + languages, "version"},
      {"byte order", [] { auto h = Header(true, 1, 8, 1, 0, 0, 44, 50); h[4] = 7; return h; }() + languages, "byte order"},
      {"charset", [] { auto h = Header(true, 1, 8, 1, 0, 0, 44, 50); h[5] = 3; return h; }() + languages, "character set"},
      {"width 0, 4e9 slots", Header(true, 1, 0, 1, 4000000000u, 4000000000u, 44, 50) + languages, "width"},
      {"no languages", Header(true, 1, 8, 0, 0, 0, 44, 44), "no languages"},
      {"rows above slots", Header(true, 1, 8, 1, 2, 1, 44, 50) + languages + std::string(8, 'a'), "rows in use"},
      {"languages past end", Header(true, 1, 8, 3, 0, 0, 44, 62) + languages, "language table"},
      {"rows past end", Header(true, 1, 8, 1, 1, 1, 44, 50) + languages + "abc", "row records"},
      {"offset wraps", Header(true, 1, 65535, 65535, 1, 0xFFFFFFFFu, 44, 0xFFFFFFF0u) + languages, "outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir.File("bad.gfm");
    Write(name, c.bytes);
    TVxGlossaryFile f;
    try {
      f.Open(name);
      ADD_FAILURE() << "opened";
    } catch (const EVxError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(platform::ReadFileBytes(name), c.bytes);  // left as it was
  }
}

TEST(GlossaryFile, CellsAreCutBetweenCharactersAndSayHowMany) {
  // Width counts 16-bit units in Unicode and bytes in a code page, while Cut counts lost
  // characters. At width 3 the surrogate pair after "ab" would need units 3 and 4, so it goes
  // whole, and with "c" that makes 2. In code page 932 "a" and the first kanji take 3 of 4 bytes,
  // and the next character needs two. Text behind a zero is not counted as cut.
  const struct {
    const char* what;
    std::u16string text;
    bool unicode;
    int codePage;
    int width;
    std::string bytes;
    int cut;
  } cases[] = {
      {"8-bit", u"Abcdef", false, 1252, 4, "Abcd", 2},
      {"fits", u"Äb", false, 1252, 4, "\xC4" "b", 0},
      {"surrogate pair at the edge", u"ab\U0001F600c", true, 0, 3, Bytes({'a', 0, 'b', 0}), 2},
      {"double-byte at the edge", u"a開く", false, 932, 4, "a\x8A\x4A", 1},
      {"zero ends the text", std::u16string(u"ab\0cd", 5), false, 1252, 8, "ab", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TCutText out = EncodeCell(c.text, c.unicode, c.codePage, c.width);
    EXPECT_EQ(out.Bytes, c.bytes);
    EXPECT_EQ(out.Cut, c.cut);
  }
  EXPECT_THROW(EncodeCell(u"開く", false, 1252, 8), EVxGlossaryCharset);
}

TEST(GlossaryFile, WriteSaveReopenKeepsEachLanguageInItsCodePage) {
  TempDir dir;
  const std::string name = dir.File("cp.gfm");
  TVxGlossaryFile f;
  f.BeginWrite(name, gfmLittleEndian, gfmCodePage, 16);
  f.AddLanguage(0, "    ");
  f.AddLanguage(0x0419, "ruRU");  // Russian, 1251
  f.AddLanguage(0x0407, "deDE");  // German, 1252
  EXPECT_EQ(f.AddRow({u"Open", u"Открыть", u"Öffnen"}), 0);
  EXPECT_THROW(f.AddRow({u"Close", u"Ü", u""}), EVxGlossaryCharset);  // 1251 lacks Ü
  f.Commit();
  const std::string bytes = platform::ReadFileBytes(name);
  // Rows start at 44 + 3 x 6 = 62 and a cell is 16 bytes wide, which puts the Russian cell at 78
  // and the German one at 94.
  EXPECT_EQ(bytes.substr(62 + 16, 7), "\xCE\xF2\xEA\xF0\xFB\xF2\xFC");
  EXPECT_EQ(bytes.substr(62 + 32, 6), "\xD6" "ffnen");
  f.Open(name);
  EXPECT_EQ(f.ReadRow(0), (std::vector<std::u16string>{u"Open", u"Открыть", u"Öffnen"}));
  EXPECT_THROW(f.WriteCell(1, 0, u"Ü"), EVxGlossaryCharset);
  EXPECT_EQ(f.ReadCell(1, 0), u"Открыть");
  f.Close();
  // The header keeps the width in 16 bits, so 65535 is the largest it can hold.
  EXPECT_THROW(f.BeginWrite(dir.File("wide.gfm"), gfmLittleEndian, gfmCodePage, 65536), EVxError);
}

TEST(GlossaryFile, AppendReusesUnusedSlotsAndRefusesEmptyNatives) {
  TempDir dir;
  const std::string name = dir.File("a.gfm");
  TVxGlossaryFile f;
  f.BeginWrite(name, gfmLittleEndian, gfmCodePage, 8);
  f.AddLanguage(0, "    ");
  f.AddLanguage(9, "en  ");
  f.AddRow({u"One", u"1"});
  // An empty native marks a slot as unused, though RowCount still counts it. That is why AppendRow
  // refuses an empty text: the new row would look like a free slot.
  f.AddRow({u"", u"stale"});
  f.Commit();
  f.Open(name);
  EXPECT_THROW(f.AppendRow(u""), EVxGlossaryFileError);
  EXPECT_EQ(f.RowCount(), 2u);
  EXPECT_EQ(f.AppendRow(u"Two"), 1u);  // the unused slot, its old cells emptied
  EXPECT_EQ(f.ReadCell(1, 1), u"");
  EXPECT_EQ(f.AppendRow(u"Three"), 2u);
  EXPECT_EQ(f.SlotCount(), 3u);
  // The result is the number of characters cut; eight characters fill the width of 8 exactly, so
  // it is 0.
  EXPECT_EQ(f.WriteCell(1, 2, u"three333"), 0);
  EXPECT_EQ(f.WriteCell(0, 0, u"Uno"), 0);
  EXPECT_EQ(f.FindNative(u"One"), -1);
  f.Open(name);
  EXPECT_EQ(f.FindNative(u"Uno"), 0);
  EXPECT_EQ(f.FindNative(u"Three"), 2);
  EXPECT_EQ(f.ReadCell(1, 2), u"three333");
}

TEST(GlossaryFile, FailedCommitLeavesTheOldFile) {
  TempDir dir;
  const std::string name = dir.File("old.gfm");
  TVxGlossaryFile::CreateDefault(name, 64);
  const std::string old = platform::ReadFileBytes(name);
  std::filesystem::permissions(name, std::filesystem::perms::owner_read);
  TVxGlossaryFile f;
  // It does not matter which call raises. Had Commit gone through, the comparison below would show
  // it, because the new header has width 8 and the old one 64.
  try {
    f.BeginWrite(name, gfmLittleEndian, gfmCodePage, 8);
    f.AddLanguage(0, "    ");
    f.Commit();
  } catch (const EVxError&) {
  }
  std::filesystem::permissions(name, std::filesystem::perms::owner_all);
  EXPECT_EQ(platform::ReadFileBytes(name), old);
  EXPECT_EQ(dir.FileCount(), 1u);
}

}  // namespace
}  // namespace pd
