/*
 * Adapts the C++ scanner to Java string syntax and finds the literals given to setters in a form's
 * initialisation method. ReadString, ReadEscape and NextPiece override the base scanner's steps
 * for literals, text blocks and joining over "+". ScanForm goes through the lines up to the method
 * header, fills components_ from the declarations gathered on the way, and then has ScanMethodBody
 * follow the body by counting braces. The components must be known before the body is read,
 * because a setter's object is looked up there to find its type. components_ and formClass_ hold
 * the result of the latest ScanForm.
 */
#include "scanning/JavaScanner.h"

#include <algorithm>

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/Error.h"
#include "scanning/SourceDecoding.h"

namespace pd {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The value of \u, \uu, ... and four hexadecimal digits at text[at] (the first u);
// -1 when malformed. end receives the index after it.
long ReadUnicode(std::string_view text, std::size_t at, std::size_t& end) {
  // Java allows any number of u's, so uu0041 gives 0x41 just as u0041 does. end is left unchanged
  // when the digits are malformed.
  std::size_t j = at;
  while (j < text.size() && text[j] == 'u') ++j;
  long value = 0;
  for (int k = 0; k < 4; ++k, ++j) {
    if (j >= text.size() || HexValue(text[j]) < 0) return -1;
    value = value << 4 | HexValue(text[j]);
  }
  end = j;
  return value;
}

}  // namespace

// at is the index of the character after the backslash and must lie inside text. The result is the
// index at which reading goes on.
std::size_t TJavaScanner::ReadEscape(std::string_view text, std::size_t at, AnsiString& s) {
  const char e = text[at];
  switch (e) {
    case 'b': s += '\b'; return at + 1;
    case 'f': s += '\f'; return at + 1;
    case 'n': s += '\n'; return at + 1;
    case 'r': s += '\r'; return at + 1;
    case 't': s += '\t'; return at + 1;
    case 's': s += ' '; return at + 1;
    case '"':
    case '\'':
    case '\\': s += e; return at + 1;
    default: break;
  }
  if (e >= '0' && e <= '7') {
    // \0 to \377: three digits only when the first is 0 to 3.
    const std::size_t most = e <= '3' ? 3 : 2;
    int value = 0;
    std::size_t j = at;
    while (j < text.size() && j < at + most && text[j] >= '0' && text[j] <= '7') value = value * 8 + (text[j++] - '0');
    AppendChar(s, static_cast<char32_t>(value));
    return j;
  }
  if (e == 'u') {
    std::size_t end = at;
    const long value = ReadUnicode(text, at, end);
    if (value < 0) {
      // The message shows at most the u and four characters after it, fewer at the end of the
      // text.
      const std::size_t shown = std::min<std::size_t>(text.size() - at, 5);
      throw EConvertError("'\\" + std::string(text.substr(at, shown)) + "' is not a valid Unicode escape");
    }
    char32_t c = static_cast<char32_t>(value);
    // A surrogate pair written as two escapes is one character.
    if (c >= 0xD800 && c <= 0xDBFF && end + 1 < text.size() && text[end] == '\\' && text[end + 1] == 'u') {
      std::size_t end2 = end;
      const long low = ReadUnicode(text, end + 1, end2);
      // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600. If the second escape
      // is malformed or no low surrogate, end stays behind the first one and the second is left to
      // be read by itself.
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        end = end2;
      }
    }
    AppendChar(s, c);
    return end;
  }
  // Any other escaped character is dropped with its backslash.
  return at + (IsLeadByte(CodePage(), static_cast<unsigned char>(e)) && at + 1 < text.size() ? 2 : 1);
}

void TJavaScanner::ReadString(AnsiString& s) {
  // Three quotes are tested first; otherwise they would be taken for an empty literal followed by
  // the start of another.
  if (RestStartsWith("\"\"\"")) {
    s.clear();
    Drop(3);
    ReadTextBlock(s);
    return;
  }
  TCPPScanner::ReadString(s);
}

