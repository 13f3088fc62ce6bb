#pragma once
// The one decoding step of the line scanners: what a source file's bytes are and in which
// code page its text reaches the dictionary. A UTF-8 byte order mark is dropped; UTF-16
// (either order, with its mark) becomes UTF-8; unmarked text that is valid UTF-8 and holds
// a multi-byte sequence is UTF-8; anything else is in the system code page.
#include <string>
#include <string_view>

#include "platform/Strings.h"

namespace pd {

struct TDecodedSource {
  AnsiString Text;
  int CodePage = 0;  // 0: the system ANSI code page; 65001: UTF-8
};

TDecodedSource DecodeSourceBytes(std::string bytes);
// The whole file, decoded; EInOutError "Could not open the file <name>".
TDecodedSource ReadSourceFile(const std::string& fileName);

// Whether the code page (0 resolved to the system one) is a double-byte one (932, 936,
// 949, 950) and c one of its lead bytes: the byte after it belongs to the same character.
bool IsLeadByte(int codePage, unsigned char c);
bool IsDoubleByteCodePage(int codePage);

// Whether the last byte of the text is a backslash of its own, not the trail byte of a
// double-byte character.
bool EndsWithBackslash(std::string_view text, int codePage);

// The character as bytes of the code page; false when the code page has no byte form of it.
bool EncodeChar(char32_t c, int codePage, AnsiString& out);
void AppendUtf8(char32_t c, AnsiString& out);

}  // namespace pd
