/*
 * Prints the rows the grid shows as a ruled table on a canvas. PrintPages chooses which page the
 * grid shows, runs one job for each choice through PrintDocument and gives the grid its own page
 * back at the end. A job sets orientation and font first, since its measures are taken with them,
 * and then fills pages from top to bottom with a running y, asking the grid for the next shown row
 * until there is none. An aborted job travels back as false, any other failure as an exception,
 * and in both cases the document is ended first.
 */
#include "editor/PrintDocument.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "editor/DictionaryGrid.h"
#include "editor/LocationText.h"
#include "editor/Page.h"
#include "editor/SystemPage.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Halves to the even neighbour; the ratios here are exact in binary or correctly rounded.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// The row number is not counted here because it has a width of its own: flags 31 give 0, flags 63
// give 1 and flags 127 give 2.
int ExtraColumns(int flags) { return ((flags & pfComment) ? 1 : 0) + ((flags & pfLocation) ? 1 : 0); }

std::string DefaultNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // strftime returns 0 when the text does not fit, and the buffer is then undefined. The empty
  // result makes InfoLine leave the date out.
  return std::strftime(text, sizeof text, "%x %X", &local) ? text : "";
}

class TJob {
 public:
  TJob(const TVxDictionaryGrid& grid, IPrintCanvas& canvas, const TPrintOptions& options)
      : grid_(grid), canvas_(canvas), o_(options), wrap_((options.Flags & pfWrapLines) != 0) {}

  bool Run() {
    // A negative row means that nothing is shown. The document is then begun and ended without
    // rows and counts as done.
    const int first = grid_.FirstShownRow();
    canvas_.SetOrientation(o_.Orientation);
    canvas_.SetFont(o_.FontName, o_.FontSize, false);
    // This can throw for a page that is too narrow. It runs before BeginDoc, so there is no
    // document to end at that point.
    m_ = MeasurePrint(grid_, canvas_, o_.Flags);
    if (!canvas_.BeginDoc()) {
      canvas_.EndDoc();
      return false;
    }
    bool done;
    try {
      done = first < 0 || Pages(first);
    } catch (...) {
      canvas_.EndDoc();
      throw;
    }
    canvas_.EndDoc();
    return done;
  }

 private:
  void Message(const std::string& text, int duration) {
    if (o_.ShowMessage) o_.ShowMessage(text, duration);
  }

  void Rule(int y) { canvas_.Line(0, y, m_.TableWidth, y); }

  int Has(int flag) const { return (o_.Flags & flag) != 0; }

  // One line of the information block, left-aligned across the table.
  void InfoLine(int& y, const char* format, const std::string& value) {
    // An empty value takes no line and leaves y alone, so the block closes up and the table starts
    // higher.
    if (value.empty()) return;
    canvas_.DrawText({0, y, m_.TableWidth, y + m_.LineHeight}, cp::Utf8ToWide(FormatText(format, {value})), false,
                     false);
    y += m_.LineHeight;
  }

  WideString Cell(int col, int row) const {
    try {
      return grid_.GetCellWide(col, row);
    } catch (const EVxError&) {
      // A code page this system cannot convert: the bytes as they are.
      const AnsiString bytes = grid_.GetCell(col, row);
      return WideString(bytes.begin(), bytes.end());
    }
  }

  // The texts of a row's cells after the row number, in column order.
  std::vector<WideString> RowTexts(int row) const {
    std::vector<WideString> texts;
    // The order here has to match HeaderTexts, because DrawRow assigns texts to columns by
    // position alone.
    for (int i = 0; i < grid_.ShownLanguageCount(); ++i) texts.push_back(Cell(grid_.ColumnOfShownIndex(i), row));
    const TRowInfo& info = grid_.Table().RowInfo(row);
    if (Has(pfComment)) texts.push_back(cp::Utf8ToWide(info.Comment()));
    if (Has(pfLocation))
      texts.push_back(cp::Utf8ToWide(LocationText(info, grid_.ContextFlags(), o_.ApplicationType, false)));
    return texts;
  }

