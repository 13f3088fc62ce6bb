// Switching a dialog of 2,000 widgets between two languages with the form translator,
// against Qt's own way: a QTranslator over a .qm file of the same strings (lrelease
// builds it in the run) installed, and a retranslateUi-style function setting every
// text again. Goal: at least as fast.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Dictionary.h"
#include "model/ui/QtTranslator.h"

namespace {

using namespace pd;
using Clock = std::chrono::steady_clock;

constexpr int kWidgets = 2000;

std::string Native(int i) { return "Caption number " + std::to_string(i); }
// Index 1 is German and another index French, in step with the order of HashDictionary's rows and
// the numbers passed to MakeQm(). The native text, index 0 there, comes from Native().
std::string Translated(int language, int i) {
  return (language == 1 ? "Beschriftung Nummer " : "Légende numéro ") + std::to_string(i);
}

// Native, German, French; one hash look-up per text.
class HashDictionary : public TVxDictionary {
 public:
  // The languages and the texts of a row are stored in the same order, which lets one index serve
  // both: with language 1 selected, "Caption number 5" gives "Beschriftung Nummer 5".
  HashDictionary() : TVxDictionary("Bench") {
    for (int primary : {9, 7, 12}) {
      TVxLanguage l;
      l.PrimaryLanguage = primary;
      l.SubLanguage = 1;
      l.FillDefaults();
      languages_.push_back(l);
    }
    SetCheckLevel(vxclNone);
    for (int i = 0; i < kWidgets; ++i) rows_[Native(i)] = {Native(i), Translated(1, i), Translated(2, i)};
  }
  int GetLanguageCount() override { return static_cast<int>(languages_.size()); }
  void GetLanguage(int index, TVxLanguage& language) override { language = languages_.at(index); }
  int GetLocaleCount() override { return 0; }
  void GetLocale(int, TVxLocale&) override {}
  std::string TranslateContext(std::string_view native, std::string_view, std::string_view, bool& found) override {
    const auto it = rows_.find(std::string(native));
    found = it != rows_.end();
    // The index is not range-checked here, so a language has to be selected before the first
    // look-up; BM_SwitchLanguage selects 0 right after Open(). A text without a row gives an empty
    // string with found set to false.
    return found ? it->second[static_cast<std::size_t>(SelectedLanguageIndex())] : std::string();
  }

