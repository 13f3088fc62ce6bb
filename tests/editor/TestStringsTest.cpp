/*
 * Checks that filling a dictionary grid with generated test texts writes into empty, translatable
 * cells and leaves real translations alone, and that a remove clears cells still holding generated
 * text. A column's FillTest says what to generate; a fill leaves its kind in FilledTest, and a
 * remove sets that back to vxttNone. The fixture runs the same five rows through an 8-bit and a
 * UTF-16 table. A separate test compares 3000 random rows with a calculation made cell by cell,
 * and the last one follows the menu flags as a test is chosen, filled and the project mode
 * changes.
 */
#include "editor/TestStrings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Primary language 0 marks the native column and goes with sublanguage 0; other languages get
// sublanguage 1.
std::unique_ptr<TVxEditLanguage> LanguageOf(int primary, int codePage) {
  TVxLanguage base;
  base.PrimaryLanguage = primary;
  base.SubLanguage = primary == 0 ? 0 : 1;
  base.CodePage = codePage;
  return std::make_unique<TVxEditLanguage>(base);
}

TEST(EditLanguageTests, CopiedAsValuesAndResetToNone) {
  TVxEditLanguage language(*LanguageOf(7, 1252));
  EXPECT_EQ(language.FillTest.Type(), vxttNone);
  language.FillTest = TVxCoverTest(u'#');
  language.FilledTest = TVxBidirectionalTest(1255);
  auto copy = language.CloneEdit();
  // The cast holds because the copy's FillTest was cloned from a TVxCoverTest. Changing the
  // clone's cover character must leave "#" in the original, which a shared test object would not.
  static_cast<TVxCoverTest&>(copy->FillTest.Get()).Cover = u'*';
  EXPECT_EQ(TestToParameters(*language.FillTest), "#");
  EXPECT_EQ(TestToParameters(*copy->FillTest), "*");
  EXPECT_EQ(copy->FilledTest->CodePage(), 1255);
  copy->Reset();
  EXPECT_EQ(copy->FillTest.Type(), vxttNone);
  EXPECT_EQ(copy->FilledTest.Type(), vxttNone);
}

// Native, German (1252) and Japanese (932) columns of an 8-bit or a UTF-16 table.
class TestStringsTest : public ::testing::TestWithParam<bool> {
 protected:
  // The table's width is chosen before the first row goes in. Each row stands for one case: empty
  // translations, a German text only, a translation equal to its native, a row flagged as not to
  // be translated, and a native whose accented letter code page 932 lacks.
  void SetUp() override {
    grid.AddLanguage(LanguageOf(0, 1252));
    grid.AddLanguage(LanguageOf(7, 1252));
    grid.AddLanguage(LanguageOf(17, 932));
    grid.SetUnicode(GetParam());
    Row(u"Open", u"", u"");
    Row(u"&File", u"&Datei", u"");
    Row(u"OK", u"OK", u"OK");
    const int keep = Row(u"Keep", u"", u"");
    grid.Table().RowInfo(keep).SetFlag(rfDoNotTranslate, true);
    Row(u"Cr\u00e8me", u"", u"");
  }
  int Row(std::u16string_view native, std::u16string_view german, std::u16string_view japanese) {
    const int r = grid.AppendRow(native);
    grid.SetCellWide(1, r, german);
    grid.SetCellWide(2, r, japanese);
    return r;
  }
  // In the order the rows were added: Open, &File, OK, Keep, Crème.
  std::vector<std::string> Column(int c) const {
    std::vector<std::string> out;
    for (const char16_t* native : {u"Open", u"&File", u"OK", u"Keep", u"Cr\u00e8me"})
      out.push_back(cp::WideToUtf8(grid.GetCellWide(c, RowOf(native))));
    return out;
  }
  // Looks a row up by its native text, so the expectations do not depend on where the grid keeps
  // it. The result is -1 when no native matches; callers pass natives that SetUp added.
  int RowOf(std::u16string_view native) const {
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.GetCellWide(0, r) == native) return r;
    return -1;
  }
  TVxDictionaryGrid grid;
};

