#include "storage/PropertiesFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f'; }

class EMalformed {};

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The escapes of a key or value, as Properties.loadConvert takes them.
WideString Unescape(std::u16string_view in) {
  WideString out;
  const std::size_t first = in.find(u'\\');
  if (first == std::u16string_view::npos) return WideString(in);
  out.reserve(in.size());
  out.append(in.substr(0, first));
  for (std::size_t i = first; i < in.size();) {
    char16_t c = in[i++];
    if (c != u'\\') {
      // The characters up to the next escape in one piece.
      const std::size_t next = std::min(in.find(u'\\', i), in.size());
      out += c;
      out.append(in.substr(i, next - i));
      i = next;
      continue;
    }
    if (i >= in.size()) break;  // a lone backslash at the very end of the file
    c = in[i++];
    if (c == u'u') {
      if (in.size() - i < 4) throw EMalformed();
      unsigned value = 0;
      for (int k = 0; k < 4; ++k) {
        const int h = HexValue(in[i++]);
        if (h < 0) throw EMalformed();
        value = value * 16 + static_cast<unsigned>(h);
      }
      out += static_cast<char16_t>(value);
      continue;
    }
    switch (c) {
      case u't': c = u'\t'; break;
      case u'r': c = u'\r'; break;
      case u'n': c = u'\n'; break;
      case u'f': c = u'\f'; break;
      default: break;
    }
    out += c;
  }
  return out;
}

void SplitEntry(std::u16string_view line, WideString& key, WideString& value) {
  std::size_t keyLen = 0, valueStart = line.size();
  bool hasSep = false, backslash = false;
  for (; keyLen < line.size(); ++keyLen) {
    const char16_t c = line[keyLen];
    if ((c == u'=' || c == u':') && !backslash) {
      valueStart = keyLen + 1;
      hasSep = true;
      break;
    }
    if (IsBlank(c) && !backslash) {
      valueStart = keyLen + 1;
      break;
    }
    backslash = c == u'\\' ? !backslash : false;
  }
  while (valueStart < line.size()) {
    const char16_t c = line[valueStart];
    if (!IsBlank(c)) {
      if (!hasSep && (c == u'=' || c == u':'))
        hasSep = true;
      else
        break;
    }
    ++valueStart;
  }
  key = Unescape(line.substr(0, keyLen));
  value = Unescape(line.substr(std::min(valueStart, line.size())));
}

std::string MalformedMessage() { return TranslateText("Malformed \\uxxxx encoding"); }

void AppendHex(std::string& out, char16_t c) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(c >> shift) & 0xF];
}

std::string Escape(std::u16string_view text, bool escapeSpace) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c > 61 && c < 127) {
      if (c == u'\\') out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    switch (c) {
      case u' ':
        if (i == 0 || escapeSpace) out += '\\';
        out += ' ';
        break;
      case u'\t': out += "\\t"; break;
      case u'\n': out += "\\n"; break;
      case u'\r': out += "\\r"; break;
      case u'\f': out += "\\f"; break;
      case u'=': case u':': case u'#': case u'!':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        if (c < 0x20 || c > 0x7E)
          AppendHex(out, c);
        else
          out += static_cast<char>(c);
    }
  }
  return out;
}

// The reader over the file's bytes. Every character the syntax looks at (line ends,
// blanks, separators, comment signs, backslashes, hex digits) is ASCII, and neither a byte
// of a UTF-8 sequence nor a Latin-1 byte above 0x7F decodes to ASCII, so lines, separators
// and escapes are found in the bytes and only keys and values are decoded: the same entries
// as decoding the whole text first, without the text's copy.
// The bytes that end a key or count for the backslashes before a separator.
constexpr auto kKeyStop = [] {
  std::array<bool, 256> stop{};
  for (const unsigned char c : {'=', ':', ' ', '\t', '\f', '\\'}) stop[c] = true;
  return stop;
}();

class TByteReader {
 public:
  explicit TByteReader(bool utf8) : utf8_(utf8) {}

  // The escapes of a key or value, as Unescape above, decoding the bytes on the way.
  void Unescape(std::string_view in, WideString& out) const {
    const std::size_t n = in.size();
    out.resize(n);  // never more units than bytes: an escape or a sequence shrinks
    char16_t* d = out.data();
    std::size_t i = 0;
    while (i < n) {
      // Plain ASCII bytes (none above 0x7F, no backslash) widened sixteen at a time.
#ifdef __SSE2__
      const __m128i slash = _mm_set1_epi8('\\'), zero = _mm_setzero_si128();
      while (n - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + i));
        if (_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, slash))) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
        d += 16;
        i += 16;
      }
