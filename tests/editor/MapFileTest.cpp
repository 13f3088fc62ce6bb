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
  WriteMapFile(project_, table);

  const std::string text = platform::ReadFileBytes((dir_ / "app.pdm").string());
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "21\tShown twice:<cr><lf>in the title<tb>and the tray\t2,forms/main.dfm,TMainForm.Caption,,"
            "\t1,/elsewhere/unit.pas,12,4,");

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

}  // namespace
}  // namespace pd