 private:
  std::vector<TVxLanguage> languages_;
  std::unordered_map<std::string, std::vector<std::string>> rows_;
};

// Half labels, half buttons, each with its own caption.
std::vector<QWidget*> Fill(QDialog& dialog) {
  std::vector<QWidget*> widgets;
  for (int i = 0; i < kWidgets; ++i) {
    // Odd numbers are buttons and even ones labels, which the casts in retranslateUi rely on. The
    // dialog is the parent and deletes them, so the returned pointers are good for as long as it
    // lives.
    QWidget* w = i % 2 ? static_cast<QWidget*>(new QPushButton(QString::fromStdString(Native(i)), &dialog))
                       : new QLabel(QString::fromStdString(Native(i)), &dialog);
    w->setObjectName(QStringLiteral("Widget%1").arg(i));
    widgets.push_back(w);
  }
  return widgets;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
  return out;
}

// A .ts file of the strings in one language, compiled by lrelease.
QString MakeQm(const QTemporaryDir& dir, int language) {
  const QString ts = dir.filePath(QStringLiteral("bench_%1.ts").arg(language));
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\">\n<context>\n"
                    "<name>Form</name>\n";
  for (int i = 0; i < kWidgets; ++i)
    xml += "<message><source>" + Escape(Native(i)) + "</source><translation>" + Escape(Translated(language, i)) +
           "</translation></message>\n";
  xml += "</context>\n</TS>\n";
  QFile f(ts);
  f.open(QIODevice::WriteOnly);
  f.write(xml.data(), static_cast<qint64>(xml.size()));
  // Closed first, so that the buffered text is written out before lrelease opens the file.
  f.close();
  const QString qm = dir.filePath(QStringLiteral("bench_%1.qm").arg(language));
  const QString lrelease = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lrelease";
  // execute() waits for lrelease and gives a negative number if it cannot start or crashes. The
  // empty path returned then makes load() fail, which BM_SwitchLanguage reports.
  if (QProcess::execute(lrelease, {"-silent", ts, "-qm", qm}) != 0) return {};
  return qm;
}

std::optional<double> g_ratio;

void BM_SwitchLanguage(benchmark::State& state) {
  HashDictionary dictionary;
  dictionary.Open();
  // Starts on the native texts, so the first switch in the loop has new captions to set.
  dictionary.SetLanguage(0);
  QDialog ours;
  Fill(ours);
  TQtTranslator translator(&ours);
  translator.Attach();
  // The walk alone, without the dictionary's own switch.
  double walk = 0;
  Clock::time_point walkStart;
  translator.Translator().OnBeforeTranslate = [&](TVxCustomTranslator&) { walkStart = Clock::now(); };
  translator.Translator().OnAfterTranslate = [&](TVxCustomTranslator&) {
    walk += std::chrono::duration<double>(Clock::now() - walkStart).count();
  };

  // Declared before the translators, hence destroyed after them, so the .qm files outlast whatever
  // the translators still read from them.
  QTemporaryDir dir;
  QTranslator german, french;
  if (!german.load(MakeQm(dir, 1)) || !french.load(MakeQm(dir, 2))) {
    state.SkipWithError("lrelease did not make the .qm files");
    return;
  }
  QDialog theirs;
  const std::vector<QWidget*> widgets = Fill(theirs);
  std::vector<std::string> natives;
  for (int i = 0; i < kWidgets; ++i) natives.push_back(Native(i));
  auto retranslateUi = [&] {
    for (int i = 0; i < kWidgets; ++i) {
      // "Form" and the source text must match the context name and the messages that MakeQm()
      // wrote; otherwise translate() returns the source text and the captions stay native.
      const QString text = QCoreApplication::translate("Form", natives[static_cast<std::size_t>(i)].c_str());
      if (i % 2) static_cast<QPushButton*>(widgets[static_cast<std::size_t>(i)])->setText(text);
      else static_cast<QLabel*>(widgets[static_cast<std::size_t>(i)])->setText(text);
    }
  };
  QTranslator* installed = nullptr;

  double mine = 0, qt = 0;
  int language = 1;
  for (auto _ : state) {
    auto t0 = Clock::now();
    dictionary.SetLanguage(language);
    mine += std::chrono::duration<double>(Clock::now() - t0).count();

    QTranslator* next = language == 1 ? &german : &french;
    t0 = Clock::now();
    // translate() asks the installed translators from the newest to the oldest. Without the
    // removal the old one would stay in the list behind the new one.
    if (installed) QCoreApplication::removeTranslator(installed);
    QCoreApplication::installTranslator(next);
    // A language change reaches the top-level widgets through posted events. No event loop runs
    // here, so they are delivered by hand, inside the timed span.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    retranslateUi();
    qt += std::chrono::duration<double>(Clock::now() - t0).count();
    installed = next;
    // Swaps 1 and 2: 3 - 1 = 2 and 3 - 2 = 1.
    language = 3 - language;
  }
  if (installed) QCoreApplication::removeTranslator(installed);
  const double n = static_cast<double>(state.iterations());
  state.counters["translator_ms"] = mine / n * 1e3;
  state.counters["walk_ms"] = walk / n * 1e3;
  state.counters["qtranslator_ms"] = qt / n * 1e3;
  state.counters["ratio"] = mine / qt;
  g_ratio = mine / qt;
}

// 50 switches are 25 into each language. No manual time is set, so the library's own figure covers
// both sides, and the counters hold the comparison.
BENCHMARK(BM_SwitchLanguage)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the variable when QApplication is constructed, so it is set before; the offscreen
  // platform needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio)
    std::printf("switch a 2,000-widget dialog between two languages against QTranslator and retranslateUi: "
                "ratio %.2fx (goal: at most 1x)\n",
                *g_ratio);
  benchmark::Shutdown();
  return 0;
}