#endif
      for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c >= 0x80 || c == '\\') break;
        *d++ = c;
      }
      if (i >= n) break;
      const auto c = static_cast<unsigned char>(in[i]);
      if (c < 0x80) {
        if (c != '\\') {
          *d++ = c;
          ++i;
          continue;
        }
        if (++i >= n) break;  // a lone backslash at the very end of the file
        const auto e = static_cast<unsigned char>(in[i]);
        if (e >= 0x80) continue;  // the backslash goes, the character stays
        ++i;
        switch (e) {
          case 'u': {
            if (n - i < 4) throw EMalformed();
            unsigned value = 0;
            for (int k = 0; k < 4; ++k) {
              const int h = HexValue(static_cast<unsigned char>(in[i++]));
              if (h < 0) throw EMalformed();
              value = value * 16 + static_cast<unsigned>(h);
            }
            *d++ = static_cast<char16_t>(value);
            break;
          }
          case 't': *d++ = u'\t'; break;
          case 'r': *d++ = u'\r'; break;
          case 'n': *d++ = u'\n'; break;
          case 'f': *d++ = u'\f'; break;
          default: *d++ = e; break;
        }
        continue;
      }
      if (!utf8_) {
        *d++ = c;
        ++i;
        continue;
      }
      // A sequence of the validated text: lead byte, then 1 to 3 continuation bytes.
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (n - i < length) {
        // Cannot happen in valid UTF-8 cut at ASCII; kept byte-wise to stay in bounds.
        *d++ = c;
        ++i;
        continue;
      }
      char32_t value = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
      i += length;
      if (value >= 0x10000) {
        value -= 0x10000;
        *d++ = static_cast<char16_t>(0xD800 + (value >> 10));
        *d++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
      } else {
        *d++ = static_cast<char16_t>(value);
      }
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
  }

  // SplitEntry on bytes.
  void Split(std::string_view line, WideString& key, WideString& value) const {
    std::size_t keyLen = 0, valueStart = line.size();
    bool hasSep = false, backslash = false;
    for (; keyLen < line.size(); ++keyLen) {
      const char c = line[keyLen];
      if (!kKeyStop[static_cast<unsigned char>(c)]) {
        backslash = false;
        continue;
      }
      if ((c == '=' || c == ':') && !backslash) {
        valueStart = keyLen + 1;
        hasSep = true;
        break;
      }
      if (IsBlank(static_cast<unsigned char>(c)) && !backslash) {
        valueStart = keyLen + 1;
        break;
      }
      backslash = c == '\\' ? !backslash : false;
    }
    while (valueStart < line.size()) {
      const char c = line[valueStart];
      if (!IsBlank(static_cast<unsigned char>(c))) {
        if (!hasSep && (c == '=' || c == ':'))
          hasSep = true;
        else
          break;
      }
      ++valueStart;
    }
    Unescape(line.substr(0, keyLen), key);
    Unescape(line.substr(std::min(valueStart, line.size())), value);
  }

 private:
  bool utf8_;
};

// The end of the natural line starting at pos: the first LF or CR, or the text's end.
std::size_t LineEnd(std::string_view text, std::size_t pos) {
  const std::size_t n = text.size();
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; n - pos >= 16; pos += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (m != 0) return pos + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(m)));
  }
#endif
  while (pos < n && text[pos] != '\n' && text[pos] != '\r') ++pos;
  return pos;
}

// The number of LF in the text.
std::size_t CountLineFeeds(std::string_view text) {
  std::size_t count = 0, i = 0;
  const std::size_t n = text.size();
#ifdef __SSE2__
  // Per-byte counters of up to 255 blocks, then summed.
  const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  while (n - i >= 16) {
    __m128i counts = zero;
    for (int block = 0; block < 255 && n - i >= 16; ++block, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < n; ++i) count += text[i] == '\n';
  return count;
}

}  // namespace

WideString DecodePropertyBytes(std::string_view bytes) {
  if (cp::IsValidUtf8(bytes)) return cp::Utf8ToWide(bytes);
  WideString text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

bool ParsePropertyLine(std::u16string_view line, WideString& key, WideString& value) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size() || line[i] == u'#' || line[i] == u'!') return false;
  try {
    SplitEntry(line.substr(i), key, value);
  } catch (const EMalformed&) {
    throw EConvertError(MalformedMessage());
  }
  return true;
}

