#pragma once
// The language file of a text dictionary: one tab-separated line of 13 fields per
// language, CR LF line ends, 8-bit text or UTF-16 after a byte order mark. The per-language
// GFD layout keeps its language list in the same form.
#include <string>
#include <string_view>
#include <vector>

#include "model/Language.h"

namespace pd {

struct TLanguageFileContent {
  std::vector<TVxLanguage> Languages;
  bool Unicode = false;  // the file was UTF-16
  bool Old = false;      // some line lacked fields 7 to 13
};

// Reads every line, test languages included, and fills each language's defaults. The
// native name of an 8-bit file is in the language's code page. EInOutError when the file
// cannot be read; "<file>, line N: …" for a field that is not a number.
TLanguageFileContent ReadLanguageFile(const std::string& fileName);
TLanguageFileContent ParseLanguageFile(std::string_view bytes, std::string_view name);

// unicode: UTF-16 with a byte order mark (byteOrder 1 little-endian, 0 big-endian), else
// 8-bit. Written through a temporary file renamed over the target.
void WriteLanguageFile(const std::string& fileName, const std::vector<const TVxLanguage*>& languages, bool unicode,
                       int byteOrder);
std::string LanguageFileBytes(const std::vector<const TVxLanguage*>& languages, bool unicode, int byteOrder);

}  // namespace pd
