#include "scanning/CustomScanner.h"

#include "platform/Error.h"
#include "scanning/SourceDecoding.h"

#include <algorithm>
#include <cstring>

namespace pd {

void TCustomScanner::NextLine(AnsiString& line) {
  ReadLine(line);
  ++lineNumber_;
}

void TCustomScanner::Open() {
  TDecodedSource decoded = ReadSourceFile(fileName_);
  text_ = std::move(decoded.Text);
  textPos_ = 0;
  codePage_ = decoded.CodePage;
  held_ = false;
  hasAhead_ = false;
  lineNumber_ = 0;
}

bool TCustomScanner::Eof() { return textPos_ >= text_.size(); }

void TCustomScanner::ReadLine(AnsiString& line) {
  line.clear();
  bool skipNext = false;
  scanning_detail::TakeLine(text_.data(), text_.size(), textPos_, line, skipNext);
  if (skipNext && textPos_ < text_.size()) ++textPos_;
}

void TCustomScanner::UnreadRest() {
  line_.erase(0, restPos_);
  restPos_ = 0;
  held_ = true;
  --lineNumber_;
}

bool TCustomScanner::TakeHeld() {
  held_ = false;
  ++lineNumber_;
  restPos_ = 0;
  return true;
}

bool TCustomScanner::ReadRestLine() {
  if (Eof()) return false;
  NextLine(line_);
  restPos_ = 0;
  return true;
}

const AnsiString* TCustomScanner::LookAhead() {
  if (!hasAhead_) {
    if (Eof()) return nullptr;
    // NextLine counts the line; it is counted again when it becomes current.
    NextLine(ahead_);
    --lineNumber_;
    hasAhead_ = true;
  }
  return &ahead_;
}

[[gnu::noinline]] void TCustomScanner::TakeLookAhead() {
  line_.swap(ahead_);
  hasAhead_ = false;
  ++lineNumber_;
  restPos_ = 0;
}

void TCustomScanner::CollectString() {
  AnsiString s;
  ReadString(s);
  current_ += s;
}

void TCustomScanner::Skip(unsigned steps) {
  for (;;) {
    if (steps & ssBlanks) {
      while (restPos_ < line_.size() && (line_[restPos_] == ' ' || line_[restPos_] == '\t')) ++restPos_;
    }
    if (steps & ssComments) {
      while (SkipComment()) {
      }
    }
    if (!(steps & ssCode) || !SkipCode()) return;
  }
}

void TCustomScanner::DropThrough(std::string_view marker) {
  for (;;) {
    const std::size_t at = marker.empty() ? std::string::npos : line_.find(marker, restPos_);
    if (at != std::string::npos) {
      restPos_ = at + marker.size();
      return;
    }
    ClearRest();
    if (!NextRestLine()) return;
  }
}

namespace {

// Inline and branch-free, so that the compiler vectorises it: every selected line passes here.
void LowerInto(std::string_view text, AnsiString& out) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out[i] = static_cast<char>(c + ((c >= 'A' && c <= 'Z') ? 32 : 0));
  }
}

char LowerChar(char c) { return static_cast<char>(c + ((c >= 'A' && c <= 'Z') ? 32 : 0)); }

bool SameNoCase(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (LowerChar(text[i]) != lowered[i]) return false;
  return true;
}

// Finds what by memchr on its character at anchor, with that character exactly as key.
std::size_t FindBy(std::string_view text, std::string_view what, std::size_t anchor, char key, bool noCase) {
  std::size_t from = anchor;
  while (from < text.size()) {
    const void* hit = std::memchr(text.data() + from, key, text.size() - from);
    if (!hit) return std::string_view::npos;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) - anchor;
    const std::string_view candidate = text.substr(at, what.size());
    if (noCase ? SameNoCase(candidate, what) : candidate == what) return at;
    from = at + anchor + 1;
  }
  return std::string_view::npos;
}

// The first occurrence of what (lowered when noCase) without lowering the line: the "("
// that ends a call is rarer in source text than any letter, so most lines are rejected
// at memchr speed.
std::size_t Find(std::string_view text, std::string_view what, std::size_t anchor, bool noCase) {
  const char key = what[anchor];
  const std::size_t lower = FindBy(text, what, anchor, key, noCase);
  if (!noCase || key < 'a' || key > 'z') return lower;
  const std::size_t upper = FindBy(text, what, anchor, static_cast<char>(key - 32), noCase);
  return std::min(lower, upper);
}


}  // namespace

bool TCustomScanner::CallMayFollow(char c) const {
  return c == '(' || c == '.' || c == '>' || c == '+' || c == ' ' || c == '\t';
}

bool TCustomScanner::FunctionsSelect() const {
  const std::string_view text = line_;
  for (const AnsiString& call : calls_) {
    // Only the first occurrence of a call counts.
    const std::size_t at = Find(text, call, call.size() - 1, !caseSensitive_);
    if (at == std::string_view::npos) continue;
    if (at == 0 || CallMayFollow(text[at - 1])) return true;
  }
  return false;
}

bool TCustomScanner::Tagged() const {
  // A line that the functions test took is empty by now.
  if (!tags_ || restPos_ != 0) return false;
  return std::any_of(lowerTags_.begin(), lowerTags_.end(), [&](const AnsiString& tag) {
    return !tag.empty() && Find(line_, tag, 0, true) != std::string_view::npos;
  });
}

void TCustomScanner::Extract() {
  while (!held_ && restPos_ < line_.size()) {
    Skip(kSkipToLiteral);
    if (restPos_ >= line_.size()) break;
    const int lineBefore = lineNumber_;
    const std::size_t posBefore = restPos_;
    current_.clear();
    CollectString();
    if (!current_.empty() && onString_) onString_(*this, current_, fileName_);
    // A language that reads nothing at a literal's start must not hang the scan.
    if (lineNumber_ == lineBefore && restPos_ == posBefore) ClearRest();
  }
}

void TCustomScanner::Scan() {
  // Open starts the count: a language may read lines before the loop.
  calls_.clear();
  lowerTags_.clear();
  if (functions_) {
    for (const auto& name : *functions_) {
      if (name.empty()) continue;
      AnsiString& call = calls_.emplace_back(name);
      if (!caseSensitive_) LowerInto(name, call);
      call += '(';
    }
  }
  if (tags_) {
    for (const auto& tag : *tags_) LowerInto(tag, lowerTags_.emplace_back());
  }
  // A failure leaves with the message alone: the caller names the file and LineNumber.
  while (NextRestLine()) {
    if (line_.empty()) continue;
    if (!calls_.empty() && FunctionsSelect()) {
      Extract();
      if (held_) continue;
    }
    if (allButTagged_ != Tagged()) Extract();
  }
}

}  // namespace pd
