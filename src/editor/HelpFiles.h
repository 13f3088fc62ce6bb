#pragma once
// Where the program's HTML help lives. The help is a directory of pages with an
// index.html; a help context is an anchor on the page of its menu.
#include <string>

namespace pd {

inline constexpr const char* kHelpDirectoryName = "help";

// With help enabled: the help directory (its name translated first, then untranslated)
// beside the executable, then under "docs" in the program directory's parent. Empty when
// help is disabled or no directory with an index.html is found.
std::string FindHelpDirectory(const std::string& programDirectory, bool helpEnabled);

}  // namespace pd
