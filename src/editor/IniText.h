#pragma once
// Texts that must survive as one raw INI value or one tab-separated map field.
#include <string>
#include <string_view>

namespace pd {

// The string-list coding: tab, LF, CR, blank, double and single quote become "<tb>",
// "<lf>", "<cr>", "<sp>", "<dq>", "<sq>", "<" becomes "<<". Decoding drops "<" with two
// characters that are no code.
std::string EncodeListString(std::string_view text);
std::string DecodeListString(std::string_view text);

// Free texts (descriptions, comments): line breaks and tabs become "<cr>", "<lf>",
// "<tb>", blanks at either end "<sp>", and "<" is doubled only where it would start "<<"
// or a code. Any other "<" stays as it is, so values written before the coding read back
// unchanged unless they held one of those sequences.
std::string EncodeText(std::string_view text);
std::string DecodeText(std::string_view text);

}  // namespace pd
