#pragma once
// A small typed value stream, our stand-in for the value encoding of stored forms: each
// value is a type byte and its data, lists run until an end-of-list byte. Integers are
// 32-bit little-endian, strings a u32 byte length and the bytes, characters one UTF-16
// code unit. The reader checks every length against the bytes it has.
#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

enum TVxValueType : std::uint8_t {
  vaNull = 0,  // end of a list
  vaList = 1,
  vaInt = 2,
  vaString = 3,
  vaFalse = 4,
  vaTrue = 5,
  vaChar = 6,
};

class TVxValueWriter {
 public:
  void WriteInteger(std::int32_t value);
  void WriteString(std::string_view value);
  void WriteBoolean(bool value) { bytes_.push_back(static_cast<char>(value ? vaTrue : vaFalse)); }
  void WriteChar(char16_t value);
  void WriteListBegin() { bytes_.push_back(static_cast<char>(vaList)); }
  void WriteListEnd() { bytes_.push_back(static_cast<char>(vaNull)); }
  void WriteRaw(std::string_view encoded) { bytes_ += encoded; }

  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Failures raise EVxError "Invalid property value" with what was expected.
class TVxValueReader {
 public:
  explicit TVxValueReader(std::string_view bytes) : bytes_(bytes) {}

  TVxValueType NextValue() const;  // without consuming it; vaNull at the end
  bool EndOfList() const { return NextValue() == vaNull; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::int32_t ReadInteger();
  std::string ReadString();
  bool ReadBoolean();
  char16_t ReadChar();
  void ReadListBegin();
  void ReadListEnd();
  // One whole value, a list with everything in it.
  void SkipValue();
  std::size_t Position() const { return pos_; }

 private:
  [[noreturn]] void Fail(const char* expected) const;
  TVxValueType Take(TVxValueType expected, const char* what);
  std::uint32_t Read32();

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace pd
