// pduistrings: lists every text of the program's user interface that passes through the
// dictionary translating the program itself, so that its translations can be checked for
// completeness. Texts come from building every window and dialog and opening every menu,
// and, with --sources, from the literal texts handed to the translating helpers in the
// sources (messages that only show on failures). Each window is also walked by a form
// translator in collecting mode, so that a text set without the translating helpers is
// listed as the program would ask for it. One text a line, \t \n \r \\ escaped.
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "editor/Settings.h"
#include "editor/SourcePage.h"
#include "editor/TranslationTable.h"
#include "editor/ui/AboutBox.h"
#include "editor/ui/MainForm.h"
#include "editor/ui/OptionsDialog.h"
#include "editor/ui/PageDialog.h"
#include "editor/ui/PageInfoForm.h"
#include "editor/ui/ProjectOptionsDialog.h"
#include "model/Dictionary.h"
#include "model/Translate.h"
#include "model/ui/QtTranslator.h"
#include "scanning/ui/UpdateLogForm.h"

namespace {

std::set<std::string>& Texts() {
  static std::set<std::string> texts;
  return texts;
}

void Observe(std::string_view text) {
  if (!text.empty()) Texts().emplace(text);
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// A C++ string literal's body as the program sees it.
std::string Unquote(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    switch (body[++i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: out += body[i];
    }
  }
  return out;
}

void ScanSources(const std::string& directory) {
  // The first argument of a translating helper when it is a literal, adjacent literals joined.
  static const QRegularExpression call(
      R"re(\b(?:Tr|TranslateText|FormatText|MessageText|MessageFormat|ShowMessageText|ShowMessageFormat|ShowMessage|UiText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
  static const QRegularExpression piece(R"re("((?:[^"\\]|\\.)*)")re");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto it = call.globalMatch(QString::fromStdString(text.str()));
    while (it.hasNext()) {
      std::string joined;
      auto pieces = piece.globalMatch(it.next().captured(1));
      while (pieces.hasNext()) joined += Unquote(pieces.next().captured(1).toStdString());
      Observe(joined);
    }
  }
}

// Answers nothing, and takes every text of a form in one request: the translator's
// collecting walk hands it each native it would look up.
class TCollectingDictionary : public pd::TVxDictionary, public pd::IVxBatchTranslation {
 public:
  TCollectingDictionary() : TVxDictionary("Collector") {
    pd::TVxLanguage native;
    native.PrimaryLanguage = 9;
    native.SubLanguage = 1;
    native.FillDefaults();
    languages_ = {native, native};
    SetCheckLevel(pd::vxclNone);
  }
  int GetLanguageCount() override { return static_cast<int>(languages_.size()); }
  void GetLanguage(int index, pd::TVxLanguage& language) override { language = languages_.at(index); }
  int GetLocaleCount() override { return 0; }
  void GetLocale(int, pd::TVxLocale&) override {}
  std::string TranslateContext(std::string_view, std::string_view, std::string_view, bool& found) override {
    found = false;
    return {};
  }
  bool BatchedLookups() override { return true; }
  void TranslateList(std::vector<pd::TVxTranslation>& list) override {
    for (const pd::TVxTranslation& t : list) Observe(t.Native);
  }

 private:
  std::vector<pd::TVxLanguage> languages_;
};

TCollectingDictionary* g_collector = nullptr;

// The texts a window's translator would look up: walked in collecting mode, which asks
// for every component's texts; what the window restricts (texts code sets, user data) is
// left out here as its translator leaves it. Windows without a translator never switch.
void Collect(QWidget& window, pd::TMainForm* mainForm) {
  auto* own = window.findChild<pd::TQtTranslator*>(QString(), Qt::FindDirectChildrenOnly);
  if (!own && !mainForm) return;
  std::optional<pd::TQtTranslator> fresh;
  if (!own) {
    fresh.emplace(&window);
    mainForm->RestrictTranslation(fresh->Translator());
  }
  pd::TQtTranslator& t = own ? *own : *fresh;
  pd::TVxTranslator& translator = t.Translator();
  const auto restrict = translator.OnRestrictComponent;
  auto previous = translator.OnRestrictObject;
  translator.OnRestrictObject = [&](pd::TVxTranslator& tr, pd::TVxComponent c, bool& translate) {
    if (restrict) {
      // The object's own restrictions, then those its owners pass on.
      bool own = true;
      for (QObject* o = pd::TQtComponentTree::Object(c); o; o = o->parent()) {
        pd::TVxRestrictions r = 0;
        restrict(tr, pd::TQtComponentTree::Of(o), r);
        if ((r & pd::vxrsNoProperties) && (own || !(r & pd::vxrsNotInherited))) {
          translate = false;
          return;
        }
        own = false;
        if (o == &window) break;
      }
    }
    if (previous) previous(tr, c, translate);
  };
  translator.SetDictionaryName(g_collector->DictionaryName());
  t.Attach();
  translator.TranslateTree();
  translator.Detach();
  translator.OnRestrictObject = std::move(previous);
}

void OpenEveryMenu(QWidget& window) {
  for (QMenu* menu : window.findChildren<QMenu*>()) Q_EMIT menu->aboutToShow();
}

void BuildEveryWindow() {
  QTemporaryDir dir;
  pd::TSettings settings((dir.path() + "/pdesk.ini").toStdString(), dir.path().toStdString());
  pd::TMainFormOptions options;
  options.RegisterFileTypes = false;
  pd::TMainForm form(settings, {}, options);
  OpenEveryMenu(form);

  // A small project, so that the language items and the page selector are made too.
  pd::TColumnLanguages languages;
  for (int primary : {0, 7}) {
    pd::TVxLanguage l;
    l.PrimaryLanguage = primary;
    l.SubLanguage = 1;
    l.FillDefaults();
    languages.Add(l);
  }
  form.State().Opened = true;
  form.ProjectOpened(std::move(languages), std::make_unique<pd::TTranslationTable>());
  OpenEveryMenu(form);

  pd::TOptionsDialog optionsDialog(settings);
  pd::TProjectOptionsDialog projectOptions(form.State(), form.Options());
  pd::TAboutBox about;
  pd::TSplashForm splash;
  pd::TSourcePage page;
  pd::TPageDialog pageDialog(page, false);
  pd::TPageInfoForm pageInfo;
  Collect(form, &form);
  for (QWidget* w : std::initializer_list<QWidget*>{&optionsDialog, &projectOptions, &about, &splash, &pageDialog,
                                                    &pageInfo, form.findChild<pd::TUpdateLogForm*>()})
    if (w) Collect(*w, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pd::SetTranslationObserver(Observe);
  TCollectingDictionary collector;
  collector.Open();
  collector.SetLanguage(0);
  g_collector = &collector;
  BuildEveryWindow();
  g_collector = nullptr;
  for (const char* name : pd::kKeyNames) Observe(name);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--sources") ScanSources(argv[i + 1]);
  pd::SetTranslationObserver(nullptr);
  for (const auto& t : Texts()) std::printf("%s\n", Escape(t).c_str());
  return 0;
}
