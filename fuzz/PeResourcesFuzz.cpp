// The PE resource reader over arbitrary bytes: every resource it finds is decoded as a
// string table, as the update's EXE entries do. Seeds: the two fixture images of the
// tests (tests/data/pe), built from their resource script.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PeResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pd::platform::PeResources image;
  if (!image.OpenBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  std::size_t characters = 0;
  for (const auto& r : image.All())
    for (const auto& s : pd::platform::DecodeStringTable(r.Data)) characters += s.size();
  return characters == SIZE_MAX ? 1 : 0;
}
