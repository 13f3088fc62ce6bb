#pragma once
// The help commands: help contexts are anchors in the HTML help pages.
#include <string>

namespace pd {

// Empty: the program has no help file, and asking for help says so.
void SetHelpFile(const std::string& fileName);
const std::string& HelpFile();
// Opens the help page at the context's anchor in the desktop's browser.
void ShowHelpContext(int helpContext);

}  // namespace pd
