/*
 * Tests the dictionary file reader from two sides: files made by the writer must read back as
 * written, and files built byte by byte must be understood or refused as their layout demands. The
 * header holds counts and offsets that lead to language records, rows, locales and an info block.
 * A reader is opened on a path or attached to a memory stream, and rows are then read in sequence
 * after SeekRows(). Early tests run over versions, byte orders and string forms, the middle ones
 * pin single layout rules, and later ones damage, cut or enlarge a file.
 */
#include "storage/GFDFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "GfdBytes.h"
#include "StorageTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "storage/BinaryDictionary.h"
#include "storage/WriteableGFDFile.h"

namespace pd {
namespace {

namespace CP = platform::CodePage;
using testing::GfdBytes;
using testing::TempDir;

// Wraps hand-built bytes for Attach(), so a test can read a dictionary without a file on disk.
std::unique_ptr<platform::MemoryStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
  return std::make_unique<platform::MemoryStream>(bytes);
}

// Turns a row into UTF-8, so it can be compared with plain literals and a mismatch prints
// readably.
std::vector<std::string> Utf8(const std::vector<WideString>& row) {
  std::vector<std::string> out;
  for (const auto& s : row) out.push_back(CP::WideToUtf8(s));
  return out;
}

// Everything a program reads from a file, so that a damage anywhere shows.
void ReadEverything(TVxGFDFile& f) {
  f.ReadLanguages();
  // ReadRow() goes forward from the current position, so the seek has to come right before the
  // loop.
  f.SeekRows();
  std::vector<WideString> row;
  TVxContext context;
  for (int i = 0; i < f.RowCount(); ++i) f.ReadRow(row, context);
  f.ReadLocales();
  f.ReadInfo();
}

// ---------------------------------------------------------------------------------------
// Round trips over every version, byte order and character set.

class GfdRoundTrip : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

// Runs 12 times: three versions, two byte orders and two string forms. The expected values are cut
// down to what the version can store, because an older file drops fields without an error.
TEST_P(GfdRoundTrip, ReadsBackWhatWasWritten) {
  const auto [version, byteOrder, ansi] = GetParam();
  TempDir dir;
  const std::string path = dir.File("sample.gfd");
  testing::WriteSample(path, version, byteOrder, ansi);

  TVxGFDFile f;
  f.Open(path);
  EXPECT_EQ(f.Version(), version);
  EXPECT_EQ(f.ByteOrder(), byteOrder);
  EXPECT_EQ(f.AnsiStrings(), ansi);
  EXPECT_EQ(f.ContextMode(), version >= 3 ? 3 : 0);  // context needs version 3
  ASSERT_EQ(f.LanguageCount(), 3);
  ASSERT_EQ(f.RowCount(), 4);
  ASSERT_EQ(f.LocaleCount(), 1);

  const auto expected = testing::SampleLanguages();
  const auto languages = f.ReadLanguages();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // A copy of the sample, reduced to the version under test. Version 1 loses the codes and
    // countries, and versions 1 and 2 both read the character set back as 0.
    TVxLanguage want = expected[i];
    if (version < 2) {
      want.LanguageCode.clear();
      want.CountryCode.clear();
      want.Countries.clear();
    }
    if (version < 3) want.Charset = 0;
    // Both sides pass through the same property writer, so one comparison covers the fields it
    // stores. The codes and countries are then compared directly.
    EXPECT_EQ(TVxBinaryDictionary::WriteLanguagesProperty({languages[i]}),
              TVxBinaryDictionary::WriteLanguagesProperty({want}));
    EXPECT_EQ(languages[i].LanguageCode, want.LanguageCode);
    EXPECT_EQ(languages[i].CountryCode, want.CountryCode);
    EXPECT_EQ(languages[i].Countries, want.Countries);
  }

  // Reading the languages moved the position away from the rows.
  f.SeekRows();
  const auto rows = testing::SampleRows();
  for (const auto& want : rows) {
    std::vector<WideString> wide;
    TVxContext context;
    f.ReadRow(wide, context);
    EXPECT_EQ(Utf8(wide), want.texts);
    EXPECT_EQ(context.Context1, version >= 3 ? want.context1 : "");
    EXPECT_EQ(context.Context2, version >= 3 ? want.context2 : "");
  }
  // The 8-bit form gives each language's own code page back.
  f.SeekRows();
  std::vector<AnsiString> ansiRow;
  TVxContext context;
  f.ReadRow(ansiRow, context);
  EXPECT_EQ(ansiRow, testing::AnsiRow(rows[0], expected));

