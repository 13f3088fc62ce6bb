/*
 * Integer reads and writes built on the virtual Read and Write, followed by a stream over a
 * growing memory buffer and one over a file opened for reading. The fixed-width readers go through
 * ReadBuffer, so a value cut off by the end of the data raises EInOutError instead of coming back
 * half filled. Values are put together and taken apart by shifts, which makes the result
 * independent of the byte order of the machine.
 */
#include "platform/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pd::platform {

// A position at or past the end gives 0, so the unsigned subtraction cannot wrap to a huge count.
std::uint64_t Stream::Remaining() const {
  const auto pos = Position(), size = Size();
  return pos < size ? size - pos : 0;
}

void Stream::ReadBuffer(void* buffer, std::size_t count) {
  if (count == 0) return;
  // Read is called once and a short count is final, with no retry. The bytes it did deliver are
  // consumed, so after the exception the position has moved.
  if (Read(buffer, count) != count) throw EInOutError("Stream read error");
}

std::uint8_t Stream::ReadU8() {
  std::uint8_t b;
  ReadBuffer(&b, 1);
  return b;
}

std::uint16_t Stream::ReadU16LE() {
  std::uint8_t b[2];
  ReadBuffer(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t Stream::ReadU32LE() {
  std::uint8_t b[4];
  ReadBuffer(b, 4);
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
  // 24 would run into the sign bit. The bytes 78 56 34 12 give 0x12345678.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t Stream::ReadU16BE() {
  std::uint8_t b[2];
  ReadBuffer(b, 2);
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t Stream::ReadU32BE() {
  std::uint8_t b[4];
  ReadBuffer(b, 4);
  return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
         (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
}

void Stream::WriteU8(std::uint8_t v) { Write(&v, 1); }

void Stream::WriteU16LE(std::uint16_t v) {
  // The cast keeps the low eight bits, so 0x1234 is written as 34 12.
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  Write(b, 2);
}

void Stream::WriteU32LE(std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Write(b, 4);
}

void Stream::WriteU16BE(std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  Write(b, 2);
}

void Stream::WriteU32BE(std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  Write(b, 4);
}

MemoryStream::MemoryStream(const void* data, std::size_t size)
    : data_(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {}

std::size_t MemoryStream::Read(void* buffer, std::size_t count) {
  // The position is compared first because Data() lets a caller shrink the buffer below it; the
  // subtraction would then wrap. At the end the count is 0, which ReadBuffer turns into an error.
  const std::size_t n = pos_ < data_.size() ? std::min(count, data_.size() - pos_) : 0;
  if (n) std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

void MemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return;
  // Overwrites in place and grows only by what passes the end: 4 bytes written at position 8 of a
  // 10-byte buffer make it 12 bytes long.
  if (pos_ + count > data_.size()) data_.resize(pos_ + count);
  std::memcpy(data_.data() + pos_, buffer, count);
  pos_ += count;
}

void MemoryStream::Seek(std::uint64_t position) {
  // The end itself is a valid target, from which Write appends.
  if (position > data_.size()) throw EInOutError("Stream seek error");
  pos_ = static_cast<std::size_t>(position);
}

FileStream::FileStream(const std::string& path) : path_(path) {
  // Non-blocking, so that a FIFO cannot hold the program; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot open file " + path + ". " + std::strerror(errno));
  struct stat st {};
  // Tests the opened descriptor, not the path, so the answer holds for the very file that is read.
  // A directory also opens with O_RDONLY and is turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EInOutError("Cannot open file " + path + ". It is not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // From here the FILE owns the descriptor and fclose closes both. When a constructor throws, the
  // destructor does not run, so the failure paths close the descriptor themselves.
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    ::close(fd);
    throw EInOutError("Cannot open file " + path + ". " + std::strerror(errno));
  }
  // The size is measured once and bounds every later Seek; growth of the file after this point is
  // not noticed.
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    if (end > 0) size_ = static_cast<std::uint64_t>(end);
  }
  std::fseek(file_, 0, SEEK_SET);
}

FileStream::~FileStream() {
  if (file_) std::fclose(file_);
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  const std::size_t n = std::fread(buffer, 1, count, file_);
  // A short count at the end of the file is a normal result; only a real read error throws.
  if (n < count && std::ferror(file_)) throw EInOutError("Read error in file " + path_);
  return n;
}

void FileStream::Write(const void*, std::size_t) { throw EInOutError("File " + path_ + " is open for reading"); }

std::uint64_t FileStream::Position() const {
  const long p = std::ftell(file_);
  return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

void FileStream::Seek(std::uint64_t position) {
  // fseek would accept a position past the end, hence the test against size_ first.
  if (position > size_ || std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0)
    throw EInOutError("Seek error in file " + path_);
}

}  // namespace pd::platform
