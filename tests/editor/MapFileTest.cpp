#include "editor/MapFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TableHelpers.h"
#include "platform/AtomicFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using testing::AnsiRowOf;

class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("pd_mapfile_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    project_ = (dir_ / "app.pdp").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Rows(TStringTable& table, int count) {
    for (int i = 0; i < count; ++i) table.AddAnsiRow(AnsiRowOf({"row" + std::to_string(i), "x"}));
  }
  std::string Dir() const { return dir_.string(); }

  fs::path dir_;
  std::string project_;
};

TEST_F(MapFileTest, FlagsCommentsAndLocationsRoundTrip) {
  TStringTable table;
  Rows(table, 3);
  table.RowInfo(0).SetFlags(rfUnused | rfDoNotTranslate | rfMessageString);
  table.RowInfo(0).SetComment("Shown twice:\r\nin the title\tand the tray");
  table.RowInfo(0).AddLocation(lkForm, Dir() + "/forms/main.dfm", "TMainForm.Caption", "", "");
  table.RowInfo(0).AddLocation(lkSource, "/elsewhere/unit.pas", "12", "4", "");
  table.RowInfo(1).AddLocation(lkInclude, "Dialog Strings", "Open", "", "");
  table.RowInfo(1).AddLocation(lkExecutable, "app.exe", "65", "1", "");
  table.RowInfo(2).AddLocation(lkHtml, Dir() + "/help/index.htm", "", "", "P");
  // Only names below the directory are cut, and none that would read back as another.
  table.RowInfo(2).AddLocation(lkForm, Dir() + "/forms/main.dfm", "TMainForm.Hint", "", "");
  table.RowInfo(2).AddLocation(lkSource, Dir() + "_other/unit.pas", "", "", "");
  table.RowInfo(2).AddLocation(lkSource, Dir() + "/sub\\name.pas", "", "", "");
  WriteMapFile(project_, table);

  const std::string text = platform::ReadFileBytes((dir_ / "app.pdm").string());
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "21\tShown twice:<cr><lf>in the title<tb>and the tray\t2,forms/main.dfm,TMainForm.Caption,,"
            "\t1,/elsewhere/unit.pas,12,4,");
  EXPECT_NE(text.find("\r\n0\t\t5,help/index.htm,,,P\t2,forms/main.dfm,TMainForm.Hint,,\t1," + Dir() +
                      "_other/unit.pas,,,\t1," + Dir() + "/sub\\name.pas,,,\r\n"),
            std::string::npos)
      << text;

  TStringTable back;
  Rows(back, 3);
  const TMapReadResult result = ReadMapFile(project_, back);
  EXPECT_TRUE(result.Found);
  EXPECT_FALSE(result.Old);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(back.RowInfo(row).Flags(), table.RowInfo(row).Flags()) << row;
    EXPECT_EQ(back.RowInfo(row).Comment(), table.RowInfo(row).Comment()) << row;
    EXPECT_EQ(back.RowInfo(row).LocationList(), table.RowInfo(row).LocationList()) << row;
  }
}

// A place given twice in a line is read once, in short lines and in the long lines of a
// string shared by many files.
TEST_F(MapFileTest, EachPlaceOfALineOnce) {
  for (const int count : {3, 40, 200}) {
    SCOPED_TRACE(count);
    std::string line = "0\t";
    for (int i = 0; i < count; ++i) line += "\t1,u" + std::to_string(i) + ".pas,,,";
    line += "\t1,u1.pas,,,\t1,u" + std::to_string(count - 1) + ".pas,,,\t2,u1.pas,,,";
    platform::WriteFileAtomic((dir_ / "app.pdm").string(), line + "\r\n");
    TStringTable table;
    Rows(table, 1);
    EXPECT_FALSE(ReadMapFile(project_, table).Old);
    const auto& locations = table.RowInfo(0).LocationList();
    ASSERT_EQ(locations.size(), static_cast<std::size_t>(count + 1));
    EXPECT_EQ(locations[1].FileName, Dir() + "/u1.pas");
    EXPECT_EQ(locations.back().Kind, lkForm);
  }
}

