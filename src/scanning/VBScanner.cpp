/*
 * Finds string literals in Visual Basic modules and forms. For modules, Scan passes the attribute
 * lines and leaves the rest to TCustomScanner; NextLine supplies whole statements, SkipCode stops
 * at a literal or comment, and CollectString joins literals into current_. For forms, ScanForm
 * walks the nested blocks itself, keeping the current control and property group in members, and
 * PropertyLine reports quoted values through onFormString_. Both ways share ReadString and its
 * rules for doubled quotes.
 */
#include "scanning/VBScanner.h"

#include <vector>

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as letters, so a name with non-ASCII characters stays one word.
bool IsIdent(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
char Lower(char c) { return static_cast<char>(c + ((c >= 'A' && c <= 'Z') ? 32 : 0)); }
// The word must be given in lower case, and at must not exceed text.size(), or the unsigned
// subtraction wraps.
bool StartsNoCase(std::string_view text, std::size_t at, std::string_view lowered) {
  if (text.size() - at < lowered.size()) return false;
  for (std::size_t i = 0; i < lowered.size(); ++i)
    if (Lower(text[at + i]) != lowered[i]) return false;
  return true;
}
// The word (lowered) at the start: Rem, Begin, EndProperty ... as a whole token.
bool WordAt(std::string_view text, std::size_t at, std::string_view lowered) {
  // "rem" matches "Rem note" and a lone "REM" but not "Remark"; likewise "begin" does not match
  // "BeginProperty".
  return StartsNoCase(text, at, lowered) &&
         (at + lowered.size() == text.size() || !IsIdent(text[at + lowered.size()]));
}
void TrimRight(AnsiString& s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
}
// The views point into s, so callers copy what must outlive the line.
std::vector<std::string_view> Tokens(std::string_view s) {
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

}  // namespace

void TVBScanner::NextLine(AnsiString& line) {
  TCustomScanner::NextLine(line);
  TrimRight(line);
  // A blank and "_" at the end continue the statement on the next line.
  while (line.size() >= 2 && line.back() == '_' && IsBlank(line[line.size() - 2]) && !Eof()) {
    // Only the "_" goes; the blank before it stays until the next line is joined, so words do not
    // run together. A name such as total_ has no blank there and is not continued.
    line.pop_back();
    AnsiString next;
    TCustomScanner::NextLine(next);
    line += next;
    TrimRight(line);
  }
}

bool TVBScanner::CallMayFollow(char c) const { return !IsIdent(c); }

// Position i counts from the rest, while the test covers the whole line up to it.
bool TVBScanner::AtLineStart(std::size_t i) const {
  const std::string_view line = Line();
  const std::size_t at = RestOffset() + i;
  for (std::size_t k = 0; k < at; ++k)
    if (!IsBlank(line[k])) return false;
  return true;
}

std::size_t TVBScanner::ChrAt(std::string_view rest, std::size_t i) const {
  if (!StartsNoCase(rest, i, "chr")) return 0;
  // A letter before it makes this the tail of a longer name, as in MyChr(5). At i = 0 that
  // character lies in the part of the line already dropped; the AtLineStart test comes first so
  // that index -1 is not read.
  if (i > 0 ? IsIdent(rest[i - 1]) : !AtLineStart(0) && IsIdent(Line()[RestOffset() - 1])) return 0;
  std::size_t j = i + 3;
  if (j < rest.size() && rest[j] == '$') ++j;
  if (j >= rest.size() || rest[j] != '(') return 0;
  ++j;
  while (j < rest.size() && IsBlank(rest[j])) ++j;
  const std::size_t digits = j;
  while (j < rest.size() && IsDigit(rest[j])) ++j;
  // Only a plain decimal number is a character code; Chr(n) with a variable stays code.
  if (j == digits) return 0;
  while (j < rest.size() && IsBlank(rest[j])) ++j;
  if (j >= rest.size() || rest[j] != ')') return 0;
  // Chr(13) gives 7, counted from i through the closing parenthesis.
  return j + 1 - i;
}

bool TVBScanner::AtLiteral() const { return RestStartsWith('"') || ChrAt(Rest(), 0) > 0; }

bool TVBScanner::SkipComment() {
  const std::string_view rest = Rest();
  if (RestStartsWith('\'')) {
    ClearRest();
    return true;
  }
  // Rem starting a statement: at the line's start or after ":".
  std::size_t i = 0;
  // The colon is still in the rest because SkipCode stops in front of it when Rem follows.
  if (RestStartsWith(':')) {
    i = 1;
    while (i < rest.size() && IsBlank(rest[i])) ++i;
  } else if (!AtLineStart(0)) {
    return false;
  }
  if (WordAt(rest, i, "rem")) {
    ClearRest();
    return true;
  }
  return false;
}

bool TVBScanner::SkipCode() {
  const std::string_view rest = Rest();
  std::size_t i = 0;
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"' || c == '\'') break;
    if ((c == 'c' || c == 'C') && ChrAt(rest, i) > 0) break;
    if (c == ':') {
      std::size_t j = i + 1;
      while (j < rest.size() && IsBlank(rest[j])) ++j;
      if (WordAt(rest, j, "rem")) break;
    }
    if (i == 0 && WordAt(rest, 0, "rem") && AtLineStart(0)) break;
    if (IsIdent(c)) {
      // A whole word: MyChr(5) holds no character code.
      while (i + 1 < rest.size() && IsIdent(rest[i + 1])) ++i;
    }
  }
  Drop(i);
  // False means the rest already starts at a literal or comment, so nothing was dropped.
  return i > 0;
}

