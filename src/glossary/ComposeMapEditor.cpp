#include "glossary/ComposeMapEditor.h"

#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {

using platform::CodePage::FromWide;
using platform::CodePage::ToWide;
using platform::CodePage::WideToUtf8;

std::vector<TComposeMapEntry> ReadComposeEntries(const std::string& fileName, int codePage) {
  const std::string bytes = platform::ReadFileBytes(fileName);
  std::vector<TComposeMapEntry> out;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    begin = end + 1;
    // Too short for character, tab and two keys, or marked as having no sequence.
    if (line.size() < 4 || line.substr(2, 2) == "??") continue;
    const WideString wide = ToWide(line.substr(0, 4), codePage);
    // In a multi-byte code page four bytes can decode to fewer characters, and the positions below
    // would be wrong.
    if (wide.size() != 4) continue;
    out.push_back({static_cast<unsigned char>(line[0]), wide[0], wide.substr(2, 2)});
  }
  return out;
}

std::string ComposeMapBytes(const std::vector<TComposeMapEntry>& entries, int codePage) {
  std::string out;
  // Entries must come in rising code order. With codes 130 and 132, the loop fills 128 and 129,
  // then 131.
  int previous = 127;
  for (const auto& e : entries) {
    for (int code = previous + 1; code < e.Code; ++code) {
      out += static_cast<char>(code);
      out += "\t??\r\n";
    }
    out += static_cast<char>(e.Code);
    out += '\t';
    out += FromWide(e.Keys, codePage);
    out += "\r\n";
    previous = e.Code;
  }
  return out;
}

std::string CheckComposeKeys(const std::vector<TComposeMapEntry>& entries, int index, const WideString& keys,
                             int codePage) {
  if (keys.size() != 2) return TranslateText("The compose string must be contain characters");
  if (keys == u"??") return TranslateText("\"??\" means no compose string; type two other characters");
  for (char16_t k : keys) {
    const std::string byte = FromWide(WideString(1, k), codePage);
    // The round trip catches characters the conversion replaced by a similar one. Codes below 32
    // include the tab and line ends that structure the file.
    if (byte.size() != 1 || ToWide(byte, codePage) != WideString(1, k) || static_cast<unsigned char>(byte[0]) < 32)
      return FormatText("The key \"%s\" is not a character of code page %d", {WideToUtf8(WideString(1, k)), codePage});
  }
  const WideString swapped{keys[1], keys[0]};
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    // An entry may keep its own keys.
    if (i == index) continue;
    const auto& e = entries[static_cast<std::size_t>(i)];
    if (e.Keys == keys || e.Keys == swapped)
      return FormatText("The character \"%s\" (%d) is already composed from \"%s\"",
                        {WideToUtf8(WideString(1, e.Char)), e.Code, WideToUtf8(e.Keys)});
  }
  return {};
}

}  // namespace pd
