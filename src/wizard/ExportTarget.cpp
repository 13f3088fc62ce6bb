#include "wizard/ExportTarget.h"

namespace pd {

bool WriteDictionaryExport(const TExportTarget&, const TProjectFile&, const TDictionaryContent&) { return false; }

}  // namespace pd
