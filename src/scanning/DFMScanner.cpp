/*
 * Walks a text form line by line and passes its strings, component headers and target lists to
 * whichever callbacks are set. ScanForm demands a header first, keeps the open components on a
 * stack, and sends each line that is neither header nor end to ReadProperty, which picks a reader
 * by the line's last character. A reader for a value of several lines consumes them through its
 * own closing mark, so the "end" of a collection item does not pop a component. Report takes the
 * class, component and property names from members, so these must be current before a value is
 * reported.
 */
#include "scanning/DFMScanner.h"

#include "model/Exceptions.h"
#include "model/TargetProperties.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace {

// Collections inside collection items nest by recursion; a damaged file must not exhaust
// the stack.
constexpr int kMaxDepth = 256;

std::string_view FirstToken(std::string_view line) { return line.substr(0, line.find(' ')); }

bool IsHeaderWord(std::string_view token) { return token == "object" || token == "inherited" || token == "inline"; }

// "end>" fails both tests, so the close of a collection is not taken for the end of a component.
bool IsEndLine(std::string_view line) { return line == "end" || line.substr(0, 4) == "end "; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two digits a byte, up to the first character that is not a digit.
std::string HexBytes(std::string_view hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  // An odd digit left at the end makes no byte: "4F4" gives the single byte 4F.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// "TRadioGroup[0]": the child position may follow the class without a blank; it is no
// part of the class (the binary form keeps it in the filer flags).
std::string_view WithoutChildPosition(std::string_view className) {
  if (className.size() < 3 || className.back() != ']') return className;
  // For "TRadioGroup[0]" open is 11 and the size 14, so the digit at 12 is checked and the first
  // 11 characters remain. "T[]" has no digit and "[0]" no class before the bracket; both stay
  // whole.
  const std::size_t open = className.rfind('[');
  if (open == std::string_view::npos || open == 0 || open + 2 >= className.size()) return className;
  for (std::size_t i = open + 1; i + 1 < className.size(); ++i)
    if (className[i] < '0' || className[i] > '9') return className;
  return className.substr(0, open);
}

// Where a failure happened, before its message; the file is named by whoever shows it.
std::string AtLine(int line, const char* what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

TDFMScanner::TDFMScanner(std::string fileName) { SetFileName(std::move(fileName)); }

// Only codes from 256 to 65535 are converted here: "#1055" is taken whole as one UTF-16 unit.
// Everything else, quoted text included, goes to the base reader, which must find the literal
// untouched; so end only counts the digits, and nothing is dropped until the range is known.
void TDFMScanner::ReadString(AnsiString& s) {
  const std::string_view rest = Rest();
  const bool hex = rest.size() > 1 && rest[1] == '$';
  std::size_t end = hex ? 2 : 1;
  std::uint32_t value = 0;
  // Stopping once value passes 0xFFFF keeps a long run of digits from overflowing: the largest
  // result is 0xFFFF * 16 + 15.
  while (end < rest.size() && value <= 0xFFFF) {
    const int digit = hex ? HexDigit(rest[end]) : (rest[end] >= '0' && rest[end] <= '9' ? rest[end] - '0' : -1);
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    ++end;
  }
  if (rest.empty() || rest[0] != '#' || value <= 0xFF || value > 0xFFFF) {
    TDelphiScanner::ReadString(s);
    return;
  }
  Drop(end);
  s = platform::CodePage::FromWide(std::u16string(1, static_cast<char16_t>(value)), platform::CP_ACP);
}

// Splits at blanks and ignores empty pieces. "object Panel1: TPanel [2]" gives the name "Panel1"
// and the class "TPanel"; the separate "[2]" is not used. A bare keyword still counts as a header,
// with both names empty, so that its "end" has an entry to pop.
bool TDFMScanner::ReadHeader(std::string_view line, Object& object) const {
  if (!IsHeaderWord(FirstToken(line))) return false;
  std::vector<std::string_view> tokens;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    if (blank != 0) tokens.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  if (tokens.empty() || !IsHeaderWord(tokens[0])) return false;
  object = {};
  if (tokens.size() < 2) return true;
  if (tokens[1].back() != ':') {
    // A component without a name is written with its class alone.
    object.className = WithoutChildPosition(tokens[1]);
    return true;
  }
  object.name = tokens[1].substr(0, tokens[1].size() - 1);
  if (tokens.size() > 2) object.className = WithoutChildPosition(tokens[2]);
  return true;
}

// The form's own name goes only to onComponent_; its strings are reported with an empty component
// name. The caller puts the object on the stack.
void TDFMScanner::EnterObject(const Object& object, bool isRoot) {
  if (onComponent_) onComponent_(object.className, object.name);
  if (isRoot) {
    rootClass_ = object.className;
    componentName_.clear();
  } else {
    componentName_ = object.name;
  }
  className_ = object.className;
}

void TDFMScanner::Report(const AnsiString& value) {
  if (!value.empty() && onString_) onString_(value, fileName_, className_, propertyName_, rootClass_, componentName_);
}

AnsiString TDFMScanner::CollectHere() {
  // CollectString appends to current_, so the text of an earlier literal has to go first.
  current_.clear();
  CollectString();
  return std::move(current_);
}

void TDFMScanner::ScanForm() {
  Open();
  rootClass_.clear();
  componentName_.clear();
  objects_.clear();
  try {
    Object root;
    bool header = NextRestLine();
    if (header) {
      std::string_view first = TrimView(Rest());
      // With a UTF-8 byte order mark in front, the first token would not match a header word.
      if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);
      header = ReadHeader(first, root);
    }
    if (!header) throw EVxUnknownFormat(fileName_ + TranslateText(" is not a VCL form file"));
    EnterObject(root, true);
    objects_.push_back(root);
    // The root's "end" empties the stack, so text after it is not read; the end of the file stops
    // the loop too.
    while (!objects_.empty() && NextRestLine()) {
      // A view of the line: valid until the next line is read, which ReadProperty does
      // only after it has looked at it.
      const std::string_view line = TrimView(Rest());
      if (line.empty()) continue;
      if (IsEndLine(line)) {
        objects_.pop_back();
        if (!objects_.empty()) {
          // Back in the owner: its own class and name again.
          className_ = objects_.back().className;
          // One entry left means the form itself, whose component name is empty just as
          // EnterObject sets it.
          componentName_ = objects_.size() == 1 ? AnsiString() : objects_.back().name;
        }
        continue;
      }
      Object object;
      if (ReadHeader(line, object)) {
        EnterObject(object, false);
        objects_.push_back(std::move(object));
        continue;
      }
      ReadProperty(line, 0);
    }
  } catch (const EConvertError& e) {
    throw EConvertError(AtLine(LineNumber(), e.what()));
  } catch (const EInOutError& e) {
    // Damaged target properties data, nesting too deep; open failures have left before
    // the try.
    throw EInOutError(AtLine(LineNumber(), e.what()));
  }
}

// Callers pass over empty lines, so line.back() has a character to read. A quoted value ends in
// its quote, so "Caption = 'a ('" reaches the default case and not the list case. A value ending
// in "+" goes there too, and CollectString takes in the lines that follow.
void TDFMScanner::ReadProperty(std::string_view line, int depth) {
  propertyName_ = FirstToken(line);
  switch (line.back()) {
    case '(': {
      bool oldForm = false;
      if (onTargets_ && form_rules::IsTargetsData(className_, propertyName_, oldForm))
        ReadTargetsLines(oldForm);
      else
        ReadListLines();
      return;
    }
    case '{': ReadBinaryLines(); return;
    case '<': ReadCollectionLines(depth + 1); return;
    case '=':
      if (!NextRestLine()) return;
      Skip(ssBlanks);
      if (AtLiteral()) Report(CollectHere());
      return;
    default:
      Skip(kSkipToLiteral);
      if (!Rest().empty()) Report(CollectHere());
      return;
  }
}

void TDFMScanner::ReadListLines() {
  const bool join = form_rules::JoinsListItems(className_);
  const bool strip = form_rules::StripsLevelTabs(className_, propertyName_);
  AnsiString joined;
  bool any = false;
  // Nested lists (numbers and lists of the translator's targets) are walked, not reported.
  int depth = 1;
  while (depth > 0 && NextRestLine()) {
    Skip(ssBlanks);
    if (AtLiteral()) {
      AnsiString item = CollectHere();
      if (depth == 1) {
        if (join) {
          // The flag any, not joined.empty(), decides on the separator: the items '' and 'b' must
          // give CR LF and then "b", keeping the empty first line.
          if (any) joined += "\r\n";
          joined += item;
          any = true;
        } else {
          if (strip) form_rules::StripLeadingTabs(item);
          Report(item);
        }
      }
    }
    // Looked at only after the literal is consumed, so parentheses inside quoted text do not
    // change the depth.
    const std::string_view tail = TrimView(Rest());
    if (!tail.empty() && tail.back() == '(') ++depth;
    for (std::size_t i = tail.size(); i > 0 && tail[i - 1] == ')'; --i) --depth;
  }
  if (any) Report(joined);
}

// The stack open holds the lists not yet closed, the outermost at the bottom. For the lines "1",
// "(" and "5))" the 1 goes to the outer list and the 5 to the nested one; the first closing
// appends the nested list to the outer, the second moves the outer to list. ReadProperty has
// already checked that onTargets_ is set.
void TDFMScanner::ReadTargetsLines(bool oldForm) {
  // One value a line: a literal, a number, "(" opening a nested list; ")" closes one.
  std::vector<TFormValue> open(1);
  open.back().Kind = TFormValue::fvList;
  TFormValue list;
  std::size_t values = 0;
  while (!open.empty() && NextRestLine()) {
    // Counts lines as they are read, so the limit applies while the values are still being
    // gathered.
    if (++values > kMaxTargetsDataValues) throw EInOutError(TranslateText("Damaged target properties data"));
    Skip(ssBlanks);
    if (AtLiteral()) {
      TFormValue& item = open.back().Items.emplace_back();
      item.Kind = TFormValue::fvString;
      item.Text = CollectHere();
    }
    std::string_view tail = TrimView(Rest());
    std::size_t closing = 0;
    while (closing < tail.size() && tail[tail.size() - 1 - closing] == ')') ++closing;
    tail = TrimView(tail.substr(0, tail.size() - closing));
    long long number = 0;
    if (tail == "(") {
      if (open.size() > kMaxDepth) throw EInOutError(TranslateText("Lists nested too deeply"));
      open.emplace_back().Kind = TFormValue::fvList;
    } else if (!tail.empty() && TryParseInt(tail, number)) {
      TFormValue& item = open.back().Items.emplace_back();
      item.Kind = TFormValue::fvInteger;
      item.Integer = number;
    }
    for (; closing > 0 && !open.empty(); --closing) {
      TFormValue done = std::move(open.back());
      open.pop_back();
      if (open.empty())
        list = std::move(done);
      else
        open.back().Items.push_back(std::move(done));
    }
  }
  TVxTargetProperties targets;
  try {
    ReadTargetsData(list.Items, oldForm, targets);
  } catch (const EVxUnknownFormat& e) {
    // ScanForm adds the line only to EConvertError and EInOutError, so this type gets it here.
    throw EVxUnknownFormat(AtLine(LineNumber(), e.what()));
  }
  onTargets_(className_, componentName_, targets);
}

void TDFMScanner::ReadBinaryLines() {
  const TVclClassLists defaults;
  const TViewItemsLayout layout = ViewItemsLayout(lists_ ? *lists_ : defaults, className_, propertyName_);
  // Pictures and other data are only passed over.
  std::string hex;
  while (NextRestLine()) {
    std::string_view text = TrimView(Rest());
    const bool last = !text.empty() && text.back() == '}';
    if (last) text.remove_suffix(1);
    // Data without a known layout is not gathered, so a large picture takes no memory, yet its
    // lines must still be consumed up to the "}".
    if (layout != TViewItemsLayout::None) hex.append(text);
    if (last) break;
  }
  if (layout == TViewItemsLayout::None) return;
  std::vector<AnsiString> texts;
  if (!TDFMReader::DecodeViewItems(layout, HexBytes(hex), texts)) {
    // The block's end is known: the rest of the form still reads.
    if (onSkipped_) onSkipped_(componentName_.empty() ? rootClass_ : componentName_, propertyName_);
    return;
  }
  for (const AnsiString& text : texts) Report(text);
}

// A collection directly on a component has depth 1, so 256 levels are accepted and the next one
// throws. Nested collections consume their own "end>", so the one met here closes this level. Item
// properties replace propertyName_ but keep the owning component's class and name.
void TDFMScanner::ReadCollectionLines(int depth) {
  if (depth > kMaxDepth) throw EInOutError(TranslateText("Collections nested too deeply"));
  while (NextRestLine()) {
    const std::string_view line = TrimView(Rest());
    if (line.empty() || line == "item") continue;
    if (line == "end>") return;
    if (line == "end") continue;
    ReadProperty(line, depth);
  }
}

}  // namespace pd
