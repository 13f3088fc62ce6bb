#pragma once
// The scan functions of HTML pages, resource bundles and serialized Java forms, for the
// table of scanner kinds.
#include <map>

#include "scanning/ScannerKinds.h"

namespace pd {

void ScanHtmlPage(TScanJob& job);
void ScanSerializedForm(TScanJob& job);

void RegisterJavaAndHtmlScanners(std::map<int, TScanFunction>& table);

}  // namespace pd
