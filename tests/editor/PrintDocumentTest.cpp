/*
 * Tests the printing of a dictionary grid against a canvas that records instead of drawing.
 * RecordingCanvas answers the measuring calls with fixed arithmetic and files each text and line
 * under the job and page current at that moment, so page breaks and coordinates can be compared
 * exactly. The PrintTest fixture supplies a grid with a native and a German column, a fixed clock
 * and a list of shown messages. PrintDocument turns the grid into one job, while PrintPages can
 * print a job for each page and has to leave the grid on the page it had before.
 */
#include "editor/PrintDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "editor/SourcePage.h"
#include "editor/SystemPage.h"
#include "model/Exceptions.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Ten units a character, "T" 8 high (line height 10), every laid-out line 10 high;
// wrapping breaks a line at the width.
struct RecordingCanvas : IPrintCanvas {
  struct Text {
    TPrintRect Rect;
    std::string Value;
    bool Centred = false, Wrap = false, Bold = false;
  };
  struct Page {
    std::vector<Text> Texts;
    std::vector<TPrintRect> Lines;
  };
  using Job = std::vector<Page>;

  int Width = 400;
  int Height = 100;
  int Orientation = -1;
  bool RefuseJob = false;
  int AbortOnPage = 0;  // the job reports aborted once it reached this page
  bool Bold = false;
  int Begins = 0, Ends = 0;
  std::vector<Job> Jobs;

  void SetOrientation(int orientation) override { Orientation = orientation; }
  int PageWidth() override { return Width; }
  int PageHeight() override { return Height; }
  bool BeginDoc() override {
    // Counted before the refusal, so a refused attempt shows in Begins while Jobs stays unchanged.
    ++Begins;
    if (RefuseJob) return false;
    // The job starts without pages; Current adds the first one on demand. That keeps a job that
    // draws nothing distinguishable from one with a blank page.
    Jobs.emplace_back();
    return true;
  }
  // Current comes first so that a page left blank is still counted: NewPage on a fresh job gives
  // two pages, not one.
  void NewPage() override { Current(); Jobs.back().emplace_back(); }
  void EndDoc() override { ++Ends; }
  // AbortOnPage is tested first, since Jobs.back() needs a job that has begun.
  bool Aborted() override { return AbortOnPage > 0 && static_cast<int>(Jobs.back().size()) >= AbortOnPage; }
  void SetFont(const std::string&, int, bool bold) override { Bold = bold; }
  int TextWidth(std::u16string_view text) override { return static_cast<int>(text.size()) * 10; }
  int TextHeight(std::u16string_view) override { return 8; }
  // Adds up the lines of each part between line breaks and returns their height. With wrapping the
  // division rounds up: 29 characters at width 149 give (290 + 148) / 149 = 2 lines, or 20 units.
  // An empty part would come to 0, so max raises it to 1.
  int MeasureText(std::u16string_view text, int width, bool wrap) override {
    int lines = 0;
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find(u'\n', start);
      const int chars = static_cast<int>((end == std::u16string_view::npos ? text.size() : end) - start);
      lines += wrap ? std::max(1, (chars * 10 + width - 1) / width) : 1;
      if (end == std::u16string_view::npos) return lines * 10;
      start = end + 1;
    }
  }
  void DrawText(const TPrintRect& rect, std::u16string_view text, bool centred, bool wrap) override {
    Current().Texts.push_back({rect, cp::WideToUtf8(text), centred, wrap, Bold});
  }
  // TPrintRect serves here as two end points: Left and Top are the start, Right and Bottom the
  // end.
  void Line(int x1, int y1, int x2, int y2) override { Current().Lines.push_back({x1, y1, x2, y2}); }

  Page& Current() {
    if (Jobs.back().empty()) Jobs.back().emplace_back();
    return Jobs.back().back();
  }
  // The texts of each page of a job, "|" between them.
  std::vector<std::string> PageTexts(std::size_t job = 0) const {
    std::vector<std::string> pages;
    for (const Page& page : Jobs.at(job)) {
      std::string joined;
      // An empty text after a filled one still gets its bar, so A||a.pas in an expected page means
      // an empty comment between two filled cells.
      for (const Text& t : page.Texts) joined += (joined.empty() ? "" : "|") + t.Value;
      pages.push_back(joined);
    }
    return pages;
  }
};

