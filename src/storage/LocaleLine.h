#pragma once
// The locale line: one locale as 72 tab-separated fields, the form of the text
// dictionary's locale file and of the system locale table "pdesk.gfl". Texts are UTF-8
// here; the files decide their encoding. Tab, line feed and carriage return inside a text
// are written "#T", "#C" and "#L".
#include <string>
#include <string_view>
#include <vector>

#include "model/Locale.h"

namespace pd {

inline constexpr int kLocaleLineFields = 72;
inline constexpr int kOldLocaleLineFields = 65;

std::string WriteLocaleLine(const TVxLocale& locale);

// The fields of a line, undecoded.
std::vector<std::string> SplitLocaleLine(std::string_view line);
// Fills the locale from the fields and then its defaults; false for an old-format line
// (fields 66 to 72 missing). A field that is no number, or one out of its range (a
// primary language above 1023, a sub-language above 63), fails with EConvertError
// naming the field; so does a line of fewer than 65 fields.
bool ReadLocaleFields(const std::vector<std::string>& fields, TVxLocale& locale);
bool ReadLocaleLine(std::string_view line, TVxLocale& locale);

// The locale file: UTF-16 with a byte order mark (little-endian unless told), CR LF line
// ends, replaced through a temporary file. Reading takes UTF-16 with either mark, or
// 8-bit text whose texts are in each line's code page. Errors name the file and the line.
std::vector<TVxLocale> ReadLocaleFile(const std::string& path, bool* oldFormat = nullptr);
std::vector<TVxLocale> ParseLocaleFile(std::string_view bytes, const std::string& name, bool* oldFormat = nullptr);
void WriteLocaleFile(const std::string& path, const std::vector<TVxLocale>& locales, bool bigEndian = false);
std::string LocaleFileBytes(const std::vector<TVxLocale>& locales, bool bigEndian = false);

}  // namespace pd
