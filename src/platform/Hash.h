#pragma once
// A 64-bit FNV-1a hash: stamps of stored files and keys of rows. Not for security; its
// values are written to files, so it never changes.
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

// A UTF-16 text by its code units, low byte first, whatever the host's byte order.
inline std::uint64_t HashUnits(std::u16string_view units, std::uint64_t hash = kHashSeed) {
  for (char16_t u : units) {
    const unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
    hash = HashData(b, 2, hash);
  }
  return hash;
}

}  // namespace pd::platform
