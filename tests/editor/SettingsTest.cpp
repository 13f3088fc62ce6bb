/*
 * Checks that settings survive a trip through an ini file. A test changes one TSettings, saves it
 * and loads a second one from the same path. SaveOnClose and SaveOptions put the values into the
 * ini data held in memory, and Flush then writes the file, so the second object sees the changes
 * when the calls come in that order. The last test needs no file and asks a default property list
 * directly.
 */
#include "editor/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Error.h"

namespace pd {
namespace {

// Gives each test a folder named after it, so two tests of this fixture do not share an ini file
// or project files.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("pd_settings_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was stopped before TearDown leaves its folder behind, and old files would change
    // what Load finds.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ini_ = (dir_ / "pdesk.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(int n) const { return (dir_ / ("p" + std::to_string(n) + ".pdp")).string(); }

  std::filesystem::path dir_;
  std::string ini_;
};

TEST_F(SettingsTest, RecentListKeepsSixteenAndSkipsDeletedFiles) {
  TSettings s(ini_, dir_.string());
  s.Load();
  EXPECT_EQ(s.Language, -1);
  EXPECT_TRUE(s.ShowHint);
  EXPECT_EQ(s.DefaultDirectory, dir_.string());
  EXPECT_TRUE(s.VclNoDetect.UsesDefaults);
  EXPECT_EQ(s.VclNoDetect.Count(), 5);
  EXPECT_EQ(s.VbNoDetect.Count(), 2);

  // Counting down leaves File(1) on top and File(19) at the bottom. Reopening File(5) then gives
  // 5, 1, 2, 3, 4, 6 and so on to 19.
  for (int n = 19; n >= 1; --n) {
    // The files have to exist, because Load skips entries whose file is gone.
    platform::WriteFileAtomic(File(n), "x");
    s.AddRecent(File(n));
  }
  s.AddRecent(File(5));  // reopened: moves to the top, no duplicate
  s.Language = 2;
  s.SaveOnClose();
  s.Flush();
  EXPECT_EQ(s.Ini().ReadString("RecentList", "File19"), File(19));  // all nineteen written

  std::filesystem::remove(File(1));
  TSettings back(ini_, dir_.string());
  back.Load();
  EXPECT_EQ(back.Language, 2);
  ASSERT_EQ(back.RecentFiles.size(), 15u);  // 16 read, the deleted one skipped
  EXPECT_EQ(back.RecentFiles.front(), File(5));
  // The first 16 entries end with File(16): 5, then 1 to 4, then 6 to 16.
  EXPECT_EQ(back.RecentFiles.back(), File(16));
  EXPECT_TRUE(back.VclNoDetect.UsesDefaults);
  EXPECT_FALSE(back.Ini().SectionExists("VCL No Detect"));  // defaults are not written back

  // Saving a shorter list must also remove the old entries after it, even those past the sixteenth
  // that Load did not take.
  back.RecentFiles.resize(2);
  back.SaveOnClose();
  EXPECT_FALSE(back.Ini().ValueExists("RecentList", "File3"));
  EXPECT_FALSE(back.Ini().ValueExists("RecentList", "File17"));
}

// A new user: the configuration folder and the folders above it do not exist yet.
TEST_F(SettingsTest, TheFirstWriteMakesTheSettingsFolder) {
  const std::string nested = (dir_ / "config" / "Phrasedesk" / "pdesk.ini").string();
  TSettings s(nested, dir_.string());
  s.Load();
  s.Language = 3;
  s.SaveOnClose();
  s.Flush();
  TSettings again(nested, dir_.string());
  again.Load();
  EXPECT_EQ(again.Language, 3);

  // A folder that cannot be made is named.
  platform::WriteFileAtomic((dir_ / "plain").string(), "x");
  TSettings blocked((dir_ / "plain" / "sub" / "pdesk.ini").string(), dir_.string());
  // "plain" is an ordinary file, so no folder can be made below it. Flush reports this although no
  // setting was changed.
  try {
    blocked.Flush();
    ADD_FAILURE() << "no error";
  } catch (const EVxError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create the folder " + (dir_ / "plain" / "sub").string()),
              std::string::npos)
        << e.what();
  }
}

