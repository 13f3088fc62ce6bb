// Arbitrary bytes as an HTML page: the scanner must report its units without raising,
// crashing, reading past the text or hanging, whatever the markup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scanning/HTMLScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pd::THTMLScanner scanner;
  std::size_t total = 0;
  scanner.SetOnString([&](const pd::AnsiString& text, const std::string&, const pd::AnsiString&) { total += text.size(); });
  scanner.ScanBytes(std::string(reinterpret_cast<const char*>(data), size), "page.html");
  return 0;
}
