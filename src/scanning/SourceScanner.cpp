/*
 * Splits source text into code, comments and quoted strings by nothing but the markers given to
 * the constructor. SkipCode stops in front of a quote or comment marker, which leaves that marker
 * at the start of the rest for ReadString or SkipComment.
 */
#include "scanning/SourceScanner.h"

namespace pd {

TSourceScanner::TSourceScanner(char quote, std::string lineComment, std::string blockStart, std::string blockEnd)
    : quote_(quote),
      lineComment_(std::move(lineComment)),
      blockStart_(std::move(blockStart)),
      blockEnd_(std::move(blockEnd)) {}

bool TSourceScanner::SkipComment() {
  // Tested before the line comment, so with "--" and "--[[" a block is not taken for a line
  // comment.
  if (RestStartsWith(blockStart_)) {
    Drop(blockStart_.size());
    DropThrough(blockEnd_);
    return true;
  }
  if (RestStartsWith(lineComment_)) {
    ClearRest();
    return true;
  }
  return false;
}

bool TSourceScanner::SkipCode() {
  const std::string_view rest = Rest();
  std::size_t i = 0;
  for (; i < rest.size(); ++i) {
    if (rest[i] == quote_) break;
    const std::string_view at = rest.substr(i);
    // An empty marker matches at every position and would stop the loop at once, so it is left
    // out.
    if (!lineComment_.empty() && at.starts_with(lineComment_)) break;
    if (!blockStart_.empty() && at.starts_with(blockStart_)) break;
  }
  Drop(i);
  return i > 0;
}

void TSourceScanner::ReadString(AnsiString& s) {
  Drop(1);
  const std::string_view rest = Rest();
  const std::size_t end = rest.find(quote_);
  // With no closing quote end is npos, and substr then takes the whole rest.
  s.assign(rest.substr(0, end));
  if (end == std::string_view::npos) ClearRest();
  else Drop(end + 1);
}

}  // namespace pd