void TVBScanner::ReadString(AnsiString& s) {
  s.clear();
  const std::string_view rest = Rest();
  if (const std::size_t chr = ChrAt(rest, 0)) {
    std::size_t j = rest.find('(') + 1;
    // Reducing at each digit keeps a long number from overflowing and leaves its low byte: 321
    // goes 3, 32, 65 and gives "A".
    int value = 0;
    while (j < rest.size() && !IsDigit(rest[j])) ++j;
    while (j < rest.size() && IsDigit(rest[j])) value = (value * 10 + (rest[j++] - '0')) % 256;
    s.assign(1, static_cast<char>(value));
    Drop(chr);
    return;
  }
  Drop(1);
  std::size_t i = 0;
  // Taken after the opening quote is dropped, so the offsets below count from the first character
  // of the text.
  const std::string_view body = Rest();
  for (;;) {
    const std::size_t quote = body.find('"', i);
    // An unclosed literal runs to the end of the line.
    if (quote == std::string_view::npos) {
      s.append(body.substr(i));
      ClearRest();
      return;
    }
    s.append(body.substr(i, quote - i));
    // For a""b" the quote at 1 is doubled, so one quote is added and the search resumes at 3; the
    // quote at 4 ends the literal with a"b.
    if (quote + 1 < body.size() && body[quote + 1] == '"') {
      s += '"';
      i = quote + 2;
      continue;
    }
    Drop(quote + 1);
    return;
  }
}

// Must be called at a literal, as ReadString drops the first character unseen. "a" + Chr(13) + "b"
// becomes one string in current_.
void TVBScanner::CollectString() {
  for (;;) {
    AnsiString piece;
    ReadString(piece);
    current_ += piece;
    Skip(kSkipToToken);
    if (!RestStartsWith('+')) return;
    Drop(1);
    Skip(kSkipToToken);
    // The "+" is already dropped here; when a variable follows it, the string ends with the pieces
    // read so far.
    if (!AtLiteral()) return;
  }
}

void TVBScanner::Scan() {
  // The code starts after the first module attribute; the attribute lines are no text.
  bool attributes = false;
  while (NextRestLine()) {
    Skip(ssBlanks);
    if (WordAt(Rest(), 0, "attribute")) {
      attributes = true;
      continue;
    }
    if (attributes) {
      // This line is the first after the attributes and belongs to the code, so it is handed back
      // for the scan below.
      UnreadRest();
      break;
    }
  }
  // A file without an attribute line yields no strings.
  if (!attributes) return;
  TCustomScanner::Scan();
}

// ---- Forms ----

void TVBScanner::ScanForm() {
  try {
    ScanFormLines();
  } catch (const EConvertError& e) {
    // The log of a form names no line: the message does.
    throw EConvertError("line " + std::to_string(LineNumber()) + ": " + e.what());
  }
}

