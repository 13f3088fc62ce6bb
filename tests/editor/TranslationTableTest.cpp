/*
 * Exercises a table of translated rows: how it orders them, how it finds one by native text plus
 * optional contexts, and whether both stay right after edits. Column 0 holds the native text, and
 * the context flags decide what joins it in the search key: value 1 adds Context1, value 2 adds
 * Context2. Searches run on 8-bit and UTF-16 rows, before and after sorting, because the order of
 * the rows changes how a match is located. The later tests compare the outcome with a table sorted
 * from scratch, or with a plain reference search repeated over random edits.
 */
#include "editor/TranslationTable.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "TableHelpers.h"
#include "platform/CodePage.h"
#include "platform/Collator.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;
using testing::AnsiRowOf;
using testing::WideRowOf;

std::vector<std::u16string> Natives(const TTranslationTable& table) {
  std::vector<std::u16string> natives;
  for (int i = 0; i < table.RowCount(); ++i) natives.push_back(table.WideCell(0, i));
  return natives;
}

// With flags 3 the native text alone is ambiguous: two rows say "Open", and the form name is what
// separates them.
TEST(TranslationTable, TwoOpenRowsOfTwoFormsAreFoundByTheirOwnKeys) {
  TTranslationTable table;
  table.SetContextFlags(3);
  table.AddWideRow(WideRowOf({u"Save", u"Speichern"}, "TMainForm", "SaveButton.Caption"));
  table.AddWideRow(WideRowOf({u"Open", u"Öffnen"}, "TOptionsForm", "OpenButton.Caption"));
  table.AddWideRow(WideRowOf({u"Open", u"Aufmachen"}, "TMainForm", "OpenButton.Caption"));
  table.AddWideRow(WideRowOf({u"Close", u"Schließen"}, "TMainForm", "CloseButton.Caption"));

  // Sorting moves rows, so each pass looks the row numbers up again and tells the two "Open" rows
  // apart by their translations, which travel with them.
  for (const bool sorted : {false, true}) {
    if (sorted) table.Sort();
    ASSERT_EQ(table.Sorted(), sorted);
    const int main = table.Find(u"Open", u"TMainForm", u"OpenButton.Caption");
    const int options = table.Find("Open", "TOptionsForm", "OpenButton.Caption");
    ASSERT_GE(main, 0);
    ASSERT_GE(options, 0);
    EXPECT_EQ(table.WideCell(1, main), u"Aufmachen");
    EXPECT_EQ(table.WideCell(1, options), u"Öffnen");
    // The whole key has to match. A form without such a row gives -1 although "Open" exists, and
    // so does a search that leaves the contexts out.
    EXPECT_EQ(table.Find(u"Open", u"TAboutForm", u"OpenButton.Caption"), -1);
    EXPECT_EQ(table.Find(u"Open"), -1);
  }

  table.SetContextFlags(0);
  // With no context in the key both "Open" rows match equally well, so the test accepts either one
  // and checks its text instead of its row number.
  const int any = table.Find(u"Open", u"TAboutForm", u"whatever");
  ASSERT_GE(any, 0);
  EXPECT_EQ(table.WideCell(0, any), u"Open");
  EXPECT_EQ(table.RowCount(), 4);  // both rows stayed

  table.SetContextFlags(3);
  table.SetUseContext(false);  // the switch overrides the flags
  EXPECT_EQ(table.Find(u"Open", u"TAboutForm", u"whatever") >= 0, true);
}

TEST(TranslationTable, SortsByCollationThenRunsByFullKey) {
  TTranslationTable table;
  table.SetComparisonLocale(0x0409);
  table.SetContextFlags(1);
  for (const auto& [native, form] : std::vector<std::pair<std::u16string_view, std::string>>{
           {u"b", "F"}, {u"Open", "TZForm"}, {u"B", "F"}, {u"a", "F"}, {u"Open", "TAForm"}, {u"ä", "F"}, {u"A", "F"}})
    table.AddWideRow(WideRowOf({native}, form));
  table.Sort();
  // Byte order would give "A", "B", "Open", "a", "b", "ä".
  EXPECT_EQ(Natives(table), (std::vector<std::u16string>{u"a", u"A", u"ä", u"b", u"B", u"Open", u"Open"}));
  // The two "Open" rows were added with TZForm first. Their native texts are equal, so Context1,
  // part of the key under flags 1, has to put TAForm ahead.
  EXPECT_EQ(table.Context(5).Context1, "TAForm");
  EXPECT_EQ(table.Context(6).Context1, "TZForm");

  // Another locale orders differently: Swedish puts "ä" after "z".
  table.SetComparisonLocale(0x041D);
  // Adding "z" gives the Swedish order something to show: "ä" was third under 0x0409 and must now
  // come after "z", in the last row.
  table.AddWideRow(WideRowOf({u"z"}, "F"));
  table.Sort();
  EXPECT_EQ(Natives(table).back(), u"ä");
  EXPECT_EQ(table.Find(u"ä", u"F"), table.RowCount() - 1);
}

