#include "wizard/ExportTarget.h"

#include "editor/ProjectFile.h"
#include "exchange/ExportDictionary.h"

namespace pd {

bool WriteDictionaryExport(const TExportTarget& target, const TProjectFile& project,
                           const TDictionaryContent& content) {
  exchange::TExportTarget copy;
  // The open project's settings serve for what the route does not choose.
  copy.Storage = project.State;
  ApplyStorage(target.Storage, copy.Storage);
  copy.ProjectFileName = target.ProjectFile;
  copy.Columns = target.Columns;
  copy.TranslateOnly = target.TranslateOnly;
  exchange::ExportDictionary(project, content, copy);
  return true;
}

}  // namespace pd
