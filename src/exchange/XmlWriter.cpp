/*
 * Turns UTF-8 text into XML element content or attribute values, one code point at a time.
 * NextCodePoint decodes and advances the index, Allowed decides whether XML can hold the
 * character, and the escaping functions then copy the original bytes or write a reference. XmlText
 * expects well-formed input, while XmlAttribute checks it and falls back to single bytes.
 */
#include "exchange/XmlWriter.h"

#include "platform/CodePage.h"

namespace pd::exchange {
namespace {

// The next code point of well-formed UTF-8 (checked by the caller); advances i.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte tells how many bytes follow: C3 A9 has one, so the result is (3 << 6) | 0x29 =
  // 0xE9.
  int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 0; k < extra && i + 1 < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F);
  ++i;
  return cp;
}

bool Allowed(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

std::string CodePointHex(char32_t c) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const int d = (c >> shift) & 15;
    // Zeros are skipped only in the two highest places and before the first other digit: 1 gives
    // "0001", 0x1F600 gives "1F600".
    if (d || !hex.empty() || shift < 16) hex += digits[d];
  }
  return hex;
}

bool XmlRepresentable(std::string_view text) {
  if (!platform::CodePage::IsValidUtf8(text)) return false;
  for (std::size_t i = 0; i < text.size();)
    if (!Allowed(NextCodePoint(text, i))) return false;
  return true;
}

std::string XmlText(std::string_view text, bool cp) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(text, i);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (!Allowed(c)) {
          if (cp) out += "<cp hex=\"" + CodePointHex(c) + "\"/>";
        } else {
          out.append(text.substr(start, i - start));
        }
    }
  }
  return out;
}

std::string XmlAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  const bool valid = platform::CodePage::IsValidUtf8(text);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // In malformed text the bytes are taken singly and only ASCII is kept, so a stray byte cannot
    // swallow its neighbours: a, 0xFF, b gives "ab".
    const char32_t c = valid ? NextCodePoint(text, i) : static_cast<unsigned char>(text[i++]);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // What XML cannot hold is dropped here; values that must come back whole are
        // checked with XmlRepresentable first.
        if (valid && Allowed(c)) out.append(text.substr(start, i - start));
        else if (!valid && c < 0x80 && Allowed(c)) out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace pd::exchange
