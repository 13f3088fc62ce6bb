// The package archive's expanding half, on arbitrary bytes: as a whole archive expanded
// into a folder of its own (damage may raise ECompressError or EInOutError, nothing may
// land beside that folder), as the stored data of each method decoded with a size from
// the input, and as a file that each method codes and decodes again unchanged.
//
// The seeds in corpus/archive are small archives of each method that the program made.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/Codecs.h"
#include "exchange/Compress.h"
#include "platform/Stream.h"

namespace {

using namespace pd::exchange;
namespace fs = std::filesystem;

class Source : public ByteSource {
 public:
  Source(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
  std::size_t Read(std::uint8_t* b, std::size_t c) override {
    std::size_t k = std::min(c, n_ - pos_);
    std::copy(d_ + pos_, d_ + pos_ + k, b);
    pos_ += k;
    return k;
  }
  std::size_t pos() const { return pos_; }

 private:
  const std::uint8_t* d_;
  std::size_t n_, pos_ = 0;
};

class Sink : public ByteSink {
 public:
  void Write(const std::uint8_t* b, std::size_t c) override { data.insert(data.end(), b, b + c); }
  std::vector<std::uint8_t> data;
};

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "fuzz-archive-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fs::path p = ::mkdtemp(name.data());
    fs::create_directories(p / "target");
    return p;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Decoder = void (*)(ByteSource&, std::uint32_t, ByteSink&, std::uint32_t);
  using Encoder = void (*)(ByteSource&, ByteSink&);
  const Decoder decoders[] = {DecodeNon, DecodeRle, DecodeLzh, DecodeLh5};
  const Encoder encoders[] = {EncodeRle, EncodeLzh, EncodeLh5};
  const Decoder inverse[] = {DecodeRle, DecodeLzh, DecodeLh5};

  // Stored data of each method; the size comes from the first bytes, up to 1 MB.
  if (size >= 3) {
    std::uint32_t want = (static_cast<std::uint32_t>(data[0]) << 12 | static_cast<std::uint32_t>(data[1]) << 4) & 0xFFFFF;
    for (Decoder d : decoders) {
      Source src(data + 2, size - 2);
      Sink sink;
      try {
        d(src, static_cast<std::uint32_t>(size - 2), sink, want);
        if (sink.data.size() != want) std::abort();
      } catch (const ECompressError&) {
      }
      if (src.pos() > size - 2 || sink.data.size() > want) std::abort();
    }
  }

  // Coded and decoded again, unchanged.
  std::vector<std::uint8_t> original(data, data + size);
  for (int m = 0; m < 3; ++m) {
    Source src(data, size);
    Sink coded;
    encoders[m](src, coded);
    Source back(coded.data.data(), coded.data.size());
    Sink out;
    inverse[m](back, static_cast<std::uint32_t>(coded.data.size()), out, static_cast<std::uint32_t>(size));
    if (out.data != original) std::abort();
  }

  // The whole input as an archive.
  const fs::path& folder = Folder();
  TCompress c;
  c.SetTargetPath((folder / "target").string());
  c.MakeDirectories = true;
  c.Key = size > 0 && (data[0] & 1) ? 0x1234 : 0;
  pd::platform::MemoryStream stream(data, size);
  try {
    c.ExpandArchive(stream);
  } catch (const pd::EVxError&) {
  }
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "target") std::abort();  // written outside the target
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder / "target")) fs::remove_all(e.path(), ec);
  return 0;
}
