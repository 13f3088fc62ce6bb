#pragma once
// Windows language identifiers to ISO 639 language and ISO 3166 country codes and back,
// and the English names of languages and locales, from the table "isotonls.txt".
//
// The table is parsed once and kept with the file's identity (device, inode, size and
// modification time), which every look-up checks: a file replaced while the program
// runs counts from the next look-up.
#include <string>
#include <string_view>

namespace pd {

class TVxLocaleConverter {
 public:
  TVxLocaleConverter() = delete;

  // Empty until set; a look-up without a file fails.
  static void SetTableFile(std::string path);
  static std::string TableFile();

  // "??" when no line has the primary; two blanks for primary 0 or less.
  static std::string IsoLanguageCode(int primary);
  // Exact letter case; 0 when none.
  static int PrimaryFromIso(std::string_view code);
  // "??" when none; two blanks for primary 0 or less or sub-language 0.
  static std::string IsoCountryCode(int primary, int sub);
  static int SubFromIso(int primary, std::string_view country);
  // "1,2" → "US,GB": two-blank results are left out, "??" stays.
  static std::string IsoCountryList(int primary, std::string_view subs);
  // "US,XX" → "1,0".
  static std::string SubLanguageList(int primary, std::string_view countries);
  // UTF-8; empty when none.
  static std::string LanguageName(int primary);
  // "English (United States)"; empty when none.
  static std::string LocaleName(int primary, int sub);

  // The language's and the locale's codes, empty where the table has none ("??", blanks)
  // or cannot be read: for the records that only want a code when there is one.
  static std::string KnownLanguageCode(int primary);
  static std::string KnownCountryCode(int primary, int sub);
};

}  // namespace pd
