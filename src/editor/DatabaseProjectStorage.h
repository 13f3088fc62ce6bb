#pragma once
// A project's dictionary in database tables: desktop tables (type 1), tables of an alias
// (type 2) and tables of an ODBC data source (type 5).
#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"
#include "storage/DictionaryTables.h"

namespace pd {

// The rows as the tables hold them (UTF-8; empty rows left out) and back.
TVxDictionaryTableData TableDataOf(const TDictionaryContent& content);
void FillContent(TVxDictionaryTableData& data, TDictionaryContent& content);

// EVxCancelled when the login is cancelled; any other failure is raised.
void LoadDatabaseDictionary(TProjectFile& project, TDictionaryContent& content);
// Tables keep no account of where the rows lie: the layout is not Known.
TStorageLayout SaveDatabaseDictionary(TProjectFile& project, const TDictionaryContent& content);

}  // namespace pd
