/*
 * Drives a TRowInfo through its public calls and checks its list of locations, its flags and its
 * copying. Locations enter by two routes: AddLocation, which reports whether the place was new,
 * and AppendLocation, whose additions must be known to later AddLocation calls as well. Taking the
 * locations away has to empty both the list and whatever the comparison relies on, or a place seen
 * earlier would still be refused.
 */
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
  // Paths are compared with exact case here, so Main.dfm is a fourth place beside main.dfm.
  EXPECT_TRUE(info.AddLocation(lkForm, "/p/Main.dfm", "TMainForm", "OpenButton", "Caption"));
  EXPECT_FALSE(info.AddLocation(TLocation{lkForm, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"}));
  EXPECT_FALSE(info.AddLocation(lkSource, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"));
  EXPECT_EQ(info.LocationCount(), 4);
  EXPECT_EQ(info.Locations(1).Detail3, "Hint");
}

TEST(RowInfo, FileMembershipAndTranslationFiles) {
  TRowInfo info;
  info.AddLocation(lkResource, "/p/res/Strings.rc", "STRINGTABLE");
  // The question is put without the extension and in any case: Strings.rc answers to "strings",
  // while the full file name finds nothing.
  EXPECT_TRUE(info.InFile("/p/res/strings"));
  EXPECT_FALSE(info.InFile("/p/res/Strings.rc"));
  EXPECT_FALSE(info.IsTranslationFile());
  info.AddLocation(lkSource, "/p/unit1.pas");
  EXPECT_TRUE(info.IsTranslationFile());
}

TEST(RowInfo, AssignCopiesEverythingAndFlagsKeepFiveBits) {
  TRowInfo source(TVxContext{"TMainForm", "OpenButton.Caption"});
  // Bits outside rfAllFlags are dropped on the way in, so 0xFF reads back as rfAllFlags.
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

namespace pd {
namespace {

// A row found in many places still takes each place once, however it was added, and
// starts afresh once its places are cleared or handed over.
TEST(RowInfo, ManyLocationsAreEachKeptOnce) {
  TRowInfo info;
  // The remainder by 500 changes nothing below 500, so the 400 places used here all differ.
  auto place = [](int i) { return TLocation{lkSource, "/p/u" + std::to_string(i % 500) + ".pas", "", "", ""}; };
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(info.AddLocation(place(i))) << i;
  for (int i = 300; i < 400; ++i) info.AppendLocation(place(i));
  for (int i = 0; i < 400; ++i) EXPECT_FALSE(info.AddLocation(place(i))) << i;
  EXPECT_FALSE(info.AddLocation(lkSource, "/p/u7.pas"));
  EXPECT_TRUE(info.AddLocation(lkForm, "/p/u7.pas"));
  // 300 added, 100 appended and one form location make 401; index 399 is therefore the last
  // appended place.
  EXPECT_EQ(info.LocationCount(), 401);
  EXPECT_EQ(info.Locations(399), place(399));
  const auto taken = info.TakeLocations();
  EXPECT_EQ(taken.size(), 401u);
  // This place was refused a few lines above and is new again after the take.
  EXPECT_TRUE(info.AddLocation(place(5)));
  EXPECT_EQ(info.LocationCount(), 1);
}

}  // namespace
}  // namespace pd
