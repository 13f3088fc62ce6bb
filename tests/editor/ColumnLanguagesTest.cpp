/*
 * Checks which language columns are shown after a view command, and whether Show All and Show
 * Supported are then worth offering. The table test builds fresh columns for each case, sets their
 * visible flags, runs one command and compares the whole set of flags. The second test covers
 * support, the enabled flag and indexes out of range. The first column added is the native one, so
 * the order of the Add calls matters.
 */
#include "editor/ColumnLanguages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Error.h"

namespace pd {
namespace {

TVxLanguage LanguageOf(const char* name, int primary, int codePage) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  l.CodePage = codePage;
  return l;
}

// English native, German, Korean in Johab (no converter on this system), French.
TColumnLanguages FourColumns() {
  // The cases rely on these positions: 0 native, 1 German, 2 the unsupported Korean, 3 French,
  // which is added as not enabled.
  TColumnLanguages c;
  c.Add(LanguageOf("English", 9, 1252));
  c.Add(LanguageOf("German", 7, 1252));
  c.Add(LanguageOf("Korean", 0x12, 1361));
  c.Add(LanguageOf("French", 12, 1252), false);
  return c;
}

std::vector<bool> VisibleOf(const TColumnLanguages& c) {
  std::vector<bool> v;
  for (int i = 0; i < c.Count(); ++i) v.push_back(c.Visible(i));
  return v;
}

TEST(ColumnLanguages, ViewCommandsAndTheirRules) {
  using V = std::vector<bool>;
  // canShowAll is expected while a column is hidden. canShowSupported is expected while the
  // unsupported Korean column is visible, not when a supported one is hidden: {true, false, false,
  // false} gives false although German and French are hidden.
  struct Case {
    const char* what;
    V before;
    std::function<void(TColumnLanguages&)> command;
    V after;
    bool canShowAll, canShowSupported;
  } cases[] = {
      {"show all", {true, false, false, true}, [](auto& c) { c.ShowAll(); }, {true, true, true, true}, false, true},
      {"show supported", {true, false, true, false}, [](auto& c) { c.ShowSupported(); }, {true, true, false, true},
       true, false},
      {"show supported keeps the native column", {false, true, true, true}, [](auto& c) { c.ShowSupported(); },
       {true, true, false, true}, true, false},
      {"native and Korean", {true, true, false, true}, [](auto& c) { c.ShowNativeAnd(2); },
       {true, false, true, false}, true, true},
      {"hide all but native", {true, true, true, true}, [](auto& c) { c.HideAllButNative(); },
       {true, false, false, false}, true, false},
      {"toggle German off", {true, true, true, true}, [](auto& c) { c.Toggle(1); }, {true, false, true, true}, true,
       true},
      {"toggle Korean on", {true, true, false, true}, [](auto& c) { c.Toggle(2); }, {true, true, true, true}, false,
       true},
  };
  for (const Case& c : cases) {
    TColumnLanguages columns = FourColumns();
    // This can hide column 0 too, which the third case needs to see the command bring the native
    // column back.
    for (int i = 0; i < columns.Count(); ++i) columns.SetVisible(i, c.before[i]);
    c.command(columns);
    EXPECT_EQ(VisibleOf(columns), c.after) << c.what;
    EXPECT_EQ(columns.CanShowAll(), c.canShowAll) << c.what;
    EXPECT_EQ(columns.CanShowSupported(), c.canShowSupported) << c.what;
  }
}

TEST(ColumnLanguages, SupportEnabledFlagsAndRange) {
  TColumnLanguages c = FourColumns();
  EXPECT_TRUE(c.Supported(1));
  EXPECT_FALSE(c.Supported(2));
  EXPECT_FALSE(c.Enabled(3));
  EXPECT_EQ(c.Language(2).Name, "Korean");
  // An unsupported native language does not make Show Supported Languages worth offering.
  TColumnLanguages nativeOnly;
  nativeOnly.Add(LanguageOf("Korean", 0x12, 1361));
  EXPECT_FALSE(nativeOnly.CanShowSupported());
  // Index 4 is one past the last of four columns.
  EXPECT_THROW(c.ShowNativeAnd(4), ERangeError);
  EXPECT_EQ(VisibleOf(c), (std::vector<bool>{true, true, true, true})) << "a refused command changes nothing";
  EXPECT_THROW(c.Visible(-1), ERangeError);
}

}  // namespace
}  // namespace pd