TEST_F(MapFileTest, ShorterAndLongerFilesThanTheTable) {
  platform::WriteFileAtomic((dir_ / "app.pdm").string(), "1\ta\r\n2\tb\r\n4\tc\r\n");
  TStringTable longer;
  Rows(longer, 5);
  EXPECT_FALSE(ReadMapFile(project_, longer).Old);
  EXPECT_EQ(longer.RowInfo(2).Comment(), "c");
  EXPECT_EQ(longer.RowInfo(3).Flags(), 0);
  EXPECT_EQ(longer.RowInfo(4).Comment(), "");

  TStringTable shorter;
  Rows(shorter, 2);
  EXPECT_FALSE(ReadMapFile(project_, shorter).Old);
  EXPECT_EQ(shorter.RowInfo(1).Flags(), 2);
}

TEST_F(MapFileTest, LinesThatCannotBeReadMarkTheMapOldAndAreSkipped) {
  platform::WriteFileAtomic((dir_ / "app.pdm").string(),
                            "x\tbad flags\r\n"
                            "1\tok\t9,nine.pas,,,\t1,src/a.pas,3,1,\r\n"
                            "\r\n"
                            "2\tlast\t1,src\\b.pas,1,1,\t1,src/b.pas,1,1,");
  TStringTable table;
  Rows(table, 4);
  const TMapReadResult result = ReadMapFile(project_, table);
  EXPECT_TRUE(result.Old);
  EXPECT_EQ(table.RowInfo(0).Comment(), "");
  EXPECT_EQ(table.RowInfo(1).Comment(), "ok");
  ASSERT_EQ(table.RowInfo(1).LocationCount(), 1);  // kind 9 is no location
  EXPECT_EQ(table.RowInfo(1).Locations(0).FileName, Dir() + "/src/a.pas");
  // Both separators read; the same location twice is kept once.
  EXPECT_EQ(table.RowInfo(3).LocationCount(), 1);
  EXPECT_EQ(table.RowInfo(3).Locations(0).FileName, Dir() + "/src/b.pas");
}

TEST_F(MapFileTest, OlderDemFormWithoutFlags) {
  platform::WriteFileAtomic((dir_ / "app.dem").string(),
                            "A comment\t2,main.dfm,TMainForm.Caption,,\r\n"
                            "1,unit.pas,1,1,;3,app.rc,STRINGTABLE,1,\r\n"
                            "\r\n");
  TStringTable table;
  Rows(table, 3);
  table.RowInfo(0).SetContext("", "TMainForm.Caption");
  const TMapReadResult result = ReadMapFile(project_, table, 1);
  EXPECT_TRUE(result.Found);
  EXPECT_TRUE(result.Old);
  EXPECT_EQ(table.RowInfo(0).Comment(), "A comment");
  EXPECT_EQ(table.RowInfo(0).Flags(), 0);
  // In context mode 1 a form location names an empty first context part.
  EXPECT_EQ(table.RowInfo(0).Context().Context1, "main");
  ASSERT_EQ(table.RowInfo(1).LocationCount(), 2);
  EXPECT_EQ(table.RowInfo(1).Locations(1).FileName, Dir() + "/app.rc");
  EXPECT_EQ(table.RowInfo(2).LocationCount(), 0);
}

TEST_F(MapFileTest, NoMapFileReadsNothing) {
  TStringTable table;
  Rows(table, 1);
  const TMapReadResult result = ReadMapFile(project_, table);
  EXPECT_FALSE(result.Found);
  EXPECT_FALSE(result.Old);
}

