/*
 * Checks the 8-bit and the UTF-16 string list: index limits, growth, the object kept beside each
 * string, and sorted order. Most tests do a few edits and read the list back by index. The random
 * test applies the same edit to a list and to a plain vector and compares all items after each
 * step, first with a free list and then with one that a table owns.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TableHelpers.h"
#include "editor/StringList.h"
#include "editor/StringTable.h"
#include "editor/WideStringList.h"
#include "platform/Error.h"

namespace pd {
namespace {

using testing::ExpectError;

TEST(StringList, IndexesOutsideTheListAreRangeErrors) {
  TVxStringList list{"a", "b"};
  // The nearest bad index on either side: -1 and the count, which is 2.
  for (int index : {-1, 2}) {
    ExpectError<ERangeError>([&] { (void)list.Strings(index); }, "Out of string list range");
    ExpectError<ERangeError>([&] { list.Put(index, "x"); }, "Out of string list range");
    ExpectError<ERangeError>([&] { (void)list.Objects(index); }, "Out of string list range");
    ExpectError<ERangeError>([&] { list.Delete(index); }, "Out of string list range");
  }
  // Insert takes 0 up to and including the count, so with two strings 3 is the first bad position.
  ExpectError<ERangeError>([&] { list.Insert(3, "x"); }, "Out of string list range");
  list.Insert(2, "c");  // at the end is inside
  EXPECT_EQ(list.Strings(2), "c");
}

TEST(StringList, GrowsInSmallStepsThenGeometrically) {
  TVxWideStringList list;
  std::vector<int> capacities;
  for (int i = 0; i < 200; ++i) {
    list.Add(u"x");
    // Notes a capacity when it changes, which leaves one entry per growth step.
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  // Stops the test here if there are too few steps, since the next line reads seven of them.
  ASSERT_GE(capacities.size(), 7u);
  EXPECT_EQ(std::vector<int>(capacities.begin(), capacities.begin() + 7), (std::vector<int>{4, 8, 16, 32, 48, 64, 96}));
  // Growing by half from 96 gives 144 and then 216, the first that holds 200 strings.
  EXPECT_EQ(capacities.back(), 216);
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
  TVxStringList list;
  list.Add("one", 11);
  list.Add("two", 22);
  list.Insert(0, "zero", 7);
  // The list goes from zero, one, two to two, one, zero, and the objects from 7, 11, 22 to 22, 11,
  // 7.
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
  // Turning sorting on reorders what is already there; later additions go to their sorted place.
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
  // The literal is in two parts because a hex escape would otherwise take the "c" of "clair" as a
  // further digit.
  ansi.Add("\xC9" "clair");  // É in the system code page 1252
  ansi.Add("A");
  EXPECT_EQ(ansi.Strings(0), "A");
  EXPECT_EQ(ansi.Strings(1), "b");
  EXPECT_EQ(ansi.Strings(2), "\xC9" "clair");
}

// Edits in place and with a new block, inside a table's exact room and outside it, give
// the strings and objects a plain vector would hold.
TEST(StringList, EditsMatchAPlainVector) {
  // A fixed seed repeats the same edits in each run of a build, so a reported step can be found
  // again.
  std::mt19937 rng(99);
  for (const bool inTable : {false, true}) {
    TStringTable table;
    auto owned = std::make_unique<TVxWideStringList>(std::initializer_list<std::u16string_view>{u"seed"});
    // Moving the owner into the table does not move the list itself, so this pointer serves both
    // rounds.
    TVxWideStringList* list = owned.get();
    if (inTable) table.AddWideRow(std::move(owned));
    std::vector<std::pair<std::u16string, TCellObject>> expected{{u"seed", 0}};
    for (int step = 0; step < 3000; ++step) {
      std::u16string text(rng() % 24, static_cast<char16_t>(u'a' + rng() % 26));
      const int n = static_cast<int>(expected.size());
      // About two thirds of the edits carry object 0, which mixes items with and without an
      // object.
      const TCellObject object = rng() % 3 == 0 ? static_cast<TCellObject>(rng() % 100) : 0;
      switch (rng() % 5) {
        case 0:
          list->Add(text, object);
          expected.push_back({text, object});
          break;
        case 1: {
          const int at = static_cast<int>(rng() % (n + 1));
          list->Insert(at, text, object);
          expected.insert(expected.begin() + at, {text, object});
          break;
        }
        case 2:
          // The last item is kept: the cases below take a remainder by n, which must not be zero.
          if (n > 1) {
            const int at = static_cast<int>(rng() % n);
            list->Delete(at);
            expected.erase(expected.begin() + at);
          }
          break;
        case 3: {
          const int at = static_cast<int>(rng() % n);
          list->Put(at, text);
          list->PutObject(at, object);
          expected[at] = {text, object};
          break;
        }
        default: {
          // Both positions may be equal, so exchanging an item with itself is covered too.
          const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
          list->Exchange(a, b);
          std::swap(expected[a], expected[b]);
          break;
        }
      }
      // Ends the test on a wrong count before the loop can read past the end of the vector.
      ASSERT_EQ(list->Count(), static_cast<int>(expected.size()));
      for (int i = 0; i < list->Count(); ++i) {
        ASSERT_EQ(list->Strings(i), expected[i].first) << "step " << step << " item " << i;
        ASSERT_EQ(list->Objects(i), expected[i].second) << "step " << step << " item " << i;
      }
    }
    TVxWideStringList copy;
    copy.Assign(*list);
    ASSERT_EQ(copy.Count(), list->Count());
    for (int i = 0; i < copy.Count(); ++i) EXPECT_EQ(copy.Strings(i), list->Strings(i));
    if (!inTable) owned.reset();
  }
}

}  // namespace
}  // namespace pd