// Keys are cached per row; every way of changing a row must be seen by the next search.
class StaleKeys : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the storage: true fills the table with UTF-16 rows, false with 8-bit ones.
  // The closing search uses the keys once before a test changes anything, so a key kept from
  // before the change would show up. If it fails, GoogleTest skips the test body.
  void SetUp() override {
    table.SetContextFlags(3);
    for (const char* native : {"Apple", "Banana", "Cherry", "Date"}) {
      if (GetParam()) {
        table.AddWideRow(WideRowOf({cp::Utf8ToWide(native), u""}, "TForm", "Item"));
      } else {
        table.AddAnsiRow(AnsiRowOf({native, ""}, "TForm", "Item"));
      }
    }
    table.Sort();
    ASSERT_EQ(table.Find("Banana", "TForm", "Item"), 1);
  }
  TTranslationTable table;
};

TEST_P(StaleKeys, CellEdits) {
  // The new texts still belong between "Apple" and "Cherry", so row 1 is the right answer whether
  // the table is searched by halves or from the top.
  table.SetWideCell(0, 1, u"Blueberry");
  EXPECT_EQ(table.Find("Blueberry", "TForm", "Item"), 1);
  EXPECT_EQ(table.Find("Banana", "TForm", "Item"), -1);
  // Both setters run on both kinds of row, so an 8-bit edit of a UTF-16 row, and the reverse, must
  // also replace the old key.
  table.SetAnsiCell(0, 1, "Bilberry");
  EXPECT_EQ(table.Find(u"Bilberry", u"TForm", u"Item"), 1);
  EXPECT_EQ(table.Find("Blueberry", "TForm", "Item"), -1);
  // Column 1 is not part of the key, so changing it must leave the row findable under its native
  // text.
  table.SetWideCell(1, 1, u"translation only");
  EXPECT_EQ(table.Find("Bilberry", "TForm", "Item"), 1);
}

// Here the change goes to the row's own string list and bypasses the table's cell setters, yet the
// next search must notice it.
TEST_P(StaleKeys, EditsThroughTheRowList) {
  if (GetParam()) {
    table.WideRow(1).Put(0, u"Blueberry");
  } else {
    table.AnsiRow(1).Put(0, "Blueberry");
  }
  EXPECT_EQ(table.Find("Blueberry", "TForm", "Item"), 1);
  EXPECT_EQ(table.Find("Banana", "TForm", "Item"), -1);
}

TEST_P(StaleKeys, ContextEdits) {
  table.RowInfo(1).SetContext("TOtherForm", "Item");
  EXPECT_EQ(table.Find("Banana", "TOtherForm", "Item"), 1);
  EXPECT_EQ(table.Find("Banana", "TForm", "Item"), -1);
  // Assign overwrites the row information in place from another object, a second route by which
  // the context changes without a call on the table itself.
  TRowInfo other(TVxContext{"TThirdForm", "Item"});
  table.RowInfo(1).Assign(other);
  EXPECT_EQ(table.Find("Banana", "TThirdForm", "Item"), 1);
}