  TVxLocale want = testing::SampleLocale();
  // The locale follows the same version limits as the languages: codes from version 2, character
  // set from version 3.
  if (version < 2) want.LanguageCode = want.CountryCode = "";
  if (version < 3) want.Charset = 0;
  const auto locales = f.ReadLocales();
  ASSERT_EQ(locales.size(), 1u);
  EXPECT_EQ(TVxBinaryDictionary::WriteLocalesProperty(locales), TVxBinaryDictionary::WriteLocalesProperty({want}));
  EXPECT_EQ(locales[0].LanguageCode, want.LanguageCode);
  EXPECT_EQ(locales[0].CountryCode, want.CountryCode);

  const TGfdInfo info = f.ReadInfo();
  // The description exists from version 2 on, the save time only in version 3.
  EXPECT_EQ(info.Description, version >= 2 ? "Sample dictionary" : "");
  EXPECT_EQ(info.HasSaveTime, version >= 3);
  if (version >= 3) {
    EXPECT_EQ(info.SaveTime, (TGfdTime{2026, 12, 22, 1, 2, 3}));
  }
}

INSTANTIATE_TEST_SUITE_P(AllForms, GfdRoundTrip,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(0, 1), ::testing::Bool()),
                         [](const auto& param) {
                           // Builds names such as "v2_le_codepage" for (2, 1, true); byte order 1
                           // is little-endian. googletest requires the names to be unique and made
                           // of letters, digits and underscores.
                           return "v" + std::to_string(std::get<0>(param.param)) +
                                  (std::get<1>(param.param) ? "_le" : "_be") +
                                  (std::get<2>(param.param) ? "_codepage" : "_utf16");
                         });

// ---------------------------------------------------------------------------------------
// Files built byte by byte.

// Version 1: no codes, no countries, no character set; the character set at offset 7.
GfdBytes VersionOneFile(bool ansi) {
  GfdBytes b(true, ansi);
  b.Header(1, 0);
  // Offset 5 says the opposite of offset 7: a version-1 reader must not look there.
  b.Bytes()[5] = ansi ? 0 : 1;
  // The size before a section is written is its offset. Section() enters it in the header later,
  // when the position is known.
  const auto lang0 = static_cast<std::uint32_t>(b.Size());
  b.U16(9).U16(1).Str(u"").U16(1252).U8(0).Str(u"English").Str(u"English").Str(u"Arial").U8(8);
  // The German record holds the values the test looks for: language 7, sublanguages "1,3", native
  // name "Deutsch" and font size 9.
  b.U16(7).U16(1).Str(u"1,3").U16(1252).U8(0).Str(u"German").Str(u"Deutsch").Str(u"Arial").U8(9);
  const auto rows = static_cast<std::uint32_t>(b.Size());
  // A row is one string per language, in the order of the language records, with no context in
  // between.
  b.Str(u"Cancel").Str(u"Abbrechen");
  b.Str(u"Help").Str(u"Hilfe");
  b.Section(0, 2, lang0).Section(1, 2, rows);
  // Offsets 30 and 32 are no info block in version 1, whatever they hold.
  b.Patch16(30, 99);
  b.Patch32(32, 12345);
  return b;
}

TEST(GfdFile, VersionOneFileOpens) {
  // Both string forms are needed: offset 5 contradicts offset 7 in each, so a reader looking at
  // the wrong byte would fail in both.
  for (const bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    TVxGFDFile f;
    f.Attach(StreamOf(VersionOneFile(ansi).Bytes()));
    EXPECT_EQ(f.Version(), 1);
    EXPECT_EQ(f.AnsiStrings(), ansi);
    const TVxLanguage& german = f.ReadLanguage(1);
    EXPECT_EQ(german.PrimaryLanguage, 7);
    EXPECT_EQ(german.LanguageCode, "");
    EXPECT_EQ(german.CountryCode, "");
    EXPECT_EQ(german.SubLanguagesText(), "1,3");
    EXPECT_EQ(german.NativeName, "Deutsch");
    EXPECT_EQ(german.FontSize, 9);
    f.SeekRows();
    std::vector<AnsiString> row;
    TVxContext context;
    f.ReadRow(row, context);
    EXPECT_EQ(row, (std::vector<AnsiString>{"Cancel", "Abbrechen"}));
    f.ReadRow(row, context);
    EXPECT_EQ(row, (std::vector<AnsiString>{"Help", "Hilfe"}));
    // The header carries 12345 as an info offset, so an empty description shows that a version 1
    // reader does not follow it.
    EXPECT_EQ(f.ReadInfo().Description, "");
    EXPECT_FALSE(f.ReadInfo().HasSaveTime);
  }
}

