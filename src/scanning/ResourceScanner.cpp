#include "scanning/ResourceScanner.h"

#include <vector>

#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first two tokens, split at blanks and TABs (a comma ends the second too).
void HeaderTokens(std::string_view s, std::string_view& first, std::string_view& second) {
  std::string_view out[2];
  std::size_t i = 0;
  for (auto& token : out) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i]) && s[i] != ',') ++i;
    token = s.substr(start, i - start);
  }
  first = out[0];
  second = out[1];
}

bool Is(std::string_view token, std::string_view word) { return SameTextAscii(token, word); }

}  // namespace

void TResourceScanner::Pragma(std::string_view rest) {
  // #pragma code_page(1252), code_page(65001), code_page(DEFAULT)
  const std::size_t at = rest.find("code_page");
  if (at == std::string_view::npos) return;
  const std::size_t open = rest.find('(', at);
  const std::size_t close = rest.find(')', at);
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
  const std::string_view arg = TrimView(rest.substr(open + 1, close - open - 1));
  long long value = 0;
  if (Is(arg, "DEFAULT"))
    SetCodePage(platform::CP_ACP);
  else if (TryParseInt(arg, value) && value >= 0 && value <= 65535 &&
           (value == platform::CP_UTF8 || platform::CodePage::IsAvailable(static_cast<int>(value))))
    SetCodePage(static_cast<int>(value));
}

// A failure leaves with the message alone: the caller names the file and LineNumber.
void TResourceScanner::Scan() {
  while (NextRestLine()) {
    Skip(kSkipToToken);
    const std::string_view rest = Rest();
    if (rest.empty()) continue;
    if (rest[0] == '#') {
      std::size_t i = 1;
      while (i < rest.size() && IsBlank(rest[i])) ++i;
      if (rest.substr(i, 6) == "pragma") Pragma(rest.substr(i + 6));
      continue;
    }
    std::string_view first, second;
    HeaderTokens(rest, first, second);
    if (Is(first, "STRINGTABLE")) {
      if (StringTable) ScanBlock(0, "STRINGTABLE");
    } else if (Is(second, "DIALOG") || Is(second, "DIALOGEX")) {
      if (Dialog) ScanBlock(1, AnsiString(first));
    } else if (Is(second, "MENU") || Is(second, "MENUEX")) {
      if (Menu) ScanBlock(2, AnsiString(first));
    } else if (Is(second, "ACCELERATORS")) {
      if (Accelerators) ScanBlock(3, AnsiString(first));
    }
  }
}

void TResourceScanner::ReportLine(int kind, const AnsiString& name, bool once) {
  while (!Held() && !Rest().empty()) {
    Skip(kSkipToLiteral);
    if (Rest().empty()) break;
    const std::size_t before = RestOffset();
    const int line = LineNumber();
    current_.clear();
    CollectString();
    if (!current_.empty() && onResourceString_) onResourceString_(*this, current_, kind, name, fileName_);
    if (once || (line == LineNumber() && before == RestOffset())) ClearRest();
  }
}

void TResourceScanner::ScanBlock(int kind, const AnsiString& name) {
  // The header's statements up to BEGIN; a dialog's CAPTION is one of its texts.
  for (;;) {
    if (!NextRestLine()) return;
    Skip(kSkipToToken);
    std::string_view first, second;
    HeaderTokens(Rest(), first, second);
    if (Is(first, "BEGIN") || first == "{") break;
    if (kind == 1 && Is(first, "CAPTION")) {
      Drop(first.size());
      ReportLine(kind, name);
    }
  }
  // Nested BEGIN ... END (menus' popups) are counted, so that only the block's own END ends it.
  int depth = 1;
  while (depth > 0 && NextRestLine()) {
    Skip(kSkipToToken);
    std::string_view first, second;
    HeaderTokens(Rest(), first, second);
    if (Is(first, "BEGIN") || first == "{") {
      ++depth;
      continue;
    }
    if (Is(first, "END") || first == "}") {
      --depth;
      continue;
    }
    // CONTROL "&OK", IDOK, "Button", ...: the class names no text.
    ReportLine(kind, name, kind == 1 && Is(first, "CONTROL"));
  }
}

}  // namespace pd
