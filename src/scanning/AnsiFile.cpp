/*
 * Writes bytes unconverted with CR LF line ends, and reads lines from the refilled buffer.
 */
#include "scanning/AnsiFile.h"

namespace pd {

void TVxAnsiFile::Write(const AnsiString& s) { WriteBytes(s.data(), s.size()); }
void TVxAnsiFile::WriteLn() { WriteBytes("\r\n", 2); }
void TVxAnsiFile::WriteTab() { WriteBytes("\t", 1); }

void TVxAnsiFile::ReadLine(AnsiString& s) {
  s.clear();
  while (!Eof()) {
    // A line may span buffers: each pass appends its part, and Eof refills before the next one.
    const std::size_t start = pos_;
    while (pos_ < count_ && buffer_[pos_] != '\r' && buffer_[pos_] != '\n') ++pos_;
    s.append(buffer_ + start, pos_ - start);
    if (pos_ < count_) break;
  }
  while (!Eof() && (buffer_[pos_] == '\r' || buffer_[pos_] == '\n')) ++pos_;
}

}  // namespace pd
