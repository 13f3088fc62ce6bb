#pragma once
// 64-bit hashes for stamps of stored files and keys of rows: FNV-1a, and a word-wise form
// for whole files. Not for security; their values are written to files, so they never
// change.
#include <cstdint>
#include <string_view>

namespace pd::platform {

inline constexpr std::uint64_t kHashSeed = 0xcbf29ce484222325ull;

inline std::uint64_t HashData(const void* data, std::size_t size, std::uint64_t hash = kHashSeed) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

inline std::uint64_t HashBytes(std::string_view bytes, std::uint64_t hash = kHashSeed) {
  return HashData(bytes.data(), bytes.size(), hash);
}

// Whole files: eight bytes a step (taken low byte first, whatever the host's byte order),
// the last few as FNV-1a does them.
inline std::uint64_t HashLong(std::string_view bytes, std::uint64_t hash = kHashSeed) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w = 0;
    for (int b = 7; b >= 0; --b) w = (w << 8) | p[i + static_cast<std::size_t>(b)];
    hash ^= w;
    hash *= 0x9e3779b97f4a7c15ull;
    hash ^= hash >> 29;
  }
  return HashData(p + i, n - i, hash);
}

// A UTF-16 text by its code units, low byte first, whatever the host's byte order.
inline std::uint64_t HashUnits(std::u16string_view units, std::uint64_t hash = kHashSeed) {
  for (char16_t u : units) {
    const unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
    hash = HashData(b, 2, hash);
  }
  return hash;
}

}  // namespace pd::platform
