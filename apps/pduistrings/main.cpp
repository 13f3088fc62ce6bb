// pduistrings: lists every text of the program's user interface that passes through the
// dictionary translating the program itself, so that its translations can be checked for
// completeness. Texts come from building every window and dialog and opening every menu,
// and, with --sources, from the literal texts handed to the translating helpers in the
// sources (messages that only show on failures). One text a line, \t \n \r \\ escaped.
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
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
#include "model/Translate.h"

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
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pd::SetTranslationObserver(Observe);
  BuildEveryWindow();
  for (const char* name : pd::kKeyNames) Observe(name);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--sources") ScanSources(argv[i + 1]);
  pd::SetTranslationObserver(nullptr);
  for (const auto& t : Texts()) std::printf("%s\n", Escape(t).c_str());
  return 0;
}
