// Feeds arbitrary bytes to the locale file reader as the system locale table and a text
// dictionary's locale file are read: UTF-16 with either mark or 8-bit lines in their
// code page. A damaged file may raise EVxError; anything else is a finding. Whatever
// reads is written and read again: from the first writing on, the bytes stay the same.
//
// The seeds in corpus/locale_file are a line of a system locale table the program made,
// once in UTF-16 and once as 8-bit text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Error.h"
#include "storage/LocaleLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  std::vector<TVxLocale> locales;
  try {
    locales = ParseLocaleFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.gfl");
  } catch (const EVxError&) {
    return 0;
  }
  const std::string bytes = LocaleFileBytes(ParseLocaleFile(LocaleFileBytes(locales), "first.gfl"));
  const std::vector<TVxLocale> again = ParseLocaleFile(bytes, "again.gfl");
  if (again.size() != locales.size() || LocaleFileBytes(again) != bytes) std::abort();
  return 0;
}
