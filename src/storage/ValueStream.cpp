/*
 * Encodes and decodes typed values, each led by a byte that tells its type. The writer only
 * appends, so its caller must pair each list begin with an end. The reader moves pos_ forward over
 * bytes owned elsewhere, which must outlive it, and raises EVxError rather than read past their
 * end.
 */
#include "storage/ValueStream.h"

#include "platform/Error.h"

namespace pd {

void TVxValueWriter::WriteInteger(std::int32_t value) {
  bytes_.push_back(static_cast<char>(vaInt));
  // The unsigned copy gives negative values plain bit shifts. The value 258 is written as the type
  // byte and then 02 01 00 00.
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
}

void TVxValueWriter::WriteString(std::string_view value) {
  bytes_.push_back(static_cast<char>(vaString));
  const auto n = static_cast<std::uint32_t>(value.size());
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(n >> (8 * i)));
  bytes_ += value;
}

void TVxValueWriter::WriteChar(char16_t value) {
  bytes_.push_back(static_cast<char>(vaChar));
  bytes_.push_back(static_cast<char>(value & 0xFF));
  bytes_.push_back(static_cast<char>(value >> 8));
}

void TVxValueReader::Fail(const char* expected) const {
  throw EVxError("Invalid property value: " + std::string(expected) + " expected at byte " + std::to_string(pos_));
}

// The end of the data looks like an end-of-list byte here. Take and ReadBoolean therefore test the
// position as well; without that, ReadListEnd would accept a list that was cut off.
TVxValueType TVxValueReader::NextValue() const {
  return pos_ < bytes_.size() ? static_cast<TVxValueType>(static_cast<std::uint8_t>(bytes_[pos_])) : vaNull;
}

TVxValueType TVxValueReader::Take(TVxValueType expected, const char* what) {
  if (pos_ >= bytes_.size() || NextValue() != expected) Fail(what);
  ++pos_;
  return expected;
}

std::uint32_t TVxValueReader::Read32() {
  // No read moves pos_ past the size, so this subtraction cannot wrap.
  if (bytes_.size() - pos_ < 4) Fail("4 more bytes");
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes_[pos_ + static_cast<std::size_t>(i)]);
  pos_ += 4;
  return v;
}

std::int32_t TVxValueReader::ReadInteger() {
  Take(vaInt, "an integer");
  return static_cast<std::int32_t>(Read32());
}

std::string TVxValueReader::ReadString() {
  Take(vaString, "a string");
  const std::uint32_t n = Read32();
  // Comparing with the bytes left avoids the sum pos_ + n, which could overflow where size_t has
  // 32 bits.
  if (n > bytes_.size() - pos_) Fail("a string within the data");
  std::string s(bytes_.substr(pos_, n));
  pos_ += n;
  return s;
}

bool TVxValueReader::ReadBoolean() {
  const TVxValueType t = NextValue();
  if (pos_ >= bytes_.size() || (t != vaTrue && t != vaFalse)) Fail("a boolean");
  ++pos_;
  return t == vaTrue;
}

char16_t TVxValueReader::ReadChar() {
  Take(vaChar, "a character");
  if (bytes_.size() - pos_ < 2) Fail("a character within the data");
  const auto c = static_cast<char16_t>(static_cast<std::uint8_t>(bytes_[pos_]) |
                                       (static_cast<std::uint8_t>(bytes_[pos_ + 1]) << 8));
  pos_ += 2;
  return c;
}

void TVxValueReader::ReadListBegin() { Take(vaList, "a list"); }

void TVxValueReader::ReadListEnd() { Take(vaNull, "the end of a list"); }

void TVxValueReader::SkipValue() {
  // Iterative, so that deeply nested lists cannot exhaust the stack.
  std::size_t depth = 0;
  // A plain value ends the loop after one pass. A list with one integer raises depth to 1, reads
  // the integer and returns to 0 at its end byte.
  do {
    if (pos_ >= bytes_.size()) Fail("a value");
    switch (NextValue()) {
      case vaList:
        ++pos_;
        ++depth;
        break;
      case vaNull:
        // At depth 0 an end byte closes a list around the current position and is no value to
        // skip.
        if (depth == 0) Fail("a value");
        ++pos_;
        --depth;
        break;
      case vaInt: ReadInteger(); break;
      case vaString: ReadString(); break;
      case vaFalse:
      case vaTrue: ++pos_; break;
      case vaChar: ReadChar(); break;
      default: Fail("a value type");
    }
  } while (depth > 0);
}

}  // namespace pd
