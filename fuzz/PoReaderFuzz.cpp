// The PO reader on arbitrary bytes. A file may fail with EVxError; anything else is a
// finding. What was read is written again and must read back to the same units (an entry
// written fuzzy is skipped by the reader, as it should be).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/PoFormat.h"
#include "platform/Error.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool BreakMismatch(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  return (a.front() == '\n') != (b.front() == '\n') || (a.back() == '\n') != (b.back() == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd::exchange;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TExchangeDocument first;
  try {
    TExchangeReport report;
    first = ReadPo(bytes, "fuzz.po", report);
  } catch (const pd::EVxError&) {
    return 0;
  }
  TExchangeReport written;
  const std::string again = WritePo(first, written);
  TExchangeReport report;
  const TExchangeDocument second = ReadPo(again, "again.po", report);
  std::size_t k = 0;
  for (const TExchangeUnit& u : first.Units) {
    if (u.Native.empty() || BreakMismatch(u.Native, u.Targets[0])) continue;
    Check(k < second.Units.size());
    const TExchangeUnit& v = second.Units[k++];
    Check(u.Native == v.Native && u.Context1 == v.Context1 && u.Context2 == v.Context2);
    Check(u.Targets == v.Targets);
  }
  Check(k == second.Units.size());
  return 0;
}
