// Arbitrary bytes as a .properties file: reading may only raise EConvertError (a
// malformed \u escape); the reader on the bytes gives what the reader on the decoded text
// gives, error and line included; what our writer makes of the entries reads back as the
// same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/PropertiesFile.h"

namespace {

bool Same(const std::vector<pd::TPropertyEntry>& a, const std::vector<pd::TPropertyEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Key != b[i].Key || a[i].Value != b[i].Value || a[i].Line != b[i].Line) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<TPropertyEntry> entries, fromBytes;
  int errorLine = 0, bytesErrorLine = 0;
  try {
    entries = ReadProperties(DecodePropertyBytes(bytes), "f");
  } catch (const EPropertyError& e) {
    errorLine = e.Line();
  }
  try {
    fromBytes = ReadPropertyBytes(bytes, "f");
  } catch (const EPropertyError& e) {
    bytesErrorLine = e.Line();
  }
  if (errorLine != bytesErrorLine || !Same(entries, fromBytes)) std::abort();
  if (errorLine) return 0;
  const std::vector<TPropertyEntry> again = ReadProperties(DecodePropertyBytes(WriteProperties(entries)), "f");
  if (again.size() != entries.size()) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (again[i].Key != entries[i].Key || again[i].Value != entries[i].Value) std::abort();
  return 0;
}
