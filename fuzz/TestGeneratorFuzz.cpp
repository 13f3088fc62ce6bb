// The test generators on arbitrary input: the first byte picks the generator type, the
// bytes up to the first zero are its parameter string, the rest a native text of UTF-16
// code units. What the format check and the hotkeys read must come through unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/FormatCheck.h"
#include "model/Test.h"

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

std::size_t Hotkeys(std::u16string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != u'&') continue;
    if (s[i + 1] == u'&') ++i;
    else ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const int type = data[0] % 7;
  const std::string_view rest = all.substr(1);
  const std::size_t zero = rest.find('\0');
  const std::string parameters(rest.substr(0, zero));
  const std::u16string native = zero == std::string_view::npos ? std::u16string() : Units(rest.substr(zero + 1));
  const auto test = pd::TestFromParameters(type, parameters);
  // A generator read back from what it writes is the same generator.
  Check(pd::TestToParameters(*pd::TestFromParameters(test->TestType(), pd::TestToParameters(*test))) ==
        pd::TestToParameters(*test));
  const std::u16string out = test->Transform(native);
  // Expanded at most 1000 %, or a minimum test's fixed text.
  Check(out.size() <= native.size() * 11 + 16 + parameters.size());
  Check(Hotkeys(out) == Hotkeys(native));
  for (int applicationType : {1, 5})
    if (!pd::CheckFormat(native, native, true, applicationType, "Test").Failed())
      Check(!pd::CheckFormat(native, out, true, applicationType, "Test").Failed());
  return 0;
}
