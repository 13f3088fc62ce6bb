/*
 * Checks that file names stored in another letter case are shown as they are spelled on disk. A
 * fixture creates a small tree of mixed-case names, and the first test resolves paths against it
 * singly, in batches and after the tree has changed. The second follows the same resolution into
 * the location hint, the source page and the window title, while the stored names stay as they
 * were.
 */
#include "editor/RealFileName.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/LocationText.h"
#include "editor/MenuRules.h"
#include "editor/RowInfo.h"
#include "editor/SourcePage.h"
#include "editor/StringTable.h"
#include "platform/AtomicFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

class RealFileNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (fs::temp_directory_path() /
             (std::string("pd_realnames_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(root_);
    fs::create_directories(root_ + "/Units");
    // Two of the names differ in case alone, so the tree needs a file system that tells them
    // apart.
    for (const char* name : {"Main.dfm", "Main.pas", "Units/About.PAS", "Dup.txt", "dup.txt"})
      platform::WriteFileAtomic(root_ + "/" + name, "x");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(RealFileNameTest, StoredNamesAreShownAsSpelledOnDisk) {
  TRealFileNames names;
  const std::string r = root_;
  const struct {
    std::string stored, shown;
  } cases[] = {
      {r + "/main.dfm", r + "/Main.dfm"},
      {r + "/MAIN.PAS", r + "/Main.pas"},
      {r + "/units/about.pas", r + "/Units/About.PAS"},
      {r + "/dup.txt", r + "/dup.txt"},  // an exact spelling wins
      {r + "/DUP.TXT", r + "/Dup.txt"},  // else the first
      {r + "/missing/main.dfm", r + "/missing/main.dfm"},  // from a missing part on: as stored
      {r + "/units/gone.pas", r + "/Units/gone.pas"},
      {"", ""},
  };
  // A batch remembers the directories it resolved and gives the same names.
  for (const bool batch : {false, true, true}) {
    SCOPED_TRACE(batch);
    // The third pass begins a batch while one is still open, so batches nest, and the two EndBatch
    // calls after the loop balance them.
    if (batch) names.BeginBatch();
    for (const auto& c : cases) EXPECT_EQ(names.Resolve(c.stored), c.shown) << c.stored;
    // A stem has no extension: "main" takes its spelling from Main.dfm or Main.pas.
    EXPECT_EQ(names.ResolveStem(r + "/main"), r + "/Main");
    EXPECT_EQ(names.ResolveStem(r + "/units/about"), r + "/Units/About");
    EXPECT_EQ(names.ResolveStem(r + "/units/nothing"), r + "/Units/nothing");
    EXPECT_EQ(names.ResolveStem(r + "/missing/main"), r + "/missing/main");
  }
  names.EndBatch();
  names.EndBatch();

  // A file that appears later is found: a directory that changed is read again.
  names.Forget();
  // Moves the directory's time back five seconds, so that creating the file below changes it
  // visibly even where timestamps are coarse. The lookup in between lets the resolver read the
  // directory without the file.
  fs::last_write_time(r + "/Units", fs::last_write_time(r + "/Units") - std::chrono::seconds(5));
  EXPECT_EQ(names.Resolve(r + "/units/late.pas"), r + "/Units/late.pas");
  platform::WriteFileAtomic(r + "/Units/Late.pas", "x");
  EXPECT_EQ(names.Resolve(r + "/units/late.pas"), r + "/Units/Late.pas");
}

// Where names are shown: the location hint, the page list and the window title.
TEST_F(RealFileNameTest, HintsPagesAndTitleShowTheRealName) {
  TRowInfo info;
  info.AddLocation(lkSource, root_ + "/main.pas", {}, {}, {});
  info.AddLocation(lkForm, root_ + "/main.dfm", "TButton", "OkButton", "Caption");
  const std::string hint = LocationText(info, 0, 1, true);
  EXPECT_NE(hint.find(root_ + "/Main.pas"), std::string::npos) << hint;
  EXPECT_NE(hint.find(root_ + "/Main.dfm, TButton: OkButton.Caption"), std::string::npos) << hint;
  EXPECT_EQ(info.LocationList()[0].FileName, root_ + "/main.pas");  // the stored form stays

  TSourcePage page(root_ + "/units/about", root_);
  EXPECT_EQ(page.DisplayName(), root_ + "/Units/About");
  EXPECT_EQ(page.FileName(), root_ + "/units/about");

  ProjectState s;
  s.Opened = true;
  s.ProjectFileName = root_ + "/main.pas";
  EXPECT_EQ(WindowTitle(s, "App", ""), "App - " + root_ + "/Main.pas");
}

}  // namespace
}  // namespace pd