// A text block: the lines up to the closing """, their common indentation and trailing
// blanks removed, then the escapes.
void TJavaScanner::ReadTextBlock(AnsiString& s) {
  // The order of the steps matters. Indentation and trailing blanks are removed from the raw lines
  // and escapes are resolved last, so a blank written as \s at a line end survives and a \t does
  // not count as indentation.
  std::vector<AnsiString> lines;
  ClearRest();  // the opening line holds nothing more of the text
  bool closedAlone = false;
  bool closed = false;
  while (!closed && NextRestLine()) {
    const std::string_view rest = Rest();
    std::size_t i = 0, at = std::string_view::npos;
    while (i < rest.size()) {
      if (rest[i] == '\\') {
        // Steps over the backslash and the character after it, so an escaped quote cannot begin
        // the closing quotes.
        i += 2;
        continue;
      }
      if (rest.substr(i, 3) == "\"\"\"") {
        at = i;
        break;
      }
      ++i;
    }
    if (at == std::string_view::npos) {
      lines.emplace_back(rest);
      continue;
    }
    const std::string_view last = rest.substr(0, at);
    // Closing quotes with nothing but blanks before them add no line of text, but their
    // indentation still counts.
    closedAlone = TrimBlanks(last).empty();
    lines.emplace_back(last);
    // Leaves the scanner just behind the closing quotes, where a "+" may continue the constant.
    Drop(at + 3);
    closed = true;
  }
  // Common indentation of the non-blank lines, and of the closing line when it is alone.
  std::size_t indent = std::string::npos;
  // Lines indented by 4 and 6 blanks with the closing quotes alone at 4 give an indent of 4: the
  // first loses all its blanks and the second keeps two. Blank lines are left out, or an empty one
  // would bring the indent down to 0.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    const bool closing = closed && k + 1 == lines.size();
    if (TrimBlanks(line).empty() && !(closing && closedAlone)) continue;
    std::size_t n = 0;
    while (n < line.size() && IsBlank(line[n])) ++n;
    indent = std::min(indent, n);
  }
  if (indent == std::string::npos) indent = 0;
  AnsiString joined;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const bool closing = closed && k + 1 == lines.size();
    if (closing && closedAlone) break;
    std::string_view line = lines[k];
    // A blank line may be shorter than the indent, hence the minimum.
    line = line.substr(std::min(indent, line.size()));
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    joined.append(line);
    // The line with the closing quotes gets no line end, so a text ends in one just when the
    // quotes stand on a line of their own.
    if (!closing) joined += '\n';
  }
  // Escapes, with a backslash before a line end joining the lines.
  std::size_t start = 0, i = 0;
  while (i < joined.size()) {
    if (joined[i] != '\\') {
      // The second byte of a double-byte character can have the value of a backslash, so both
      // bytes are passed together.
      i += IsLeadByte(CodePage(), static_cast<unsigned char>(joined[i])) ? 2 : 1;
      continue;
    }
    // Copies the plain text since the last escape; start then moves behind this one.
    AppendBytes(s, std::string_view(joined).substr(start, i - start));
    if (i + 1 >= joined.size()) {
      start = i = joined.size();
      break;
    }
    if (joined[i + 1] == '\n') {
      i += 2;
    } else {
      i = ReadEscape(joined, i + 1, s);
    }
    start = i;
  }
  AppendBytes(s, std::string_view(joined).substr(std::min(start, joined.size())));
}

bool TJavaScanner::NextPiece() {
  // "a" + "b": one constant. A line read ahead that does not go on with it is scanned
  // by itself.
  bool readAhead = false;
  // Moves to the next text that is neither blank nor comment, over line ends if need be, and notes
  // whether a line was read. False means the input has ended.
  auto token = [&]() {
    SkipBlanksAndComments();
    while (Rest().empty()) {
      if (!NextRestLine()) return false;
      readAhead = true;
      SkipBlanksAndComments();
    }
    return true;
  };
  if (!token()) return false;
  // "++" and "+=" are operators of their own and do not join constants.
  if (!RestStartsWith('+') || RestStartsWith("++") || RestStartsWith("+=")) {
    if (readAhead) UnreadRest();
    return false;
  }
  Drop(1);
  if (!token()) return false;
  // True leaves the scanner at the next literal. In "a" + name the operand is no literal, so the
  // constant ends with "a".
  if (AtLiteral()) return true;
  if (readAhead) UnreadRest();
  return false;
}

// ---- Forms ----