TEST_P(TestStringsTest, FillAndRemoveLeaveWhatIsNotTheirs) {
  grid.Languages(1).FillTest = TVxCoverTest(u'.');
  grid.Languages(2).FillTest = TVxMultibyteTest(932);
  std::vector<std::string> progress;
  TProgress bar([&](const std::string& s) { progress.push_back(s); });
  // Column -1 means every column. Column 1 gains "Open" and "Crème", hence 2 cells; column 2 also
  // gains "&File", hence 3, or 2 and one unencodable cell in an 8-bit table. "Keep" stays empty in
  // both because of its flag.
  const TTestStringsCount filled = FillTestStrings(grid, -1, &bar);
  EXPECT_FALSE(grid.CanUndo());
  EXPECT_EQ(progress.front(), "0 % done");
  EXPECT_EQ(progress.back(), "100 % done");
  // The percentages 0 to 100 make 101 texts, so the limit leaves room for two more and fails if
  // progress is reported without regard to the percentage.
  EXPECT_LE(progress.size(), 103u);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"....", "&Datei", "OK", "", "....."}));
  // An 8-bit 932 column cannot hold the accented letter: that cell stays empty.
  const bool unicode = GetParam();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"\uff2f\uff50\uff45\uff4e", "&\uff26\uff49\uff4c\uff45", "OK", "",
                                                 unicode ? "\uff23\uff52\u00e8\uff4d\uff45" : ""}));
  EXPECT_EQ(filled.Cells, (std::vector<long long>{0, 2, unicode ? 3 : 2}));
  EXPECT_EQ(filled.Unencodable, (std::vector<long long>{0, 0, unicode ? 0 : 1}));
  EXPECT_EQ(grid.Languages(1).FilledTest.Type(), vxttCover);

  // A filled cell edited afterwards is the translator's.
  grid.SetCellWide(1, RowOf(u"Open"), u"\u00d6ffnen");
  // "Open" no longer holds its four dots, so column 1 loses just the "Crème" cell. "OK" in column
  // 2 stays because its generated text would be full-width letters. FilledTest is reset although
  // an edited cell was kept.
  const TTestStringsCount removed = RemoveTestStrings(grid, -1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"\u00d6ffnen", "&Datei", "OK", "", ""}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", "OK", "", ""}));
  EXPECT_EQ(removed.Cells, (std::vector<long long>{0, 1, unicode ? 3 : 2}));
  EXPECT_EQ(grid.Languages(1).FilledTest.Type(), vxttNone);
  EXPECT_FALSE(grid.CanUndo());
}

