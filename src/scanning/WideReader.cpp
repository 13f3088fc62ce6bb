/*
 * Decodes a UTF-16 file into a buffer of char16_t units and hands it out as lines. Open must come
 * first: it reads the two-byte mark, which settles the byte order for the later reads. ReadLine
 * then takes units from buffer_ between pos_ and count_, and calls Eof to refill through Fill when
 * they run out. While no file is open, Fill delivers nothing and Eof is true.
 */
#include "scanning/WideReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.h"
#include "scanning/UnicodeFile.h"

namespace pd {

TVxWideReader::~TVxWideReader() { CloseFile(); }

void TVxWideReader::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  count_ = 0;
  pos_ = 0;
}

// Reads until the size is reached or the file ends, so that units never split between reads.
std::size_t TVxWideReader::ReadBytes(char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd_, into + done, size - done);
    // A signal that interrupts the read is no failure, so the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EInOutError("Could not read the file " + fileName_);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void TVxWideReader::Open() {
  CloseFile();
  fd_ = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw EInOutError("Could not open the file " + fileName_);
  unsigned char mark[2];
  const int order = ByteOrderOfMark(mark, ReadBytes(reinterpret_cast<char*>(mark), 2));
  if (order < 0) {
    CloseFile();
    throw EVxNotUnicodeFile();
  }
  littleEndian_ = order == 1;
}

bool TVxWideReader::Fill() {
  count_ = 0;
  pos_ = 0;
  if (fd_ < 0) return false;
  unsigned char bytes[kBufferUnits * 2];
  const std::size_t got = ReadBytes(reinterpret_cast<char*>(bytes), sizeof bytes);
  count_ = got / 2;  // a lone last byte is no unit
  for (std::size_t i = 0; i < count_; ++i) {
    // Both orders give the same unit: 41 00 read as little endian and 00 41 read as big endian
    // both become 0x0041.
    const unsigned lo = bytes[2 * i], hi = bytes[2 * i + 1];
    buffer_[i] = static_cast<char16_t>(littleEndian_ ? lo | (hi << 8) : hi | (lo << 8));
  }
  return count_ > 0;
}

bool TVxWideReader::Eof() { return pos_ >= count_ && !Fill(); }

void TVxWideReader::ReadLine(WideString& line) {
  scanning_detail::ReadBufferedLine(buffer_, count_, pos_, line, [this] { return Eof(); });
}

}  // namespace pd