TEST_P(StaleKeys, ReplacedRowsAndRowInformation) {
  if (GetParam()) {
    table.SetWideRow(1, WideRowOf({u"Blueberry", u""}, "TForm", "Item"));
    table.WideRow(2).SetRowInfo(std::make_unique<TRowInfo>(TVxContext{"TNew", "Item"}));
  } else {
    table.SetAnsiRow(1, AnsiRowOf({"Blueberry", ""}, "TForm", "Item"));
    table.AnsiRow(2).SetRowInfo(std::make_unique<TRowInfo>(TVxContext{"TNew", "Item"}));
  }
  EXPECT_EQ(table.Find("Blueberry", "TForm", "Item"), 1);
  EXPECT_EQ(table.Find("Cherry", "TNew", "Item"), 2);
  EXPECT_EQ(table.Find("Cherry", "TForm", "Item"), -1);
  // Removing "Apple" moves the later rows up by one, so "Date" goes from row 3 to row 2.
  table.DeleteRow(0);
  EXPECT_EQ(table.Find("Date", "TForm", "Item"), 2);
}

TEST_P(StaleKeys, TableSettings) {
  table.SetContextFlags(1);
  // Flags 1 drop the second context from the key, so a component name that matches nothing no
  // longer prevents the hit.
  EXPECT_EQ(table.Find("Banana", "TForm", "something else"), 1);
  table.SetUseContext(false);
  EXPECT_EQ(table.Find("Banana", "TOtherForm"), 1);
  // Switching contexts back on must bring back flags 1, not just undo the last result:
  // "TOtherForm" was accepted a moment ago and is refused again.
  table.SetUseContext(true);
  EXPECT_EQ(table.Find("Banana", "TOtherForm"), -1);
}

