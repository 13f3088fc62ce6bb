/*
 * Finds string literals in C-like source and collects their decoded text, working on the unread
 * rest of the current line. SkipCode and SkipComment advance to the next literal; CollectString
 * then reads it with ReadString and lets NextPiece look for adjacent literals to join. Text stays
 * in the file's code page until a character does not fit; then utf8_ is set and the string
 * collected so far is converted. StringCodePage reports which of the two encodings applies.
 */
#include "scanning/CPPScanner.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "scanning/SourceDecoding.h"

namespace pd {

namespace cp = platform::CodePage;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int TCPPScanner::StringCodePage() const { return utf8_ ? platform::CP_UTF8 : CodePage(); }

// Gives the length of the prefix before the quote, or -1 if no literal starts here: u8R" gives 3,
// L" gives 1 and a bare quote 0.
int TCPPScanner::LiteralAt(std::string_view text) const {
  static constexpr std::string_view kPrefixes[] = {"u8R", "LR", "uR", "UR", "R", "u8", "L", "u", "U", ""};
  for (const std::string_view p : kPrefixes) {
    if (text.size() > p.size() && text.substr(0, p.size()) == p && text[p.size()] == '"')
      return static_cast<int>(p.size());
  }
  return -1;
}

// Expects bytes in the file's code page and converts them once the string has gone over to UTF-8,
// so that one string never mixes encodings.
void TCPPScanner::AppendBytes(AnsiString& s, std::string_view bytes) {
  if (utf8_ && CodePage() != platform::CP_UTF8)
    s += cp::ToUtf8(bytes, CodePage());
  else
    s.append(bytes);
}

void TCPPScanner::AppendChar(AnsiString& s, char32_t c) {
  if (utf8_ || CodePage() == platform::CP_UTF8) {
    AppendUtf8(c, s);
    return;
  }
  if (EncodeChar(c, CodePage(), s)) return;
  // The file's code page has no form of it: the whole string goes over to UTF-8.
  s = cp::ToUtf8(s, CodePage());
  // The pieces joined earlier are in current_ and must change encoding together with s, as
  // ReadString's result is appended to them unconverted. The flag follows last.
  current_ = cp::ToUtf8(current_, CodePage());
  utf8_ = true;
  AppendUtf8(c, s);
}

bool TCPPScanner::SkipComment() {
  if (RestStartsWith("/*")) {
    Drop(2);
    DropThrough("*/");
    return true;
  }
  if (RestStartsWith("//")) {
    // A backslash at the end continues the comment on the next line.
    if (CLanguage()) {
      while (EndsWithBackslash(Line(), CodePage())) {
        ClearRest();
        if (!NextRestLine()) break;
      }
    }
    ClearRest();
    return true;
  }
  return false;
}

// Passes over code up to the next literal or comment, or to the end of the line, and returns
// whether it moved at all. Numbers, identifiers and character literals are taken whole, so that a
// quote inside them is not mistaken for the start of something.
bool TCPPScanner::SkipCode() {
  const std::string_view rest = Rest();
  const std::size_t n = rest.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = rest[i];
    if (c == '"') break;
    if (c == '/' && i + 1 < n && (rest[i + 1] == '/' || rest[i + 1] == '*')) break;
    if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(rest[i + 1]))) {
      // A number, with its digit separators: 1'000'000, 0x1p-3.
      std::size_t j = i + 1;
      while (j < n) {
        const char d = rest[j];
        if (IsAlnum(d) || d == '_' || d == '.') {
          ++j;
        } else if (d == '\'' && j + 1 < n && IsAlnum(rest[j + 1])) {
          // The separator counts only before a letter or digit, so 1'000 stays one number while a
          // quote after it is left to the loop.
          j += 2;
        } else if ((d == '+' || d == '-') && (rest[j - 1] == 'e' || rest[j - 1] == 'E' || rest[j - 1] == 'p' ||
                                              rest[j - 1] == 'P')) {
          ++j;
        } else {
          break;
        }
      }
      i = j;
      continue;
    }
    if (IsIdentifierChar(c)) {
      std::size_t j = i + 1;
      while (j < n && IsIdentifierChar(rest[j])) ++j;
      // Stops before the prefix, not at the quote, so that ReadString still sees it: L"x" stops at
      // the L. In abc"x" the word is no prefix and is passed over, and the loop stops at the
      // quote.
      if (j < n && rest[j] == '"' && LiteralAt(rest.substr(i)) == static_cast<int>(j - i)) break;
      i = j;
      continue;
    }
    if (c == '\'') {
      // A character literal: its quotes start nothing.
      std::size_t j = i + 1;
      while (j < n && rest[j] != '\'') {
        // A backslash or a lead byte takes the next byte with it, so '\'' ends at its third quote.
        // This can carry j past the end, hence the min below.
        if (rest[j] == '\\' || IsLeadByte(CodePage(), static_cast<unsigned char>(rest[j])))
          j += 2;
        else
          ++j;
      }
      i = std::min(j + 1, n);
      continue;
    }
    if (CLanguage() && (c == '#' || (c == '%' && i + 1 < n && rest[i + 1] == ':'))) {
      // #include "x.h" names a file, not a text.
      const std::size_t at = RestOffset() + i;
      const std::string_view line = Line();
      bool first = true;
      // Only blanks may stand before the # for a directive; the check uses the whole line, since
      // the rest may begin in its middle.
      for (std::size_t k = 0; first && k < at; ++k) first = IsBlank(line[k]);
      std::size_t j = i + (c == '#' ? 1 : 2);
      while (j < n && IsBlank(rest[j])) ++j;
      std::size_t w = j;
      while (w < n && IsIdentifierChar(rest[w])) ++w;
      const std::string_view word = rest.substr(j, w - j);
      if (first && (word == "include" || word == "include_next" || word == "import")) {
        i = n;
        break;
      }
      i = w > i + 1 ? w : i + 1;
      continue;
    }
    ++i;
  }
  Drop(i);
  return i > 0;
}