// A comma in a file name is quoted as a CSV field; lines of every older map read as they did.
TEST_F(MapFileTest, CommasInLocationMembersAreQuoted) {
  TStringTable table;
  Rows(table, 1);
  table.RowInfo(0).AddLocation(lkSource, Dir() + "/Extra, copy.pas", "12", "4", "");
  table.RowInfo(0).AddLocation(lkForm, Dir() + "/\"quoted\".dfm", "A, B", "", "say \"hi\"");
  WriteMapFile(project_, table);
  const std::string text = platform::ReadFileBytes((dir_ / "app.pdm").string());
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "0\t\t1,\"Extra, copy.pas\",12,4,\t2,\"\"\"quoted\"\".dfm\",\"A, B\",,say \"hi\"");
  TStringTable back;
  Rows(back, 1);
  EXPECT_FALSE(ReadMapFile(project_, back).Old);
  EXPECT_EQ(back.RowInfo(0).LocationList(), table.RowInfo(0).LocationList());

  platform::WriteFileAtomic((dir_ / "app.pdm").string(), "0\t\t1,a\"b.pas,1,1,\t5,\"open.htm,,,P\r\n");
  TStringTable old;
  Rows(old, 1);
  EXPECT_FALSE(ReadMapFile(project_, old).Old);
  ASSERT_EQ(old.RowInfo(0).LocationCount(), 2);
  EXPECT_EQ(old.RowInfo(0).Locations(0).FileName, Dir() + "/a\"b.pas");
  EXPECT_EQ(old.RowInfo(0).Locations(1).FileName, Dir() + "/\"open.htm");  // a quote that never closes
  EXPECT_EQ(old.RowInfo(0).Locations(1).Detail3, "P");
}

// The stamp line comes after the rows, where a reader that stops at the end of its table
// never looks; a map written for other files goes by key, the rest is set aside.
TEST_F(MapFileTest, StampedMapGoesByPositionOnlyForItsOwnFiles) {
  TStringTable table;
  Rows(table, 3);
  for (int r = 0; r < 3; ++r) table.RowInfo(r).SetComment("of row" + std::to_string(r));
  TStorageLayout saved;
  saved.Known = true;
  saved.Stamp = 0x1234;
  saved.Rows = {2, 0, 1};
  WriteMapFile(project_, table, &saved);
  const std::string text = platform::ReadFileBytes((dir_ / "app.pdm").string());
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "0\tof row2");
  EXPECT_NE(text.find("\r\n;stamp\t1\t0000000000001234\t3\t"), std::string::npos);

  // The files it was written for: by position, in the saved order.
  auto fresh = [&](std::vector<int> order) {
    auto t = std::make_unique<TStringTable>();
    for (int n : order) t->AddAnsiRow(AnsiRowOf({"row" + std::to_string(n), "x"}));
    return t;
  };
  TStorageLayout loaded;
  loaded.Known = true;
  loaded.Stamp = 0x1234;
  auto same = fresh({2, 0, 1});
  TMapReadResult r = ReadMapFile(project_, *same, 0, &loaded);
  EXPECT_FALSE(r.Mismatch);
  EXPECT_EQ(same->RowInfo(0).Comment(), "of row2");

  // Other files (a row added before the row order): by key only.
  loaded.Stamp = 0x9999;
  auto other = fresh({0, 5, 1});
  r = ReadMapFile(project_, *other, 0, &loaded);
  EXPECT_TRUE(r.Mismatch);
  EXPECT_EQ(r.Matched, 2);
  EXPECT_EQ(r.SetAside, 1);
  EXPECT_EQ(other->RowInfo(0).Comment(), "of row0");
  EXPECT_EQ(other->RowInfo(1).Comment(), "");
  EXPECT_EQ(other->RowInfo(2).Comment(), "of row1");
  EXPECT_EQ(platform::ReadFileBytes(UnmatchedMapFileName(project_)), "0\tof row2\r\n");

  // Without the layout of a load (another storage) the lines go by position, as ever.
  auto plain = fresh({0, 1, 2});
  EXPECT_FALSE(ReadMapFile(project_, *plain).Old);
  EXPECT_EQ(plain->RowInfo(0).Comment(), "of row2");
}

}  // namespace
}  // namespace pd