TEST(GfdFile, VersionOneFileWrittenHereReadsBack) {
  TempDir dir;
  for (const bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    const std::string path = dir.File("v1.gfd");
    testing::WriteSample(path, 1, 1, ansi);
    const std::string bytes = platform::ReadFileBytes(path);
    EXPECT_EQ(bytes[5], 0);  // where later versions keep it
    EXPECT_EQ(bytes[7], ansi ? 1 : 0);
    TVxGFDFile f;
    f.Open(path);
    EXPECT_EQ(f.AnsiStrings(), ansi);
    // The third language has a Cyrillic name. In the 8-bit form it survives only if it is written
    // and read with a code page that holds Cyrillic.
    EXPECT_EQ(f.ReadLanguage(2).NativeName, "Русский");
  }
}

// The same dictionary as big-endian UTF-16 and as little-endian code-page bytes.
GfdBytes TwoFormsFile(bool little, bool ansi) {
  GfdBytes b(little, ansi);
  b.Header(3, 3);  // ContextKind 3: the first context part only
  // Picks the text for the string form. For the code-page form the windows-1251 bytes are given as
  // one character unit per byte, so Str() needs no conversion table.
  const auto cp = [&](std::u16string_view wide, std::u16string_view bytes1251) { b.Str(ansi ? bytes1251 : wide); };
  const auto languages = static_cast<std::uint32_t>(b.Size());
  // Writes one version 3 language record. The size comes first but is known only at the end, so a
  // 0 holds its place until it is patched.
  const auto record = [&](int primary, std::u16string_view code, int codePage, std::u16string_view name) {
    const std::size_t start = b.Size();
    // The codes are two bare units with no length in front. The explicit length 2 is needed for
    // the padded country code, since a plain literal would end at its first null.
    b.U16(0).U16(primary).Units(code).U16(1).Units(std::u16string_view(u"\0\0", 2)).Str(u"").Str(u"").U16(204).U16(codePage).U8(0);
    b.Str(name).Str(name).Str(u"Arial").U8(10);
    // The size counts its own two bytes: it is the distance from the start of this record to the
    // start of the next.
    b.Patch16(start, static_cast<int>(b.Size() - start));
  };
  record(9, u"en", 1252, u"English");
  record(25, u"ru", 1251, u"Russian");
  const auto rows = static_cast<std::uint32_t>(b.Size());
  // The context stands right after the native text and before the translation, so a row here is
  // native, context, translation.
  b.Str(u"Yes").Str(u"Dialog");
  cp(u"\u0414\u0430", u"\xC4\xE0");  // "Да" in windows-1251 is C4 E0
  b.Str(u"No").Str(u"Dialog");
  cp(u"\u041D\u0435\u0442", u"\xCD\xE5\xF2");
  b.Section(0, 2, languages).Section(1, 2, rows);
  return b;
}

TEST(GfdFile, BigEndianUtf16AndLittleEndianCodePageGiveTheSameRows) {
  // Reads all rows and appends the first context part as the last element, so texts and context
  // are compared in one step.
  const auto rowsOf = [](const GfdBytes& b) {
    TVxGFDFile f;
    f.Attach(StreamOf(b.Bytes()));
    f.SeekRows();
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < f.RowCount(); ++i) {
      std::vector<WideString> row;
      TVxContext context;
      f.ReadRow(row, context);
      auto texts = Utf8(row);
      texts.push_back(context.Context1);
      out.push_back(texts);
    }
    return out;
  };
  const auto big = rowsOf(TwoFormsFile(false, false));
  EXPECT_EQ(big, rowsOf(TwoFormsFile(true, true)));
  // Equality alone would also hold if both forms were misread alike, so the result is checked
  // against literal texts too.
  EXPECT_EQ(big, (std::vector<std::vector<std::string>>{{"Yes", "Да", "Dialog"}, {"No", "Нет", "Dialog"}}));

  // A padded code reads back two characters long.
  TVxGFDFile f;
  f.Attach(StreamOf(TwoFormsFile(false, false).Bytes()));
  EXPECT_EQ(f.ReadLanguage(1).CountryCode, std::string("\0\0", 2));
  EXPECT_EQ(f.ReadLanguage(1).Charset, 204);
}

