#pragma once
// What the export route of the dictionary wizard ends with: the chosen storage with its
// fields, the exported columns and the export project file, as plain data for the command
// that writes the copy.
#include <string>
#include <vector>

#include "wizard/StoragePage.h"

namespace pd {

struct TProjectFile;
struct TDictionaryContent;

struct TExportTarget {
  TStorageSettings Storage;   // type, the sub-page's fields and the detailed settings
  std::vector<int> Columns;   // the chosen columns of the open dictionary (all ≥ 1), in order
  bool TranslateOnly = false; // "&Mark dictionary translate only"
  std::string ProjectFile;    // the export project file
};

// Writes the copy of the open dictionary that the target describes, with its project and
// map files; true when written. Errors as the export raises them (EVxError naming the file).
bool WriteDictionaryExport(const TExportTarget& target, const TProjectFile& project,
                           const TDictionaryContent& content);

}  // namespace pd
