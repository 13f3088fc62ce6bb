/*
 * Checks typed reads and writes in memory, and the error for a missing file.
 */
#include "platform/Stream.h"

#include <gtest/gtest.h>

namespace pd::platform {
namespace {

TEST(Stream, IntegersInBothByteOrdersAndShortReads) {
  MemoryStream s;
  s.WriteU16LE(0x1234);
  s.WriteU32BE(0xA1B2C3D4);
  s.WriteU8(7);
  // The buffer now holds 34 12 A1 B2 C3 D4 07, so the big-endian read further down sees 0x3412.
  s.Seek(0);
  EXPECT_EQ(s.ReadU16LE(), 0x1234);
  EXPECT_EQ(s.ReadU32BE(), 0xA1B2C3D4u);
  EXPECT_EQ(s.Remaining(), 1u);
  EXPECT_THROW(s.ReadU16LE(), EInOutError);  // one byte left: refused, not read past the end
  s.Seek(0);
  EXPECT_EQ(s.ReadU16BE(), 0x3412);
  EXPECT_THROW(s.Seek(100), EInOutError);
}

TEST(Stream, FileStreamNamesMissingFile) {
  try {
    FileStream f("/nonexistent/dir/file.bin");
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/file.bin"), std::string::npos);
  }
}

}  // namespace
}  // namespace pd::platform
