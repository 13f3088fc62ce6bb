#pragma once
// The exchange file formats, one entry each: extension, description, reader, writer. Both
// wizards and the command line list them from here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ExchangeDocument.h"

namespace pd::exchange {

struct TExchangeFormat {
  const char* Extension;    // without the dot
  const char* Description;  // user-interface text
  // Writes one target language per file (PO, XLIFF 2.0); otherwise all in one.
  bool OneLanguagePerFile;
  std::function<TExchangeDocument(std::string_view bytes, const std::string& fileName, TExchangeReport&)> Read;
  // original: the name the file refers to (the project's).
  std::function<std::string(const TExchangeDocument&, const std::string& original, TExchangeReport&)> Write;
};

const std::vector<TExchangeFormat>& ExchangeFormats();
// By the file's extension, ignoring case; null when none.
const TExchangeFormat* FormatOfFile(std::string_view fileName);
// "gettext PO file (*.po)|*.po|..." for the file dialogs (translated).
std::string FormatFilter();

}  // namespace pd::exchange
