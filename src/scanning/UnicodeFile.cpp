/*
 * Reads and writes UTF-16 text behind a byte order mark. Opened takes the byte order from the
 * mark, for reading and appending alike, and FillBuffer and WriteWide arrange their bytes by it.
 * Created writes the mark in the order set at that moment, so SetLittleEndian has to be called
 * before Rewrite.
 */
#include "scanning/UnicodeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/CodePage.h"

namespace pd {

bool IsUnicodeFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char mark[2];
  const ssize_t got = ::read(fd, mark, 2);
  ::close(fd);
  // A failed read counts as no bytes and so as no mark.
  return ByteOrderOfMark(mark, got < 0 ? 0 : static_cast<std::size_t>(got)) >= 0;
}

int ByteOrderOfMark(const unsigned char* mark, std::size_t got) {
  if (got < 2) return -1;
  if (mark[0] == 0xFF && mark[1] == 0xFE) return 1;
  if (mark[0] == 0xFE && mark[1] == 0xFF) return 0;
  return -1;
}

void TVxUnicodeFile::Opened(bool) {
  unsigned char mark[2];
  const int order = ByteOrderOfMark(mark, ReadBytes(reinterpret_cast<char*>(mark), 2));
  if (order < 0) {
    // Closed before throwing, so a refused file does not stay open; in Append nothing has been
    // written yet.
    Close();
    throw EVxNotUnicodeFile();
  }
  littleEndian_ = order == 1;
}

void TVxUnicodeFile::Created() { WriteChar(0xFEFF); }

std::size_t TVxUnicodeFile::FillBuffer() {
  unsigned char bytes[kBufferUnits * 2];
  // ReadBytes stops short only at the end of the file, where an odd last byte is dropped: 5 bytes
  // give 2 units.
  const std::size_t units = ReadBytes(reinterpret_cast<char*>(bytes), sizeof bytes) / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned lo = bytes[2 * i], hi = bytes[2 * i + 1];
    buffer_[i] = static_cast<char16_t>(littleEndian_ ? lo | (hi << 8) : hi | (lo << 8));
  }
  return units;
}

void TVxUnicodeFile::WriteWide(const WideString& ws) {
  std::string bytes(ws.size() * 2, '\0');
  for (std::size_t i = 0; i < ws.size(); ++i) {
    const char lo = static_cast<char>(ws[i] & 0xFF), hi = static_cast<char>(ws[i] >> 8);
    bytes[2 * i] = littleEndian_ ? lo : hi;
    bytes[2 * i + 1] = littleEndian_ ? hi : lo;
  }
  WriteBytes(bytes.data(), bytes.size());
}

void TVxUnicodeFile::WriteChar(char16_t c) { WriteWide(WideString(1, c)); }
void TVxUnicodeFile::Write(const AnsiString& s) { WriteWide(platform::CodePage::ToWide(s, platform::CP_ACP)); }
void TVxUnicodeFile::WriteLn() { WriteWide(u"\r\n"); }
void TVxUnicodeFile::WriteTab() { WriteChar(u'\t'); }

void TVxUnicodeFile::ReadLine(WideString& ws) {
  ws.clear();
  // A line may span several blocks, so each pass appends the part found in the current one.
  while (!Eof()) {
    const std::size_t start = pos_;
    while (pos_ < count_ && buffer_[pos_] != u'\r') ++pos_;
    ws.append(buffer_ + start, pos_ - start);
    if (pos_ < count_) {
      ++pos_;
      // Eof loads the next block when the CR was the last unit of this one, so its LF is still
      // swallowed.
      if (!Eof()) ++pos_;
      return;
    }
  }
}

}  // namespace pd
