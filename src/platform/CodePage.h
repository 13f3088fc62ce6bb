#pragma once
// Conversions between UTF-16 and 8-bit text in Windows code pages, through ICU's
// "windows-NNNN" converters. Code page 0 means the system ANSI code page; 65001 is UTF-8.
// Empty in, empty out. A code page without a converter raises EConvertError naming it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/Strings.h"

namespace pd::platform {

inline constexpr int CP_ACP = 0;
inline constexpr int CP_UTF8 = 65001;

// Raised for a code page that has no converter here ("Code page 1361 is not installed").
class ECodePageNotInstalled : public EConvertError {
 public:
  explicit ECodePageNotInstalled(int codePage);
  int CodePage() const { return codePage_; }

 private:
  int codePage_;
};

namespace CodePage {

// Characters without a mapping become '?', as WideCharToMultiByte does without flags;
// bytes without a mapping become U+FFFD.
AnsiString FromWide(std::u16string_view text, int codePage);
WideString ToWide(std::string_view text, int codePage);
// The text in the code page only when every character has its own byte sequence there (no
// '?' and no look-alike stands in for one): false, and out untouched, otherwise.
bool TryFromWide(std::u16string_view text, int codePage, AnsiString& out);
// The same into a caller's buffer, whose storage is reused (for comparison loops).
void ToWide(std::string_view text, int codePage, WideString& out);

// UTF-8 is the program's own message encoding.
std::string WideToUtf8(std::u16string_view text);
WideString Utf8ToWide(std::string_view text);
std::string ToUtf8(std::string_view text, int codePage);
AnsiString FromUtf8(std::string_view text, int codePage);

// Whether a converter exists for the code page (0 resolves to the ANSI code page).
bool IsAvailable(int codePage);
// Every Windows code page that has a converter, ascending.
std::vector<int> InstalledCodePages();

// The system ANSI code page is a setting of ours (default 1252).
int SystemAnsiCodePage();
void SetSystemAnsiCodePage(int codePage);

// Whether bytes below 128 are the ASCII characters in the code page, so ASCII text needs
// no conversion (false for a code page without converter, UTF-7 and the like).
bool IsAsciiCompatible(int codePage);

// Whether every byte of the text is below 128.
bool IsAscii(std::string_view text);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
bool IsAscii(std::u16string_view text);

// Full Unicode case folding ("ÄRGER" and "ärger" fold alike; "ß" folds to "ss").
WideString FoldCase(std::u16string_view text);

}  // namespace CodePage
}  // namespace pd::platform
