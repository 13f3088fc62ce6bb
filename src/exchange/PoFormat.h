#pragma once
// gettext PO files: one target language per file, UTF-8 when written.
#include <string>
#include <string_view>

#include "exchange/ExchangeDocument.h"

namespace pd::exchange {

// The document must have exactly one target language. Units with an empty native text are
// left out (msgid "" is the header); a pair msgfmt refuses (a line break at one end of one
// text only) is written fuzzy and counted.
std::string WritePo(const TExchangeDocument& document, TExchangeReport& report);

// The header's charset decides the encoding (UTF-8, ASCII, ISO-8859-1, windows-125x);
// plural, obsolete and fuzzy entries are skipped and counted. EVxUnknownFormat naming the
// file and the line.
TExchangeDocument ReadPo(std::string_view bytes, const std::string& fileName, TExchangeReport& report);

}  // namespace pd::exchange
