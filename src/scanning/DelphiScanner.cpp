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
  if (i < rest.size() && rest[i] == '#') [[unlikely]]
    return SkipAtNumberSign(i);
  Drop(i);
  return i > 0;
}

// Out of line, so that the loop every line of code passes through stays lean.
[[gnu::noinline]] bool TDelphiScanner::SkipAtNumberSign(std::size_t at) {
  if (StartsCharCode(Rest().substr(at))) {
    Drop(at);
    return at > 0;
  }
  Drop(at + 1);
  SkipCode();
  return true;
}

namespace {

// The value of c as a digit of base; -1 when it is none.
int DigitValue(char c, int base) {
  int value = 99;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

// The base a code's prefix character gives ($ hexadecimal, & octal, % binary), 0 for none.
int PrefixBase(char c) { return c == '$' ? 16 : c == '&' ? 8 : c == '%' ? 2 : 0; }

// Digits read for each base: enough for one byte (a hexadecimal code reads its second digit
// only when one follows).
std::size_t MaxDigits(int base) { return base == 16 ? 2 : base == 10 ? 3 : base == 8 ? 3 : 8; }

[[noreturn]] void BadCode(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

bool TDelphiScanner::StartsCharCode(std::string_view text) {
  if (text.size() < 2 || text[0] != '#') return false;
  if (DigitValue(text[1], 10) >= 0) return true;
  const int base = PrefixBase(text[1]);
  return base != 0 && text.size() > 2 && DigitValue(text[2], base) >= 0;
}

void TDelphiScanner::ReadString(AnsiString& s) {
  s.clear();
  if (RestStartsWith('#')) {
    Drop(1);
    std::string_view rest = Rest();
    unsigned value = 0;
    std::size_t used = 0;
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
      // The common #13: up to three decimal digits.
      while (used < 3 && used < rest.size() && rest[used] >= '0' && rest[used] <= '9')
        value = value * 10 + static_cast<unsigned>(rest[used++] - '0');
    } else {
      const int base = rest.empty() ? 0 : PrefixBase(rest[0]);
      if (base == 0 || rest.size() < 2 || DigitValue(rest[1], base) < 0) BadCode(rest.substr(0, base == 0 ? 1 : 2));
      rest.remove_prefix(1);
      Drop(1);
      for (; used < MaxDigits(base) && used < rest.size(); ++used) {
        const int digit = DigitValue(rest[used], base);
        if (digit < 0) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
      }
    }
    Drop(used);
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
    if (Rest().empty() && NextLineContinues()) {
      TakeLookAhead();
      Skip(ssBlanks);
    }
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

bool TDelphiScanner::NextLineContinues() {
  const AnsiString* next = LookAhead();
  if (!next) return false;
  std::string_view text = *next;
  const auto skipBlanks = [&] {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  };
  skipBlanks();
  if (text.empty() || text.front() != '+') return false;
  text.remove_prefix(1);
  skipBlanks();
  return (!text.empty() && text.front() == '\'') || StartsCharCode(text);
}


}  // namespace pd
