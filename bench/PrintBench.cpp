// Printing 20,000 rows in 4 languages with wrapped lines into a PDF file, against the
// limit: QPainter drawing the same texts into the same rectangles, with the same rules,
// without measuring anything. Goal: within 2x.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "editor/PrintDocument.h"
#include "editor/RowInfo.h"
#include "editor/WideStringList.h"
#include "editor/ui/PrinterCanvas.h"

namespace {

using namespace pd;
using Clock = std::chrono::steady_clock;

// The summary line in main spells out the rows and languages as text, so a change here needs one
// there.
constexpr int kRows = 20'000;
constexpr int kLanguages = 4;

const char16_t* const kWords[] = {u"Open",   u"file",    u"Save",     u"project", u"the",    u"Close",
                                  u"window", u"Print",   u"page",     u"Öffnen",  u"Datei",  u"Fenster",
                                  u"Ouvrir", u"fichier", u"Imprimer", u"selected", u"current", u"value"};

std::unique_ptr<TVxDictionaryGrid> MakeGrid() {
  auto grid = std::make_unique<TVxDictionaryGrid>();
  TVxDictionaryGrid::TLanguageList languages;
  const int primaries[kLanguages] = {0, 7, 12, 10};
  for (int i = 0; i < kLanguages; ++i) {
    auto l = std::make_unique<TVxEditLanguage>();
    l->PrimaryLanguage = primaries[i];
    l->CodePage = 1252;
    l->Name = "Language " + std::to_string(i);
    languages.push_back(std::move(l));
  }
  auto table = std::make_unique<TTranslationTable>();
  table->SetUnicode(true);
  std::mt19937 rng(4711);
  for (int r = 0; r < kRows; ++r) {
    auto row = std::make_unique<TVxWideStringList>();
    // One row in eight on average gets 14 words a cell and the others one to four, so lengths vary
    // strongly between rows while the cells of a row have the same word count.
    const int words = rng() % 8 == 0 ? 14 : 1 + rng() % 4;
    for (int c = 0; c < kLanguages; ++c) {
      std::u16string s;
      for (int w = 0; w < words; ++w) s += (w ? u" " : u"") + std::u16string(kWords[rng() % std::size(kWords)]);
      row->Add(s);
    }
    row->SetRowInfo(std::make_unique<TRowInfo>());
    table->AddWideRow(std::move(row));
  }
  grid->SetData(std::move(languages), std::move(table));
  return grid;
}

// What a job drew, page by page, to draw again without measuring.
struct Recorder : IPrintCanvas {
  // The target is held by reference, so it has to outlive the calls made through the recorder.
  explicit Recorder(IPrintCanvas& target) : inner(target) {}
  struct Text {
    TPrintRect Rect;
    std::u16string Value;
    bool Centred, Wrap, Bold;
  };
  struct Page {
    std::vector<Text> Texts;
    std::vector<TPrintRect> Lines;
  };
  IPrintCanvas& inner;
  // Starts with one empty page because NewPage is called between pages: what is drawn on the first
  // page needs a place before any such call.
  std::vector<Page> pages{1};
  // Just the last name and size are kept, while bold is stored with each text, so the replay draws
  // all texts in one family and size.
  std::string font;
  int size = 0;
  bool bold = false;

  void SetOrientation(int o) override { inner.SetOrientation(o); }
  int PageWidth() override { return inner.PageWidth(); }
  int PageHeight() override { return inner.PageHeight(); }
  bool BeginDoc() override { return inner.BeginDoc(); }
  void NewPage() override {
    pages.emplace_back();
    inner.NewPage();
  }
  void EndDoc() override { inner.EndDoc(); }
  bool Aborted() override { return inner.Aborted(); }
  void SetFont(const std::string& name, int s, bool b) override {
    font = name;
    size = s;
    bold = b;
    inner.SetFont(name, s, b);
  }
  // The measuring calls pass through unrecorded, which leaves the replay with drawing alone.
  int TextWidth(std::u16string_view t) override { return inner.TextWidth(t); }
  int TextHeight(std::u16string_view t) override { return inner.TextHeight(t); }
  int MeasureText(std::u16string_view t, int w, bool wrap) override { return inner.MeasureText(t, w, wrap); }
  void DrawText(const TPrintRect& r, std::u16string_view t, bool c, bool w) override {
    // The view is copied into a string because the caller's buffer need not live past this call.
    pages.back().Texts.push_back({r, std::u16string(t), c, w, bold});
    inner.DrawText(r, t, c, w);
  }
  void Line(int x1, int y1, int x2, int y2) override {
    // The rectangle holds two end points here: Left and Top are the start, Right and Bottom the
    // end. ReplayOnce reads them back that way.
    pages.back().Lines.push_back({x1, y1, x2, y2});
    inner.Line(x1, y1, x2, y2);
  }
};

struct Shared {
  std::unique_ptr<TVxDictionaryGrid> grid = MakeGrid();
  QTemporaryDir dir;
  TPrintOptions options;
  Shared() {
    options.Flags = pfPageNumber | pfHeader | pfRowNumber | pfWrapLines;
    options.FontName = "DejaVu Sans";
    options.FontSize = 9;
    options.Now = [] { return std::string("now"); };
  }
};

Shared& Data() {
  static Shared* s = new Shared;
  return *s;
}

void PreparePdf(QPrinter& printer, const QString& name) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Data().dir.filePath(name));
}

