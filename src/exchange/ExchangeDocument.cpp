/*
 * Packs a unit's two context parts into one text and unpacks them, derives a unit's identifier
 * from its texts, and tests the shape of a language tag. JoinContext and SplitContext depend on
 * the same escaping rule, so a change to one needs the matching change in the other. No call
 * leaves state behind for the next.
 */
#include "exchange/ExchangeDocument.h"

#include <cctype>

namespace pd::exchange {
namespace {

void AppendEscaped(std::string& out, std::string_view part) {
  for (char c : part) {
    if (c == '\\' || c == '|') out += '\\';
    out += c;
  }
}

}  // namespace

std::string JoinContext(std::string_view context1, std::string_view context2) {
  std::string out;
  AppendEscaped(out, context1);
  if (!context2.empty()) {
    out += '|';
    AppendEscaped(out, context2);
  }
  return out;
}

// A backslash makes the next character literal, so "a\|b|c" gives "a|b" and "c". A backslash at
// the very end stands for itself, and bars after the first bare one are ordinary text of the
// second part.
std::pair<std::string, std::string> SplitContext(std::string_view text) {
  std::pair<std::string, std::string> parts;
  std::string* part = &parts.first;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      *part += text[++i];
    } else if (c == '|' && part == &parts.first) {
      part = &parts.second;
    } else {
      *part += c;
    }
  }
  return parts;
}

std::string UnitId(std::string_view native, std::string_view context1, std::string_view context2) {
  // FNV-1a over the three texts with a separator that no UTF-8 text holds.
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    // Without the separator, "ab" with "c" would hash like "a" with "bc".
    h ^= 0xFF;
    h *= 1099511628211ull;
  };
  add(native);
  add(context1);
  add(context2);
  static const char digits[] = "0123456789abcdef";
  std::string id = "u";
  for (int shift = 60; shift >= 0; shift -= 4) id += digits[(h >> shift) & 15];
  return id;
}

bool IsWellFormedTag(std::string_view tag) {
  std::size_t start = 0;
  bool first = true;
  while (start <= tag.size()) {
    std::size_t end = tag.find('-', start);
    if (end == std::string_view::npos) end = tag.size();
    const std::string_view sub = tag.substr(start, end - start);
    // An empty subtag covers an empty tag and a leading, doubled or trailing hyphen: "es-" gets a
    // last round with nothing in it.
    if (sub.empty() || sub.size() > 8) return false;
    for (char c : sub)
      if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    if (first) {
      if (sub.size() < 2 || sub.size() > 3) return false;
      for (char c : sub)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    first = false;
    if (end == tag.size()) break;
    start = end + 1;
  }
  return !tag.empty();
}

}  // namespace pd::exchange
