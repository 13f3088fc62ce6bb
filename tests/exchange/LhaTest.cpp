// Our LH5 (and LZH as -lh1-) against an independent reader and an independent writer of the
// method: Debian's lhasa reads what we write, and entries written by jlha (the fixtures,
// made by tests/data/exchange/make-lzh-fixtures.sh) expand here.
#include <gtest/gtest.h>

#include <cstdio>

#include "ExchangeTestSupport.h"
#include "exchange/Codecs.h"

namespace pd::exchange {
namespace {

using test::Bytes;

// CRC-16 with the reflected polynomial 0xA001 and start value 0, worked bit by bit from the low
// end. The archive header carries it for the original data, not the coded data.
std::uint16_t Crc16(const Bytes& b) {
  std::uint16_t crc = 0;
  for (std::uint8_t c : b) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

// Low byte first, as the header's numbers are stored: 0x5A210000 becomes 00 00 21 5A.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A level-0 archive of one entry.
Bytes LhaArchive(const char* method, const std::string& name, const Bytes& original, const Bytes& coded) {
  // Collects the header without its first two bytes, since those are the length and checksum of
  // what is gathered here.
  Bytes h;
  // A method name is five characters, such as "-lh5-"; a shorter string would be read past its
  // end.
  h.insert(h.end(), method, method + 5);
  Put32(h, static_cast<std::uint32_t>(coded.size()));
  Put32(h, static_cast<std::uint32_t>(original.size()));
  Put32(h, 0x5A210000);  // a DOS date in 2025
  h.push_back(0x20);
  h.push_back(0);
  h.push_back(static_cast<std::uint8_t>(name.size()));
  h.insert(h.end(), name.begin(), name.end());
  std::uint16_t crc = Crc16(original);
  h.push_back(static_cast<std::uint8_t>(crc));
  h.push_back(static_cast<std::uint8_t>(crc >> 8));
  std::uint8_t sum = 0;
  for (std::uint8_t c : h) sum = static_cast<std::uint8_t>(sum + c);
  // The length must fit in one byte. The fixed fields take 22 bytes, so "sample" gives 28, and a
  // name may have at most 233 characters. The checksum is the sum of the same bytes modulo 256.
  Bytes a{static_cast<std::uint8_t>(h.size()), sum};
  a.insert(a.end(), h.begin(), h.end());
  a.insert(a.end(), coded.begin(), coded.end());
  // A zero where the next header's length would be ends the archive.
  a.push_back(0);
  return a;
}

// Takes the encoder as a function pointer, so that EncodeLh5 and EncodeLzh share the same source
// and sink.
Bytes Encode(void (*e)(ByteSource&, ByteSink&), const Bytes& in) {
  test::MemSource src(in);
  test::MemSink sink;
  e(src, sink);
  return sink.data;
}

// What `lhasa p` prints for the archive's entry.
Bytes LhasaPrint(const std::string& archive) {
  // The quotes are needed because a sample is called "one byte". Error output is joined in, so a
  // complaint from lhasa makes the comparison fail and shows up in it.
  std::string cmd = "lhasa pq '" + archive + "' 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  Bytes out;
  if (!p) return out;
  std::uint8_t buf[8192];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.insert(out.end(), buf, buf + n);
  ::pclose(p);
  return out;
}

bool HaveLhasa() { return std::system("command -v lhasa >/dev/null 2>&1") == 0; }

// Covers different paths through the encoders. In "far" the second half repeats 9000 bytes back,
// beyond the 8192-byte window of -lh5-, so it cannot be coded as a match at that distance. "runs"
// goes from a single byte to 70000 equal ones, and "one byte" is nearly no input at all.
std::vector<std::pair<const char*, Bytes>> Samples() {
  Bytes far = test::Random(9000, 3);
  Bytes farTwice = far;
  farTwice.insert(farTwice.end(), far.begin(), far.end());
  Bytes runs;
  for (int len : {1, 3, 300, 70000}) runs.insert(runs.end(), static_cast<std::size_t>(len), static_cast<std::uint8_t>(len));
  return {{"text", test::Text(250000)}, {"noise", test::Random(40000, 9)}, {"far", farTwice}, {"runs", runs},
          {"one byte", {'z'}}};
}

TEST(Lha, LhasaReadsOurLh5ByteForByte) {
  ASSERT_TRUE(HaveLhasa()) << "lhasa is missing: scripts/deps.sh installs it";
  test::TempDir dir;
  for (auto& [what, data] : Samples()) {
    std::string archive = dir / (std::string(what) + ".lzh");
    test::WriteAll(archive, LhaArchive("-lh5-", "sample", data, Encode(EncodeLh5, data)));
    EXPECT_EQ(LhasaPrint(archive), data) << what;
  }
}

TEST(Lha, LhasaReadsOurLzhAsLh1) {
  ASSERT_TRUE(HaveLhasa());
  test::TempDir dir;
  for (auto& [what, data] : Samples()) {
    std::string archive = dir / (std::string(what) + ".lzh");
    // The output of EncodeLzh is labelled -lh1-, so lhasa decodes it by that method; only the
    // label and the encoder differ from the test above.
    test::WriteAll(archive, LhaArchive("-lh1-", "sample", data, Encode(EncodeLzh, data)));
    EXPECT_EQ(LhasaPrint(archive), data) << what;
  }
}

// Entries of a level-2 archive: method, name, stored data, size.
struct LhaEntry {
  std::string method, name;
  Bytes data;
  std::uint32_t size;
};

std::vector<LhaEntry> ReadLevel2(const Bytes& a) {
  std::vector<LhaEntry> entries;
  auto u16 = [&](std::size_t p) { return static_cast<std::uint32_t>(a[p] | (a[p + 1] << 8)); };
  auto u32 = [&](std::size_t p) { return u16(p) | (u16(p + 2) << 16); };
  std::size_t pos = 0;
  // 24 fixed bytes and the first extended size make 26, the least that can be read as a header. A
  // size of zero marks the end.
  while (pos + 26 <= a.size() && u16(pos) != 0) {
    EXPECT_EQ(a[pos + 20], 2) << "header level";
    std::size_t headerSize = u16(pos);
    LhaEntry e;
    e.method.assign(a.begin() + static_cast<std::ptrdiff_t>(pos + 2), a.begin() + static_cast<std::ptrdiff_t>(pos + 7));
    std::uint32_t packed = u32(pos + 7);
    e.size = u32(pos + 11);
    // Extended headers: size, type, data; type 1 is the file name.
    std::size_t ext = pos + 24;
    // The length counts its own two bytes and the type byte as well. A five-character name has
    // length 8 and lies at offsets 3 to 7.
    while (ext + 2 <= pos + headerSize && u16(ext) != 0) {
      std::size_t len = u16(ext);
      if (a[ext + 2] == 1) e.name.assign(a.begin() + static_cast<std::ptrdiff_t>(ext + 3), a.begin() + static_cast<std::ptrdiff_t>(ext + len));
      ext += len;
    }
    // The header size covers the extended headers too, so the stored data starts right behind it.
    std::size_t data = pos + headerSize;
    e.data.assign(a.begin() + static_cast<std::ptrdiff_t>(data), a.begin() + static_cast<std::ptrdiff_t>(data + packed));
    entries.push_back(e);
    pos = data + packed;
  }
  return entries;
}

TEST(Lha, IndependentLh5EntriesExpand) {
  const std::string dir = std::string(PD_TEST_DATA) + "/exchange/";
  std::vector<LhaEntry> entries = ReadLevel2(test::ReadAll(dir + "independent.lzh"));
  ASSERT_EQ(entries.size(), 3u);
  int lh5 = 0;
  for (const LhaEntry& e : entries) {
    Bytes expected = test::ReadAll(dir + e.name);
    // The original lies beside the archive under the entry's name. Comparing sizes first also
    // catches a misread header.
    ASSERT_EQ(expected.size(), e.size) << e.name;
    if (e.method != "-lh5-") continue;
    ++lh5;
    test::MemSource src(e.data);
    test::MemSink sink;
    DecodeLh5(src, static_cast<std::uint32_t>(e.data.size()), sink, e.size);
    EXPECT_EQ(sink.data, expected) << e.name;
  }
  // Entries of other methods are skipped above, so this count makes sure that the loop really
  // decoded something.
  EXPECT_EQ(lh5, 2);
}

}  // namespace
}  // namespace pd::exchange
