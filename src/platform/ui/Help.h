#pragma once
// The help commands: the HTML help pages open in the desktop's browser, a help context
// is an anchor on the page of its menu.
#include <QUrl>
#include <functional>
#include <string>

namespace pd {

// Empty: the program has no help, and asking for help says so.
void SetHelpDirectory(const std::string& directory);
const std::string& HelpDirectory();

// The page of a help context: menu items are numbered by their menu (File 1xx and its
// submenus 1xxx, Edit 2xx, ... Help 8xx); other contexts go to the index.
std::string HelpPageForContext(int helpContext);
// The page's file URL with the anchor "ctx-N" (none for 0); empty without help.
QUrl HelpUrl(int helpContext);

// What opens a URL; the desktop's browser unless a test puts its own. Returns false when
// nothing could open it.
using THelpOpener = std::function<bool(const QUrl&)>;
void SetHelpOpener(THelpOpener opener);

// Opens the help page at the context's anchor.
void ShowHelpContext(int helpContext);

}  // namespace pd
