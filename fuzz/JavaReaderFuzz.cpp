// Arbitrary bytes as a serialized Java form: the reader may only raise EVxError (a
// damaged stream); a crash, a sanitizer report, another exception or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scanning/JavaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Most inputs should get past the header.
  std::string bytes("\xAC\xED\x00\x05", 4);
  bytes.append(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] == 0xAC) bytes.erase(0, 4);
  try {
    pd::TJavaReader reader(bytes, "form.ser");
    std::size_t total = 0;
    reader.SetOnString([&](const std::string& value, const std::string&, const std::string&) { total += value.size(); });
    reader.ReadAll();
  } catch (const pd::EVxError&) {
  }
  return 0;
}
