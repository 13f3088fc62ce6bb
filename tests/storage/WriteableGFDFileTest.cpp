/*
 * Checks the GFD writer by what it leaves on disk. Many tests put known bytes at the target, write
 * records after BeginWrite, and then look at the target with or without a Commit. The target must
 * keep its old content until Commit succeeds, and a directory count of 1 shows that no temporary
 * file stayed behind. Refusals are reached with lowered limits as well as the real ones, and
 * accepted records are read back through TVxGFDFile.
 */
#include "storage/WriteableGFDFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "StorageTestSupport.h"
#include "platform/AtomicFile.h"

namespace pd {
namespace {

using testing::TempDir;

TEST(WriteableGfdFile, CommitReplacesAnExistingFile) {
  TempDir dir;
  const std::string path = dir.File("dict.gfd");
  platform::WriteFileAtomic(path, "an older dictionary");
  testing::WriteSample(path, 3, 1, true);
  TVxGFDFile f;
  f.Open(path);
  // The old bytes are no GFD image, so four rows can come only from the new sample.
  EXPECT_EQ(f.RowCount(), 4);
  EXPECT_EQ(dir.FileCount(), 1u);  // no temporary file left beside it
}

TEST(WriteableGfdFile, NothingChangesBeforeCommit) {
  TempDir dir;
  const std::string path = dir.File("dict.gfd");
  platform::WriteFileAtomic(path, "old");
  {
    // The inner block ends the writer's life before the last checks, so they also cover what its
    // destructor leaves behind.
    TVxWriteableGFDFile w;
    w.BeginWrite(path, 1, 3, 0, true);
    w.AddLanguage(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English"));
    EXPECT_EQ(platform::ReadFileBytes(path), "old");
  }  // abandoned
  EXPECT_EQ(platform::ReadFileBytes(path), "old");
  EXPECT_EQ(dir.FileCount(), 1u);
}

TEST(WriteableGfdFile, FailedCommitKeepsTheOldFile) {
  TempDir dir;
  // A directory in the target's place: the rename must fail, whoever runs the test.
  const std::string path = dir.File("dict.gfd");
  std::filesystem::create_directories(path);
  // The inner file shows afterwards that the failed commit left the directory's content alone.
  platform::WriteFileAtomic(path + "/inside", "kept");
  try {
    testing::WriteSample(path, 3, 1, true);
    ADD_FAILURE() << "no error";
  } catch (const EVxError& e) {
    // rfind with position 0 matches only at the start, so whatever follows the path in the message
    // is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Could not post the GFD file " + path, 0), 0u) << e.what();
  }
  EXPECT_EQ(platform::ReadFileBytes(path + "/inside"), "kept");
  // The one entry is the directory standing in the target's place.
  EXPECT_EQ(dir.FileCount(), 1u);
}

// Counts are 16 bits, lengths 16 bits and offsets 32 bits wide. Small limits reach each
// refusal cheaply; the old file must survive every one.
struct TooLarge {
  // The limits are, in order, the highest record count, the longest string and the largest file
  // size. The message is a part to be found in the error text, not the whole of it.
  const char* name;
  TGfdLimits limits;
  std::function<void(TVxWriteableGFDFile&)> write;
  const char* message;
};

TEST(WriteableGfdFile, RefusesWhatTheFormatCannotHold) {
  const auto language = testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English");
  // Captures n and f by value, since the returned function outlives this call. The count cases
  // pass one more than the limit: with at most 3 languages the fourth call fails, and the message
  // names it by its index from 0, "language 3".
  const auto repeat = [](int n, std::function<void(TVxWriteableGFDFile&)> f) {
    return [n, f](TVxWriteableGFDFile& w) {
      for (int i = 0; i < n; ++i) f(w);
    };
  };
  // In the file size case the text alone takes 40 times 5, or 200 bytes, so the header is enough
  // to pass the limit. The string cases allow 4 characters, which "12345" exceeds by one.
  const std::vector<TooLarge> cases = {
      {"languages", {3, 0xFFFF, 0xFFFFFFFF}, repeat(4, [&](auto& w) { w.AddLanguage(language); }),
       "Too many languages for a GFD file: at most 3 (language 3)"},
      {"locales", {2, 0xFFFF, 0xFFFFFFFF}, repeat(3, [](auto& w) { w.AddLocale(testing::SampleLocale()); }),
       "Too many locales for a GFD file: at most 2 (locale 2)"},
      {"rows", {5, 0xFFFF, 0xFFFFFFFF}, repeat(6, [](auto& w) { w.AddRow(std::vector<AnsiString>{"x"}, {}); }),
       "Too many rows for a GFD file: at most 5 (row 5)"},
      {"native string", {0xFFFF, 4, 0xFFFFFFFF}, [](auto& w) { w.AddRow(std::vector<AnsiString>{"12345"}, {}); },
       "A string is too long for a GFD file: 5 characters, at most 4 (row 0)"},
      {"context", {0xFFFF, 4, 0xFFFFFFFF}, [](auto& w) { w.AddRow(std::vector<AnsiString>{"1"}, {"12345", ""}); },
       "A string is too long"},
      {"language name", {0xFFFF, 4, 0xFFFFFFFF}, [&](auto& w) { w.AddLanguage(language); },
       "A string is too long for a GFD file: 7 characters, at most 4 (language 0)"},
      {"file size", {0xFFFF, 0xFFFF, 200}, repeat(40, [](auto& w) { w.AddRow(std::vector<AnsiString>{"a row"}, {}); }),
       "The GFD file would grow past 200 bytes"},
  };
  TempDir dir;
  const std::string path = dir.File("dict.gfd");
  for (const TooLarge& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that one failing case cannot spoil the next.
    platform::WriteFileAtomic(path, "old");
    // A refusal may come while records are added or at Commit, so both are inside the try.
    try {
      TVxWriteableGFDFile w;
      w.SetLimits(c.limits);
      w.BeginWrite(path, 1, 3, 1, true);
      c.write(w);
      w.Commit();
      ADD_FAILURE() << "not refused";
    } catch (const EVxError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(platform::ReadFileBytes(path), "old");
    EXPECT_EQ(dir.FileCount(), 1u);
  }
}

// The real limits, with the cheapest cases that pass them.
TEST(WriteableGfdFile, RefusesTheRowAndTheStringPastSixteenBits) {
  TempDir dir;
  const std::string path = dir.File("dict.gfd");
  platform::WriteFileAtomic(path, "old");
  {
    TVxWriteableGFDFile w;
    w.BeginWrite(path, 1, 3, 0, true);
    const std::vector<AnsiString> row{""};
    // Fills the 16-bit count with rows 0 to 65534; the next row would be number 65536, which no
    // longer fits.
    for (int i = 0; i < 0xFFFF; ++i) w.AddRow(row, {});
    EXPECT_THROW(w.AddRow(row, {}), EVxError);
  }
  {
    TVxWriteableGFDFile w;
    w.BeginWrite(path, 1, 3, 0, false);
    // 65535 units is the longest length 16 bits can hold, and one more must be refused.
    EXPECT_NO_THROW(w.AddRow(std::vector<WideString>{WideString(0xFFFF, u'a')}, {}));
    EXPECT_THROW(w.AddRow(std::vector<WideString>{WideString(0x10000, u'a')}, {}), EVxError);
  }
  EXPECT_EQ(platform::ReadFileBytes(path), "old");
  // One count past 65535 is enough for a refusal, while all three may stand at 65535 together.
  EXPECT_THROW(TVxWriteableGFDFile::CheckCounts(2, 65536, 0), EVxError);
  EXPECT_NO_THROW(TVxWriteableGFDFile::CheckCounts(65535, 65535, 65535));
}

// A row refused halfway leaves nothing of itself: the rows before and after it read back.
TEST(WriteableGfdFile, RefusedRowLeavesNoTrace) {
  TempDir dir;
  const std::string path = dir.File("dict.gfd");
  TVxWriteableGFDFile w;
  w.BeginWrite(path, 1, 3, 3, false);
  w.AddLanguage(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English"));
  w.AddLanguage(testing::MakeLanguage(7, 1, "de", "DE", 1252, 0, "German", "Deutsch"));
  w.AddRow(std::vector<WideString>{u"Open", u"Öffnen"}, {"TMain", "Open.Caption"});
  try {
    // The first text fits and the second is one unit too long, so the refusal comes in the middle
    // of the row.
    w.AddRow(std::vector<WideString>{u"Close", WideString(0x10000, u'x')}, {"TMain", "Close.Caption"});
    ADD_FAILURE();
  } catch (const EVxError& e) {
    EXPECT_NE(std::string(e.what()).find("(row 1)"), std::string::npos) << e.what();
  }
  // The writer stays usable after a refusal, and this row takes the place of the refused one.
  w.AddRow(std::vector<WideString>{u"Save", u"Speichern"}, {"TMain", "Save.Caption"});
  w.Commit();

  TVxGFDFile f;
  f.Open(path);
  ASSERT_EQ(f.RowCount(), 2);
  f.SeekRows();
  std::vector<WideString> row;
  TVxContext context;
  f.ReadRow(row, context);
  EXPECT_EQ(row, (std::vector<WideString>{u"Open", u"Öffnen"}));
  // The vector is reused: ReadRow replaces its content, so it holds two texts again, not four.
  f.ReadRow(row, context);
  EXPECT_EQ(row, (std::vector<WideString>{u"Save", u"Speichern"}));
  EXPECT_EQ(context.Context2, "Save.Caption");
}

TEST(WriteableGfdFile, FullSixteenBitCountsReadBack) {
  TempDir dir;
  const std::string path = dir.File("full.gfd");
  TVxWriteableGFDFile w;
  w.BeginWrite(path, 0, 3, 0, true);
  w.AddLanguage(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English"));
  // Each row holds its own index, so "65534" in the last one read shows that none was lost or
  // shifted.
  for (int i = 0; i < 0xFFFF; ++i) w.AddRow(std::vector<AnsiString>{std::to_string(i)}, {});
  w.Commit();
  TVxGFDFile f;
  f.Open(path);
  ASSERT_EQ(f.RowCount(), 0xFFFF);
  f.SeekRows();
  std::vector<AnsiString> row;
  TVxContext context;
  for (int i = 0; i < 0xFFFF; ++i) f.ReadRow(row, context);
  EXPECT_EQ(row[0], "65534");
}

TEST(WriteableGfdFile, RowsAreNotInterleavedWithOtherRecords) {
  TempDir dir;
  TVxWriteableGFDFile w;
  w.BeginWrite(dir.File("x.gfd"), 1, 3, 0, true);
  w.AddLanguage(testing::MakeLanguage(9, 1, "en", "US", 1252, 0, "English", "English"));
  w.AddRow(std::vector<AnsiString>{"a"}, {});
  // The header keeps one count and one offset for each kind of record, so records of a kind must
  // lie together. Adding a locale therefore closes the rows and the languages alike.
  w.AddLocale(testing::SampleLocale());
  EXPECT_THROW(w.AddRow(std::vector<AnsiString>{"b"}, {}), EVxError);
  EXPECT_THROW(w.AddLanguage(testing::MakeLanguage(7, 1, "de", "DE", 1252, 0, "German", "Deutsch")), EVxError);
}

TEST(WriteableGfdFile, VersionAboveThreeIsWrittenAsThree) {
  TempDir dir;
  const std::string path = dir.File("v9.gfd");
  // Asking for version 9 is no error; the writer lowers it to 3.
  testing::WriteSample(path, 9, 1, true);
  TVxGFDFile f;
  f.Open(path);
  EXPECT_EQ(f.Version(), 3);
}

}  // namespace
}  // namespace pd
