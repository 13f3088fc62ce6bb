/*
 * Turns an opened CSV file of text pairs into a two-language content: it first replaces the table
 * and the language list, then reads the pairs straight into the new table, as wide or 8-bit
 * strings to suit the file.
 */
#include "editor/CsvGlossary.h"

#include <string>

#include "editor/DictionarySplit.h"
#include "editor/Progress.h"
#include "model/Translate.h"

namespace pd {
namespace {

template <class S>
void ReadRows(TDictionaryContent& content, TVxCSVFile& file) {
  S native, translation;
  while (file.ReadPair(native, translation, true))
    AddTableRow<S>(*content.Table, {std::move(native), std::move(translation)}, TVxContext{});
}

}  // namespace

void ReadCsvIntoGrid(TDictionaryContent& content, TVxCSVFile& file) {
  content.Table = NewTable();
  // Must come before the rows, which are added in the string kind of the file.
  content.Table->SetUnicode(file.Unicode());
  content.SetContextMode(0);
  content.Languages.clear();
  TVxLanguage native;
  native.PrimaryLanguage = 0;
  native.FillDefaults();
  content.Languages.push_back(std::move(native));
  const int id = TVxCSVFile::LanguageOfFileName(file.FileName());
  TVxLanguage target;
  // The id has the primary language in its low 10 bits and the sub-language above them: 1031 gives
  // primary language 7 and sub-language 1.
  target.PrimaryLanguage = id & 1023;
  target.SubLanguage = id >> 10;
  if (target.SubLanguage != 0) target.SubLanguages.push_back(std::to_string(target.SubLanguage));
  target.FillDefaults();
  content.Languages.push_back(std::move(target));
  if (file.Unicode()) ReadRows<WideString>(content, file);
  else ReadRows<AnsiString>(content, file);
  content.Layout = TStorageLayout();
  content.Converted = false;
}

}  // namespace pd
