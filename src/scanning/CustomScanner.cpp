#include "scanning/CustomScanner.h"

#include <algorithm>

namespace pd {

void TCustomScanner::NextLine(AnsiString& line) {
  ReadLine(line);
  ++lineNumber_;
}

bool TCustomScanner::NextRestLine() {
  if (Eof()) return false;
  NextLine(line_);
  restPos_ = 0;
  return true;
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

void LowerInto(std::string_view text, AnsiString& out) {
  out.assign(text);
  for (char& c : out) c = AsciiLower(c);
}

bool PrecedesCall(char c) { return c == '(' || c == '.' || c == '>' || c == '+' || c == ' ' || c == '\t'; }

}  // namespace

bool TCustomScanner::FunctionsSelect() const {
  std::string_view text = Rest();
  if (!caseSensitive_) {
    LowerInto(text, lowerRest_);
    text = lowerRest_;
  }
  for (const AnsiString& call : calls_) {
    // Only the first occurrence of a call counts.
    const std::size_t at = text.find(call);
    if (at == std::string_view::npos) continue;
    if (at == 0 || PrecedesCall(text[at - 1])) return true;
  }
  return false;
}

bool TCustomScanner::Tagged() const {
  if (!tags_) return false;
  LowerInto(Rest(), lowerRest_);
  return std::any_of(lowerTags_.begin(), lowerTags_.end(), [&](const AnsiString& tag) {
    return !tag.empty() && lowerRest_.find(tag) != std::string::npos;
  });
}

void TCustomScanner::Extract() {
  while (restPos_ < line_.size()) {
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
  lineNumber_ = 0;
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
  while (NextRestLine()) {
    if (line_.empty()) continue;
    if (!calls_.empty() && FunctionsSelect()) Extract();
    if (allButTagged_ != Tagged()) Extract();
  }
}

}  // namespace pd
