// The XML readers (XLIFF 1.2, XLIFF 2.0, TMX) on arbitrary bytes; the first byte picks the
// reader. A file may fail with EVxError; anything else is a finding. Whatever was read,
// each writer's output of it must be XML our parser takes: never a file a parser refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/XmlFormats.h"
#include "exchange/XmlReader.h"
#include "platform/Error.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd::exchange;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TExchangeDocument document;
  try {
    TExchangeReport report;
    switch (data[0] % 3) {
      case 0: document = ReadXliff12(bytes, "fuzz.xlf", report); break;
      case 1: document = ReadXliff20(bytes, "fuzz.xliff", report); break;
      default: document = ReadTmx(bytes, "fuzz.tmx", report); break;
    }
  } catch (const pd::EVxError&) {
    return 0;
  }
  auto wellFormed = [](const std::string& xml) {
    try {
      ReadXml(xml, "written");
    } catch (const pd::EVxError&) {
      Check(false);
    }
  };
  TExchangeReport report;
  wellFormed(WriteXliff12(document, "x", report));
  wellFormed(WriteTmx(document, report));
  if (document.TargetTags.size() <= 1) wellFormed(WriteXliff20(document, "x", report));
  return 0;
}