void TVBScanner::ScanFormLines() {
  formName_.clear();
  controlName_.clear();
  controlClass_.clear();
  propertyGroup_.clear();
  // Find the form's own block.
  bool found = false;
  while (NextRestLine()) {
    Skip(ssBlanks);
    const std::string_view rest = Rest();
    // A NUL byte ends the search with found still false, which leads to the exception below.
    if (rest.find('\0') != std::string_view::npos) break;  // a binary form
    if (WordAt(rest, 0, "begin")) {
      found = true;
      break;
    }
  }
  if (!found)
    throw EVxUnknownFormat(FormatText("%s is not a text form: an older version's binary form must be saved as text first",
                                      {fileName_}));
  struct Control {
    AnsiString cls, name;
  };
  std::vector<Control> controls;
  std::vector<AnsiString> groups;
  // "Begin VB.TextBox Text1" sets the class to VB.TextBox and the name to Text1. For the root
  // block the name goes to formName_ and controlName_ stays empty.
  auto open = [&](bool root) {
    const std::vector<std::string_view> tokens = Tokens(Rest());
    controlClass_ = tokens.size() > 1 ? AnsiString(tokens[1]) : AnsiString();
    controlName_ = root || tokens.size() < 3 ? AnsiString() : AnsiString(tokens[2]);
    if (root) formName_ = tokens.size() > 2 ? AnsiString(tokens[2]) : AnsiString();
    controls.push_back({controlClass_, controlName_});
  };
  open(true);
  // The End that closes the root empties the stack, so the code after the form's blocks is not
  // read.
  while (!controls.empty() && NextRestLine()) {
    Skip(ssBlanks);
    const std::string_view rest = Rest();
    if (rest.empty()) continue;
    if (WordAt(rest, 0, "beginproperty")) {
      const std::vector<std::string_view> tokens = Tokens(rest);
      groups.emplace_back(tokens.size() > 1 ? tokens[1] : std::string_view());
      // Groups may nest, but only the innermost one is put before a property name.
      propertyGroup_ = groups.back();
    } else if (WordAt(rest, 0, "endproperty")) {
      if (!groups.empty()) groups.pop_back();
      propertyGroup_ = groups.empty() ? AnsiString() : groups.back();
    } else if (WordAt(rest, 0, "begin")) {
      open(false);
    } else if (WordAt(rest, 0, "end")) {
      controls.pop_back();
      // A group cannot outlive its block, so one left without EndProperty is dropped here.
      groups.clear();
      propertyGroup_.clear();
      // Properties after a nested block belong to the block around it.
      if (!controls.empty()) {
        controlClass_ = controls.back().cls;
        controlName_ = controls.back().name;
      }
    } else {
      PropertyLine();
    }
  }
}

void TVBScanner::PropertyLine() {
  const std::string_view rest = Rest();
  std::size_t i = 0;
  AnsiString name;
  while (i < rest.size() && !IsBlank(rest[i]) && rest[i] != '=') {
    if (rest[i] == '(') {
      // An array index: Tabs(1) is Tabs.
      ++i;
      while (i < rest.size() && IsDigit(rest[i])) ++i;
      // Steps over the closing parenthesis, if the line has one.
      if (i < rest.size()) ++i;
      continue;
    }
    name += rest[i++];
  }
  Drop(i);
  Skip(ssBlanks);
  if (!RestStartsWith('=')) return;
  Drop(1);
  Skip(ssBlanks);
  if (!RestStartsWith('"')) return;  // numbers, $"x.frx":0000, and the like
  AnsiString value;
  ReadString(value);
  Skip(ssBlanks);
  // Can be told only after the literal is read, since a resource reference starts like any quoted
  // value.
  if (RestStartsWith(':')) return;  // "x.frx":0000 refers to the binary resource file
  // Name = "Arial" inside BeginProperty Font is reported as Font.Name.
  if (!propertyGroup_.empty()) name = propertyGroup_ + "." + name;
  if (onFormString_) onFormString_(*this, value, fileName_, controlClass_, name, formName_, controlName_);
}

}  // namespace pd