// The logical lines of Properties' line reader: natural lines end at LF, CR or CR LF;
// leading blanks go; a line ending in an odd number of backslashes goes on with the next
// one, whose leading blanks go too; comment and blank lines are left out.
std::vector<TPropertyEntry> ReadProperties(std::u16string_view text, const std::string& fileName) {
  std::vector<TPropertyEntry> entries;
  WideString logical;
  std::size_t pos = 0;
  int lineNo = 1;
  const std::size_t n = text.size();
  while (pos < n) {
    // The start of a logical line: blanks and empty lines are passed over.
    while (pos < n && (IsBlank(text[pos]) || text[pos] == u'\n' || text[pos] == u'\r')) {
      if (text[pos] == u'\n') ++lineNo;
      else if (text[pos] == u'\r') {
        ++lineNo;
        if (pos + 1 < n && text[pos + 1] == u'\n') ++pos;
      }
      ++pos;
    }
    if (pos >= n) break;
    const int startLine = lineNo;
    const bool comment = text[pos] == u'#' || text[pos] == u'!';
    logical.clear();
    for (;;) {
      std::size_t end = pos;
      while (end < n && text[end] != u'\n' && text[end] != u'\r') ++end;
      std::u16string_view natural = text.substr(pos, end - pos);
      pos = end;
      if (pos < n) {
        if (text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n') ++pos;
        ++pos;
        ++lineNo;
      }
      if (comment) break;
      std::size_t backslashes = 0;
      while (backslashes < natural.size() && natural[natural.size() - 1 - backslashes] == u'\\') ++backslashes;
      const bool goesOn = backslashes % 2 == 1;
      logical.append(natural.substr(0, natural.size() - (goesOn ? 1 : 0)));
      if (!goesOn || pos >= n) break;
      while (pos < n && IsBlank(text[pos])) ++pos;
      // An empty continuation line ends the entry.
      if (pos >= n) break;
      if (text[pos] == u'\n' || text[pos] == u'\r') {
        if (text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n') ++pos;
        ++pos;
        ++lineNo;
        break;
      }
    }
    if (comment) continue;
    TPropertyEntry entry;
    entry.Line = startLine;
    try {
      SplitEntry(logical, entry.Key, entry.Value);
    } catch (const EMalformed&) {
      throw EPropertyError(FormatText(UiText("%0:s, line %1:d: %2:s"), {fileName, startLine, MalformedMessage()}),
                           startLine);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// ReadProperties over DecodePropertyBytes, on the bytes: the same lines and line numbers.
std::vector<TPropertyEntry> ReadPropertyBytes(std::string_view text, const std::string& fileName) {
  const TByteReader reader(cp::IsValidUtf8(text));
  std::vector<TPropertyEntry> entries;
  // At most one entry a line; the cap keeps a file of empty lines from reserving much.
  entries.reserve(std::min(CountLineFeeds(text) + 1, text.size() / 16 + 1));
  std::string logical;
  std::size_t pos = 0;
  int lineNo = 1;
  const std::size_t n = text.size();
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\f'; };
  while (pos < n) {
    while (pos < n && (isBlank(text[pos]) || text[pos] == '\n' || text[pos] == '\r')) {
      if (text[pos] == '\n') ++lineNo;
      else if (text[pos] == '\r') {
        ++lineNo;
        if (pos + 1 < n && text[pos + 1] == '\n') ++pos;
      }
      ++pos;
    }
    if (pos >= n) break;
    const int startLine = lineNo;
    const bool comment = text[pos] == '#' || text[pos] == '!';
    // A line without continuation is split where it lies; only continued ones are joined.
    std::string_view line;
    bool joined = false;
    for (;;) {
      const std::size_t end = LineEnd(text, pos);
      std::string_view natural = text.substr(pos, end - pos);
      pos = end;
      if (pos < n) {
        if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
        ++pos;
        ++lineNo;
      }
      if (comment) break;
      std::size_t backslashes = 0;
      while (backslashes < natural.size() && natural[natural.size() - 1 - backslashes] == '\\') ++backslashes;
      const bool goesOn = backslashes % 2 == 1;
      natural.remove_suffix(goesOn ? 1 : 0);
      if (!joined && (!goesOn || pos >= n)) {
        line = natural;
        break;
      }
      if (!joined) logical.clear();
      joined = true;
      logical.append(natural);
      if (!goesOn || pos >= n) break;
      while (pos < n && isBlank(text[pos])) ++pos;
      if (pos >= n) break;
      if (text[pos] == '\n' || text[pos] == '\r') {
        if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
        ++pos;
        ++lineNo;
        break;
      }
    }
    if (comment) continue;
    TPropertyEntry& entry = entries.emplace_back();
    entry.Line = startLine;
    try {
      reader.Split(joined ? std::string_view(logical) : line, entry.Key, entry.Value);
    } catch (const EMalformed&) {
      throw EPropertyError(FormatText(UiText("%0:s, line %1:d: %2:s"), {fileName, startLine, MalformedMessage()}),
                           startLine);
    }
  }
  return entries;
}

std::vector<TPropertyEntry> ReadPropertyFile(const std::string& fileName) {
  return ReadPropertyBytes(platform::ReadFileBytes(fileName), fileName);
}

std::string EscapePropertyKey(std::u16string_view key) { return Escape(key, true); }
std::string EscapePropertyValue(std::u16string_view value) { return Escape(value, false); }

std::string WriteProperties(const std::vector<TPropertyEntry>& entries, std::string_view lineEnd) {
  std::string out;
  for (const TPropertyEntry& e : entries) {
    out += EscapePropertyKey(e.Key);
    out += '=';
    out += EscapePropertyValue(e.Value);
    out += lineEnd;
  }
  return out;
}

}  // namespace pd
