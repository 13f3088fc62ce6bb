#include "platform/Hash.h"

#include <gtest/gtest.h>

namespace pd::platform {
namespace {

// Map files keep these values: a change would set aside every stamped map written before.
TEST(Hash, ValuesStayAsStoredFilesHaveThem) {
  EXPECT_EQ(HashBytes(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(HashBytes("a"), 0xaf63dc4c8601ec8cull);  // the published FNV-1a value
  EXPECT_EQ(HashLong("0123456789abcdefXYZ"), 0xe0cc58f9ebcab547ull);
  EXPECT_EQ(HashLong("a"), HashBytes("a"));  // shorter than a word: FNV-1a
  EXPECT_EQ(HashUnits(u"\u30d5"), 0x0ae47a07b735aca0ull);
  EXPECT_EQ(HashUnits(u"ab"), HashBytes(std::string_view("a\0b\0", 4)));  // low byte first
}

}  // namespace
}  // namespace pd::platform
