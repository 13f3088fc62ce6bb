/*
 * Helpers shared by the exchange tests: in-memory ends for the ByteSource and ByteSink interfaces,
 * repeatable test data, whole-file reading and writing, and a temporary folder that removes
 * itself.
 */
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/Codecs.h"

namespace pd::exchange::test {

using Bytes = std::vector<std::uint8_t>;

// Keeps a reference to the bytes, not a copy, so the vector must outlive the source and a
// temporary can't be passed.
class MemSource : public ByteSource {
 public:
  explicit MemSource(const Bytes& b) : b_(b) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    // A short count means the end is near, and 0 means it is reached: ten bytes read in fours give
    // 4, 4, 2, 0.
    std::size_t n = std::min(count, b_.size() - pos_);
    std::copy(b_.begin() + static_cast<std::ptrdiff_t>(pos_), b_.begin() + static_cast<std::ptrdiff_t>(pos_ + n), buffer);
    pos_ += n;
    return n;
  }
  std::size_t Position() const { return pos_; }

 private:
  const Bytes& b_;
  std::size_t pos_ = 0;
};

class MemSink : public ByteSink {
 public:
  void Write(const std::uint8_t* buffer, std::size_t count) override { data.insert(data.end(), buffer, buffer + count); }
  Bytes data;
};

inline Bytes Random(std::size_t n, std::uint32_t seed) {
  Bytes b(n);
  for (auto& c : b) {
    // Unsigned arithmetic wraps, so one seed gives the same bytes on every run. The byte is taken
    // from bit 16 upwards because the low bits of such a generator repeat after a short cycle.
    seed = seed * 1103515245u + 12345u;
    c = static_cast<std::uint8_t>(seed >> 16);
  }
  return b;
}

// Text with repeats near and far, in several scripts.
inline Bytes Text(std::size_t n) {
  static const char* words[] = {"Datei ", "öffnen ", "Übersetzung ", "файл ", "открыть ", "ファイル ", "\r\n",
                                "Bearbeiten ", "ملف ", "Ελληνικά ", "invoice ", "148 ", "\x94\x94 "};
  Bytes b;
  std::uint32_t seed = 7;
  while (b.size() < n) {
    seed = seed * 1103515245u + 12345u;
    const char* w = words[(seed >> 16) % (sizeof words / sizeof *words)];
    b.insert(b.end(), w, w + std::char_traits<char>::length(w));
  }
  // The last word usually runs past n. Cutting gives exactly n bytes and may split a multi-byte
  // character.
  b.resize(n);
  return b;
}

// A file that can't be opened reads as empty, the same as an empty one.
inline Bytes ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

inline void WriteAll(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "exchange-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in a null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = ::mkdtemp(name.data());
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder, so they are restored before removal. The
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  // Returns a string, not a path, so a second "/" can't follow; use path() for that.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace pd::exchange::test
