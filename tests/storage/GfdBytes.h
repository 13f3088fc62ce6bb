#pragma once
// Builds GFD images field by field, independently of the writer, so that the reader is
// checked against bytes whose layout the test spells out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Stream.h"

namespace pd::testing {

class GfdBytes {
 public:
  GfdBytes(bool little, bool ansi) : little_(little), ansi_(ansi) {}

  // A header with every count and offset 0; version 1 takes the character set at offset 7.
  GfdBytes& Header(int version, int contextKind) {
    bytes_ = {'G', 'F', 'D', static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(little_ ? 1 : 0)};
    bytes_.resize(42, 0);
    bytes_[version == 1 ? 7 : 5] = ansi_ ? 1 : 0;
    bytes_[6] = static_cast<std::uint8_t>(contextKind);
    return *this;
  }
  std::size_t Size() const { return bytes_.size(); }
  GfdBytes& U8(int v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  GfdBytes& U16(int v) {
    Patch16(bytes_.size(), v, true);
    return *this;
  }
  GfdBytes& U32(std::uint32_t v) {
    Patch32(bytes_.size(), v, true);
    return *this;
  }
  // One unit per character: bytes of a code-page file, code units of a UTF-16 file.
  GfdBytes& Units(std::u16string_view s) {
    for (const char16_t c : s) ansi_ ? U8(c) : U16(c);
    return *this;
  }
  GfdBytes& Str(std::u16string_view s) {
    U16(static_cast<int>(s.size()));
    return Units(s);
  }
  // Counts and offsets of the header: field 0 languages, 1 rows, 2 locales, 3 info.
  GfdBytes& Section(int field, int count, std::uint32_t offset) {
    Patch16(12 + 6 * static_cast<std::size_t>(field), count);
    Patch32(14 + 6 * static_cast<std::size_t>(field), offset);
    return *this;
  }
  void Patch16(std::size_t at, int v, bool append = false) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(little_ ? v : v >> 8),
                               static_cast<std::uint8_t>(little_ ? v >> 8 : v)};
    if (append) bytes_.insert(bytes_.end(), b, b + 2);
    else std::copy(b, b + 2, bytes_.begin() + static_cast<long>(at));
  }
  void Patch32(std::size_t at, std::uint32_t v, bool append = false) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[little_ ? i : 3 - i] = static_cast<std::uint8_t>(v >> (8 * i));
    if (append) bytes_.insert(bytes_.end(), b, b + 4);
    else std::copy(b, b + 4, bytes_.begin() + static_cast<long>(at));
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  bool little_, ansi_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pd::testing
