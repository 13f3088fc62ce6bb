/*
 * Runs the byte coders on memory buffers: an input is coded into a sink, the matching decoder
 * reads the result, and both ends are compared. One table pairs encoders with decoders and feeds
 * the round-trip, size and read-limit tests. Streams written by hand or cut short go straight to a
 * decoder, which has to raise before it has made much output.
 */
#include "exchange/Codecs.h"

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"

namespace pd::exchange {
namespace {

using test::Bytes;
using test::MemSink;
using test::MemSource;

using Encoder = void (*)(ByteSource&, ByteSink&);
using Decoder = void (*)(ByteSource&, std::uint32_t, ByteSink&, std::uint32_t);

struct Method {
  const char* name;
  Encoder encode;
  Decoder decode;
};

// The order matters: CompressingMethodsShrinkText picks entries 1 and 2 by index, so a new row
// belongs at the end.
const Method kMethods[] = {{"RLE", EncodeRle, DecodeRle}, {"LZH", EncodeLzh, DecodeLzh}, {"LH5", EncodeLh5, DecodeLh5}};

Bytes Encode(Encoder e, const Bytes& in) {
  MemSource src(in);
  MemSink sink;
  e(src, sink);
  return sink.data;
}

Bytes Decode(Decoder d, const Bytes& coded, std::uint32_t size) {
  MemSource src(coded);
  MemSink sink;
  d(src, static_cast<std::uint32_t>(coded.size()), sink, size);
  return sink.data;
}

struct Input {
  const char* name;
  Bytes data;
};

std::vector<Input> Inputs() {
  Bytes runs;
  // The lengths sit on both sides of 255, the most that one count byte can hold. The letter
  // follows from the length, 'a' + 254 % 26 = 'u' and then 'v' for 255, so neighbouring runs
  // differ and do not merge.
  for (int len : {1, 2, 3, 5, 254, 255, 256, 257, 300, 1000}) runs.insert(runs.end(), static_cast<std::size_t>(len), static_cast<std::uint8_t>('a' + len % 26));
  Bytes far = test::Random(9000, 5);
  Bytes farTwice = far;
  farTwice.insert(farTwice.end(), far.begin(), far.end());  // repeats only past the 8 KB window
  Bytes longMatch(70000, 'x');                              // matches of the longest length
  Bytes wide;  // UTF-16 text: a zero in every other byte
  for (std::uint8_t b : test::Text(40001)) wide.insert(wide.end(), {b, 0});
  Bytes edge = test::Text(4097);  // the packer weighs its choices 4096 bytes at a time
  edge.insert(edge.end(), edge.begin(), edge.begin() + 3);
  return {
      {"empty", {}},
      {"one byte", {'A'}},
      {"one 148", {148}},
      {"runs", runs},
      {"byte 148 repeated", Bytes(600, 148)},
      {"marker pairs", {148, 0, 148, 5, 148, 148, 0, 1, 148}},
      {"incompressible", test::Random(50000, 1)},
      {"past the window", farTwice},
      {"long matches", longMatch},
      {"text past the block buffer", test::Text(300000)},
      {"spaces", Bytes(5000, ' ')},
      {"UTF-16 text", wide},
      {"a match across a stretch and three bytes at the end", edge},
      {"a repeat at the very end", {'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'}},
  };
}

TEST(Codecs, EveryMethodRoundTripsTheInputs) {
  for (const Method& m : kMethods) {
    for (const Input& in : Inputs()) {
      Bytes coded = Encode(m.encode, in.data);
      Bytes back = Decode(m.decode, coded, static_cast<std::uint32_t>(in.data.size()));
      EXPECT_EQ(back, in.data) << m.name << ": " << in.name;
      if (in.data.empty()) {
        EXPECT_TRUE(coded.empty()) << m.name;
      }
    }
  }
}

TEST(Codecs, CompressingMethodsShrinkText) {
  Bytes text = test::Text(200000);
  for (const Method& m : {kMethods[1], kMethods[2]}) EXPECT_LT(Encode(m.encode, text).size(), text.size() / 2) << m.name;
}

TEST(Codecs, RunLengthCodeBytes) {
  const std::uint8_t X = 'X';
  // After a byte, 148 and a count n make a run of n in total, counting the byte already written;
  // 148 and 0 mean a literal 148. A count stops at 255, so 300 bytes become runs of 255 and 45,
  // with the byte written again between them. Two equal bytes stay plain, because the marked form
  // would take three.
  struct Case {
    Bytes in, out;
  } cases[] = {
      {{148}, {148, 0}},
      {Bytes(5, X), {X, 148, 5}},
      {Bytes(2, X), {X, X}},
      {Bytes(300, X), {X, 148, 255, X, 148, 45}},
      {{148, 148}, {148, 0, 148, 0}},
      {{X, X, X, 'Y'}, {X, 148, 3, 'Y'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(EncodeRle, c.in), c.out);
    EXPECT_EQ(Decode(DecodeRle, c.out, static_cast<std::uint32_t>(c.in.size())), c.in);
  }
}

// Damaged data raises instead of writing what the header claims.
TEST(Codecs, DamagedDataIsRefused) {
  Bytes text = test::Text(20000);
  Bytes lh5 = Encode(EncodeLh5, text);
  Bytes lzh = Encode(EncodeLzh, text);
  Bytes cut5(lh5.begin(), lh5.begin() + static_cast<std::ptrdiff_t>(lh5.size() / 2));
  Bytes cutH(lzh.begin(), lzh.begin() + static_cast<std::ptrdiff_t>(lzh.size() / 2));
  const std::uint32_t kHuge = 0xFFFFFFF0u;  // a header that claims 4 GB
  // The size decides as much as the bytes do: a run of 9 overshoots a size of 3, 'a' alone falls
  // short of it, and a marker without a count raises even though 'a' has already filled the size
  // of 1.
  struct Case {
    const char* what;
    Decoder d;
    Bytes in;
    std::uint32_t size;
  } cases[] = {
      {"NON with unequal sizes", DecodeNon, {1, 2, 3}, 4},
      {"RLE marker at the end", DecodeRle, {'a', 148}, 1},
      {"RLE run without a byte before it", DecodeRle, {148, 5}, 4},
      {"RLE longer than the size", DecodeRle, {'a', 148, 9}, 3},
      {"RLE shorter than the size", DecodeRle, {'a'}, 3},
      {"LH5 block of 0 codes", DecodeLh5, {0, 0, 0, 0}, 10},
      {"LH5 cut in half", DecodeLh5, cut5, static_cast<std::uint32_t>(text.size())},
      {"LH5 claiming 4 GB", DecodeLh5, lh5, kHuge},
      {"LZH cut in half", DecodeLzh, cutH, static_cast<std::uint32_t>(text.size())},
      {"LZH claiming 4 GB", DecodeLzh, lzh, kHuge},
      {"LZH of three bytes claiming 4 GB", DecodeLzh, {1, 2, 3}, kHuge},
  };
  for (const Case& c : cases) {
    MemSource src(c.in);
    MemSink sink;
    EXPECT_THROW(c.d(src, static_cast<std::uint32_t>(c.in.size()), sink, c.size), ECompressError) << c.what;
    // The limit of 1048576 bytes leaves ample room for the 20000 bytes of text, but a decoder that
    // pads its output up to the claimed size fails here.
    EXPECT_LT(sink.data.size(), 1u << 20) << c.what;
  }
}

TEST(Codecs, Lh5BadCodeTablesAreBadDecodeTables) {
  // Both streams begin with 0x00 0x01, a block of one code, so the check for a block of 0 codes
  // does not stop them first. In the second, the five zero bits at the top of 0x07 choose the
  // single-symbol form and the next five bits give symbol 31, beyond a table of 19.
  struct Case {
    const char* what;
    Bytes in;
  } cases[] = {
      // n = 19 entries in 5 bits, all of length 7 and more: oversubscribed.
      {"pt lengths oversubscribed", {0x00, 0x01, 0x9C, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24}},
      // single-symbol form naming a symbol past the table
      {"pt single past the table", {0x00, 0x01, 0x07, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    MemSource src(c.in);
    MemSink sink;
    EXPECT_THROW(DecodeLh5(src, static_cast<std::uint32_t>(c.in.size()), sink, 10), ELZHBadDecodeTable) << c.what;
  }
}

// The decoder reads no byte past the stored size, so the next entry stays where it is.
TEST(Codecs, DecodersStayInsideTheStoredData) {
  Bytes text = test::Text(30000);
  for (const Method& m : kMethods) {
    Bytes coded = Encode(m.encode, text);
    std::size_t stored = coded.size();
    coded.resize(stored + 100, 0xAA);
    MemSource src(coded);
    MemSink sink;
    m.decode(src, static_cast<std::uint32_t>(stored), sink, static_cast<std::uint32_t>(text.size()));
    EXPECT_EQ(sink.data, text) << m.name;
    // At most, not exactly: a decoder may finish before the last stored byte, so a caller cannot
    // take this position for the start of the next entry.
    EXPECT_LE(src.Position(), stored) << m.name;
  }
}

}  // namespace
}  // namespace pd::exchange