std::unique_ptr<TVxEditLanguage> LanguageOf(int primary, const char* name, int codePage = 1252) {
  TVxLanguage base;
  base.PrimaryLanguage = primary;
  base.SubLanguage = primary == 0 ? 0 : 1;
  base.CodePage = codePage;
  base.Name = name;
  return std::make_unique<TVxEditLanguage>(base);
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.AddLanguage(LanguageOf(0, "Native"));
    grid.AddLanguage(LanguageOf(7, "German"));
    options.Now = [] { return std::string("now"); };
    options.ShowMessage = [this](const std::string& text, int) { messages.push_back(text); };
  }

  // Rows of native and German; the native text names the row's source file ("a x" is in a.pas).
  void Fill(const std::vector<std::pair<const char*, const char*>>& rows) {
    for (const auto& [native, german] : rows) {
      const int r = grid.AppendRow(std::string_view(native));
      grid.Table().SetAnsiCell(1, r, german);
      // The first character becomes the file name, so a1 belongs to a.pas while b1 and b2 share
      // b.pas, which lets PrintPages pick them out by page.
      const std::string file = std::string(native).substr(0, 1) + ".pas";
      grid.Table().RowInfo(r).AddLocation(lkSource, file);
    }
  }

  TVxDictionaryGrid grid;
  RecordingCanvas canvas;
  TPrintOptions options;
  std::vector<std::string> messages;
};

