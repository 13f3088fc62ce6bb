// The format checks and the clipboard block on arbitrary input. The first byte picks the
// application type and the message flag; the rest splits at the first zero byte into a
// native text and a translation of UTF-16 code units. The whole input is also read as a
// clipboard block (what another program may have put there) and as pasted text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/CellBlock.h"
#include "editor/FormatCheck.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::u16string Units(std::string_view bytes) {
  std::u16string s;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    s += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const int applicationType = data[0] % 10;
  const bool message = data[0] & 0x80;
  const std::string_view rest = all.substr(1);
  const std::size_t zero = rest.find('\0');
  const std::u16string native = Units(rest.substr(0, zero));
  const std::u16string translation = zero == std::string_view::npos ? std::u16string() : Units(rest.substr(zero + 1));

  const pd::TFormatCheckResult r = pd::CheckFormat(native, translation, message, applicationType, "German");
  Check(r.Failed() == !r.Message.empty());
  Check(!pd::CheckFormat(native, native, message, applicationType, "German").Failed() ||
        pd::CheckFormat(native, native, message, applicationType, "German").Fault ==
            pd::TFormatFault::MalformedNative);
  if (const auto list = pd::PercentSpecifiers(native)) Check(pd::SameSpecifiers(*list, *list));

  if (const auto block = pd::TCellBlock::Decode(all)) {
    const auto again = block->Encode();
    Check(again && *again == all);
  }
  const auto lines = pd::TCellBlock::SplitPlainText(Units(all));
  Check(!lines.empty());
  for (const auto& line : lines) Check(!line.empty());
  return 0;
}
