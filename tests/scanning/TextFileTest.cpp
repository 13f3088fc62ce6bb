/*
 * Tests reading and writing of the 8-bit and the UTF-16 text files, on real files in a temporary
 * directory. The calls follow one order: SetFileName, then Reset, Rewrite or Append to open, then
 * reading or writing. Results are compared as whole files or lists of lines, and text sizes are
 * derived from the classes' buffer sizes so that line ends fall on a buffer boundary.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "scanning/AnsiFile.h"
#include "scanning/UnicodeFile.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

using testing::ScanTempDir;
using testing::Utf16Bytes;
using testing::Wide;

// Collects lines until Eof. The check comes before the read, so an empty file yields an empty list
// and not one empty line.
std::vector<AnsiString> AnsiLines(const std::string& file) {
  TVxAnsiFile f;
  f.SetFileName(file);
  f.Reset();
  std::vector<AnsiString> lines;
  AnsiString line;
  while (!f.Eof()) {
    f.ReadLine(line);
    lines.push_back(line);
  }
  return lines;
}

std::vector<WideString> WideLines(const std::string& file) {
  TVxUnicodeFile f;
  f.SetFileName(file);
  f.Reset();
  std::vector<WideString> lines;
  WideString line;
  while (!f.Eof()) {
    f.ReadLine(line);
    lines.push_back(line);
  }
  return lines;
}

TEST(AnsiFile, ReadLineNeverDeliversEmptyLines) {
  const std::size_t n = TVxAnsiFile::kBufferSize;
  // With n - 1 characters the CR is the last byte of the first buffer and the LF the first of the
  // next; the pair must still end just one line. With n characters the text fills the buffer and
  // the line ends all come after it.
  struct Case {
    std::string text;
    std::vector<AnsiString> lines;
  } cases[] = {
      {"", {}},
      {"a\r\n\r\n\nb", {"a", "b"}},
      {"a\rb\n", {"a", "b"}},
      {"last", {"last"}},
      {std::string(n - 1, 'x') + "\r\ny", {std::string(n - 1, 'x'), "y"}},
      {std::string(n, 'x') + "\n\n\ny", {std::string(n, 'x'), "y"}},
  };
  ScanTempDir dir;
  for (const auto& c : cases) EXPECT_EQ(AnsiLines(dir.Put("a.txt", c.text)), c.lines);
}

TEST(AnsiFile, WritesThroughATemporaryFileAndAppends) {
  ScanTempDir dir;
  const std::string name = dir.File("out.txt");
  platform::WriteFileAtomic(name, "old");
  {
    TVxAnsiFile f;
    f.SetFileName(name);
    f.Rewrite();
    f.Write("a");
    f.WriteTab();
    f.Write("b");
    f.WriteLn();
    // Nothing replaces the old file before Close.
    EXPECT_EQ(platform::ReadFileBytes(name), "old");
    f.Close();
  }
  EXPECT_EQ(platform::ReadFileBytes(name), "a\tb\r\n");
  {
    // This block has no Close: the file is checked after the closing brace, so the destructor has
    // to finish the writing.
    TVxAnsiFile f;
    f.SetFileName(name);
    f.Append();
    f.Write("c");
    // Seeking back makes the next write replace bytes and not insert them: "a" at offset 0 becomes
    // "A" and the rest stays.
    EXPECT_EQ(f.Seek(0, TSeekOrigin::soBeginning), 0);
    f.Write("A");
  }
  EXPECT_EQ(platform::ReadFileBytes(name), "A\tb\r\nc");
  TVxAnsiFile missing;
  missing.SetFileName(dir.File("none.txt"));
  // Append needs an existing file and does not create one.
  EXPECT_THROW(missing.Append(), EInOutError);
  try {
    missing.Reset();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open the file " + dir.File("none.txt"));
  }
  TVxAnsiFile nowhere;
  nowhere.SetFileName(dir.File("no/dir/x.txt"));
  try {
    nowhere.Rewrite();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open or create the file " + dir.File("no/dir/x.txt"));
  }
}

TEST(AnsiFile, SeekWhileReading) {
  ScanTempDir dir;
  TVxAnsiFile f;
  f.SetFileName(dir.Put("s.txt", "one\ntwo\n"));
  f.Reset();
  AnsiString line;
  f.ReadLine(line);
  // The position is that of the next unread byte, 4 after "one" and its LF, however much has been
  // buffered.
  EXPECT_EQ(f.Seek(0, TSeekOrigin::soCurrent), 4);
  EXPECT_EQ(f.Seek(1, TSeekOrigin::soBeginning), 1);
  // After the seek to 1 the line starts in the middle of "one", so buffered data from the old
  // position must not be used.
  f.ReadLine(line);
  EXPECT_EQ(line, "ne");
}

TEST(UnicodeFile, ReadLineInBothByteOrders) {
  const std::size_t n = TVxUnicodeFile::kBufferUnits;
  // Unlike the 8-bit reader, this one delivers empty lines and keeps a lone LF as part of the
  // text. A CR ends the line and takes the next unit with it, whatever that is: the x in "a\rxb"
  // is lost.
  struct Case {
    std::u16string text;
    std::vector<WideString> lines;
  } cases[] = {
      {u"", {}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\nb\r\n", {u"a\nb"}},
      {u"a\r\n\r\nb", {u"a", u"", u"b"}},
      {u"a\rxb", {u"a", u"b"}},
      // The mark takes one unit, so the CR is the last unit of the first buffer.
      {std::u16string(n - 2, u'x') + u"\r\ny", {std::u16string(n - 2, u'x'), u"y"}},
  };
  ScanTempDir dir;
  for (const bool little : {true, false})
    for (const auto& c : cases) EXPECT_EQ(WideLines(dir.Put("u.txt", Utf16Bytes(c.text, little))), c.lines);
}

TEST(UnicodeFile, WritesTheMarkAndSwapsForBigEndian) {
  ScanTempDir dir;
  const std::string name = dir.File("u.txt");
  for (const bool little : {true, false}) {
    TVxUnicodeFile f;
    f.SetLittleEndian(little);
    f.SetFileName(name);
    f.Rewrite();
    const WideString text = u"\u20ACa";
    f.WriteWideLn(text);
    // The caller's string must be unchanged, also for big-endian files, where the units are
    // written with their bytes swapped.
    EXPECT_EQ(text, u"\u20ACa");
    // An 8-bit string is converted on writing: the byte 80 arrives in the file as U+20AC, the euro
    // sign.
    f.Write("\x80");
    f.WriteTab();
    f.WriteChar(u'z');
    f.Close();
    EXPECT_EQ(platform::ReadFileBytes(name), Utf16Bytes(u"\u20ACa\r\n\u20AC\tz", little));
    EXPECT_TRUE(IsUnicodeFile(name));

    TVxUnicodeFile again;
    again.SetFileName(name);
    again.Append();
    // The byte order was not set on this object, so Append has to take it from the mark in the
    // file.
    EXPECT_EQ(again.LittleEndian(), little);
    again.WriteWide(u"!");
    again.Close();
    EXPECT_EQ(platform::ReadFileBytes(name), Utf16Bytes(u"\u20ACa\r\n\u20AC\tz!", little));
  }
}

TEST(UnicodeFile, SeekCountsBytes) {
  ScanTempDir dir;
  TVxUnicodeFile f;
  f.SetFileName(dir.Put("s.txt", Utf16Bytes(u"ab\r\ncd", false)));
  f.Reset();
  WideString line;
  f.ReadLine(line);
  // Offsets include the mark: 2 bytes for it and 8 for "ab", CR and LF make 10. The file has 14
  // bytes, so 2 before the end is 12, where the d starts.
  EXPECT_EQ(f.Seek(0, TSeekOrigin::soCurrent), 10);
  EXPECT_EQ(f.Seek(-2, TSeekOrigin::soEnd), 12);
  f.ReadLine(line);
  EXPECT_EQ(line, u"d");
}

TEST(UnicodeFile, FilesWithoutAMark) {
  ScanTempDir dir;
  // An empty file, half a mark and plain 8-bit text.
  for (const std::string& bytes : {std::string(""), std::string("\xFF"), std::string("ab\r\n")}) {
    const std::string name = dir.Put("p.txt", bytes);
    EXPECT_FALSE(IsUnicodeFile(name));
    TVxUnicodeFile f;
    f.SetFileName(name);
    try {
      f.Reset();
      FAIL();
    } catch (const EVxNotUnicodeFile& e) {
      EXPECT_STREQ(e.what(), "Not a Unicode file");
    }
    // After the failed Reset, Eof holds, so a loop that reads until Eof would stop at once.
    EXPECT_TRUE(f.Eof());
    EXPECT_THROW(f.Append(), EVxNotUnicodeFile);
  }
  EXPECT_FALSE(IsUnicodeFile(dir.File("missing")));
  EXPECT_TRUE(IsUnicodeFile(dir.Put("be", "\xFE\xFF")));
}

}  // namespace
}  // namespace pd
