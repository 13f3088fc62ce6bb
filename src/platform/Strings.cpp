/*
 * ASCII case folding, trimming, strict integer parsing, and an escape that keeps TAB, LF and CR
 * out of a line of text. Encode and Decode are templates, so 8-bit and UTF-16 text follow the same
 * rules, and decoding an encoded text gives back the original.
 */
#include "platform/Strings.h"

#include <charconv>

namespace pd {

// Independent of the locale; bytes of 0x80 and above pass unchanged, whatever their code page.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string AsciiLowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Cuts every control character as well as blanks. The unsigned cast keeps bytes from 0x80 up from
// counting as negative and being cut. The result points into the caller's text.
std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

// The order is sign, then prefix, then digits, so "-$10" gives -16. value is written only on
// success.
bool TryParseInt(std::string_view s, long long& value) {
  s = TrimView(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  unsigned long long magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  // The whole rest must be digits: "12a" stops early and fails, and so does a second sign, which
  // from_chars does not take for an unsigned type.
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  // The negative range reaches one further: 9223372036854775808 is accepted only with a minus.
  // Negating in unsigned arithmetic below avoids overflow for that value.
  if (magnitude > static_cast<unsigned long long>(INT64_MAX) + (negative ? 1u : 0u)) return false;
  value = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  return true;
}

namespace {

template <class S, class V>
S Encode(V s) {
  using C = typename S::value_type;
  S out;
  out.reserve(s.size());
  for (const C c : s) {
    if (c == C('#')) out += {C('#'), C('#')};
    else if (c == C('\t')) out += {C('#'), C('T')};
    else if (c == C('\n')) out += {C('#'), C('C')};
    else if (c == C('\r')) out += {C('#'), C('L')};
    else out += c;
  }
  return out;
}

template <class S, class V>
S Decode(V s) {
  using C = typename S::value_type;
  S out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A "#" at the very end has no partner and stands for itself.
    if (s[i] != C('#') || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const C next = s[i + 1];
    if (next == C('C')) out += C('\n');
    else if (next == C('L')) out += C('\r');
    else if (next == C('T')) out += C('\t');
    else if (next == C('#')) out += C('#');
    else out += {C('#'), next};
    // Skips the second character of the pair, so "##T" gives "#T" and its last two characters are
    // not taken for a TAB.
    ++i;
  }
  return out;
}

}  // namespace

AnsiString EncodeControls(std::string_view s) { return Encode<AnsiString>(s); }
AnsiString DecodeControls(std::string_view s) { return Decode<AnsiString>(s); }
WideString EncodeControls(std::u16string_view s) { return Encode<WideString>(s); }
WideString DecodeControls(std::u16string_view s) { return Decode<WideString>(s); }

}  // namespace pd
