#pragma once
// Where File > Import reads from: a storage kind of a dictionary (binary file, text files,
// server, desktop, BDE or ODBC tables) or an exchange file (PO, XLIFF, TMX), as the Import
// wizard's "Source" page names it.
#include <string>

#include "editor/DictionaryContent.h"
#include "exchange/ExchangeDocument.h"

namespace pd::exchange {

// The kinds in the order of the wizard's list; the exchange formats follow from
// ikFirstFormat in the order of ExchangeFormats().
enum TImportKind { ikBinaryFile, ikTextFiles, ikServer, ikDesktopTables, ikBdeTables, ikOdbcTables, ikFirstFormat };

struct TImportSource {
  int Kind = ikBinaryFile;
  std::string FileName;  // binary file or exchange file
  std::string LanguageFile, TranslationFile;  // text files
  // Server: address and dictionary; BDE: alias; ODBC: data source.
  std::string Address, Dictionary;
  // Table files (desktop, full names) or table names (BDE, ODBC).
  std::string LanguageTable, TranslationTable;
};

// The source's languages and rows, without locales. EVxCancelled when a login was
// cancelled; other failures name the source.
TDictionaryContent ReadImportSource(const TImportSource& source, TExchangeReport& report);

}  // namespace pd::exchange
