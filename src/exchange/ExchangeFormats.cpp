/*
 * Holds one table of the exchange formats and derives the lookup by file name and the file
 * dialogs' filter from it, so a new entry reaches both at once.
 */
#include "exchange/ExchangeFormats.h"

#include <cctype>

#include "exchange/PoFormat.h"
#include "exchange/XmlFormats.h"
#include "model/Translate.h"

namespace pd::exchange {

const std::vector<TExchangeFormat>& ExchangeFormats() {
  // Built on the first call and constant afterwards, which keeps the pointers that FormatOfFile
  // returns valid.
  static const std::vector<TExchangeFormat> formats = {
      {"po", UiText("gettext PO file"), true, ReadPo,
       [](const TExchangeDocument& d, const std::string&, TExchangeReport& r) { return WritePo(d, r); }},
      {"xlf", UiText("XLIFF 1.2 file"), false, ReadXliff12, WriteXliff12},
      {"xliff", UiText("XLIFF 2.0 file"), true, ReadXliff20, WriteXliff20},
      {"tmx", UiText("TMX translation memory"), false, ReadTmx,
       [](const TExchangeDocument& d, const std::string&, TExchangeReport& r) { return WriteTmx(d, r); }},
  };
  return formats;
}

const TExchangeFormat* FormatOfFile(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.find_last_of("/");
  // A dot before the last slash belongs to a folder: "a.b/file" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return nullptr;
  std::string ext(fileName.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const TExchangeFormat& f : ExchangeFormats())
    if (ext == f.Extension) return &f;
  return nullptr;
}

std::string FormatFilter() {
  std::string filter;
  // Each description is translated at the time of the call, while the table is built only once.
  // Entries keep the table's order.
  for (const TExchangeFormat& f : ExchangeFormats()) {
    if (!filter.empty()) filter += '|';
    filter += TranslateText(f.Description) + " (*." + f.Extension + ")|*." + f.Extension;
  }
  return filter;
}

}  // namespace pd::exchange