  // The tallest text sets the height, with a quarter added: a measured 40 gives 50, and 50 gives
  // 62, as 62.5 goes to the even neighbour. The width is the one DrawRow leaves between the
  // insets, so text wraps as it was measured.
  int RowHeight(const std::vector<WideString>& texts) {
    int h = m_.LineHeight;
    const int width = m_.ColumnWidth - 2 * m_.CellInset;
    for (const WideString& text : texts) h = std::max(h, Round(canvas_.MeasureText(text, width, wrap_) * 1.25));
    return h;
  }

  // The rules on the left and after every cell; no text reaches below the bottom.
  void DrawRow(int y, int h, const std::u16string& rowNumber, const std::vector<WideString>& texts, int bottom) {
    canvas_.Line(0, y, 0, y + h);
    // A tenth of the height stays free above the text: a row 50 high starts its text 5 lower.
    const int t = Round(h * 0.1);
    int x = 0;
    // Each call moves x on by one column, so cells must be drawn from left to right.
    auto cell = [&](int width, const std::u16string& text) {
      canvas_.DrawText({x + m_.CellInset, y + t, x + width - m_.CellInset, std::min(y + t + h, bottom)}, text, false,
                       wrap_);
      x += width;
      canvas_.Line(x, y, x, y + h);
    };
    if (Has(pfRowNumber)) cell(m_.RowNumberWidth, rowNumber);
    for (const WideString& text : texts) cell(m_.ColumnWidth, text);
  }

  std::vector<WideString> HeaderTexts() const {
    std::vector<WideString> texts;
    for (int i = 0; i < grid_.ShownLanguageCount(); ++i)
      texts.push_back(cp::Utf8ToWide(grid_.Languages(grid_.ColumnOfShownIndex(i)).Name));
    if (Has(pfComment)) texts.push_back(cp::Utf8ToWide(TranslateText("Comment")));
    if (Has(pfLocation)) texts.push_back(cp::Utf8ToWide(TranslateText("Location")));
    return texts;
  }

  // Pages from the row on; false when the printer aborted the job.
  bool Pages(int row) {
    const int pageHeight = canvas_.PageHeight();
    // Where rows start on a page without the information block.
    const int laterTop = (Has(pfPageNumber) ? m_.LineHeight : 0) + (Has(pfHeader) ? m_.LineHeight : 0);
    // n counts pages and k counts printed rows. k runs on across pages and is not the grid's own
    // row index.
    for (int n = 1, k = 1;; ++n) {
      Message(FormatText("Printing page %d", {n}), 0);
      int y = 0;
      if (n == 1 && Has(pfInfo)) {
        InfoLine(y, UiText("Description: %s"), o_.Description);
        InfoLine(y, UiText("Author: %s"), o_.Author);
        InfoLine(y, UiText("Company: %s"), o_.Company);
        InfoLine(y, UiText("Dictionary: %s"), o_.DictionaryName);
        InfoLine(y, UiText("Form: %s"), TranslateText(grid_.Page() ? grid_.Page()->DisplayName() : UiText("All")));
        InfoLine(y, UiText("Date: %s"), o_.Now ? o_.Now() : DefaultNow());
      }
      if (Has(pfPageNumber)) {
        canvas_.DrawText({0, y, m_.TableWidth, y + m_.LineHeight}, cp::Utf8ToWide(FormatText("Page %d", {n})), true,
                         false);
        y += m_.LineHeight;
        Rule(y);
      }
      if (Has(pfHeader)) {
        canvas_.SetFont(o_.FontName, o_.FontSize, true);
        DrawRow(y, m_.LineHeight, cp::Utf8ToWide(TranslateText("Row")), HeaderTexts(), pageHeight);
        // The font is put back before the rows, because their heights are measured with it as
        // well.
        canvas_.SetFont(o_.FontName, o_.FontSize, false);
        y += m_.LineHeight;
        Rule(y);
      }
      for (bool firstOnPage = true;; firstOnPage = false) {
        const std::vector<WideString> texts = RowTexts(row);
        int h = RowHeight(texts);
        if (y + h > pageHeight) {
          // A row that fits on no page is printed alone, cut at the bottom edge;
          // otherwise it starts the next page.
          const bool fitsLater = h <= pageHeight - laterTop;
          // With a page height of 1000 and laterTop 100, a first row 850 high at y 300 moves to
          // page two, since 850 fits into 900. A row 950 high fits nowhere: as the first row of
          // its page it stays and is cut to 700. Each page after the first therefore prints at
          // least one row, and the loop gets on.
          if (!firstOnPage || (fitsLater && y > laterTop)) break;
          h = std::max(1, pageHeight - y);
        }
        const std::string number = std::to_string(k);
        DrawRow(y, h, std::u16string(number.begin(), number.end()), texts, pageHeight);
        y += h;
        Rule(y);
        row = grid_.NextShownRow(row);
        // Returning before NewPage keeps an empty sheet from following the last row.
        if (row < 0) return true;
        ++k;
      }
      if (canvas_.Aborted()) return false;
      canvas_.NewPage();
      if (canvas_.Aborted()) return false;
    }
  }

