/*
 * Checks string sets kept in .pds files: how their application type codes become bit masks, how a
 * directory of them loads, and which lines come out for a project type. A type is a small number
 * that doubles as its bit position in the mask. The second test takes one TIncludeStrings object
 * through loading, selection and output, so its later steps rest on the state the earlier ones
 * leave. The last test puts the shipped sets through the same group queries.
 */
#include "scanning/IncludeStrings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScanTestSupport.h"
#include "platform/Error.h"

namespace pd {
namespace {

// D16 is bit 0 and CB is bit 2, so "D16 CB" gives 0x005, while JAVA alone sets bits 3 and 7. Text
// without a known code, which includes the lower-case "d32", falls back to 0x1FF and not to an
// empty mask.
TEST(IncludeStrings, ApplicationTypeCodes) {
  struct Case {
    const char* codes;
    std::uint16_t bits;
  } cases[] = {
      {"", 0x1FF}, {"D32", 0x002}, {"D16 CB", 0x005}, {"JAVA", 0x088}, {"JB", 0x080},
      {"WFC VB32 VB16 HTML", 0x170}, {"d32", 0x1FF}, {"RB XYZ", 0x1FF}, {"D32  CB", 0x006},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAppTypeCodes(c.codes), c.bits) << c.codes;
}

TEST(IncludeStrings, SetsLoadTheirFirstLineAndAddTheSelectedGroups) {
  testing::ScanTempDir dir;
  dir.Put("b.pds", "Dialog Strings\tD16 D32\r\nOpen\tLook &in:\r\nSave\tSave &in:\tD16\r\nExplorer Save\tSave as:\r\n");
  dir.Put("a.PDS", "System Strings\r\nDB Navigator\tFirst record\r\nDB Navigator\tPrior record\tD32\r\n");
  dir.Put("notes.txt", "not a set");
  // The set from a.PDS comes first although b.pds was written before it, and its upper-case
  // extension still counts.
  TIncludeStrings sets(dir.File(""));
  ASSERT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.Items(0).Name, "System Strings");
  EXPECT_EQ(sets.Items(0).AppTypes, 0x1FF);  // no codes: the types 0 to 8
  EXPECT_EQ(sets.Items(0).HelpContext, 3022);
  EXPECT_EQ(sets.Items(1).AppTypes, 0x003);
  EXPECT_EQ(sets.FindByName("dialog strings"), &sets.Items(1));
  EXPECT_EQ(sets.FindByName("Other"), nullptr);

  // Form components select the groups they need, by the project's bitness.
  for (int type : {0, 1}) {
    // Selections add up over calls, so without this the second round would still hold "Save" from
    // the first.
    sets.ClearSelections();
    sets.SelectForComponent("tsavedialog", type);
    sets.SelectForComponent("TSaveDialog", type);  // once only
    sets.SelectForComponent("TDBNavigator", type);
    sets.SelectForComponent("TButton", type);
    EXPECT_EQ(sets.Items(1).Selected, std::vector<std::string>{type == 0 ? "Save" : "Explorer Save"});
    EXPECT_EQ(sets.Items(0).Selected, std::vector<std::string>{"DB Navigator"});
  }

  std::vector<std::string> added;
  auto add = [&](const AnsiString& text, const std::string& group, const std::string& set) {
    added.push_back(set + "/" + group + "/" + text);
  };
  TIncludeStrings::AddSetStrings(sets.Items(0), 0, add);  // "Prior record" is for 32-bit only
  EXPECT_EQ(added, std::vector<std::string>{"System Strings/DB Navigator/First record"});
  added.clear();
  // Both names are in lower case and match anyway, but just Open comes out, in the file's
  // spelling: the one Save line carries D16, which rules out type 1.
  sets.Items(1).Selected = {"save", "open"};
  TIncludeStrings::AddSetStrings(sets.Items(1), 1, add);
  EXPECT_EQ(added, std::vector<std::string>{"Dialog Strings/Open/Look &in:"});

  // The groups a dialog shows: those whose first line applies, with all their lines.
  const auto groups = sets.Items(0).Groups(1);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].Strings, (std::vector<AnsiString>{"First record", "Prior record"}));

  // ReadLines needs the file on disk even after earlier reads, so the removal has to come last.
  std::filesystem::remove(dir.File("b.pds"));
  EXPECT_THROW(sets.Items(1).ReadLines(), EInOutError);
}

// The sets the program ships hold every group that form scanning selects, and no set shows
// more groups than its dialog has boxes for.
TEST(IncludeStrings, ShippedSetsHoldTheGroupsFormScanningSelects) {
  TIncludeStrings sets(PD_INCLUDE_DIR);
  // The lambda below dereferences what FindByName returns, so a missing set must stop the test
  // here.
  ASSERT_NE(sets.FindByName("Dialog Strings"), nullptr);
  ASSERT_NE(sets.FindByName("System Strings"), nullptr);
  for (int type : {0, 1, 2}) {
    for (int i = 0; i < sets.Count(); ++i) {
      const auto groups = sets.Items(i).Groups(type);
      EXPECT_LE(groups.size(), 16u) << sets.Items(i).Name << " " << type;
      for (const auto& group : groups) EXPECT_FALSE(group.Strings.empty()) << group.Name;
    }
  }
  auto has = [&](const char* set, const char* group, int type) {
    for (const auto& g : sets.FindByName(set)->Groups(type))
      if (g.Name == group) return true;
    return false;
  };
  for (const char* group : {"Explorer Open", "Explorer Save", "Open Picture", "Save Picture", "Print 32", "Printer 32",
                            "Page Setup", "Color", "Font", "Find", "Replace"})
    EXPECT_TRUE(has("Dialog Strings", group, 1)) << group;
  for (const char* group : {"Open", "Save", "Print 16", "Printer 16"}) EXPECT_TRUE(has("Dialog Strings", group, 0)) << group;
  EXPECT_TRUE(has("System Strings", "DB Navigator", 1));
}

}  // namespace
}  // namespace pd
