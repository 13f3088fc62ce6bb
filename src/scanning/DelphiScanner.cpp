#include "scanning/DelphiScanner.h"

#include "platform/Error.h"

namespace pd {

bool TDelphiScanner::SkipComment() {
  if (RestStartsWith('{')) {
    Drop(1);
    DropThrough("}");
    return true;
  }
  if (RestStartsWith("(*")) {
    Drop(2);
    DropThrough("*)");
    return true;
  }
  if (RestStartsWith("//")) {
    ClearRest();
    return true;
  }
  return false;
}

namespace {

// The characters that may start a literal or a comment.
struct StopTable {
  bool stop[256] = {};
  constexpr StopTable() {
    for (const unsigned char c : {'\'', '#', '{', '/', '('}) stop[c] = true;
  }
};
constexpr StopTable kStops;

}  // namespace

bool TDelphiScanner::SkipCode() {
  const std::string_view rest = Rest();
  std::size_t i = 0;
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    if (!kStops.stop[static_cast<unsigned char>(c)]) continue;
    if (c == '\'' || c == '#' || c == '{') break;
    if (i + 1 < rest.size() && ((c == '/' && rest[i + 1] == '/') || (c == '(' && rest[i + 1] == '*'))) break;
  }
  Drop(i);
  return i > 0;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void BadCode(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

void TDelphiScanner::ReadString(AnsiString& s) {
  s.clear();
  if (RestStartsWith('#')) {
    Drop(1);
    std::string_view rest = Rest();
    int value = 0;
    if (!rest.empty() && rest[0] == '$') {
      Drop(1);
      rest = Rest();
      if (rest.empty() || HexValue(rest[0]) < 0) {
        std::string text = "$";
        text.append(rest.substr(0, 1));
        BadCode(text);
      }
      value = HexValue(rest[0]);
      std::size_t used = 1;
      if (rest.size() > 1 && HexValue(rest[1]) >= 0) {
        value = value * 16 + HexValue(rest[1]);
        used = 2;
      }
      Drop(used);
    } else {
      if (rest.empty() || !IsDigit(rest[0])) BadCode(rest.substr(0, 1));
      std::size_t used = 0;
      while (used < 3 && used < rest.size() && IsDigit(rest[used])) value = value * 10 + (rest[used++] - '0');
      Drop(used);
    }
    s.assign(1, static_cast<char>(value % 256));
    return;
  }
  Drop(1);
  for (;;) {
    const std::string_view rest = Rest();
    const std::size_t quote = rest.find('\'');
    if (quote == std::string_view::npos) {
      // Not closed on its line: the literal ends there.
      s.append(rest);
      ClearRest();
      return;
    }
    s.append(rest.substr(0, quote));
    if (quote + 1 < rest.size() && rest[quote + 1] == '\'') {
      s += '\'';
      Drop(quote + 2);
      continue;
    }
    Drop(quote + 1);
    return;
  }
}

void TDelphiScanner::CollectString() {
  for (;;) {
    AnsiString piece;
    ReadString(piece);
    current_ += piece;
    Skip(kSkipToToken);
    if (AtLiteral()) continue;
    if (!RestStartsWith('+')) return;
    Drop(1);
    Skip(kSkipToToken);
    if (Rest().empty()) {
      if (!NextRestLine()) return;
      Skip(kSkipToToken);
    }
    if (!AtLiteral()) return;
  }
}

}  // namespace pd
