#pragma once
// Small text helpers the line scanners share.
#include <string_view>
#include <vector>

namespace pd {

// The words of a line, split at blanks and tabs.
inline std::vector<std::string_view> BlankTokens(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < s.size()) {
    while (i < s.size() && blank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !blank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

}  // namespace pd