TEST_P(TestStringsTest, IdentityTestsTouchNothing) {
  // Without double-byte characters the text stays itself: Fill would make cells look
  // translated, Remove would delete the translation "OK".
  grid.Languages(1).FillTest = TVxMultibyteTest(932, false);
  grid.Languages(2).FillTest = TVxSinglebyteTest(1252, 0);
  EXPECT_EQ(FillTestStrings(grid, -1).Cells, (std::vector<long long>{0, 0, 0}));
  EXPECT_EQ(RemoveTestStrings(grid, -1).Cells, (std::vector<long long>{0, 0, 0}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "&Datei", "OK", "", ""}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", "OK", "", ""}));
}

TEST_P(TestStringsTest, OneColumnAndTextsTheCodePageCannotHold) {
  grid.Languages(1).FillTest = TVxMultibyteTest(932);
  grid.Languages(2).FillTest = TVxCoverTest(u'.');
  // Only column 1 is filled, although column 2 has a FillTest too; its cells and its FilledTest
  // must stay as they were.
  const TTestStringsCount filled = FillTestStrings(grid, 1);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", "OK", "", ""}));
  EXPECT_EQ(grid.Languages(2).FilledTest.Type(), vxttNone);
  if (GetParam()) {
    EXPECT_EQ(filled.Cells[1], 2);
  } else {
    // Full-width letters are no 1252 text: the cells stay empty, never "?".
    EXPECT_EQ(filled.Cells[1], 0);
    EXPECT_EQ(filled.Unencodable[1], 2);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", "&Datei", "OK", "", ""}));
  }
}

// The parameter goes to SetUnicode, so each TEST_P above runs once on an 8-bit table and once on a
// UTF-16 one.
INSTANTIATE_TEST_SUITE_P(Tables, TestStringsTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Unicode" : "Ansi"; });

// An 8-bit fill goes a faster way for ASCII natives; over random natives each cell must be
// what the generator and the column's converter make of the native.
TEST(TestStringsFill, EightBitCellsAreTheGeneratedTextsEncoded) {
  // CodePage belongs to the grid column and may differ from the one the test generates for. A 932
  // test in a 1252 column, for example, yields full-width letters the column cannot hold.
  struct Column {
    TVxTestValue Test;
    int CodePage;
  };
  TVxSinglebyteTest every(1252, vxsoExpand | vxsoBraces | vxsoAlternateCase | vxsoUpperCase | vxsoDiacritics);
  const std::vector<Column> columns = {
      {TVxCoverTest(u'.'), 1252},        {TVxCoverTest(u'.'), 932},          {TVxCoverTest(u'\u00b7'), 1252},
      {TVxCoverTest(u'\u00b7'), 932},    {TVxMinimumTest(), 1252},           {TVxMinimumTest(u"\u00c4x"), 1252},
      {TVxMinimumTest(), 932},           {TVxMinimumTest(u"\u00c4"), 932},   {TVxMinimumTest(u"x"), 1252},
      {every, 1252},                     {TVxSinglebyteTest(1251, 0), 1251}, {TVxSinglebyteTest(), 1252},
      {TVxSinglebyteTest(1252, vxsoBraces | vxsoAlternateCase), 1252},   {every, 932},
      {TVxSinglebyteTest(1253, vxsoExpand | vxsoBraces | vxsoUpperCase), 1253}, {TVxMultibyteTest(932), 932},
      {TVxMultibyteTest(936), 936},      {TVxMultibyteTest(949), 949},       {TVxMultibyteTest(950), 950},
      {TVxMultibyteTest(932), 1252},     {TVxBidirectionalTest(1255), 1255}, {TVxBidirectionalTest(1256), 1256},
      {TVxBidirectionalTest(1255), 1252}};
  TVxDictionaryGrid grid;
  grid.AddLanguage(LanguageOf(0, 1252));
  for (const Column& column : columns) {
    grid.AddLanguage(LanguageOf(7, column.CodePage));
    grid.Languages(grid.LanguageCount() - 1).FillTest = column.Test;
  }
  grid.SetUnicode(false);
  // A fixed seed with a plain modulo gives the same natives on every platform, so a failing row
  // can be reproduced.
  std::mt19937 rng(18);
  // Every third native has nothing but plain characters, the way most natives are.
  static constexpr std::string_view kChars = "&&%%{}'..,:;$*#-_ \tabcdefXYZ0123456789\xe9";
  // Left out here are the ampersand, the percent sign, the braces, the apostrophe and byte E9,
  // which is é in 1252 and the one non-ASCII character of the larger set.
  static constexpr std::string_view kPlain = "..,:;$*#-_ \tabcdefXYZ0123456789";
  for (int i = 0; i < 3000; ++i) {
    const std::string_view chars = i % 3 ? kChars : kPlain;
    std::string native;
    // Lengths run from 0 to 39, so empty natives occur as well.
    const std::size_t length = rng() % 40;
    for (std::size_t k = 0; k < length; ++k) native += chars[rng() % chars.size()];
    if (i % 7 == 0) native += "...";
    grid.AppendRow(native);
  }
  const TTestStringsCount filled = FillTestStrings(grid, -1);
  for (int c = 1; c < grid.LanguageCount(); ++c) {
    // Grid column 0 is the native one, so grid column c belongs to case c - 1.
    const Column& column = columns[static_cast<std::size_t>(c - 1)];
    long long cells = 0, unencodable = 0;
    for (int r = 0; r < grid.RowCount(); ++r) {
      const WideString native = cp::ToWide(grid.Table().AnsiRow(r).Strings(0), 1252);
      const WideString text = column.Test->Transform(native);
      std::string expected;
      // A text equal to its native is not written and not counted. Otherwise it is encoded and
      // decoded again; any difference means the code page lost something, so the cell must be
      // empty and counts as unencodable.
      if (text != native) {
        expected = cp::FromWide(text, column.CodePage);
        if (cp::ToWide(expected, column.CodePage) != text) {
          expected.clear();
          ++unencodable;
        } else {
          ++cells;
        }
      }
      ASSERT_EQ(std::string(grid.Table().AnsiRow(r).Strings(c)), expected)
          << "column " << c << ", native " << cp::WideToUtf8(native);
    }
    EXPECT_EQ(filled.Cells[static_cast<std::size_t>(c)], cells) << "column " << c;
    EXPECT_EQ(filled.Unencodable[static_cast<std::size_t>(c)], unencodable) << "column " << c;
  }
  const TTestStringsCount removed = RemoveTestStrings(grid, -1);
  // No cell had a translation before the fill, so the remove must take out exactly as many as were
  // filled and leave every translation empty.
  EXPECT_EQ(removed.Cells, filled.Cells);
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 1; c < grid.LanguageCount(); ++c) ASSERT_TRUE(grid.Table().AnsiRow(r).Strings(c).empty());
}

TEST(TestMenuRules, ByStateAndColumn) {
  TVxDictionaryGrid grid;
  grid.AddLanguage(LanguageOf(0, 1252));
  grid.AddLanguage(LanguageOf(7, 1252));
  ProjectState state;
  state.Opened = true;
  TTestMenuRules r = TestMenuRules(state, grid, 1);
  EXPECT_TRUE(r.TestsVisible && r.TestsProperties && r.TestAvailable && r.TestProperties);
  EXPECT_FALSE(r.TestsFill || r.TestsRemove || r.TestFill || r.TestRemove);
  EXPECT_FALSE(TestMenuRules(state, grid, 0).TestProperties);  // the native column

  grid.Languages(1).FillTest = TVxCoverTest();
  r = TestMenuRules(state, grid, 1);
  EXPECT_TRUE(r.TestsFill && r.TestFill);
  EXPECT_FALSE(r.TestsRemove || r.TestRemove);
  // The grid has been given no rows, so Remove becomes available once a fill has run, even if it
  // wrote no cell.
  FillTestStrings(grid, 1);
  r = TestMenuRules(state, grid, 1);
  EXPECT_TRUE(r.TestsRemove && r.TestRemove);

  // TranslateOnly stays set for the remaining checks, and column 1 keeps its FillTest. The
  // glossary modes therefore switch the flags off by mode, not for want of a test.
  grid.TranslateOnly = true;
  EXPECT_FALSE(TestMenuRules(state, grid, 1).TestsProperties);
  state.Mode = pmDictionaryFile;
  EXPECT_TRUE(TestMenuRules(state, grid, 1).TestAvailable);
  EXPECT_FALSE(TestMenuRules(state, grid, 1, /*popup=*/true).TestAvailable);
  state.Mode = pmGlossary;
  r = TestMenuRules(state, grid, 1);
  EXPECT_FALSE(r.TestsVisible || r.TestAvailable || r.TestFill);
  state.Mode = pmCsvGlossary;  // read-only
  EXPECT_FALSE(TestMenuRules(state, grid, 1).TestAvailable);
}

}  // namespace
}  // namespace pd
