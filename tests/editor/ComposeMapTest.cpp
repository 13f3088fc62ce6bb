/*
 * Checks the maps that turn two typed keys into one accented character. The first two tests read
 * the maps in PD_COMPOSE_DIR, and the others write small files to a temporary directory. A map is
 * loaded either by code page, through the program directory, or by an explicit path. The program
 * directory must therefore be set before SetCodePage is called.
 */
#include "editor/ComposeMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ProgramPaths.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory, named after the test, so that tests do not meet each other's
// files.
class ComposeMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("pd_compose_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left, since one test depends on a file being
    // absent.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The program directory is not part of a map object, so it is reset here to keep it from
    // reaching the next test.
    platform::SetProgramDirectory({});
    fs::remove_all(dir_);
  }
  // The bytes are written as given, already in the map's code page, and the full path is returned
  // for LoadFile.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    platform::WriteFileAtomic(path, bytes);
    return path;
  }

  fs::path dir_;
};

TEST_F(ComposeMapTest, ShippedMapsComposeInEitherOrder) {
  platform::SetProgramDirectory(PD_COMPOSE_DIR);
  struct Case {
    int codePage;
    char16_t key1, key2, result;
  } cases[] = {
      {1252, u'\'', u'a', u'á'}, {1252, u'"', u'U', u'Ü'}, {1252, u's', u's', u'ß'},
      {1250, u'<', u's', u'š'},  {1250, u'/', u'l', u'ł'}, {1250, u'=', u'o', u'ő'},
      {1254, u'(', u'g', u'ğ'},  {1254, u'.', u'I', u'İ'}, {1254, u',', u's', u'ş'},
      {1257, u'-', u'a', u'ā'},  {1257, u';', u'u', u'ų'}, {1257, u',', u'k', u'ķ'},
  };
  // One object serves all the cases, so a change of code page must replace the previous map.
  TComposeMap map;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    map.SetCodePage(c.codePage);
    EXPECT_EQ(map.FileName(), std::string(PD_COMPOSE_DIR) + "/map" + std::to_string(c.codePage) + ".txt");
    EXPECT_EQ(map.Compose(c.key1, c.key2), c.result);
    EXPECT_EQ(map.Compose(c.key2, c.key1), c.result);
  }
}

TEST_F(ComposeMapTest, ShippedMapsAreInCodeOrderAndNoTwoLinesShareTheirKeys) {
  platform::SetProgramDirectory(PD_COMPOSE_DIR);
  for (int codePage : {1250, 1252, 1254, 1257}) {
    SCOPED_TRACE(codePage);
    TComposeMap map;
    map.SetCodePage(codePage);
    ASSERT_GT(map.Lines().size(), 100u);
    for (std::size_t i = 0; i < map.Lines().size(); ++i) {
      ASSERT_EQ(map.Lines()[i].size(), 4u) << i;
      EXPECT_EQ(static_cast<unsigned char>(map.Lines()[i][0]), 128 + i);
      EXPECT_EQ(map.Lines()[i][1], '\t');
    }
    // The two keys are put in order before insertion, because Compose accepts them either way
    // round and a second line with swapped keys could not be reached.
    std::set<std::pair<char16_t, char16_t>> pairs;
    for (const auto& e : map.Entries())
      EXPECT_TRUE(pairs.insert(std::minmax(e.Key1, e.Key2)).second)
          << "keys of " << static_cast<int>(e.Result) << " used twice";
  }
}

TEST_F(ComposeMapTest, ReadsLinesSkipsUnsetOnesAndTakesTheFirstMatch) {
  // In code page 1252: E9 é, E8 è, E1 á. Any separator; a bare LF ends a line too.
  const std::string path = Write("map.txt",
                                 "\xE9\t'e\r\n"
                                 "\xBF\t??\r\n"
                                 "\xE8 e'\n"     // the same keys: the line above wins
                                 "\xE1\ta'\r\n"
                                 "x\r\n");       // too short to hold keys
  TComposeMap map;
  map.LoadFile(path, 1252);
  // Lines keeps all five, including the unset and the short one; Entries below drops those two.
  EXPECT_EQ(map.Lines().size(), 5u);
  EXPECT_EQ(map.Compose(u'e', u'\''), u'é');
  EXPECT_EQ(map.Compose(u'\'', u'e'), u'é');
  EXPECT_EQ(map.Compose(u'\'', u'a'), u'á');
  EXPECT_EQ(map.Compose(u'?', u'?'), std::nullopt);
  EXPECT_EQ(map.Compose(u'x', u'y'), std::nullopt);
  EXPECT_EQ(map.Compose('a', '\''), '\xE1');  // 8-bit, in the map's code page

  ASSERT_EQ(map.Entries().size(), 3u);  // no "??" line
  // Entries with a key looks at the first key alone: the é line starts with the apostrophe and is
  // left out. The è line is listed although Compose finds é for the same keys.
  const auto fromE = map.Entries(u'e');
  ASSERT_EQ(fromE.size(), 1u);
  EXPECT_EQ(fromE[0].Result, u'è');
  EXPECT_EQ(fromE[0].Key2, u'\'');

  // The same file name again does not read the file.
  fs::remove(path);
  // With the file gone, a second read would fail, so the absence of an error shows that the loaded
  // map was kept.
  EXPECT_NO_THROW(map.LoadFile(path, 1252));
  EXPECT_FALSE(map.Empty());
}

TEST_F(ComposeMapTest, MissingMapNamesTheFileAndOtherCodePagesHaveNone) {
  platform::SetProgramDirectory(dir_.string());
  TComposeMap map;
  // The exception is caught by hand because its message must name the file.
  try {
    map.SetCodePage(1257);
    FAIL() << "no error for a missing map";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("map1257.txt"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(map.Empty());

  // A code page without a map is no error, unlike one whose file is missing.
  map.SetCodePage(1251);
  EXPECT_TRUE(map.Empty());
  EXPECT_TRUE(map.FileName().empty());
  EXPECT_EQ(map.Compose(u'\'', u'a'), std::nullopt);

  // Once the file is there, the same code page reads it.
  Write("map1257.txt", "\xE0\t;a\r\n");
  // The earlier failure must not be remembered, or the new file would go unread.
  map.SetCodePage(1257);
  EXPECT_EQ(map.Compose(u'a', u';'), u'ą');
}

}  // namespace
}  // namespace pd
