#pragma once
// Line readers: a source delivered line by line, without its line ends. A LF ends a line;
// a CR ends it and swallows the one character after it (the LF of a CR LF pair).
#include <cstring>
#include <string>

#include "platform/Strings.h"

namespace pd {

class TVxBaseReader {
 public:
  virtual ~TVxBaseReader() = default;
  virtual void Open() = 0;
  virtual bool Eof() = 0;
  virtual void ReadLine(AnsiString& line) = 0;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }

 protected:
  std::string fileName_;
};

// The same over UTF-16 text.
class TVxBaseWideReader {
 public:
  virtual ~TVxBaseWideReader() = default;
  virtual void Open() = 0;
  virtual bool Eof() = 0;
  virtual void ReadLine(WideString& line) = 0;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }

 protected:
  std::string fileName_;
};

namespace scanning_detail {

// Takes one line from units [pos, count) of a buffer; returns true when the line ended
// there (false: the buffer ran out first). skipNext is set when a CR ended the line, so
// that the caller swallows the next unit even when it sits in the next buffer.
template <class CharT>
bool TakeLine(const CharT* data, std::size_t count, std::size_t& pos, std::basic_string<CharT>& line,
              bool& skipNext) {
  const std::size_t start = pos;
  while (pos < count) {
    const CharT c = data[pos];
    if (c == CharT('\n') || c == CharT('\r')) {
      line.append(data + start, pos - start);
      ++pos;
      skipNext = c == CharT('\r');
      return true;
    }
    ++pos;
  }
  line.append(data + start, pos - start);
  return false;
}

// Bytes: memchr finds the line end far faster than a loop.
inline bool TakeLine(const char* data, std::size_t count, std::size_t& pos, std::string& line, bool& skipNext) {
  const char* from = data + pos;
  const std::size_t left = count - pos;
  const char* lf = static_cast<const char*>(std::memchr(from, '\n', left));
  const std::size_t upTo = lf ? static_cast<std::size_t>(lf - from) : left;
  const char* cr = static_cast<const char*>(std::memchr(from, '\r', upTo));
  const char* end = cr ? cr : lf;
  if (!end) {
    line.append(from, left);
    pos = count;
    return false;
  }
  line.append(from, static_cast<std::size_t>(end - from));
  pos += static_cast<std::size_t>(end - from) + 1;
  skipNext = end == cr;
  return true;
}

// One line from a refilling buffer: eof() refills it when it is used up. A CR that ends
// the line swallows the LF after it, even from the next buffer.
template <class CharT, class Eof>
void ReadBufferedLine(const CharT* data, const std::size_t& count, std::size_t& pos, std::basic_string<CharT>& line,
                      Eof eof) {
  line.clear();
  bool skipNext = false;
  while (!eof()) {
    if (TakeLine(data, count, pos, line, skipNext)) break;
  }
  if (skipNext && !eof()) ++pos;
}

}  // namespace scanning_detail
}  // namespace pd
