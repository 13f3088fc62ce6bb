#include "editor/IniText.h"

namespace pd {
namespace {

struct TCode {
  char Char;
  const char* Code;
};
constexpr TCode kListCodes[] = {{'\t', "tb"}, {'\n', "lf"}, {'\r', "cr"}, {' ', "sp"}, {'"', "dq"}, {'\'', "sq"}};
constexpr TCode kTextCodes[] = {{'\t', "tb"}, {'\n', "lf"}, {'\r', "cr"}, {' ', "sp"}};

// The character of a code "<xy>" of the free-text coding at the front of text, or 0.
char TextCodeAt(std::string_view text) {
  if (text.size() < 4 || text[0] != '<' || text[3] != '>') return 0;
  for (const auto& c : kTextCodes)
    if (text.substr(1, 2) == c.Code) return c.Char;
  return 0;
}

}  // namespace

std::string EncodeListString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    if (ch == '<') {
      out += "<<";
      continue;
    }
    const char* code = nullptr;
    for (const auto& c : kListCodes)
      if (c.Char == ch) code = c.Code;
    if (code) {
      out += '<';
      out += code;
      out += '>';
    } else {
      out += ch;
    }
  }
  return out;
}

std::string DecodeListString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '<') {
      out += text[i++];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '<') {
      out += '<';
      i += 2;
      continue;
    }
    // "<", two characters, and the closing ">" when the two are a code.
    const std::string_view two = text.substr(i + 1, 2);
    const char* found = nullptr;
    for (const auto& c : kListCodes)
      if (two == c.Code) {
        out += c.Char;
        found = c.Code;
      }
    // Two characters, not bytes: the text is UTF-8, and half a character would make the
    // whole file read as 8-bit next time.
    ++i;
    for (int k = 0; k < 2 && i < text.size(); ++k)
      for (++i; i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;) ++i;
    if (found && i < text.size() && text[i] == '>') ++i;
  }
  return out;
}

std::string EncodeText(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == ' ' && (i < first || i >= last)) {
      out += "<sp>";
    } else if (ch == '\t') {
      out += "<tb>";
    } else if (ch == '\n') {
      out += "<lf>";
    } else if (ch == '\r') {
      out += "<cr>";
    } else if (ch == '<') {
      // Doubled when what follows in the output would make it read as "<<" or a code.
      const std::size_t n = i + 1;
      const bool nextCoded = n < text.size() && (text[n] == '<' || text[n] == '\t' || text[n] == '\n' ||
                                                 text[n] == '\r' || (text[n] == ' ' && (n < first || n >= last)));
      const bool codeFollows = TextCodeAt(std::string("<").append(text.substr(n, 3))) != 0;
      out += nextCoded || codeFollows ? "<<" : "<";
    } else {
      out += ch;
    }
  }
  return out;
}

std::string DecodeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '<') {
      out += '<';
      i += 2;
    } else if (const char ch = TextCodeAt(text.substr(i))) {
      out += ch;
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace pd
