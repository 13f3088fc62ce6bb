#pragma once
// Runs a scanner over a text and collects what it reports, with the line of each string.
#include <string>
#include <utility>
#include <vector>

#include "scanning/CustomScanner.h"
#include "ScanTestSupport.h"

namespace pd::testing {

struct Found {
  int line;
  AnsiString text;
  bool operator==(const Found&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Found& f) { return os << f.line << ":\"" << f.text << '"'; }

struct ScanSettings {
  std::vector<AnsiString> functions;
  std::vector<AnsiString> tags;
  bool allButTagged = true;
  bool caseSensitive = false;
  bool noTags = true;  // Tags absent rather than an empty list
};

inline std::vector<Found> ScanText(TCustomScanner& scanner, const std::string& file, const ScanSettings& s) {
  std::vector<Found> found;
  scanner.SetFileName(file);
  scanner.SetFunctions(&s.functions);
  scanner.SetTags(s.noTags ? nullptr : &s.tags);
  scanner.SetAllButTagged(s.allButTagged);
  scanner.SetCaseSensitive(s.caseSensitive);
  scanner.SetOnString([&](TCustomScanner& sender, const AnsiString& str, const std::string& name) {
    EXPECT_EQ(name, file);
    found.push_back({sender.LineNumber(), str});
  });
  scanner.Open();
  scanner.Scan();
  return found;
}

}  // namespace pd::testing