TEST_F(SettingsTest, FailedOpenAndDirectoryHistory) {
  TSettings s(ini_, dir_.string());
  s.AddRecent("/a.pdp");
  s.RemoveRecent("/A.PDP");  // the only item becomes the empty placeholder
  ASSERT_EQ(s.RecentFiles.size(), 1u);
  EXPECT_EQ(s.RecentFiles[0], "");
  // The empty placeholder gives way to the first real path and does not stay in the list as an
  // item.
  s.AddRecent("/b.pdp");
  s.AddRecent("/c.pdp");
  EXPECT_EQ(s.RecentFiles, (std::vector<std::string>{"/c.pdp", "/b.pdp"}));
  s.RemoveRecent("/b.pdp");
  EXPECT_EQ(s.RecentFiles, (std::vector<std::string>{"/c.pdp"}));

  s.AddDirectory("/projects");
  s.AddDirectory("/home");
  // A directory known in another case keeps its first spelling and, unlike a recent file, does not
  // move to the top.
  s.AddDirectory("/PROJECTS");
  EXPECT_EQ(s.Directories, (std::vector<std::string>{"/home", "/projects"}));
  s.DefaultDirectory = "/home";
  s.HelpEnabled = false;
  s.SaveOptions();
  // Written straight into the ini data after SaveOptions, as a user's own entry. It then matches
  // TitleHint, which merely contains "Hint".
  s.Ini().WriteString("VCL No Detect", "Item1", ",Hint,yes");
  s.Flush();

  TSettings back(ini_, dir_.string());
  back.Load();
  EXPECT_EQ(back.Directories, s.Directories);
  EXPECT_EQ(back.DefaultDirectory, "/home");
  EXPECT_FALSE(back.HelpEnabled);
  ASSERT_EQ(back.VclNoDetect.Count(), 1);  // one item replaces all defaults
  EXPECT_TRUE(back.VclNoDetect.Contains("TitleHint"));
  EXPECT_FALSE(back.VclNoDetect.Contains("Caption"));
}

TEST_F(SettingsTest, WindowPlacementAndColumnWidthsComeBack) {
  TSettings s(ini_, dir_.string());
  s.Load();
  EXPECT_EQ(s.Window, TWindowPlacement{}) << "never saved: the window picks its own size";
  s.Window = {-20, 15, 900, 640, true};
  s.SetColumnWidth("German", 310);
  s.SetColumnWidth("French", 120);
  // Replaces the 310 stored for "German" and adds no second language.
  s.SetColumnWidth("german", 300);  // languages by name, in any case
  s.SaveOnClose();
  s.Flush();

  TSettings again(ini_, dir_.string());
  again.Load();
  EXPECT_EQ(again.Window, (TWindowPlacement{-20, 15, 900, 640, true}));
  EXPECT_EQ(again.ColumnWidth("GERMAN"), 300);
  EXPECT_EQ(again.ColumnWidth("French"), 120);
  // A width of 0 stands for a language that has none stored.
  EXPECT_EQ(again.ColumnWidth("Spanish"), 0);
}

TEST(DetectProperties, PartialEntriesMatchInsideExactOnesIgnoreCase) {
  TVxDetectProperties vcl;
  EXPECT_TRUE(vcl.Contains("Font.Name"));
  EXPECT_TRUE(vcl.Contains("TitleFont.Name"));  // a substring match
  EXPECT_FALSE(vcl.Contains("font.name"));      // but with exact case
  // An entry of this sort ignores case but must cover the whole name, so one more letter at the
  // end is a miss.
  EXPECT_TRUE(vcl.Contains("datafield"));
  EXPECT_FALSE(vcl.Contains("DataFields"));
}

}  // namespace
}  // namespace pd
