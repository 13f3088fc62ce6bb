#pragma once
// A CSV glossary opened on its own (mode pmCsvGlossary): two columns, the native texts and
// the translations into the language the file's name gives.
#include "editor/DictionaryContent.h"
#include "storage/CSVFile.h"

namespace pd {

// Fills empty content from an opened file: context mode 0, a native column and a column of
// the file's language, and every pair read trimmed as a row in file order, also when its
// translation is empty. A Unicode file gives a Unicode table.
void ReadCsvIntoGrid(TDictionaryContent& content, TVxCSVFile& file);

}  // namespace pd
