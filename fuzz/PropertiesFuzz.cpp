// Arbitrary bytes as a .properties file: reading may only raise EConvertError (a
// malformed \u escape); what our writer makes of the entries reads back as the same
// entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/PropertiesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  std::vector<TPropertyEntry> entries;
  try {
    entries = ReadProperties(DecodePropertyBytes(std::string_view(reinterpret_cast<const char*>(data), size)), "f");
  } catch (const EConvertError&) {
    return 0;
  }
  const std::vector<TPropertyEntry> again = ReadProperties(DecodePropertyBytes(WriteProperties(entries)), "f");
  if (again.size() != entries.size()) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (again[i].Key != entries[i].Key || again[i].Value != entries[i].Value) std::abort();
  return 0;
}
