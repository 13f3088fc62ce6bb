/*
 * Turns a numeric help context into the file URL of a page below one process-wide directory and
 * hands it to an opener. ShowHelpContext drives the chain through HelpUrl and HelpPageForContext,
 * and an empty URL ends in a message instead. Directory and opener live in function-local statics,
 * so a new setting counts from the next call on.
 */
#include "platform/ui/Help.h"

#include <QDesktopServices>

#include "model/Translate.h"

namespace pd {
namespace {

std::string& HelpDirectoryRef() {
  static std::string directory;
  return directory;
}

THelpOpener& Opener() {
  static THelpOpener opener;
  return opener;
}

const char* const kPages[] = {"file.html",        "edit.html", "project.html", "language.html",
                              "translation.html", "view.html", "tools.html",   "help.html"};

}  // namespace

void SetHelpDirectory(const std::string& directory) { HelpDirectoryRef() = directory; }

const std::string& HelpDirectory() { return HelpDirectoryRef(); }

std::string HelpPageForContext(int helpContext) {
  if (helpContext < 100) return "index.html";
  // The leading digit picks the menu: 1203 shrinks to 120, 12 and 1 and gives file.html, while 900
  // ends at 9, past the last page, and gives the index.
  int menu = helpContext;
  while (menu >= 10) menu /= 10;
  return menu <= 8 ? kPages[menu - 1] : "index.html";
}

QUrl HelpUrl(int helpContext) {
  if (HelpDirectory().empty()) return {};
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(HelpDirectory() + "/" + HelpPageForContext(helpContext)));
  if (helpContext > 0) url.setFragment(QStringLiteral("ctx-%1").arg(helpContext));
  return url;
}

void SetHelpOpener(THelpOpener opener) { Opener() = std::move(opener); }

void ShowHelpContext(int helpContext) {
  const QUrl url = HelpUrl(helpContext);
  if (url.isEmpty()) {
    MessageText("No help is available", mtInformation, mbOK);
    return;
  }
  // An unset std::function tests false, which selects the desktop service.
  const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
  if (!opened) MessageFormat("Could not open the help page %s", {url.toString().toStdString()}, mtError, mbOK);
}

}  // namespace pd