// A record's size, not its known fields, must lead to the next record, so that fields added at its
// end do not disturb an older reader.
TEST(GfdFile, VersionThreeRecordWithExtraTrailingBytesIsSkipped) {
  GfdBytes b(true, true);
  b.Header(3, 0);
  const auto languages = static_cast<std::uint32_t>(b.Size());
  const std::size_t start = b.Size();
  b.U16(0).U16(9).Units(u"en").U16(1).Units(u"US").Str(u"").Str(u"").U16(0).U16(1252).U8(0);
  b.Str(u"English").Str(u"English").Str(u"Arial").U8(8);
  b.U32(0xDEADBEEF).U16(0x4242);  // fields of a later version
  // The size includes the six extra bytes. A reader that stopped after the font size would take
  // the next two, EF BE, as a record size of 0xBEEF instead of reaching the German record.
  b.Patch16(start, static_cast<int>(b.Size() - start));
  const std::size_t second = b.Size();
  b.U16(0).U16(7).Units(u"de").U16(1).Units(u"DE").Str(u"").Str(u"AT").U16(0).U16(1252).U8(1);
  b.Str(u"German").Str(u"Deutsch").Str(u"Arial").U8(9);
  b.Patch16(second, static_cast<int>(b.Size() - second));
  b.Section(0, 2, languages);

  TVxGFDFile f;
  f.Attach(StreamOf(b.Bytes()));
  const auto all = f.ReadLanguages();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].FontSize, 8);
  EXPECT_EQ(all[1].Name, "German");
  EXPECT_EQ(all[1].CountriesText(), "AT");
  // Comes from the byte 1 after the code page; the English record has 0 there.
  EXPECT_TRUE(all[1].IsTest());
}

