/*
 * Checks the reader that takes resources out of Windows executable images, and the decoder for
 * string table blocks. Intact 32-bit and 64-bit libraries must yield the same strings by language.
 * Files that are no images must be refused by a false result, and damaged ones must be handled
 * without a crash, with the decoder run on whatever tables the reader still returns.
 */
#include "platform/PeResources.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd::platform {
namespace {

std::string Fixture(const char* name) { return std::string(PD_TEST_DATA) + "/pe/" + name; }

std::string Utf8(const std::u16string& s) { return CodePage::FromWide(s, CP_UTF8); }

TEST(PeResources, StringTablesOfBothImageKinds) {
  for (const char* name : {"strings32.dll", "strings64.dll"}) {
    SCOPED_TRACE(name);
    PeResources image;
    ASSERT_TRUE(image.Open(Fixture(name)));
    EXPECT_EQ(image.Is64Bit(), std::string(name) == "strings64.dll");
    const auto tables = image.StringTables();
    // Block 1 in English and German, block 7 (ids 96 to 111) in English.
    ASSERT_EQ(tables.size(), 3u);
    std::vector<std::string> english, german;
    for (const auto& t : tables) {
      const auto strings = DecodeStringTable(t.Data);
      // A block has 16 slots, and unused ones are decoded as empty strings so that a string's
      // position still gives its identifier.
      ASSERT_EQ(strings.size(), 16u);
      for (const auto& s : strings)
        if (!s.empty()) (t.Language == 0x0407 ? german : english).push_back(Utf8(s));
    }
    EXPECT_EQ(english, (std::vector<std::string>{"Open file", "Save &as...", "Cannot read %s", "Gr\u00FC\u00DFe", "Ready"}));
    EXPECT_EQ(german, (std::vector<std::string>{"Datei \u00F6ffnen"}));
    EXPECT_EQ(image.OfType(10).size(), 1u);  // the RCDATA block, not a string table
  }
}

TEST(PeResources, NotAnImage) {
  PeResources image;
  EXPECT_FALSE(image.Open(Fixture("strings.rc")));
  EXPECT_FALSE(image.Open(Fixture("missing.dll")));
  // The first input stops after the signature, and the second has the length of a DOS header but
  // the wrong second byte.
  EXPECT_FALSE(image.OpenBytes("MZ"));
  EXPECT_FALSE(image.OpenBytes(std::string(64, 'M')));
}

// Every truncation and many random corruptions either open or not; none reads outside the
// bytes (the address sanitizer build checks that).
TEST(PeResources, DamagedImagesNeverReadOutside) {
  const std::string good = ReadFileBytes(Fixture("strings32.dll"));
  // Steps of seven, an odd number, make the cuts fall at all offsets within two-byte and four-byte
  // fields.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    PeResources image;
    // The result is ignored on purpose: StringTables must also be callable after a failed open.
    image.OpenBytes(good.substr(0, n));
    for (const auto& t : image.StringTables()) DecodeStringTable(t.Data);
  }
  // The fixed seed produces the same damage in each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bad = good;
    for (int k = 0; k < 4; ++k) bad[random() % bad.size()] = static_cast<char>(random());
    PeResources image;
    image.OpenBytes(bad);
    for (const auto& t : image.StringTables()) DecodeStringTable(t.Data);
  }
}

TEST(PeResources, StringBlockEndingEarly) {
  // The eight bytes hold length 2, the letters A and B, and then a length of 5 with no characters
  // after it. The unfinished string is dropped, and the result is not padded to 16.
  const std::string block = std::string("\x02\x00" "A\0B\0" "\x05\x00" "C\0", 8);
  const auto strings = DecodeStringTable(block);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0], u"AB");
}

}  // namespace
}  // namespace pd::platform