// Takes the index of the character after the backslash, which must exist, and returns the index
// after the escape.
std::size_t TCPPScanner::ReadEscape(std::string_view text, std::size_t at, AnsiString& s) {
  const char e = text[at];
  switch (e) {
    case 'a': s += '\a'; return at + 1;
    case 'b': s += '\b'; return at + 1;
    case 'f': s += '\f'; return at + 1;
    case 'n': s += '\n'; return at + 1;
    case 'r': s += '\r'; return at + 1;
    case 't': s += '\t'; return at + 1;
    case 'v': s += '\v'; return at + 1;
    default: break;
  }
  if (e >= '0' && e <= '7') {
    int value = 0;
    std::size_t j = at;
    while (j < text.size() && j < at + 3 && text[j] >= '0' && text[j] <= '7') value = value * 8 + (text[j++] - '0');
    const char byte = static_cast<char>(value & 0xFF);
    AppendBytes(s, std::string_view(&byte, 1));
    return j;
  }
  if (e == 'x') {
    std::size_t j = at + 1;
    unsigned value = 0;
    while (j < text.size() && HexValue(text[j]) >= 0) value = (value << 4 | HexValue(text[j++])) & 0xFFFF;
    if (j == at + 1) {
      s += 'x';
      return j;
    }
    const char byte = static_cast<char>(value & 0xFF);
    AppendBytes(s, std::string_view(&byte, 1));
    return j;
  }
  if (e == 'u' || e == 'U') {
    const std::size_t digits = e == 'u' ? 4 : 8;
    char32_t value = 0;
    std::size_t j = at + 1;
    while (j < text.size() && j < at + 1 + digits && HexValue(text[j]) >= 0) value = value << 4 | HexValue(text[j++]);
    if (j != at + 1 + digits) {
      s += e;
      return at + 1;
    }
    AppendChar(s, value);
    return j;
  }
  // \" \' \? \\ and an unknown escape: the character itself.
  const std::size_t len = IsLeadByte(CodePage(), static_cast<unsigned char>(e)) && at + 1 < text.size() ? 2 : 1;
  AppendBytes(s, text.substr(at, len));
  return at + len;
}