  const TVxDictionaryGrid& grid_;
  IPrintCanvas& canvas_;
  const TPrintOptions& o_;
  const bool wrap_;
  TPrintMeasures m_;
};

}  // namespace

// The page width, less the row number column if there is one, is shared equally by the other
// columns. Whole division and the one unit taken off each column keep the last rule on the page:
// 1000 units for 3 columns give 332 each and a table 996 wide.
TPrintMeasures MeasurePrint(const TVxDictionaryGrid& grid, IPrintCanvas& canvas, int flags) {
  TPrintMeasures m;
  m.RowNumberWidth = canvas.TextWidth(u"999999");
  m.LineHeight = Round(canvas.TextHeight(u"T") * 1.25);
  m.CellInset = canvas.TextWidth(u".");
  const int extra = ExtraColumns(flags);
  const int languages = grid.ShownLanguageCount();
  m.ColumnCount = languages + extra;
  const int width = canvas.PageWidth() - ((flags & pfRowNumber) ? m.RowNumberWidth : 0);
  auto columnWidth = [&](int count) { return count > 0 ? width / count - 1 : width - 1; };
  m.ColumnWidth = columnWidth(m.ColumnCount);
  if (m.ColumnWidth - 2 * m.CellInset <= 0) {
    // Counts how many languages would fit beside the same extra columns. With 100 units, an inset
    // of 4 and one extra column, ten columns are 9 wide and pass, eleven are 8 wide and fail, so
    // the answer is 9.
    int fit = 0;
    while (columnWidth(fit + 1 + extra) - 2 * m.CellInset > 0) ++fit;
    throw EVxMulti(FormatText("Cannot print %d languages side by side: at most %d fit on the page",
                              {languages, fit}));
  }
  m.TableWidth = m.ColumnWidth * m.ColumnCount + ((flags & pfRowNumber) ? m.RowNumberWidth : 0);
  return m;
}

bool PrintDocument(const TVxDictionaryGrid& grid, IPrintCanvas& canvas, const TPrintOptions& options) {
  return TJob(grid, canvas, options).Run();
}

bool PrintPages(TVxDictionaryGrid& grid, IPrintCanvas& canvas, const TPrintOptions& options, int pageChoice,
                const std::vector<const TPage*>& selector) {
  // A copy is needed because SetPage replaces the page the grid holds. A grid without a page is
  // remembered as null and gets null back.
  std::unique_ptr<TPage> remembered = grid.Page() ? grid.Page()->Clone() : nullptr;
  bool done = true;
  try {
    if (pageChoice == ppAllPages) {
      // Starts after the "All" entry at index 0 and stops after the first aborted job, so one
      // abort cancels the remaining pages too.
      for (std::size_t i = 1; i < selector.size() && done; ++i) {
        grid.SetPage(selector[i]->Clone());
        // The grid drops a page without rows and would show every row: nothing to print.
        if (!grid.Page()) continue;
        done = PrintDocument(grid, canvas, options);
      }
    } else {
      // Any choice other than the two tested prints the grid as it stands.
      if (pageChoice == ppAllRows) grid.SetPage(std::make_unique<TSystemPage>(TSystemCategory::All));
      done = PrintDocument(grid, canvas, options);
    }
  } catch (...) {
    grid.SetPage(std::move(remembered));
    throw;
  }
  // The page first: moving the current cell clears the status bar.
  grid.SetPage(std::move(remembered));
  if (options.ShowMessage) options.ShowMessage(done ? TranslateText("Done") : TranslateText("Printing aborted"), 3000);
  return done;
}

}  // namespace pd
