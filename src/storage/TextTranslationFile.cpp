/*
 * Splits dictionary text into lines, takes translation lines apart and escapes single fields for
 * writing. SplitTextFile tells the encoding by the byte order mark and fills either Ansi or Wide;
 * TextContextMode derives the layout from a tab count, and ParseTranslationLine applies it to a
 * line. The templates serve both character widths, so the two encodings are split by the same
 * rules.
 */
#include "storage/TextTranslationFile.h"

#include "platform/Error.h"

namespace pd {
namespace {

// An empty line between two line ends is kept as an entry of its own.
template <class S>
void SplitLines(const typename S::value_type* text, std::size_t size, std::vector<S>& lines) {
  std::size_t start = 0;
  while (start < size) {
    std::size_t end = start;
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(text + start, end - start);
    if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

// After the last field pos is line.size() + 1, which marks the line as used up; further calls give
// empty fields. For "a" and a tab, pos is 2 after the first field, still equal to the size, so one
// more empty field follows.
template <class S>
std::size_t NextField(const S& line, std::size_t& pos, S& field, bool convert) {
  if (pos > line.size()) {
    field.clear();
    return pos;
  }
  std::size_t tab = line.find(typename S::value_type('\t'), pos);
  if (tab == S::npos) tab = line.size();
  field.assign(line, pos, tab - pos);
  // Decoding comes after the split, so a tab produced by an escape is not taken for a separator.
  if (convert && field.find(typename S::value_type('#')) != S::npos) field = DecodeControls(field);
  pos = tab + 1;
  return pos;
}

}  // namespace

bool IsUnicodeText(std::string_view bytes) {
  return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

TTextFileLines SplitTextFile(std::string_view bytes, std::string_view name) {
  TTextFileLines lines;
  if (!IsUnicodeText(bytes)) {
    SplitLines(bytes.data(), bytes.size(), lines.Ansi);
    return lines;
  }
  lines.Unicode = true;
  lines.ByteOrder = bytes[0] == '\xFF' ? 1 : 0;
  if (bytes.size() % 2 != 0)
    throw EInOutError(std::string(name) + ": the UTF-16 text ends in half a character");
  // The mark takes two bytes and each unit two more, so 8 bytes give 3 units.
  WideString wide((bytes.size() - 2) / 2, u'\0');
  const bool little = lines.ByteOrder == 1;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 + 2 * i]), b = static_cast<unsigned char>(bytes[3 + 2 * i]);
    wide[i] = static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b));
  }
  SplitLines(wide.data(), wide.size(), lines.Wide);
  return lines;
}

// Without contexts, L languages need L - 1 tabs; tabs beyond that mean context columns. A result
// of 1, the first context alone, does not occur.
int TextContextMode(std::size_t tabs, std::size_t languages) {
  if (tabs == languages) return 2;
  if (tabs > languages) return 3;
  return 0;
}

// The contexts sit between the native string and the translations. In mode 3 the fields N, A, B, F
// give Context1 A, Context2 B and the strings N and F; in mode 0 all four are strings.
template <class S>
void ParseTranslationLine(const S& line, int contextMode, bool convert, TTranslationLine<S>& out) {
  std::size_t pos = 0;
  out.Strings.clear();
  out.Context1.clear();
  out.Context2.clear();
  S field;
  NextField(line, pos, field, false);
  if (convert && field.find(typename S::value_type('#')) != S::npos) field = DecodeControls(field);
  out.Strings.push_back(std::move(field));
  if (contextMode == 3) NextField(line, pos, out.Context1, convert);
  if (contextMode == 2 || contextMode == 3) NextField(line, pos, out.Context2, convert);
  while (pos <= line.size()) {
    S text;
    NextField(line, pos, text, convert);
    out.Strings.push_back(std::move(text));
  }
}

// The template's body is in this source file, so other files can link only to the instantiations
// made here.
template void ParseTranslationLine(const AnsiString&, int, bool, TTranslationLine<AnsiString>&);
template void ParseTranslationLine(const WideString&, int, bool, TTranslationLine<WideString>&);

namespace {

// Runs without escapes go in whole.
template <class S, class V>
bool AppendEscaped(S& out, V text, bool dropControls) {
  using C = typename S::value_type;
  bool dropped = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const C c = text[i];
    // Where char is signed, bytes from 0x80 up are negative; the test c >= 0 keeps them from
    // passing as controls.
    if (c != C('#') && !(c >= 0 && c < C(32))) continue;
    out.append(text.data() + start, i - start);
    // Marks the first character not yet copied. For a, tab, b this step has added a, the switch
    // adds #T, and the append after the loop brings b.
    start = i + 1;
    switch (c) {
      case C('#'): out += C('#'); out += C('#'); break;
      case C('\t'): out += C('#'); out += C('T'); break;
      case C('\n'): out += C('#'); out += C('C'); break;
      case C('\r'): out += C('#'); out += C('L'); break;
      default:
        if (dropControls) dropped = true;
        else out += c;
    }
  }
  out.append(text.data() + start, text.size() - start);
  return dropped;
}

}  // namespace

bool AppendTextField(AnsiString& out, std::string_view text) { return AppendEscaped(out, text, true); }
// Always returns false, since the wide form keeps the other controls.
bool AppendTextField(WideString& out, std::u16string_view text) { return AppendEscaped(out, text, false); }

void AppendUtf16Bytes(std::string& out, std::u16string_view text, int byteOrder) {
  const std::size_t at = out.size();
  out.resize(at + text.size() * 2);
  // Taken after the resize, which may move the buffer.
  char* p = out.data() + at;
  for (const char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    *p++ = byteOrder == 0 ? hi : lo;
    *p++ = byteOrder == 0 ? lo : hi;
  }
}

}  // namespace pd
