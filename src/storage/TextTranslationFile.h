#pragma once
// The lines of a text dictionary's files: 8-bit text, or UTF-16 after a byte order mark,
// lines ending in CR LF, LF or CR. The translation line: the native string, the context
// strings, then one string per further language, tab-separated, with control escapes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pd {

struct TTextFileLines {
  bool Unicode = false;
  int ByteOrder = 1;  // of a UTF-16 file: 1 little-endian, 0 big-endian
  std::vector<AnsiString> Ansi;
  std::vector<WideString> Wide;
  std::size_t Count() const { return Unicode ? Wide.size() : Ansi.size(); }
};

// Whether the bytes start with a UTF-16 byte order mark.
bool IsUnicodeText(std::string_view bytes);
// A lone CR ends its line and no more; an empty text after the last line end is no line.
// A UTF-16 file of an odd length fails with EInOutError naming the file.
TTextFileLines SplitTextFile(std::string_view bytes, std::string_view name);

// The context mode a file's first line gives: its tab count against the number of
// languages the file holds (n = L: the second part alone, 2; n > L: both parts, 3).
int TextContextMode(std::size_t tabs, std::size_t languages);
template <class S>
std::size_t CountTabs(const S& line) {
  std::size_t n = 0;
  for (auto c : line) n += c == '\t';
  return n;
}

// One line read with a context mode: Strings holds the native string and then each
// language's string; the contexts stay as the file has them.
template <class S>
struct TTranslationLine {
  std::vector<S> Strings;
  S Context1, Context2;
};
// convert: control escapes decoded.
template <class S>
void ParseTranslationLine(const S& line, int contextMode, bool convert, TTranslationLine<S>& out);

// Appends a field: the text with its controls escaped; the 8-bit form then drops every
// other character below 32 and says whether it did.
bool AppendTextField(AnsiString& out, std::string_view text);
bool AppendTextField(WideString& out, std::u16string_view text);

// UTF-16 code units as bytes in a byte order (1 little-endian, 0 big-endian).
void AppendUtf16Bytes(std::string& out, std::u16string_view text, int byteOrder);
inline std::string Utf16Mark(int byteOrder) { return byteOrder == 0 ? "\xFE\xFF" : "\xFF\xFE"; }

extern template void ParseTranslationLine(const AnsiString&, int, bool, TTranslationLine<AnsiString>&);
extern template void ParseTranslationLine(const WideString&, int, bool, TTranslationLine<WideString>&);

}  // namespace pd