// The lambda supplies the last part of the test name, giving for example
// BothKinds/StaleKeys.CellEdits/Wide.
INSTANTIATE_TEST_SUITE_P(BothKinds, StaleKeys, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Wide" : "Ansi"; });

TEST(TranslationTable, RowsAddedAfterASortAreSortedInAsAFullSortWould) {
  // Equal native strings on both sides of the new rows, equal full keys, a new first and
  // a new last row: the batches an update merges.
  const std::vector<std::tuple<std::u16string, std::string>> before = {
      {u"Open", "TB"}, {u"Save", "TA"}, {u"Open", "TD"}, {u"Close", "TA"}, {u"Open", "TB"}};
  const std::vector<std::tuple<std::u16string, std::string>> added = {
      {u"Open", "TC"}, {u"Zoom", "TA"}, {u"Open", "TB"}, {u"About", "TA"}, {u"Open", "TA"}, {u"Save", "TA"}};
  // Flags 0 make all rows with the same native text tie, whatever their form; flags 1 leave ties
  // only where the form is equal too.
  for (const int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    TTranslationTable merged;
    merged.SetContextFlags(flags);
    for (const auto& [native, form] : before) merged.AddWideRow(WideRowOf({native, u""}, form));
    merged.Sort();
    for (std::size_t i = 0; i < added.size(); ++i) {
      const auto& [native, form] = added[i];
      // The index goes into the translation column as a tag. It is outside the key, so it cannot
      // influence the order, but it reveals which of several equal rows ended up where.
      merged.AddWideRow(WideRowOf({native, cp::Utf8ToWide(std::to_string(i))}, form));
    }
    // The same rows in the same order, sorted from scratch.
    TTranslationTable full;
    full.SetContextFlags(flags);
    // The copy has to be made before the second sort of the merged table. Both tables then start
    // from the same sequence, and rows with equal keys must come out in the same order.
    for (int i = 0; i < merged.RowCount(); ++i)
      full.AddWideRow(WideRowOf({merged.WideCell(0, i), merged.WideCell(1, i)}, merged.Context(i).Context1));
    merged.Sort();
    full.Sort();
    ASSERT_EQ(merged.RowCount(), full.RowCount());
    for (int i = 0; i < merged.RowCount(); ++i) {
      EXPECT_EQ(merged.WideCell(0, i), full.WideCell(0, i)) << i;
      EXPECT_EQ(merged.WideCell(1, i), full.WideCell(1, i)) << i;
      EXPECT_EQ(merged.Context(i).Context1, full.Context(i).Context1) << i;
    }
    // Among duplicates the row number itself must agree, not just the text found.
    for (const auto& [native, form] : added)
      EXPECT_EQ(merged.Find(native, cp::Utf8ToWide(form)), full.Find(native, cp::Utf8ToWide(form)));
  }
}

TEST(TranslationTable, EightBitAndWideSearchesMeetInBothKinds) {
  TTranslationTable ansi;
  ansi.SetContextFlags(1);
  // The literal is split because a hex escape takes in as many hex digits as follow: written in
  // one piece, the two f's of "ffnen" would become part of the number.
  ansi.AddAnsiRow(AnsiRowOf({"\xD6" "ffnen"}, "Men\xFC"));  // cp1252
  ansi.AddAnsiRow(AnsiRowOf({"Abbrechen"}, "Men\xFC"));
  TTranslationTable wide;
  wide.SetContextFlags(1);
  wide.AddWideRow(WideRowOf({u"Öffnen"}, "Menü"));  // UTF-16 rows keep UTF-8 contexts
  wide.AddWideRow(WideRowOf({u"Abbrechen"}, "Menü"));
  for (TTranslationTable* table : {&ansi, &wide}) {
    for (const bool sorted : {false, true}) {
      if (sorted) table->Sort();
      // Sorting can move this row, so its number is fetched anew in each pass and then used as the
      // expected result of the 8-bit search.
      const int row = table->Find(u"Öffnen", u"Menü");
      ASSERT_GE(row, 0);
      EXPECT_EQ(table->Find("\xD6" "ffnen", "Men\xFC"), row);
      EXPECT_EQ(table->Native(row, 1252), "\xD6" "ffnen");
      // An 8-bit row hands back its stored bytes even when UTF-8 is requested; only the UTF-16 row
      // is converted to the requested code page.
      EXPECT_EQ(table->Native(row, 65001), table->Unicode() ? "Öffnen" : "\xD6" "ffnen");
      EXPECT_EQ(table->Find(u"Öffnen", u"Menu"), -1);
      EXPECT_EQ(table->Find(u"öffnen", u"Menü"), -1);  // case counts
    }
  }
}

TEST(TranslationTable, EightBitKeysAreComparedAfterConversion) {
  // Broken double-byte text converts to U+FFFD whatever its bytes, so the collator (and
  // with it sort and binary search) sees one key: the linear search must agree.
  struct CodePageGuard {
    // In code page 932 both 0x81 and 0x82 open a two-byte character, and the test strings end
    // right after them. The destructor sets 1252 again, which the cp1252 literals elsewhere in
    // these tests count on.
    CodePageGuard() { cp::SetSystemAnsiCodePage(932); }
    ~CodePageGuard() { cp::SetSystemAnsiCodePage(1252); }
  } guard;
  TTranslationTable table;
  table.AddAnsiRow(AnsiRowOf({"x\x81"}));
  for (const bool sorted : {false, true}) {
    if (sorted) table.Sort();
    EXPECT_EQ(table.Find("x\x82"), 0) << sorted;
    EXPECT_EQ(table.Find(u"x\uFFFD"), 0) << sorted;
    EXPECT_EQ(table.Find("y\x82"), -1) << sorted;
  }
}

// The search and the sort against the algorithm they stand for, written with plain
// collator comparisons of whole key strings: over random rows full of equal native
// strings, non-ASCII text and edits after sorting.
class Reference {
 public:
  // The collator takes the table's locale at construction, so an instance is outdated once the
  // locale changes. The callers therefore build a new one for each use. It keeps only a reference
  // to the table, which has to outlive it.
  explicit Reference(const TTranslationTable& table) : table_(table), collator_(table.ComparisonLocale(), true) {}

  int Find(const std::u16string& native, const std::u16string& full) const {
    const int n = table_.RowCount();
    if (!table_.Sorted()) {
      for (int i = 0; i < n; ++i)
        if (collator_.Compare(table_.WideKey(i), full) == 0) return i;
      return -1;
    }
    // The binary search compares native texts only, because that is the primary sort order. With
    // 80 rows it starts at row 39.
    int low = 0, high = n - 1, hit = -1;
    while (low <= high) {
      const int mid = low + (high - low) / 2;
      const int c = collator_.Compare(table_.WideCell(0, mid), native);
      if (c < 0) {
        low = mid + 1;
      } else if (c > 0) {
        high = mid - 1;
      } else {
        hit = mid;
        break;
      }
    }
    // Without contexts any row of an equal run is a valid hit. With contexts the search walks back
    // to the start of the run and returns the first row whose whole key matches.
    if (hit < 0 || table_.KeyFlags() == 0) return hit;
    int i = hit;
    while (i > 0 && collator_.Compare(table_.WideCell(0, i - 1), native) == 0) --i;
    for (; i < n && collator_.Compare(table_.WideCell(0, i), native) == 0; ++i)
      if (collator_.Compare(table_.WideKey(i), full) == 0) return i;
    return -1;
  }

  // Order is checked in two levels, since joined keys alone would sort differently: "a" with
  // context "F1" belongs before "ab" without one, yet "aF1" collates after "ab". A failed ASSERT
  // leaves only this function, not the calling test.
  void ExpectSorted() const {
    for (int i = 0; i + 1 < table_.RowCount(); ++i) {
      const int c = collator_.Compare(table_.WideCell(0, i), table_.WideCell(0, i + 1));
      ASSERT_LE(c, 0) << i;
      if (c == 0) {
        ASSERT_LE(collator_.Compare(table_.WideKey(i), table_.WideKey(i + 1)), 0) << i;
      }
    }
  }

  bool SameNative(int row, const std::u16string& native) const {
    return collator_.Compare(table_.WideCell(0, row), native) == 0;
  }

 private:
  const TTranslationTable& table_;
  platform::Collator collator_;
};

TEST(TranslationTable, AgreesWithPlainComparisonsOverRandomTables) {
  // Pieces in UTF-8; contexts hold cp1252 bytes as the rows store them.
  const std::vector<std::string> pieces = {"a", "A", "b", "ä", "ch", "c", "h", "ab", "Ab", "é", "e"};
  const std::vector<std::string> contexts = {"", "F1", "F2", "f1", "\xC4", "F"};
  const platform::LCID locales[] = {0x0409, 0x041D, 0x0407};
  // The fixed seed lets a failing step be reached again by rerunning the same build.
  std::mt19937 rng(20240611);
  // The bound must not be zero, as it is the divisor; callers that pass the row count first make
  // sure there is a row.
  auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // One or two pieces from a small set make repeated texts likely among 80 rows, and some arise in
  // two ways: "ab" is a piece and also "a" followed by "b".
  auto randomNative = [&] {
    std::string s = pieces[pick(pieces.size())];
    if (pick(2)) s += pieces[pick(pieces.size())];
    return s;
  };

  for (const bool unicode : {false, true}) {
    for (int flags = 0; flags < 4; ++flags) {
      SCOPED_TRACE(::testing::Message() << "unicode " << unicode << " flags " << flags);
      TTranslationTable table;
      table.SetContextFlags(flags);
      table.SetComparisonLocale(0x0409);
      // Native texts arrive as UTF-8 and contexts as cp1252 bytes, so each kind of row needs one
      // of the two converted: the contexts for UTF-16 rows, the native text for 8-bit rows.
      auto makeRow = [&](const std::string& native, const std::string& c1, const std::string& c2) {
        if (unicode) {
          table.AddWideRow(WideRowOf({cp::Utf8ToWide(native), u"t"}, cp::ToUtf8(c1, 1252), cp::ToUtf8(c2, 1252)));
        } else {
          table.AddAnsiRow(AnsiRowOf({cp::FromUtf8(native, 1252), "t"}, c1, c2));
        }
      };
      for (int i = 0; i < 80; ++i)
        makeRow(randomNative(), contexts[pick(contexts.size())], contexts[pick(contexts.size())]);
      table.Sort();
      Reference(table).ExpectSorted();

      for (int step = 0; step < 300; ++step) {
        // A search, from an existing row or made up, in either string form.
        std::string native8, c18, c28;
        if (pick(3) != 0 && table.RowCount() > 0) {
          const int row = static_cast<int>(pick(static_cast<std::size_t>(table.RowCount())));
          native8 = table.AnsiCell(0, row);
          c18 = table.Context(row).Context1;
          c28 = table.Context(row).Context2;
          if (unicode) {  // UTF-16 rows keep UTF-8 contexts
            c18 = cp::FromUtf8(c18, 1252);
            c28 = cp::FromUtf8(c28, 1252);
          }
          // Swapping the form in a quarter of these searches produces near misses, where the
          // native text exists but the whole key may not.
          if (pick(4) == 0) c18 = contexts[pick(contexts.size())];
        } else {
          native8 = cp::FromUtf8(randomNative(), 1252);
          c18 = contexts[pick(contexts.size())];
          c28 = contexts[pick(contexts.size())];
        }
        const std::u16string native = cp::ToWide(native8, 1252);
        const std::u16string c1 = cp::ToWide(c18, 1252), c2 = cp::ToWide(c28, 1252);
        // This mirrors the table's key: "a" with contexts "F1" and "f1" gives "af1" under flags 2.
        // KeyFlags() is asked instead of the loop's flags because a step may have switched
        // contexts off.
        std::u16string full = native;
        if (table.KeyFlags() & 1) full += c1;
        if (table.KeyFlags() & 2) full += c2;
        const int expected = Reference(table).Find(native, full);
        const int found = pick(2) ? table.Find(native, c1, c2) : table.Find(native8, c18, c28);
        // Several rows can share a native text, and without contexts the table may return a
        // different one of them than the reference does. A miss must still be a miss, so that case
        // goes to the exact comparison.
        if (table.KeyFlags() == 0 && expected >= 0) {
          ASSERT_GE(found, 0) << "step " << step;
          ASSERT_TRUE(Reference(table).SameNative(found, native)) << "step " << step;
        } else {
          ASSERT_EQ(found, expected) << "step " << step;
        }

        // Then now and again a change.
        if (table.RowCount() == 0) makeRow(randomNative(), "", "");
        const int row = static_cast<int>(pick(static_cast<std::size_t>(table.RowCount())));
        // Eight of the 24 values change or sort something, so about two steps in three only
        // search, and several searches tend to run against the same state.
        switch (pick(24)) {
          case 0:
            table.SetWideCell(0, row, cp::Utf8ToWide(randomNative()), 1252);
            break;
          case 1:
            table.RowInfo(row).SetContext(contexts[pick(contexts.size())], contexts[pick(contexts.size())]);
            break;
          case 2:
            table.DeleteRow(row);
            break;
          case 3:
            makeRow(randomNative(), contexts[pick(contexts.size())], "");
            break;
          case 4:
          case 5:
            table.Sort();
            Reference(table).ExpectSorted();
            break;
          case 6:
            table.SetComparisonLocale(locales[pick(3)]);
            break;
          case 7:
            table.SetUseContext(!table.UseContext());
            break;
          default:
            break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// A table read in order (as a saved dictionary is) keeps its order without a sort; one
// that is out of order by a single pair is sorted as from scratch. Either way every row
// is found where a full sort puts it.
TEST(TranslationTable, ATableInOrderKeepsItAndIsFoundAsAfterASort) {
  const std::vector<std::tuple<std::u16string, std::string>> rows = {
      {u"Open", "TB"}, {u"save", "TA"}, {u"Open", "TA"}, {u"Close", "TA"}, {u"\u00C4rger", "TA"},
      {u"open", "TB"}, {u"Zoom", "TC"},  {u"About", "TA"}, {u"Open", "TC"}, {u"Save", "TA"}};
  for (const int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    TTranslationTable sorted;
    sorted.SetContextFlags(flags);
    for (const auto& [native, form] : rows) sorted.AddWideRow(WideRowOf({native, u""}, form));
    sorted.Sort();
    for (const bool swapLast : {false, true}) {
      SCOPED_TRACE(swapLast);
      std::vector<int> order;
      for (int i = 0; i < sorted.RowCount(); ++i) order.push_back(i);
      // With ten rows this swaps positions 7 and 9, which puts "Zoom" ahead of both spellings of
      // "save" and leaves the rest in place.
      if (swapLast) std::swap(order[order.size() - 1], order[order.size() - 3]);
      TTranslationTable copy;
      copy.SetContextFlags(flags);
      for (const int i : order) copy.AddWideRow(WideRowOf({sorted.WideCell(0, i), u""}, sorted.Context(i).Context1));
      copy.Sort();
      ASSERT_EQ(copy.RowCount(), sorted.RowCount());
      for (int i = 0; i < copy.RowCount(); ++i) {
        // With flags 0 the three "Open" rows tie. The copy received them in the sorted table's
        // order, so the form check in the following line also proves that ties are not reshuffled.
        EXPECT_EQ(copy.WideCell(0, i), sorted.WideCell(0, i)) << i;
        EXPECT_EQ(copy.Context(i).Context1, sorted.Context(i).Context1) << i;
      }
      for (const auto& [native, form] : rows) EXPECT_EQ(copy.Find(native, cp::Utf8ToWide(form)), sorted.Find(native, cp::Utf8ToWide(form)));
    }
  }
}

}  // namespace
}  // namespace pd
