/*
 * Checks the list of include and exclude entries that decides whether a class and property pair is
 * a target. Entries come in through Add, AddUnique, Replace, Assign or LoadFrom, and IsTarget,
 * IsExcluded and IsClassTarget answer from them, an exclusion overriding an inclusion. The list
 * also keeps a count of its exclusions, which has to follow every change to the entries. Each test
 * builds its own lists, so they share no state.
 */
#include "model/TargetProperties.h"

#include <gtest/gtest.h>

#include "model/Exceptions.h"
#include "platform/IniFile.h"

namespace pd {
namespace {

TEST(TargetProperties, ExclusionWinsInEitherOrder) {
  const TVxTargetProperty anyCaption{"", "Caption", vxtkInclude};
  const TVxTargetProperty noLabel{"TLabel", "Caption", vxtkExclude};
  // With both orders tried, an answer taken from just the first or just the last matching entry
  // fails one of the rounds.
  for (bool excludeFirst : {false, true}) {
    TVxTargetProperties t;
    if (excludeFirst) t.Add(noLabel);
    t.Add(anyCaption);
    if (!excludeFirst) t.Add(noLabel);
    EXPECT_EQ(t.ExcludeCount(), 1);
    EXPECT_TRUE(t.IsTarget("TButton", "caption"));
    // Both entries match: the empty class name covers TLabel too, and case is ignored.
    EXPECT_FALSE(t.IsTarget("tlabel", "Caption"));
    EXPECT_TRUE(t.IsExcluded("TLabel", "Caption"));
    EXPECT_FALSE(t.IsTarget("TButton", "Hint"));
  }
}

TEST(TargetProperties, MatchingRules) {
  // One empty field is a wildcard for its half. A filled field must equal the whole name, so Items
  // does not cover Items.Strings.
  struct Case {
    TVxTargetProperty entry;
    const char* cls;
    const char* prop;
    bool match;
  } cases[] = {
      {{"", "Caption", vxtkInclude}, "TAnything", "CAPTION", true},
      {{"TStringGrid", "", vxtkInclude}, "tstringgrid", "Cells.Strings", true},
      {{"TStringGrid", "", vxtkInclude}, "TDrawGrid", "Cells.Strings", false},
      {{"TEdit", "Text", vxtkInclude}, "TMemo", "Text", false},
      {{"", "", vxtkInclude}, "TEdit", "Text", false},  // an empty entry matches nothing
      {{"", "Items", vxtkInclude}, "TListBox", "Items.Strings", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TVxTargetProperties::Matches(c.entry, c.cls, c.prop), c.match) << c.entry.ClassName << "." << c.prop;
}

TEST(TargetProperties, ClassTargetAndExcludedClass) {
  TVxTargetProperties t;
  t.Add({"TStringGrid", "", vxtkInclude});
  t.Add({"TPanel", "", vxtkExclude});
  t.Add({"TPanel", "", vxtkInclude});
  EXPECT_TRUE(t.IsClassTarget("tstringgrid"));
  EXPECT_TRUE(t.IsTarget("TStringGrid", "Anything"));
  EXPECT_FALSE(t.IsClassTarget("TPanel"));
  EXPECT_FALSE(t.IsClassTarget("TEdit"));
}

TEST(TargetProperties, ListOperationsKeepExcludeCount) {
  TVxTargetProperties t;
  t.Add({"TLabel", "Caption", vxtkExclude});
  EXPECT_FALSE(t.AddUnique({"TLabel", "Caption", vxtkExclude}));  // repeated in TargetsData
  EXPECT_TRUE(t.AddUnique({"", "Hint", vxtkInclude}));
  EXPECT_EQ(t.Count(), 2);
  // Replace has to account for the old kind as well as the new: the count goes from 1 to 0 here,
  // then back to 1 below.
  t.Replace(0, {"TLabel", "Caption", vxtkInclude});
  EXPECT_EQ(t.ExcludeCount(), 0);
  t.Replace(1, {"TMemo", "", vxtkExclude});
  EXPECT_EQ(t.ExcludeCount(), 1);
  t.Remove(1);
  EXPECT_EQ(t.ExcludeCount(), 0);
  EXPECT_EQ(t.IndexOf({"TLabel", "Caption", vxtkInclude}), 0);
  EXPECT_EQ(t.IndexOf({"tlabel", "Caption", vxtkInclude}), -1);  // exact
}

TEST(TargetProperties, EqualsIgnoresOrderAndAssignCopies) {
  TVxTargetProperties a, b;
  a.Add({"", "Caption", vxtkInclude});
  a.Add({"TLabel", "Hint", vxtkExclude});
  b.Add({"TLabel", "Hint", vxtkExclude});
  EXPECT_FALSE(a.Equals(b));
  b.Add({"", "Caption", vxtkInclude});
  EXPECT_TRUE(a.Equals(b));
  TVxTargetProperties c;
  // An entry of its own shows that Assign replaces the contents instead of appending to them.
  c.Add({"X", "Y", vxtkInclude});
  c.Assign(a);
  EXPECT_TRUE(c.Equals(a));
  EXPECT_EQ(c.ExcludeCount(), 1);

  TVxTargetProperties ancestor;
  ancestor.Add({"", "Caption", vxtkInclude});
  const auto missing = a.MissingFrom(ancestor);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].PropertyName, "Hint");
}

TEST(TargetProperties, ProjectFileKeysRoundTrip) {
  TVxTargetProperties t;
  t.Add({"", "Caption", vxtkInclude});
  t.Add({"TLabel", "Hint", vxtkExclude});
  platform::IniFile ini;
  t.SaveTo(ini, "Scan File 1");
  // Keys are numbered from 1, so the second entry is under TargetClass2, and an exclusion is
  // stored as type 1.
  EXPECT_EQ(ini.ReadString("Scan File 1", "TargetCount"), "2");
  EXPECT_EQ(ini.ReadString("Scan File 1", "TargetClass2"), "TLabel");
  EXPECT_EQ(ini.ReadString("Scan File 1", "TargetType2"), "1");
  TVxTargetProperties back;
  back.LoadFrom(ini, "Scan File 1");
  EXPECT_TRUE(back.Equals(t));
  EXPECT_EQ(back.ExcludeCount(), 1);

  // There is no TargetType1 key, so the entry loads as an inclusion. The two entries already in
  // back must go, or Count would be 3.
  auto old = platform::IniFile::FromText("[Targets]\r\nCount=1\r\nTargetClass1=\r\nTargetProperty1=Hint\r\n");
  back.LoadFrom(old, "Targets", "Count");
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0).PropertyName, "Hint");
  EXPECT_EQ(back.Items(0).Kind, vxtkInclude);
}

TEST(TargetProperties, TargetsDataVersion) {
  EXPECT_NO_THROW(CheckTargetsDataVersion(1));
  try {
    CheckTargetsDataVersion(2);
    FAIL();
  } catch (const EVxUnknownFormat& e) {
    EXPECT_STREQ(e.what(), "Unknown target properties data version: 2");
  }
}

}  // namespace
}  // namespace pd
