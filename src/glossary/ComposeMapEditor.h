#pragma once
// What the compose-map editor reads from and writes to a map file: one entry per character
// that has a sequence, in file order; writing fills the codes from 128 up to the last entry
// with "??" lines, each line the character, a tab and its two keys, ended by CR LF.
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace pd {

struct TComposeMapEntry {
  int Code = 0;        // the byte of the character in the map's code page
  char16_t Char = 0;   // the character
  WideString Keys;     // its two keys
};

// EInOutError naming the file when it cannot be read.
std::vector<TComposeMapEntry> ReadComposeEntries(const std::string& fileName, int codePage);
std::string ComposeMapBytes(const std::vector<TComposeMapEntry>& entries, int codePage);
// Why the keys cannot be the sequence of entry index (translated), or empty when they can:
// two characters, not "??", each a single byte of the code page, and no other character
// already on that sequence (in either order).
std::string CheckComposeKeys(const std::vector<TComposeMapEntry>& entries, int index, const WideString& keys,
                             int codePage);

}  // namespace pd
