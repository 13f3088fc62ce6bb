#pragma once
// The XML exchange formats: XLIFF 1.2 (every language in one file, a <file> each),
// XLIFF 2.0 (one target language per file) and TMX 1.4 (every language in one file).
// Readers refuse DTDs' entities and bound the depth (XmlReader); writers escape exactly
// (XmlWriter). What XML 1.0 cannot hold is <cp> in XLIFF 2.0; XLIFF 1.2 and TMX leave
// such a row out and name it in the report.
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "exchange/ExchangeDocument.h"

namespace pd::exchange {

std::string WriteXliff12(const TExchangeDocument& document, const std::string& original, TExchangeReport& report);
TExchangeDocument ReadXliff12(std::string_view bytes, const std::string& fileName, TExchangeReport& report);

std::string WriteXliff20(const TExchangeDocument& document, const std::string& original, TExchangeReport& report);
TExchangeDocument ReadXliff20(std::string_view bytes, const std::string& fileName, TExchangeReport& report);

std::string WriteTmx(const TExchangeDocument& document, TExchangeReport& report);
TExchangeDocument ReadTmx(std::string_view bytes, const std::string& fileName, TExchangeReport& report);

// Collects the units of readers that meet a unit once per language: one unit per native
// text and context, one target per language tag.
class TUnitCollector {
 public:
  explicit TUnitCollector(TExchangeDocument& document) : document_(document) {}
  int Language(const std::string& tag);
  TExchangeUnit& Unit(const std::string& native, const std::string& context1, const std::string& context2);
  void SetTarget(TExchangeUnit& unit, int language, std::string text);

 private:
  TExchangeDocument& document_;
  std::map<std::tuple<std::string, std::string, std::string>, std::size_t> units_;
};

// A row whose texts XML cannot hold, for the report: its native text, shown safely.
std::string LeftOutName(const TExchangeUnit& unit);

}  // namespace pd::exchange
