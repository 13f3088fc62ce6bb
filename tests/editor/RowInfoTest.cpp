#include "editor/RowInfo.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(RowInfo, EqualLocationIsNotAddedTwice) {
  TRowInfo info;
  // As read from a map file: all kept, however alike, while any member differs.
  EXPECT_TRUE(info.AddLocation(lkForm, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"));
  EXPECT_TRUE(info.AddLocation(lkForm, "/p/main.dfm", "TMainForm", "OpenButton", "Hint"));
  EXPECT_TRUE(info.AddLocation(lkSource, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"));
  EXPECT_TRUE(info.AddLocation(lkForm, "/p/Main.dfm", "TMainForm", "OpenButton", "Caption"));
  EXPECT_FALSE(info.AddLocation(TLocation{lkForm, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"}));
  EXPECT_FALSE(info.AddLocation(lkSource, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"));
  EXPECT_EQ(info.LocationCount(), 4);
  EXPECT_EQ(info.Locations(1).Detail3, "Hint");
}

TEST(RowInfo, FileMembershipAndTranslationFiles) {
  TRowInfo info;
  info.AddLocation(lkResource, "/p/res/Strings.rc", "STRINGTABLE");
  EXPECT_TRUE(info.InFile("/p/res/strings"));
  EXPECT_FALSE(info.InFile("/p/res/Strings.rc"));
  EXPECT_FALSE(info.IsTranslationFile());
  info.AddLocation(lkSource, "/p/unit1.pas");
  EXPECT_TRUE(info.IsTranslationFile());
}

TEST(RowInfo, AssignCopiesEverythingAndFlagsKeepFiveBits) {
  TRowInfo source(TVxContext{"TMainForm", "OpenButton.Caption"});
  source.SetFlags(0xFF);
  EXPECT_EQ(source.Flags(), rfAllFlags);
  source.SetFlag(rfInGlossary, false);
  source.SetComment("menu item");
  source.AddLocation(lkForm, "main.dfm");

  TRowInfo copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Context(), source.Context());
  EXPECT_EQ(copy.Flags(), rfAllFlags & ~rfInGlossary);
  EXPECT_EQ(copy.Comment(), "menu item");
  ASSERT_EQ(copy.LocationCount(), 1);
  source.ClearLocations();
  EXPECT_EQ(copy.LocationCount(), 1);  // its own copies
}

}  // namespace
}  // namespace pd
