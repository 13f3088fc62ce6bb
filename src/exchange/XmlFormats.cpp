/*
 * Merges repeated visits to a unit into one row: the native text and two contexts lead to its
 * index in document_.Units, and a language tag leads to its column. Both lookups keep Targets as
 * long as TargetTags. Control characters in native texts are made printable for report lines.
 */
#include "exchange/XmlFormats.h"

#include <algorithm>

namespace pd::exchange {

int TUnitCollector::Language(const std::string& tag) {
  auto& tags = document_.TargetTags;
  auto it = std::find(tags.begin(), tags.end(), tag);
  if (it != tags.end()) return static_cast<int>(it - tags.begin());
  tags.push_back(tag);
  // Units added before this tag gain an empty target, so the new column can be written at once.
  for (TExchangeUnit& u : document_.Units) u.Targets.resize(tags.size());
  return static_cast<int>(tags.size()) - 1;
}

TExchangeUnit& TUnitCollector::Unit(const std::string& native, const std::string& context1,
                                    const std::string& context2) {
  auto [it, added] = units_.try_emplace({native, context1, context2}, document_.Units.size());
  if (added) {
    TExchangeUnit u;
    u.Native = native;
    u.Context1 = context1;
    u.Context2 = context2;
    u.Targets.resize(document_.TargetTags.size());
    document_.Units.push_back(std::move(u));
  }
  return document_.Units[it->second];
}

void TUnitCollector::SetTarget(TExchangeUnit& unit, int language, std::string text) {
  if (unit.Targets.size() < document_.TargetTags.size()) unit.Targets.resize(document_.TargetTags.size());
  unit.Targets[static_cast<std::size_t>(language)] = std::move(text);
}

std::string LeftOutName(const TExchangeUnit& unit) {
  std::string name;
  for (unsigned char c : unit.Native) {
    if (c < 0x20 || c == 0x7F) {
      static const char digits[] = "0123456789ABCDEF";
      name += "\\x";
      // High digit first: byte 0x1B gives 1 and then B.
      name += digits[c >> 4];
      name += digits[c & 15];
    } else {
      name += static_cast<char>(c);
    }
  }
  return "\"" + name + "\"";
}

}  // namespace pd::exchange
