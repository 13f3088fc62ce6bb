#pragma once
// The two string kinds of the program. 8-bit text is bytes in some code page (the code
// page travels beside it); UTF-16 text is code units. Messages are UTF-8 std::string.
#include <string>
#include <string_view>

namespace pd {

using AnsiString = std::string;
using WideString = std::u16string;

// ASCII-only case folding, for keys and names that are ASCII by definition.
char AsciiLower(char c);
std::string AsciiLowerCopy(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

// Decimal integers as Windows writes them in INI and text files. TryParseInt accepts
// leading/trailing blanks, a sign and a "$"/"0x" hex prefix, as the platform's StrToInt.
bool TryParseInt(std::string_view s, long long& value);

// TAB, LF and CR as "#T", "#C" and "#L", so that a text with line ends fits into one line.
// Every "#" is written "##", so that a text holding "#T" or "##" reads back as it was;
// decoding reads a "#" before any other character as itself, as older files hold it.
AnsiString EncodeControls(std::string_view s);
AnsiString DecodeControls(std::string_view s);
WideString EncodeControls(std::u16string_view s);
WideString DecodeControls(std::u16string_view s);

}  // namespace pd
