#pragma once
// The language and locale records of GFTP in both encodings. Text fields marked native
// travel in the code page the record names; the others in the system's 8-bit code page;
// in Unicode mode all as UTF-16. A field that does not convert fails the whole record.
#include <string>

#include "model/Language.h"
#include "model/Locale.h"
#include "server/GftpCodec.h"

namespace pd {

void WriteLanguageRecord(TGftpWriter& w, const TVxLanguage& language);
TVxLanguage ReadLanguageRecord(TGftpReader& r);
void WriteLocaleRecord(TGftpWriter& w, const TVxLocale& locale);
TVxLocale ReadLocaleRecord(TGftpReader& r);

}  // namespace pd
