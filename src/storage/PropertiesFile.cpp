#include "storage/PropertiesFile.h"

#include <algorithm>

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

std::vector<TPropertyEntry> ReadPropertyFile(const std::string& fileName) {
  const std::string bytes = platform::ReadFileBytes(fileName);
  return ReadProperties(DecodePropertyBytes(bytes), fileName);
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
