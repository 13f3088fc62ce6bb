/*
 * Checks how TVxCSVFile turns bytes into pairs of native text and translation, and how it derives
 * a Windows language id from a file name. A file is opened first, by Open() from disk or by
 * OpenBytes() from memory, and ReadPair() then hands out one pair per call until it returns false.
 * The header line yields no pair. The same object can be read as ANSI or wide strings, depending
 * on the mark at the start of the bytes.
 */
#include "storage/CSVFile.h"

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "storage/TextTranslationFile.h"

namespace pd {
namespace {

using testing::TempDir;

// A third field replaces a translation of at most one character: "Hello;H;Hei" gives "Hei", while
// "One,Two;Three;Four" keeps "Three".
TEST(CsvLine, SeparatorsQuotesAndTheThirdField) {
  struct Case {
    AnsiString line, native, translation;
  } cases[] = {
      {"Hello;Hallo", "Hello", "Hallo"},
      {"a, b ,c", "a", "b"},                       // more commas than semicolons; trimmed
      {"One,Two;Three;Four", "One,Two", "Three"},  // two semicolons against one comma
      {"x,\"p;q;r\"", "x", "p;q;r"},               // separators inside quotes do not count
      {"\"Say \"\"hi\"\"; now\";Sag", "Say \"hi\"; now", "Sag"},
      {"\"open;quote", "open;quote", ""},  // an unclosed quote runs to the line end
      {"Hello;H;Hei", "Hello", "Hei"},
      {"Hello;H", "Hello", "H"},  // a one-character translation without a third field stays
      {"Hello;;Hei", "Hello", "Hei"},
      {"Hello", "Hello", ""},
      {"Hello;", "Hello", ""},
  };
  for (const Case& c : cases) {
    TVxCSVFile file;
    file.OpenBytes("Source;Target\r\n" + c.line + "\r\n", "german.csv");
    AnsiString native, translation;
    ASSERT_TRUE(file.ReadPair(native, translation, true)) << c.line;
    EXPECT_EQ(native, c.native) << c.line;
    EXPECT_EQ(translation, c.translation) << c.line;
    // Each case has one line after the header, so a second call must report the end.
    EXPECT_FALSE(file.ReadPair(native, translation, true));
  }
}

TEST(CsvFile, PairsSkipEmptyLinesAndUnicodeMarksDecode) {
  TempDir dir;
  const std::string german = dir.File("german.csv");
  platform::WriteFileAtomic(german, "Source;Target\r\nHello;Hallo\r\n\r\n\nYes;Ja\r\n\r\n");
  TVxCSVFile file;
  file.Open(german);
  EXPECT_FALSE(file.Unicode());
  std::vector<std::pair<AnsiString, AnsiString>> pairs;
  AnsiString n, t;
  while (file.ReadPair(n, t, true)) pairs.emplace_back(n, t);
  EXPECT_EQ(pairs, (std::vector<std::pair<AnsiString, AnsiString>>{{"Hello", "Hallo"}, {"Yes", "Ja"}}));
  EXPECT_EQ(TVxCSVFile::LanguageOfFileName(german), 7);

  TVxCSVFile header;
  header.OpenBytes("Source;Target", "fr.csv");
  // The header has no line end and nothing follows it, so even the first read fails.
  EXPECT_FALSE(header.ReadPair(n, t, true));

  // A UTF-8 or UTF-16 mark makes a Unicode file; CJK glossaries keep one-character texts.
  std::string wide = Utf16Mark(0);
  AppendUtf16Bytes(wide, u"Source;Target\r\nHello;\u4F60\u597D\r\nYes;\u662F\r\n", 0);
  for (const std::string& bytes : {std::string("\xEF\xBB\xBF" "Source;Target\r\nHello;\xE4\xBD\xA0\xE5\xA5\xBD\r\nYes;\xE6\x98\xAF\r\n"), wide}) {
    TVxCSVFile unicode;
    unicode.OpenBytes(bytes, "sc_words.csv");
    EXPECT_TRUE(unicode.Unicode());
    WideString wn, wt;
    ASSERT_TRUE(unicode.ReadPair(wn, wt, true));
    EXPECT_EQ(wt, u"\u4F60\u597D");
    ASSERT_TRUE(unicode.ReadPair(wn, wt, true));
    EXPECT_EQ(wt, u"\u662F");
  }
  EXPECT_THROW(TVxCSVFile().Open(dir.File("missing.csv")), EInOutError);
}

TEST(CsvFile, LanguageOfTheNamesPrefix) {
  TempDir dir;
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"german.csv", 7}, {"sc_words.csv", 2052}, {"TC.csv", 4 + 1024}, {"br-terms.csv", 22 + 1024},
               {"xyz.csv", 0},    {"g.csv", 0}};
  for (const Case& c : cases) {
    // The file has to exist, because the name of a missing file is expected to give 0, as the last
    // check shows.
    platform::WriteFileAtomic(dir.File(c.name), "Source;Target\r\n");
    // An id is the primary language plus 1024 times the sublanguage, so 2052 is 4 + 2 * 1024. "TC"
    // shows that the case of the prefix does not matter.
    EXPECT_EQ(TVxCSVFile::LanguageOfFileName(dir.File(c.name)), c.id) << c.name;
  }
  EXPECT_EQ(TVxCSVFile::LanguageOfFileName(""), 0);
  EXPECT_EQ(TVxCSVFile::LanguageOfFileName(dir.File("ge_missing.csv")), 0);
}

}  // namespace
}  // namespace pd