double PrintOnce() {
  QPrinter printer(QPrinter::HighResolution);
  PreparePdf(printer, "print.pdf");
  TPrinterCanvas canvas(printer, false);
  const auto t0 = Clock::now();
  PrintDocument(*Data().grid, canvas, Data().options);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same output straight on QPainter: no measuring, no layout decisions.
double ReplayOnce(const Recorder& r) {
  // The same resolution mode as in the recording run, since the recorded rectangles are in the
  // device units of that printer.
  QPrinter printer(QPrinter::HighResolution);
  PreparePdf(printer, "replay.pdf");
  printer.setPageOrientation(Data().options.Orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
  const auto t0 = Clock::now();
  QPainter p(&printer);
  QFont regular(QString::fromStdString(r.font), r.size), bold = regular;
  bold.setBold(true);
  // Tying the fonts to the printer makes their point size resolve at its resolution and not the
  // screen's; otherwise the text would not match the recorded rectangles.
  regular = QFont(regular, &printer);
  bold = QFont(bold, &printer);
  bool first = true;
  for (const Recorder::Page& page : r.pages) {
    // The painter begins on a first page, so a new one is asked for from the second recorded page
    // on.
    if (!first) printer.newPage();
    first = false;
    for (const Recorder::Text& t : page.Texts) {
      p.setFont(t.Bold ? bold : regular);
      // A QRect built from two points includes both, so the right and bottom edges go in by one:
      // Left 100 and Right 300 give columns 100 to 299, a width of 200.
      p.drawText(QRect(QPoint(t.Rect.Left, t.Rect.Top), QPoint(t.Rect.Right - 1, t.Rect.Bottom - 1)),
                 (t.Centred ? Qt::AlignHCenter : Qt::AlignLeft) | (t.Wrap ? Qt::TextWordWrap : 0),
                 QString::fromStdU16String(t.Value));
    }
    for (const TPrintRect& l : page.Lines) p.drawLine(l.Left, l.Top, l.Right, l.Bottom);
  }
  // Ends the painting before the clock is read, so that finishing the PDF is part of the measured
  // time.
  p.end();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::optional<double> g_ratio;
int g_pages = 0;

void BM_PrintToPdf(benchmark::State& state) {
  // The recording run gives the baseline its texts and rectangles.
  static std::optional<Recorder> recorded;
  {
    QPrinter printer(QPrinter::HighResolution);
    PreparePdf(printer, "record.pdf");
    TPrinterCanvas canvas(printer, false);
    Recorder r(canvas);
    PrintDocument(*Data().grid, r, Data().options);
    // Built in place because the reference member rules out assignment. After this block just the
    // recorded data may be used, as ReplayOnce does: inner refers to the canvas that ends here.
    recorded.emplace(std::move(r));
  }
  g_pages = static_cast<int>(recorded->pages.size());
  double print = 0, replay = 0;
  for (auto _ : state) {
    // Printing and replaying take turns, so a slow spell of the machine is likelier to touch both
    // sums. Their ratio needs no division by the iterations, which cancel out.
    print += PrintOnce();
    replay += ReplayOnce(*recorded);
  }
  state.counters["pages"] = g_pages;
  state.counters["print_s"] = print / static_cast<double>(state.iterations());
  state.counters["painter_s"] = replay / static_cast<double>(state.iterations());
  state.counters["ratio"] = print / replay;
  g_ratio = print / replay;
}

// Without manual time the reported figure covers printing and replaying together; the counters
// give them apart.
BENCHMARK(BM_PrintToPdf)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin when it is constructed;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio)
    std::printf("print 20,000 rows x 4 languages, wrapped, to PDF (%d pages) against QPainter drawing the same: "
                "ratio %.2fx (goal: within 2x)\n",
                g_pages, *g_ratio);
  benchmark::Shutdown();
  return 0;
}
