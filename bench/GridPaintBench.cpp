// Painting the dictionary grid: one full screen, and Page Down followed by the repaint,
// over 1,000,000 rows in 8 languages against the same over 10,000 rows, measured
// alternately in the same run. The grid paints only the rows on screen, so the ratio
// should stay near 1 whatever the row count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "editor/DictionaryGrid.h"
#include "editor/RowInfo.h"
#include "editor/WideStringList.h"
#include "editor/ui/DictionaryGridWidget.h"

namespace {

using namespace pd;
using Clock = std::chrono::steady_clock;

constexpr int kLanguages = 8;
constexpr int kSmall = 10'000;
constexpr int kLarge = 1'000'000;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

const char16_t* const kWords[] = {u"Open",  u"file",    u"Save",   u"project", u"the",     u"Close",
                                  u"window", u"Print",  u"page",   u"Öffnen",  u"Datei",   u"Fenster",
                                  u"Ouvrir", u"fichier", u"Imprimer", u"selected", u"current", u"value"};

// Joins the given number of random words. Zero words gives an empty string and draws nothing from
// the generator.
std::u16string Phrase(std::mt19937& rng, int words) {
  std::u16string s;
  for (int i = 0; i < words; ++i) {
    // The separator is drawn from the second word on, so a phrase of 3 words takes 5 draws: 3
    // words and 2 separators. About one separator in 17 is a line break.
    if (i) s += rng() % 17 == 0 ? u"\r\n" : u" ";
    s += kWords[rng() % std::size(kWords)];
  }
  return s;
}

// Rows with the mix a real dictionary has: short captions, some long messages over two
// lines, empty translations, unused and glossary rows, comments.
std::unique_ptr<TDictionaryGridWidget> MakeGrid(int rows) {
  auto widget = std::make_unique<TDictionaryGridWidget>();
  widget->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  widget->resize(kWidth, kHeight);
  TVxDictionaryGrid::TLanguageList languages;
  // One entry per column, in column order. Raising kLanguages without adding entries here would
  // compile and fill the rest with zeros.
  const int primaries[kLanguages] = {0, 7, 12, 10, 16, 19, 21, 29};
  for (int i = 0; i < kLanguages; ++i) {
    auto l = std::make_unique<TVxEditLanguage>();
    l->PrimaryLanguage = primaries[i];
    l->CodePage = 1252;
    l->Name = l->DisplayName = "Language " + std::to_string(i);
    l->Supported = i != 5;
    languages.push_back(std::move(l));
  }
  auto table = std::make_unique<TTranslationTable>();
  // The seed is fixed and the draws for a row don't depend on the row count, so the first 10,000
  // rows of the large grid equal those of the small one. Both then paint the same text at the same
  // position.
  std::mt19937 rng(12345);
  for (int r = 0; r < rows; ++r) {
    auto row = std::make_unique<TVxWideStringList>();
    // About a tenth of the rows get 12 words, the others 1 to 3. Below, a translation may get one
    // word more, or none at all about one time in six; column 0 is never empty.
    const int words = rng() % 10 == 0 ? 12 : 1 + rng() % 3;
    for (int c = 0; c < kLanguages; ++c)
      row->Add(c > 0 && rng() % 6 == 0 ? std::u16string() : Phrase(rng, words + (c > 0 ? rng() % 2 : 0)));
    auto info = std::make_unique<TRowInfo>();
    if (rng() % 20 == 0) info->SetFlag(rfUnused, true);
    if (rng() % 15 == 0) info->SetFlag(rfInGlossary, true);
    if (rng() % 30 == 0) info->SetComment("checked");
    row->SetRowInfo(std::move(info));
    table->AddWideRow(std::move(row));
  }
  // Both the languages and the table are moved into the grid, so neither can be used here
  // afterwards.
  widget->Grid().SetData(std::move(languages), std::move(table));
  widget->show();
  // Lets Qt handle the events queued by show() before the benchmarks read the viewport's size.
  QApplication::processEvents();
  widget->Grid().SetCurrentCell(1, 0);
  return widget;
}

struct Grids {
  std::unique_ptr<TDictionaryGridWidget> small, large;
};

Grids& Shared() {
  // Built on the first call, which needs a live QApplication. The object is never deleted: a
  // static with a destructor would destroy its widgets after main's QApplication is gone.
  static Grids* grids = [] {
    auto* g = new Grids;
    g->small = MakeGrid(kSmall);
    g->large = MakeGrid(kLarge);
    return g;
  }();
  return *grids;
}

double PaintOnce(TDictionaryGridWidget& widget, QImage& image) {
  const auto t0 = Clock::now();
  QPainter p(&image);
  widget.PaintGrid(p, image.rect());
  // Ended by hand so that finishing the painting falls inside the measured time; the destructor
  // would run after the clock was read.
  p.end();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Result {
  double large = 0, small = 0;
};
// Empty until its benchmark has run, so a filtered run prints no ratio for the one left out.
std::optional<Result> g_paint, g_page;

// Turns summed seconds into microseconds per paint: 0.4 s over 200 paints gives 2000. The ratio
// needs no n, as both grids were painted equally often.
void Report(benchmark::State& state, const Result& r, double n) {
  state.counters["large_us"] = r.large / n * 1e6;
  state.counters["small_us"] = r.small / n * 1e6;
  state.counters["ratio"] = r.large / r.small;
}

void BM_PaintScreen(benchmark::State& state) {
  Grids& g = Shared();
  // One image serves both grids, since MakeGrid gives both widgets the same size.
  QImage image(g.large->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  g.small->Grid().SetTopRow(0);
  g.large->Grid().SetTopRow(0);
  Result r;
  double n = 0;
  for (auto _ : state) {
    r.small += PaintOnce(*g.small, image);
    r.large += PaintOnce(*g.large, image);
    ++n;
  }
  g_paint = r;
  Report(state, r, n);
}

// Page Down moves TopRow and the current row, then the screen is painted again; the
// page count stays inside the small grid.
void BM_PageDown(benchmark::State& state) {
  Grids& g = Shared();
  QImage image(g.large->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  Result r;
  double n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto* w : {g.small.get(), g.large.get()}) w->Grid().SetCurrentCell(1, 0);
    state.ResumeTiming();
    for (int page = 0; page < 100; ++page) {
      for (auto* w : {g.small.get(), g.large.get()}) {
        const auto t0 = Clock::now();
        w->Grid().VScroll(TScrollCode::PageDown);
        // Read before PaintOnce starts its own clock, so the sum is scroll plus paint for the grid
        // whose total is picked below.
        const double scroll = std::chrono::duration<double>(Clock::now() - t0).count();
        (w == g.small.get() ? r.small : r.large) += scroll + PaintOnce(*w, image);
      }
    }
    n += 100;
  }
  g_page = r;
  Report(state, r, n);
}

BENCHMARK(BM_PaintScreen)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown)->Iterations(3)->Unit(benchmark::kMillisecond);

void PrintRatio(const char* name, const std::optional<Result>& r) {
  if (!r) return;
  std::printf("%s: 1,000,000 rows against 10,000 rows ratio %.2fx\n", name, r->large / r->small);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which chooses its platform plugin while it is constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // QApplication has already taken the Qt options out of argv and this takes out the benchmark
  // ones; anything left over ends the run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio("paint one screen", g_paint);
  PrintRatio("page down and paint", g_page);
  benchmark::Shutdown();
  return 0;
}
