#pragma once
// The ISO locale table "isotonls.txt" that maps ISO language and country codes to
// Windows language identifiers: its path for the locale converter, and the text we ship.
#include <string>

namespace pd {

// Set during start; empty until then. The converter reads the table from here.
void SetIsoLocaleTableFile(std::string path);
const std::string& IsoLocaleTableFile();

// One line per system locale with a two-letter language and country code and a primary
// language that fits two hex digits, ordered by primary language and sub-language:
// "ll pp CC ss Language;Country" (hex upper case), names in code page 1252.
std::string IsoLocaleTableText();

}  // namespace pd