namespace {

std::vector<std::string_view> Tokens(std::string_view s) {
  // The results are views into s and are valid as long as its text is.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

bool IsIdent(char c) {
  // Bytes from 0x80 up count as part of a name, so identifiers with non-ASCII letters stay whole.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The position of name followed by "(" as a word, compared in lower case; npos if none.
std::size_t FindCall(std::string_view lowerLine, std::string_view lowerName) {
  std::size_t from = 0;
  while (from < lowerLine.size()) {
    const std::size_t at = lowerLine.find(lowerName, from);
    if (at == std::string_view::npos) return at;
    std::size_t j = at + lowerName.size();
    while (j < lowerLine.size() && IsBlank(lowerLine[j])) ++j;
    // Both sides are checked: for init, "myinit(" fails on the letter before it and "init2(" on
    // the missing parenthesis, while "init (" is found.
    if ((at == 0 || !IsIdent(lowerLine[at - 1])) && j < lowerLine.size() && lowerLine[j] == '(') return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

}  // namespace

// The result is the opening braces less the closing ones: "} else {" gives 0, and a brace inside
// quotes is not counted. inComment must be handed on from line to line for a block comment to be
// followed.
int TJavaScanner::BraceDelta(std::string_view line, bool& inComment) {
  int delta = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (inComment) {
      const std::size_t end = line.find("*/", i);
      if (end == std::string_view::npos) return delta;
      inComment = false;
      i = end + 2;
      continue;
    }
    const char c = line[i];
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') return delta;
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      inComment = true;
      i += 2;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < line.size() && line[j] != c) j += line[j] == '\\' ? 2 : 1;
      i = j + 1;
      continue;
    }
    if (c == '{') ++delta;
    if (c == '}') --delta;
    ++i;
  }
  return delta;
}

void TJavaScanner::Declare(std::string_view line) {
  // private JLabel label1 = new JLabel();  or  JLabel label1 = new JLabel("x");
  const std::size_t eq = line.find('=');
  const std::vector<std::string_view> tokens = Tokens(line.substr(0, eq));
  if (tokens.size() < 2) return;
  std::string_view type, name;
  if (eq == std::string_view::npos) {
    type = tokens[0];
    name = tokens[1];
  } else {
    // Modifiers come first, so the last two words before "=" are taken: "private JLabel label1"
    // gives JLabel and label1.
    type = tokens[tokens.size() - 2];
    name = tokens.back();
  }
  while (!name.empty() && !IsIdent(name.back())) name.remove_suffix(1);
  // Type arguments are cut off: JComboBox<String> is recorded as JComboBox.
  if (const std::size_t lt = type.find('<'); lt != std::string_view::npos) type = type.substr(0, lt);
  if (name.empty() || type.empty()) return;
  const TJavaComponent component{AnsiString(type), AnsiString(name)};
  if (std::find(components_.begin(), components_.end(), component) == components_.end())
    components_.push_back(component);
}

void TJavaScanner::ScanForm(const AnsiString& initMethod) {
  if (initMethod.empty())
    throw EVxInvalidParameter(TranslateText("The form file entry names no initialisation function"));
  try {
    ScanFormLines(initMethod);
  } catch (const EConvertError& e) {
    // The log of a form names no line: the message does.
    throw EConvertError("line " + std::to_string(LineNumber()) + ": " + e.what());
  }
}

void TJavaScanner::ScanFormLines(const AnsiString& initMethod) {
  components_.clear();
  formClass_.clear();
  const AnsiString method = AsciiLowerCopy(initMethod);
  std::vector<AnsiString> collected;
  bool inComment = false;
  while (NextRestLine()) {
    Skip(ssBlanks);
    const std::string_view line = Rest();
    if (line.empty()) continue;
    const std::vector<std::string_view> tokens = Tokens(line);
    // The first class named in the text is taken as the form; later ones do not replace it. In
    // "MainForm{" the name stops at the brace.
    if (formClass_.empty()) {
      const auto cls = std::find(tokens.begin(), tokens.end(), "class");
      if (cls != tokens.end() && cls + 1 != tokens.end()) {
        std::string_view name = *(cls + 1);
        std::size_t n = 0;
        while (n < name.size() && IsIdent(name[n])) ++n;
        formClass_ = AnsiString(name.substr(0, n));
      }
    }
    const AnsiString lower = AsciiLowerCopy(line);
    const std::size_t at = FindCall(lower, method);
    if (at == std::string_view::npos) {
      collected.emplace_back(line);
      BraceDelta(line, inComment);
      continue;
    }
    // The header: a call (ends with ";" before any brace) is not one.
    const std::size_t brace = line.find('{', at);
    const std::size_t semi = line.find(';', at);
    if (semi != std::string_view::npos && (brace == std::string_view::npos || semi < brace)) {
      collected.emplace_back(line);
      continue;
    }
    // Goes from the last line to the first, and ScanMethodBody keeps the last match it finds. When
    // two lines declare one name with different types, the earlier line therefore decides.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
      if (it->find("new") != AnsiString::npos) Declare(*it);
    collected.clear();
    if (brace != std::string_view::npos) {
      bool comment = false;
      const int depth = BraceDelta(line.substr(brace), comment);
      if (depth <= 0) return;  // an empty body on one line
      ScanMethodBody(depth);
      return;
    }
    // The brace on a later line.
    while (NextRestLine()) {
      Skip(kSkipToToken);
      // Lines between the header and its brace, such as a throws clause, are passed over. One with
      // a semicolon sends the search back to the outer loop.
      const std::string_view next = Rest();
      if (next.empty()) continue;
      if (next[0] == '{') {
        bool comment = false;
        const int depth = BraceDelta(next, comment);
        if (depth > 0) ScanMethodBody(depth);
        return;
      }
      if (next.find(';') != std::string_view::npos) break;  // not the method after all
    }
  }
}

// depth is the number of braces open on entry; the body ends when it falls to 0.
void TJavaScanner::ScanMethodBody(int depth) {
  bool inComment = false;
  // Lines that a comment or a literal spans are read here and there; their braces count
  // from where the reading stopped.
  auto readOn = [&](int lineBefore) {
    // On the same line there is nothing to add, since its braces were counted as a whole when it
    // was read.
    if (LineNumber() == lineBefore) return;
    inComment = false;
    if (!Held()) depth += BraceDelta(Rest(), inComment);
  };
  while (depth > 0 && NextRestLine()) {
    const std::string_view line = Line();
    const bool commentBefore = inComment;
    depth += BraceDelta(line, inComment);
    // The line began inside a comment: what stands before the comment's end is dropped, and
    // without an end the line holds no code.
    if (commentBefore) {
      const std::size_t end = line.find("*/");
      if (end == std::string_view::npos) continue;
      Drop(end + 2);
    }
    const int lineNumber = LineNumber();
    Skip(kSkipToToken);
    readOn(lineNumber);
    const std::string_view rest = Rest();
    // object.setText(...), this.setTitle(...), or setTitle(...) alone.
    std::size_t set = rest.find(".set");
    std::string_view object;
    std::size_t name;
    if (set != std::string_view::npos) {
      // Walks back over the name before the dot: "panel.label1.setText" gives label1. An object of
      // "this" is treated like a bare call, as the form itself.
      std::size_t from = set;
      while (from > 0 && IsIdent(rest[from - 1])) --from;
      object = rest.substr(from, set - from);
      if (object == "this") object = {};
      name = set + 1;
    } else if (rest.substr(0, 3) == "set") {
      name = 0;
    } else {
      continue;
    }
    const std::size_t open = rest.find('(', name);
    if (open == std::string_view::npos) continue;
    const std::string_view methodName = TrimBlanks(rest.substr(name, open - name));
    // Something must follow "set", and the text up to the parenthesis must be a plain name.
    // setText passes and gives the property Text.
    if (methodName.size() <= 3 || !std::all_of(methodName.begin(), methodName.end(), IsIdent)) continue;
    // Property and object are copied here because rest and its parts are views into the current
    // line, and the reading below may move to another.
    const AnsiString property(methodName.substr(3));
    const AnsiString objectName(object);
    Drop(open + 1);
    Skip(kSkipToLiteral);
    if (Rest().empty()) continue;
    const int lineBefore = LineNumber();
    // Cleared so that the text of an earlier setter cannot be reported again for this one.
    current_.clear();
    CollectString();
    readOn(lineBefore);
    if (current_.empty() || !onFormString_) continue;
    // Stays empty for the form itself and for an object whose declaration was not found.
    AnsiString className;
    for (const auto& c : components_)
      if (!objectName.empty() && c.Name == objectName) className = c.TypeName;
    onFormString_(*this, current_, fileName_, className, property, formClass_, objectName);
  }
}

}  // namespace pd