// Starts after the opening quote. Plain text is gathered as a run from start and appended whole
// when a quote, an escape or the end of the line interrupts it.
void TCPPScanner::ReadQuoted(AnsiString& s) {
  for (;;) {
    const std::string_view rest = Rest();
    const std::size_t n = rest.size();
    std::size_t start = 0, i = 0;
    bool nextLine = false;
    while (i < n) {
      const char c = rest[i];
      if (c == '"') {
        AppendBytes(s, rest.substr(start, i - start));
        // Where doubled quotes are allowed, "a""b" reads as a"b and the literal goes on.
        if (DoubledQuotes() && i + 1 < n && rest[i + 1] == '"') {
          s += '"';
          i += 2;
          start = i;
          continue;
        }
        Drop(i + 1);
        return;
      }
      if (c == '\\') {
        AppendBytes(s, rest.substr(start, i - start));
        // A backslash as the last character continues the literal on the next line and adds
        // nothing to it.
        if (i + 1 == n) {
          nextLine = true;
          break;
        }
        i = ReadEscape(rest, i + 1, s);
        start = i;
        continue;
      }
      // The second byte of a double-byte character can have the value of a backslash, so both are
      // passed together.
      i += IsLeadByte(CodePage(), static_cast<unsigned char>(c)) && i + 1 < n ? 2 : 1;
    }
    if (!nextLine) {
      // Not closed on its line: the literal ends there.
      AppendBytes(s, rest.substr(start));
      ClearRest();
      return;
    }
    ClearRest();
    if (!NextRestLine()) return;
  }
}

// Starts after the quote of a raw literal. It returns false before consuming anything if no valid
// delimiter and parenthesis follow, which lets ReadString go on with ReadQuoted from the same
// place.
bool TCPPScanner::ReadRaw(AnsiString& s) {
  const std::string_view rest = Rest();
  std::size_t d = 0;
  while (d < rest.size() && d <= 16 && rest[d] != '(') {
    const char c = rest[d];
    if (c == ' ' || c == ')' || c == '\\' || c == '\t' || c == '"') return false;
    ++d;
  }
  if (d >= rest.size() || rest[d] != '(') return false;
  // For R"ab(text)ab" the end mark is )ab", so a plain )" inside the text does not close it.
  const std::string end = ")" + std::string(rest.substr(0, d)) + "\"";
  Drop(d + 1);
  for (;;) {
    const std::string_view body = Rest();
    const std::size_t at = body.find(end);
    if (at != std::string_view::npos) {
      AppendBytes(s, body.substr(0, at));
      Drop(at + end.size());
      return true;
    }
    AppendBytes(s, body);
    ClearRest();
    // Open at the end of the file: the text read so far.
    if (!NextRestLine()) return true;
    s += '\n';
  }
}

void TCPPScanner::ReadString(AnsiString& s) {
  s.clear();
  const int prefix = LiteralAt(Rest());
  // Not at a literal: one character is dropped, so the scan still advances.
  if (prefix < 0) {
    Drop(1);
    return;
  }
  const bool raw = prefix > 0 && Rest()[static_cast<std::size_t>(prefix) - 1] == 'R';
  Drop(static_cast<std::size_t>(prefix) + 1);
  if (raw && CLanguage() && ReadRaw(s)) return;
  ReadQuoted(s);
}

// Repeats until neither line nor offset changes; both are compared because a comment may end on
// another line at the same offset.
void TCPPScanner::SkipBlanksAndComments() {
  for (;;) {
    const int line = LineNumber();
    const std::size_t at = RestOffset();
    Skip(kSkipToToken);
    if (line == LineNumber() && at == RestOffset()) return;
  }
}

bool TCPPScanner::NextPiece() {
  SkipBlanksAndComments();
  if (AtLiteral()) return true;
  if (!Rest().empty()) return false;
  // Adjacent literals join over line ends; a line that does not go on with one is
  // scanned by itself.
  for (;;) {
    if (!NextRestLine()) return false;
    SkipBlanksAndComments();
    if (AtLiteral()) return true;
    if (!Rest().empty()) {
      // The line was read only to look ahead, so it is handed back.
      UnreadRest();
      return false;
    }
  }
}

void TCPPScanner::CollectString() {
  StartString();
  for (;;) {
    // The piece is added only when complete; if it forces the change to UTF-8, AppendChar has
    // already converted current_, so the two match.
    AnsiString piece;
    ReadString(piece);
    current_ += piece;
    if (!NextPiece()) return;
  }
}

}  // namespace pd
