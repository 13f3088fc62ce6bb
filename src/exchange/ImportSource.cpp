/*
 * Loads an import source of whichever kind into one TDictionaryContent, so the merge need not know
 * where the rows came from. Exchange files are parsed by their format and converted from the
 * exchange document. The dictionary storages are described in a temporary project state, which
 * DictionaryStorage then loads.
 */
#include "exchange/ImportSource.h"

#include <filesystem>

#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "exchange/ExchangeData.h"
#include "exchange/ExchangeFormats.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Strings.h"

namespace pd::exchange {

// Parse counts go to report in the exchange branch; the storage branch leaves it untouched.
TDictionaryContent ReadImportSource(const TImportSource& source, TExchangeReport& report) {
  TDictionaryContent content;
  if (source.Kind >= ikFirstFormat) {
    const auto& formats = ExchangeFormats();
    // ikFirstFormat + 1 gives index 1, the second format. An index past the list lets the file's
    // extension choose.
    const std::size_t index = static_cast<std::size_t>(source.Kind - ikFirstFormat);
    const TExchangeFormat* format = index < formats.size() ? &formats[index] : FormatOfFile(source.FileName);
    if (!format) throw EVxError(FormatText(UiText("%s: no file format has this extension"), {source.FileName}));
    TExchangeDocument document = format->Read(platform::ReadFileBytes(source.FileName), source.FileName, report);
    // Must precede the conversion: ReadPo, for one, leaves the target tag empty when the header
    // names no language.
    NameMissingTags(document, source.FileName);
    return ContentFromDocument(document);
  }
  TProjectFile project;
  // An alias, so the settings made below are in the project that Load receives.
  ProjectState& s = project.State;
  switch (source.Kind) {
    case ikBinaryFile:
      s.DictionaryType = dtBinaryFile;
      s.ProjectFileName = source.FileName;
      s.DictionaryName = source.FileName;
      break;
    case ikTextFiles:
      s.DictionaryType = dtTextFiles;
      s.ProjectFileName = source.LanguageFile;
      s.LanguageTable = source.LanguageFile;
      s.TranslationTable = source.TranslationFile;
      break;
    case ikServer:
      s.DictionaryType = dtServer;
      s.DictionaryAddress = source.Address;
      s.DictionaryName = source.Dictionary;
      break;
    case ikDesktopTables: {
      // The tables by file name: their folder is the database, their names the tables.
      s.DictionaryType = dtDesktopTables;
      // For "data/lang.dbf" the address becomes "data", the table "lang" and TableType 2; another
      // extension gives 1. The folder comes from the language table alone.
      const std::filesystem::path language(source.LanguageTable), translation(source.TranslationTable);
      s.ProjectFileName = source.LanguageTable;
      s.DictionaryAddress = language.parent_path().string();
      s.LanguageTable = language.stem().string();
      s.TranslationTable = translation.stem().string();
      s.TableType = AsciiLowerCopy(language.extension().string()) == ".dbf" ? 2 : 1;
      break;
    }
    case ikBdeTables:
    case ikOdbcTables:
      s.DictionaryType = source.Kind == ikBdeTables ? dtBdeTables : dtOdbcTables;
      s.DictionaryAddress = source.Address;
      s.LanguageTable = source.LanguageTable;
      s.TranslationTable = source.TranslationTable;
      break;
    default: throw EVxError("Unknown import source");
  }
  DictionaryStorage(s.DictionaryType).Load(project, content);
  // An import carries languages and rows, so locales that the storage loaded are dropped.
  content.Locales.clear();
  return content;
}

}  // namespace pd::exchange
