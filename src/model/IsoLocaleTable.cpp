/*
 * Builds the table text from the platform's locale list: it sorts a copy of the identifiers, skips
 * those the line format cannot hold and appends a line for each of the rest. LocaleConverter reads
 * such lines by column, so the widths written here must match its offsets.
 */
#include "model/IsoLocaleTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace pd {
namespace {

bool TwoLetters(const std::string& code) { return code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) && std::isalpha(static_cast<unsigned char>(code[1])); }

}  // namespace

std::string IsoLocaleTableText() {
  // By primary language, then sub-language: a language's lines stay together.
  std::vector<platform::LCID> lcids = platform::Locale::SystemLocales();
  std::stable_sort(lcids.begin(), lcids.end(), [](platform::LCID a, platform::LCID b) {
    return std::pair(platform::PrimaryLangId(a), platform::SubLangId(a)) <
           std::pair(platform::PrimaryLangId(b), platform::SubLangId(b));
  });
  std::string text;
  for (const platform::LCID lcid : lcids) {
    if (platform::SortId(lcid) != 0) continue;
    const int primary = platform::PrimaryLangId(lcid);
    const int sub = platform::SubLangId(lcid);
    // A primary language above 0xFF would need a third hex digit and shift the later columns.
    if (primary <= 0 || primary > 0xFF || sub == 0) continue;
    const auto data = platform::Locale::Get(lcid);
    if (!data || !TwoLetters(data->isoLanguageName) || !TwoLetters(data->isoCountryName)) continue;
    char ids[16];
    // For German in Germany this gives " 07 DE 01 ", ten characters, so the buffer has room.
    std::snprintf(ids, sizeof ids, " %02X %s %02X ", primary, data->isoCountryName.c_str(), sub);
    // The table is 8-bit text; names that code page 1252 lacks keep its substitute.
    text += data->isoLanguageName + ids +
            platform::CodePage::FromUtf8(data->englishLanguageName + ";" + data->englishCountryName, 1252) + "\n";
  }
  return text;
}

}  // namespace pd
