#include <gtest/gtest.h>

#include <vector>

#include "TableHelpers.h"
#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "platform/Error.h"

namespace pd {
namespace {

using testing::ExpectError;

TEST(StringList, IndexesOutsideTheListAreRangeErrors) {
  TVxStringList list{"a", "b"};
  for (int index : {-1, 2}) {
    ExpectError<ERangeError>([&] { (void)list.Strings(index); }, "Out of string list range");
    ExpectError<ERangeError>([&] { list.Put(index, "x"); }, "Out of string list range");
    ExpectError<ERangeError>([&] { (void)list.Objects(index); }, "Out of string list range");
    ExpectError<ERangeError>([&] { list.Delete(index); }, "Out of string list range");
  }
  ExpectError<ERangeError>([&] { list.Insert(3, "x"); }, "Out of string list range");
  list.Insert(2, "c");  // at the end is inside
  EXPECT_EQ(list.Strings(2), "c");
}

TEST(StringList, GrowsInSmallStepsThenGeometrically) {
  TVxWideStringList list;
  std::vector<int> capacities;
  for (int i = 0; i < 200; ++i) {
    list.Add(u"x");
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  ASSERT_GE(capacities.size(), 7u);
  EXPECT_EQ(std::vector<int>(capacities.begin(), capacities.begin() + 7), (std::vector<int>{4, 8, 16, 32, 48, 64, 96}));
  EXPECT_EQ(capacities.back(), 216);
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
  TVxStringList list;
  list.Add("one", 11);
  list.Add("two", 22);
  list.Insert(0, "zero", 7);
  list.Exchange(0, 2);
  EXPECT_EQ(list.Strings(0), "two");
  EXPECT_EQ(list.Objects(0), 22);
  EXPECT_EQ(list.Objects(2), 7);
  list.Delete(0);
  EXPECT_EQ(list.Strings(0), "one");
  EXPECT_EQ(list.Objects(0), 11);
}

TEST(StringList, SortedListKeepsCaseInsensitiveLocaleOrder) {
  TVxWideStringList list;
  list.Add(u"pear");
  list.Add(u"Apple");
  list.SetSorted(true);
  EXPECT_EQ(list.Strings(0), u"Apple");
  // Byte order would put "Zebra" before "apple" and "Éclair" last.
  EXPECT_EQ(list.Add(u"Éclair"), 1);
  list.Add(u"Zebra");
  list.Add(u"banana");
  std::vector<std::u16string> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(list.Strings(i));
  EXPECT_EQ(order, (std::vector<std::u16string>{u"Apple", u"banana", u"Éclair", u"pear", u"Zebra"}));

  TVxStringList ansi;
  ansi.SetSorted(true);
  ansi.Add("b");
  ansi.Add("\xC9" "clair");  // É in the system code page 1252
  ansi.Add("A");
  EXPECT_EQ(ansi.Strings(0), "A");
  EXPECT_EQ(ansi.Strings(1), "b");
  EXPECT_EQ(ansi.Strings(2), "\xC9" "clair");
}

}  // namespace
}  // namespace pd
