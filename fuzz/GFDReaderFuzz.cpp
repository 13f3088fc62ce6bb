// Feeds arbitrary bytes to the GFD reader the way the program and the run time read a
// file: header, every language and locale, every row in each of its three forms, the info
// block. A damaged file may raise EVxError; anything else (a crash, a sanitizer report,
// another exception, a huge allocation) is a finding.
//
// The seed corpus in corpus/gfd_reader was written by TVxWriteableGFDFile from the sample
// dictionary of the storage tests (versions 1 to 3, both byte orders, both character
// sets, with and without context and locales).
#include <cstddef>
#include <cstdint>

#include "platform/Stream.h"
#include "storage/GFDFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  try {
    TVxGFDFile f;
    f.Attach(std::make_unique<platform::MemoryStream>(data, size), "fuzz.gfd");
    f.ReadLanguages();
    if (f.LanguageCount() > 1) f.ReadLanguage(f.LanguageCount() - 1);
    const int rows = f.RowCount();
    for (int form = 0; form < 3; ++form) {
      f.SeekRows();
      std::vector<AnsiString> ansi;
      std::vector<WideString> wide;
      TVxContext context;
      TVxTranslation t;
      for (int i = 0; i < rows; ++i) {
        if (form == 0) f.ReadRow(ansi, context, 3);
        if (form == 1) f.ReadRow(wide, context);
        if (form == 2) f.ReadRow(f.LanguageCount() > 1 ? 1 : 0, 65001, t);
      }
    }
    f.ReadLocales();
    f.ReadInfo();
  } catch (const EVxError&) {
  }
  return 0;
}
