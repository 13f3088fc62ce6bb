#pragma once
// The text of the ISO locale table "isotonls.txt" we ship, which maps ISO language and
// country codes to Windows language identifiers (read by model/LocaleConverter).
#include <string>

namespace pd {

// One line per system locale with a two-letter language and country code and a primary
// language that fits two hex digits, ordered by primary language and sub-language:
// "ll pp CC ss Language;Country" (hex upper case), names in code page 1252.
std::string IsoLocaleTableText();

}  // namespace pd
