#pragma once
// File > Export's writing: a copy of the open dictionary, restricted to the native column
// and the chosen columns, into another storage, with a project file and a map file for
// the copy; and the export into an exchange file format (PO, XLIFF, TMX).
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"
#include "exchange/ExchangeDocument.h"
#include "exchange/ExchangeFormats.h"

namespace pd::exchange {

struct TExportTarget {
  // Where the copy goes, as a project's dictionary settings say it: DictionaryType,
  // DictionaryAddress, DictionaryName, LanguageTable, TranslationTable, LocaleTable,
  // FileType and FileLayout (binary file). The open project's values serve for the rest.
  ProjectState Storage;
  std::string ProjectFileName;  // the copy's ".pdp"; its ".pdm" goes beside it
  std::vector<int> Columns;     // open columns ≥ 1, in column order
  bool TranslateOnly = false;
};

// Writes the copy: every row with its context parts (the project's DictionaryFormat keeps
// them), the chosen columns, the locales of their languages; then the project file, which
// records the storage and the file type and layout written, and the map file of the rows
// written. Refuses (EVxError naming them) a target that is one of the open project's own
// files, tables or server dictionary. Nothing after a failed write.
void ExportDictionary(const TProjectFile& open, const TDictionaryContent& content, const TExportTarget& target);

struct TFileExportResult {
  std::vector<std::string> Files;
  TExchangeReport Report;
};

// The columns into the file in the format of its extension. A format of one language per
// file writes fileName for a single column, otherwise one file per column named
// <base>.<tag>.<ext> beside it. EVxError for an unknown extension or language code.
TFileExportResult ExportToFile(const std::vector<TVxLanguage>& languages, const TTranslationTable& table,
                               const std::vector<int>& columns, const std::string& fileName,
                               const std::string& original = {});

// The column whose ISO code a file's base name gives ("de.po", "pt-BR.xliff"); -1.
int ColumnOfFileName(const std::vector<TVxLanguage>& languages, const std::string& fileName);

}  // namespace pd::exchange