// Flags, rows and page height decide what each page carries. Rows are 12 high (one line
// of 10 × 1.25, the half to even), the page number line and header row 10.
TEST_F(PrintTest, PagesByFlagsRowsAndPageHeight) {
  struct Case {
    const char* name;
    int flags;
    int height;
    std::vector<std::pair<const char*, const char*>> rows;
    std::vector<std::string> pages;
  };
  const std::string tall = "t\n2\n3\n4\n5\n6\n7\n8\n9\n10";  // 100 × 1.25 = 125 high
  // The breaks follow from the heights. In 30 units two rows take 24 and a third would need 36.
  // Under a header of 10 on a page of 40, two rows end at 34 and a third would end at 46. A
  // two-line row is 25 high, and 12 + 25 = 37 exceeds 30.
  const Case cases[] = {
      {"no flags: cells only", 0, 30, {{"a", "A"}, {"b", "B"}, {"c", "C"}},
       {"a|A|b|B", "c|C"}},
      {"info on page 1 only, numbers run on", pfInfo | pfPageNumber | pfRowNumber, 62,
       {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}},
       {"Description: desc|Dictionary: dict.gfd|Form: All|Date: now|Page 1|1|a|A",
        "Page 2|2|b|B|3|c|C|4|d|D"}},
      {"header on every page", pfHeader | pfComment | pfLocation, 40, {{"a", "A"}, {"b", "B"}, {"c", "C"}},
       {"Native|German|Comment|Location|a|A||a.pas|b|B||b.pas",
        "Native|German|Comment|Location|c|C||c.pas"}},
      {"a row higher than what is left moves whole", 0, 30, {{"a", "A"}, {"b\nb", "B"}},
       {"a|A", "b\nb|B"}},
      {"a row higher than any page is printed alone and cut", pfPageNumber, 60,
       {{"a", "A"}, {"t", tall.c_str()}, {"c", "C"}},
       {"Page 1|a|A", "Page 2|t|" + tall, "Page 3|c|C"}},
      {"a row that only fits below no info block waits for page 2", pfInfo, 40,
       {{"x\nx", "X"}},
       {"Description: desc|Dictionary: dict.gfd|Form: All|Date: now", "x\nx|X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.ClearRows();
    Fill(c.rows);
    // PageTexts reads job 0, so the job of the case before must go.
    canvas.Jobs.clear();
    canvas.Height = c.height;
    options.Flags = c.flags;
    options.Description = "desc";
    options.DictionaryName = "dict.gfd";
    ASSERT_TRUE(PrintDocument(grid, canvas, options));
    EXPECT_EQ(canvas.PageTexts(), c.pages);
  }
}

TEST_F(PrintTest, RulesAndRectanglesOfARow) {
  Fill({{"a", "A"}, {"b\nb", "B"}});
  options.Flags = 0;
  ASSERT_TRUE(PrintDocument(grid, canvas, options));
  const RecordingCanvas::Page& page = canvas.Jobs.at(0).at(0);
  // Column width 400 / 2 - 1; per row a rule on the left, one after each cell, one below;
  // nothing above the first row.
  const std::vector<std::vector<int>> lines = {
      {0, 0, 0, 12},   {199, 0, 199, 12},  {398, 0, 398, 12},  {0, 12, 398, 12},
      {0, 12, 0, 37},  {199, 12, 199, 37}, {398, 12, 398, 37}, {0, 37, 398, 37}};
  ASSERT_EQ(page.Lines.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TPrintRect& l = page.Lines[i];
    EXPECT_EQ((std::vector<int>{l.Left, l.Top, l.Right, l.Bottom}), lines[i]) << i;
  }
  // Insets of a "." (10); the text offset is a tenth of the height: 1.2 → 1, 2.5 → 2.
  const TPrintRect& first = page.Texts.at(0).Rect;
  EXPECT_EQ((std::vector<int>{first.Left, first.Top, first.Right, first.Bottom}), (std::vector<int>{10, 1, 189, 13}));
  // The fourth text is the German cell of the second row: left 199 + 10, top 12 + 2, right 398 -
  // 10 and bottom 37 + 2.
  const TPrintRect& second = page.Texts.at(3).Rect;
  EXPECT_EQ((std::vector<int>{second.Left, second.Top, second.Right, second.Bottom}),
            (std::vector<int>{209, 14, 388, 39}));
  EXPECT_EQ(canvas.Orientation, 1);
}

TEST_F(PrintTest, HeaderIsBoldAndWrappingFollowsTheFlag) {
  Fill({{"a long native text that wraps", "A"}});
  options.Flags = pfHeader | pfRowNumber;
  ASSERT_TRUE(PrintDocument(grid, canvas, options));
  const auto& texts = canvas.Jobs.at(0).at(0).Texts;
  // Three header cells, then the row number, the native and the German text; the indices below
  // rely on this order.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0].Value, "Row");
  EXPECT_TRUE(texts[0].Bold && texts[1].Bold && texts[2].Bold);
  EXPECT_FALSE(texts[3].Bold);
  EXPECT_FALSE(texts[4].Wrap);
  // Without wrapping only line breaks make a row higher: one line, 12 high.
  EXPECT_EQ(canvas.Jobs[0][0].Lines.back().Top, 22);

  canvas.Jobs.clear();
  options.Flags |= pfWrapLines;
  ASSERT_TRUE(PrintDocument(grid, canvas, options));
  // (400 - 60) / 2 - 1 = 169 wide, 149 inside the insets: 290 units make two lines, 25 high.
  EXPECT_TRUE(canvas.Jobs[0][0].Texts[4].Wrap);
  EXPECT_EQ(canvas.Jobs[0][0].Lines.back().Top, 35);
}

TEST_F(PrintTest, EightBitCellsAreConvertedByTheirColumnsCodePage) {
  // ClearAll also removes the languages added in SetUp, so both columns are added again, the
  // second with another code page.
  grid.ClearAll();
  grid.AddLanguage(LanguageOf(0, "Native"));
  grid.AddLanguage(LanguageOf(25, "Russian", 1251));
  const int r = grid.AppendRow(std::string_view("Yes"));
  // The bytes C4 E0 read as Да in code page 1251 but as Äà in 1252, so a conversion by the wrong
  // column's code page would show.
  grid.Table().SetAnsiCell(1, r, "\xC4\xE0");
  options.Flags = 0;
  ASSERT_TRUE(PrintDocument(grid, canvas, options));
  EXPECT_EQ(canvas.PageTexts(), (std::vector<std::string>{"Yes|Да"}));
}

TEST_F(PrintTest, AJobWithoutRowsHasNoOutput) {
  // An empty grid is a success: BeginDoc and EndDoc are still paired, but no page is touched.
  ASSERT_TRUE(PrintDocument(grid, canvas, options));
  EXPECT_EQ(canvas.Begins, 1);
  EXPECT_EQ(canvas.Ends, 1);
  EXPECT_TRUE(canvas.Jobs.at(0).empty());
}

TEST_F(PrintTest, TooManyLanguagesForThePageAreRefusedWithTheNumberThatFits) {
  for (int i = 0; i < 4; ++i) grid.AddLanguage(LanguageOf(7, "More"));
  Fill({{"a", "A"}});
  canvas.Width = 100;  // a cell needs more than its two insets: 100 / 4 - 1 = 24 > 20, 100 / 5 - 1 = 19
  // The comment column takes a share of the width too: three languages and the comment make 4
  // cells of 24, four languages make 5 cells of 19, hence at most 3.
  options.Flags = pfComment;
  try {
    PrintDocument(grid, canvas, options);
    FAIL() << "printed";
  } catch (const EVxMulti& e) {
    EXPECT_STREQ(e.what(), "Cannot print 6 languages side by side: at most 3 fit on the page");
  }
  EXPECT_EQ(canvas.Begins, 0);
}

TEST_F(PrintTest, AllPagesPrintsAJobPerPageWithRowsAndGivesThePageBack) {
  Fill({{"a1", "A"}, {"b1", "B"}, {"b2", "B"}, {"c1", "C"}});
  grid.SetPage(std::make_unique<TSourcePage>("c"));
  const TSystemPage all;
  const TSourcePage a("a"), b("b"), none("z"), c("c");
  options.Flags = pfInfo | pfPageNumber | pfRowNumber;
  // Of the five pages given, the one of all rows and the one without rows print nothing, which
  // leaves three jobs. Page and row numbers start at 1 in each. Description and dictionary name
  // are not set in this test, so their lines are missing.
  ASSERT_TRUE(PrintPages(grid, canvas, options, ppAllPages, {&all, &a, &none, &b, &c}));
  ASSERT_EQ(canvas.Jobs.size(), 3u);
  EXPECT_EQ(canvas.PageTexts(0), (std::vector<std::string>{"Form: a|Date: now|Page 1|1|a1|A"}));
  EXPECT_EQ(canvas.PageTexts(1), (std::vector<std::string>{"Form: b|Date: now|Page 1|1|b1|B|2|b2|B"}));
  EXPECT_EQ(canvas.PageTexts(2), (std::vector<std::string>{"Form: c|Date: now|Page 1|1|c1|C"}));
  EXPECT_EQ(messages.back(), "Done");
  ASSERT_NE(grid.Page(), nullptr);
  EXPECT_TRUE(grid.Page()->SamePage(c));

  canvas.Jobs.clear();
  // Printing all rows sets the grid's page c aside for the job; afterwards it is back in place.
  ASSERT_TRUE(PrintPages(grid, canvas, options, ppAllRows, {&all}));
  EXPECT_EQ(canvas.PageTexts(0).at(0).substr(0, 16), "Form: All|Date: ");
  EXPECT_TRUE(grid.Page()->SamePage(c));
}

TEST_F(PrintTest, AnAbortedJobSkipsTheRestAndSaysSo) {
  Fill({{"a1", "A"}, {"b1", "B"}});
  const TSystemPage all;
  const TSourcePage a("a"), b("b");
  canvas.RefuseJob = true;
  EXPECT_FALSE(PrintPages(grid, canvas, options, ppAllPages, {&all, &a, &b}));
  // The refusal at page a keeps b from being tried, yet EndDoc is still called.
  EXPECT_EQ(canvas.Begins, 1);
  EXPECT_EQ(canvas.Ends, 1);
  EXPECT_EQ(messages.back(), "Printing aborted");
  EXPECT_EQ(grid.Page(), nullptr);

  // Cancelled at the printer while the job ran: no further pages.
  canvas.RefuseJob = false;
  // One row of 12 fits in 15, so the second needs a new page, which the abort prevents. The
  // refused run added no job, so this one is job 0.
  canvas.Height = 15;
  canvas.AbortOnPage = 1;
  options.Flags = 0;
  EXPECT_FALSE(PrintPages(grid, canvas, options, ppCurrentPage, {&all}));
  EXPECT_EQ(canvas.PageTexts(0), (std::vector<std::string>{"a1|A"}));
  EXPECT_EQ(messages.back(), "Printing aborted");
}

}  // namespace
}  // namespace pd
