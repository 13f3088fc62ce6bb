/*
 * Checks the generated ISO table line by line against the fixed columns that the converter's
 * look-ups rely on, then looks for a few known entries.
 */
#include "model/IsoLocaleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pd {
namespace {

// Lower-case digits are refused, so the table is written in one form although the converter reads
// both.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool IsLetter(char c, bool upper) { return upper ? c >= 'A' && c <= 'Z' : c >= 'a' && c <= 'z'; }

TEST(IsoLocaleTable, EveryLineIsInTheConvertersColumnsInIdentifierOrder) {
  const std::string text = IsoLocaleTableText();
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> all;
  // Pairs compare by primary language first, then sub-language. Starting from 0, 0 with a strict
  // comparison also rules out the same identifier twice.
  std::pair<int, int> last{0, 0};
  while (std::getline(lines, line)) {
    all.push_back(line);
    // Stops the test on a short line, because the checks below index fixed positions.
    ASSERT_GT(line.size(), 13u) << line;
    EXPECT_TRUE(IsLetter(line[0], false) && IsLetter(line[1], false)) << line;
    EXPECT_TRUE(IsHex(line[3]) && IsHex(line[4])) << line;
    EXPECT_TRUE(IsLetter(line[6], true) && IsLetter(line[7], true)) << line;
    EXPECT_TRUE(IsHex(line[9]) && IsHex(line[10])) << line;
    for (std::size_t sep : {2u, 5u, 8u, 11u}) EXPECT_EQ(line[sep], ' ') << line;
    EXPECT_NE(line.find(';', 12), std::string::npos) << line;
    // In the line "de 07 AT 03 German;Austria" positions 3 and 9 give 7 and 3.
    const std::pair<int, int> ids{std::stoi(line.substr(3, 2), nullptr, 16), std::stoi(line.substr(9, 2), nullptr, 16)};
    EXPECT_LT(last, ids) << line;
    EXPECT_GT(ids.first, 0) << line;
    EXPECT_GT(ids.second, 0) << line;
    last = ids;
  }
  EXPECT_TRUE(text.empty() || text.back() == '\n');
  for (const char* expected : {"de 07 DE 01 German;Germany", "de 07 AT 03 German;Austria", "en 09 US 01 English;United States",
                               "fr 0C FR 01 French;France", "ja 11 JP 01 Japanese;Japan"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
  }
}

}  // namespace
}  // namespace pd
