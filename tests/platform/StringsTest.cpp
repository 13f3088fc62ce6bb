/*
 * Checks which texts count as integers: decimal, or hexadecimal after $ or 0x.
 */
#include "platform/Strings.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(Strings, TryParseIntAcceptsWindowsForms) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  } cases[] = {
      {"0", true, 0},      {" 42 ", true, 42},   {"-7", true, -7},  {"$FF", true, 255},
      {"0x10", true, 16},  {"", false, 0},       {"12a", false, 0}, {"-", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    long long v = -1;
    EXPECT_EQ(TryParseInt(c.text, v), c.ok) << c.text;
    // After a failure the output is not compared. The last row fails because it exceeds 64 bits.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace pd