// Checks kind 2 in both directions: the reader on hand-built rows, then the writer by the bytes it
// leaves. No language section is set, so a row comes back as the native text alone.
TEST(GfdFile, ContextKindTwoHoldsOneContextStringAfterTheNative) {
  GfdBytes b(true, true);
  b.Header(3, 2);
  const auto rows = static_cast<std::uint32_t>(b.Size());
  b.Str(u"OK").Str(u"Button1.Caption");
  b.Str(u"Cancel").Str(u"Button2.Caption");
  b.Section(1, 2, rows);

  TVxGFDFile f;
  f.Attach(StreamOf(b.Bytes()));
  EXPECT_EQ(f.ContextMode(), 2);
  f.SeekRows();
  std::vector<AnsiString> row;
  TVxContext context;
  f.ReadRow(row, context);
  // The second read gives the right row only if the first consumed its context string as well.
  f.ReadRow(row, context);
  EXPECT_EQ(row, std::vector<AnsiString>{"Cancel"});
  EXPECT_EQ(context, (TVxContext{"", "Button2.Caption"}));

  // And the writer stores ContextMode 2 that way.
  TempDir dir;
  TVxWriteableGFDFile w;
  w.BeginWrite(dir.File("k2.gfd"), 1, 3, 2, true);
  w.AddLanguage(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English"));
  // Mode 2 keeps only the second context part, so the word "ignored" must not reach the file.
  w.AddRow(std::vector<AnsiString>{"OK"}, {"ignored", "Button1.Caption"});
  w.Commit();
  const std::string bytes = platform::ReadFileBytes(dir.File("k2.gfd"));
  EXPECT_EQ(bytes[6], 2);
  // The row is 21 bytes: length 2 and "OK", then length 15 and "Button1.Caption", with two-byte
  // little-endian lengths. The literal is split because the B would otherwise be read as part of
  // the hex escape, and the explicit size keeps the embedded nulls.
  EXPECT_NE(bytes.find(std::string("\x02\x00OK\x0f\x00" "Button1.Caption", 21)), std::string::npos);
  EXPECT_EQ(bytes.find("ignored"), std::string::npos);
}

TEST(GfdFile, VersionTwoStoresNoContextWhateverTheMode) {
  TempDir dir;
  const std::string path = dir.File("v2.gfd");
  // Asks for context mode 3, which version 2 cannot hold; the mode byte at offset 6 must then be 0
  // and the context text absent.
  testing::WriteSample(path, 2, 1, true, 3);
  const std::string bytes = platform::ReadFileBytes(path);
  EXPECT_EQ(bytes[6], 0);
  EXPECT_EQ(bytes.find("MainForm"), std::string::npos);
}

// The column count is applied twice: the writer fits a row to the number of languages, and the
// reader fits it to what the caller asks for.
TEST(GfdFile, RowsArePaddedOrCutToTheWantedColumns) {
  TempDir dir;
  const std::string path = dir.File("rows.gfd");
  TVxWriteableGFDFile w;
  w.BeginWrite(path, 1, 3, 0, true);
  w.AddLanguage(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English"));
  w.AddLanguage(testing::MakeLanguage(7, 1, "de", "DE", 1252, 0, "German", "Deutsch"));
  w.AddRow(std::vector<AnsiString>{"One"}, {});                         // padded by the writer
  w.AddRow(std::vector<AnsiString>{"Two", "Zwei", "Deux", "Dos"}, {});  // cut by the writer
  w.Commit();

  TVxGFDFile f;
  f.Open(path);
  struct Case {
    int columns;
    std::vector<AnsiString> first, second;
  };
  // With two languages in the file, -1 gives two columns, 4 adds two empty ones and 1 drops the
  // German text. "Deux" and "Dos" never come back, because the writer cut them.
  for (const Case& c : {Case{-1, {"One", ""}, {"Two", "Zwei"}}, Case{4, {"One", "", "", ""}, {"Two", "Zwei", "", ""}},
                        Case{1, {"One"}, {"Two"}}}) {
    SCOPED_TRACE(c.columns);
    f.SeekRows();
    std::vector<AnsiString> row;
    TVxContext context;
    f.ReadRow(row, context, c.columns);
    EXPECT_EQ(row, c.first);
    // This row is right only if the read before it consumed the whole stored row, even when a
    // single column was wanted.
    f.ReadRow(row, context, c.columns);
    EXPECT_EQ(row, c.second);
  }
}

TEST(GfdFile, RuntimeRowGivesOneLanguageInTheTargetCodePage) {
  TempDir dir;
  const std::string path = dir.File("rt.gfd");
  testing::WriteSample(path, 3, 0, true);
  TVxGFDFile f;
  f.Open(path);
  struct Case {
    int language, codePage;
    std::string translation;
  };
  // Code page 65001 is UTF-8; the last two cases ask for the language's own 8-bit bytes. The
  // literal "Schlie\xdf" is split from "en" because the e would otherwise extend the hex escape.
  for (const Case& c : {Case{0, 65001, "Close"}, Case{1, 65001, "Schließen"}, Case{2, 65001, "Закрыть"},
                        Case{2, 1251, CP::FromUtf8("Закрыть", 1251)}, Case{1, 1252, "Schlie\xdf" "en"}}) {
    f.SeekRows();
    TVxTranslation t;
    f.ReadRow(c.language, c.codePage, t);
    // The native text and context do not depend on the language asked for.
    EXPECT_EQ(t.Native, "Close");
    EXPECT_EQ(t.Context2, "CloseButton.Caption");
    EXPECT_EQ(t.Translation, c.translation);
  }
}

// A dictionary with a language but no rows or locales is valid: the row loop runs zero times and
// the info block is still found.
TEST(GfdFile, EmptyDictionaryReadsBack) {
  TempDir dir;
  const std::string path = dir.File("empty.gfd");
  TVxWriteableGFDFile w;
  w.BeginWrite(path, 1, 3, 0, true);
  w.AddLanguage(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English"));
  w.WriteInfo("nothing yet", "", {});
  w.Commit();
  TVxGFDFile f;
  f.Open(path);
  EXPECT_EQ(f.RowCount(), 0);
  EXPECT_NO_THROW(ReadEverything(f));
  EXPECT_EQ(f.ReadInfo().Description, "nothing yet");
}

// ---------------------------------------------------------------------------------------
// Damaged files: a clear message naming the file, never a crash or a huge allocation.

struct Damage {
  // Shown by the trace when a case fails.
  const char* name;
  // Changes a fresh copy of the good file in place, and may also shorten it.
  std::function<void(std::vector<std::uint8_t>&)> apply;
  // A part of the expected error text; the path is checked separately.
  const char* message;
};

// Stores the low byte first, to match a sample written with byte order 1: 500, which is 0x01F4,
// becomes F4 01. Both bytes must lie inside the vector.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is cast before the shift, since a value of 128 or more shifted by 24 would not
  // fit in a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(GfdFile, DamagedFilesFailWithAMessageNamingTheFile) {
  TempDir dir;
  const std::string good = dir.File("good.gfd");
  testing::WriteSample(good, 3, 1, true);
  const std::string bytes = platform::ReadFileBytes(good);
  const std::vector<std::uint8_t> original(bytes.begin(), bytes.end());
  // The counts sit at 12, 18 and 24, with the matching offset two bytes after each. The real
  // offsets are read from the sample, so the cases below still hit the right section if the
  // sample's texts change length.
  const std::uint32_t languages = Get32(original, 14), rows = Get32(original, 20), locales = Get32(original, 26),
                      info = Get32(original, 32);
  // Returns a damage that keeps only the first bytes of the file.
  const auto cut = [](std::size_t size) { return [size](std::vector<std::uint8_t>& b) { b.resize(size); }; };

  // Each entry pairs one damage with the message it must cause. Positions inside a language record
  // follow its layout: size, language, code, sublanguage and country code take 2 bytes each, so
  // the first string's length is at languages + 10. A record size of 8 therefore ends before the
  // country code, while a string length of 200 stays in the file but runs out of the record.
  const std::vector<Damage> damages = {
      {"wrong magic", [](auto& b) { b[1] = 'X'; }, "The stream is not a valid GFD stream"},
      {"empty file", cut(0), "The stream is not a valid GFD stream"},
      {"cut in the header", cut(20), "the file ends inside its header"},
      {"version 0", [](auto& b) { b[3] = 0; }, "Unknown GFD version 0"},
      {"context kind 7", [](auto& b) { b[6] = 7; }, "Unknown context kind 7"},
      {"language offset 0", [](auto& b) { Put32(b, 14, 0); }, "Invalid language offset"},
      {"row offset 0", [](auto& b) { Put32(b, 20, 0); }, "Invalid translation offset"},
      {"locale offset 0", [](auto& b) { Put32(b, 26, 0); }, "Invalid locale offset"},
      {"language offset past the end", [](auto& b) { Put32(b, 14, 0x7FFFFFFF); }, "does not fit in the file"},
      {"language count too big", [](auto& b) { Put16(b, 12, 0xFFFF); }, "does not fit in the file"},
      {"row count too big", [](auto& b) { Put16(b, 18, 0xFFFF); }, "does not fit in the file"},
      {"locale count too big", [](auto& b) { Put16(b, 24, 500); }, "does not fit in the file"},
      {"cut in the languages", cut(languages + 30), "does not fit in the file"},
      {"cut in the rows", cut(rows + 9), "does not fit in the file"},
      {"cut in the locales", cut(locales + 200), "Invalid record size"},
      {"cut in the info block", cut(info + 5), "the file ends early"},
      {"info offset past the end", [](auto& b) { Put32(b, 32, 0xFFFFFFF0); }, "Seek past the end"},
      {"string length past the end", [=](auto& b) { Put16(b, rows, 0xFFFF); }, "the file ends early"},
      {"record size below its own field", [=](auto& b) { Put16(b, languages, 1); }, "Invalid record size 1"},
      {"record size past the end", [=](auto& b) { Put16(b, languages, 0xFFFF); }, "Invalid record size"},
      {"record shorter than its fields", [=](auto& b) { Put16(b, languages, 8); },
       "The record is shorter than its fields (language record 0)"},
      {"string longer than its record", [=](auto& b) { Put16(b, languages + 10, 200); },
       "The record is shorter than its fields"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // Starts from the undamaged bytes each time, so the cases cannot add up.
    std::vector<std::uint8_t> damaged = original;
    d.apply(damaged);
    const std::string path = dir.File("damaged.gfd");
    platform::WriteFileAtomic(path, std::string(damaged.begin(), damaged.end()));
    try {
      TVxGFDFile f;
      f.Open(path);
      // Some damage shows only when its section is read, so opening the file is not enough.
      ReadEverything(f);
      ADD_FAILURE() << "no error";
    } catch (const EVxError& e) {
      EXPECT_NE(std::string(e.what()).find(d.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

// Cuts the file at every length from 0 to one byte short of the whole. Code-page text is paired
// with little-endian and UTF-16 with big-endian, so both byte orders are covered.
TEST(GfdFile, EveryTruncationFails) {
  TempDir dir;
  for (const bool ansi : {true, false}) {
    const std::string path = dir.File("whole.gfd");
    testing::WriteSample(path, 3, ansi ? 1 : 0, ansi);
    const std::string bytes = platform::ReadFileBytes(path);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      TVxGFDFile f;
      EXPECT_THROW(
          {
            f.Attach(std::make_unique<platform::MemoryStream>(bytes.data(), size), "cut.gfd");
            ReadEverything(f);
          },
          EVxError)
          << size;
    }
  }
}

// A file many times the reader's window: strings of every length up to the 16-bit limit
// fall across its edges, and the languages read at the first row send it back to the start.
TEST(GfdFile, FileLargerThanTheReadWindowReadsBackEveryRow) {
  TempDir dir;
  for (const bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    const std::string path = dir.File(ansi ? "large_cp.gfd" : "large_utf16.gfd");
    const auto languages = testing::SampleLanguages();
    const auto text = [](int row, int column) {
      // Lengths run from 0 to 300, except one string of 65535, the most a 16-bit length can hold.
      // Row 10, column 2 gives (370 + 22) % 301 = 91 letters "m". The text is ASCII, so it is the
      // same in all the code pages used.
      const std::size_t length = row == 700 && column == 1 ? 0xFFFF : (row * 37 + column * 11) % 301;
      return std::string(length, static_cast<char>('a' + (row + column) % 26));
    };
    constexpr int kRows = 4000;
    {
      // The inner block destroys the writer before the reader opens the same path.
      TVxWriteableGFDFile w;
      w.BeginWrite(path, 1, 3, 3, ansi);
      for (const auto& l : languages) w.AddLanguage(l);
      for (int r = 0; r < kRows; ++r) {
        const TVxContext context{"TForm" + std::to_string(r), "Label" + std::to_string(r) + ".Caption"};
        if (ansi)
          w.AddRow(std::vector<AnsiString>{text(r, 0), text(r, 1), text(r, 2)}, context);
        else
          w.AddRow(std::vector<WideString>{CP::Utf8ToWide(text(r, 0)), CP::Utf8ToWide(text(r, 1)),
                                           CP::Utf8ToWide(text(r, 2))},
                   context);
      }
      w.WriteInfo("Large", "", {});
      w.Commit();
    }
    TVxGFDFile f;
    f.Open(path);
    f.SeekRows();
    std::vector<WideString> row;
    TVxContext context;
    for (int r = 0; r < kRows; ++r) {
      f.ReadRow(row, context);
      ASSERT_EQ(Utf8(row), (std::vector<std::string>{text(r, 0), text(r, 1), text(r, 2)})) << r;
      // The context is checked as well, since a slip of a few bytes could first show there.
      ASSERT_EQ(context.Context2, "Label" + std::to_string(r) + ".Caption");
    }
    EXPECT_EQ(f.ReadInfo().Description, "Large");
    // A second pass from the first row, this time through the overload that fetches one language.
    f.SeekRows();
    TVxTranslation t;
    for (int r = 0; r < kRows; ++r) {
      f.ReadRow(2, 65001, t);
      ASSERT_EQ(t.Native, text(r, 0)) << r;
      ASSERT_EQ(t.Translation, text(r, 2)) << r;
      ASSERT_EQ(t.Context1, "TForm" + std::to_string(r));
    }
    // One read past the last row must throw rather than take the bytes that follow the rows for
    // another one.
    EXPECT_THROW(f.ReadRow(2, 65001, t), EVxError);
  }
}

// Two ways to ask for locales differ when there are none: ReadLocales() returns an empty list,
// while SeekLocales() throws.
TEST(GfdFile, FileWithoutLocalesSaysSoWhenAskedForThem) {
  GfdBytes b(true, true);
  b.Header(3, 0);
  TVxGFDFile f;
  // The second argument is the name that error messages give for a stream that has no path.
  f.Attach(StreamOf(b.Bytes()), "bare.gfd");
  EXPECT_TRUE(f.ReadLocales().empty());
  try {
    f.SeekLocales();
    ADD_FAILURE();
  } catch (const EVxError& e) {
    // The whole text is compared, which fixes its form: file name, message, then the record
    // concerned.
    EXPECT_STREQ(e.what(), "bare.gfd: No custom locales (locale record 0)");
  }
}

}  // namespace
}  // namespace pd
