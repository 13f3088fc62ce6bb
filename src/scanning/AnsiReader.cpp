/*
 * Delivers lines from a POSIX file descriptor through one fixed buffer. Eof doubles as the refill
 * step, which is why ReadBufferedLine gets it as its callback.
 */
#include "scanning/AnsiReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.h"

namespace pd {

TVxAnsiReader::~TVxAnsiReader() { CloseFile(); }

void TVxAnsiReader::Open() {
  CloseFile();
  fd_ = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw EInOutError("Could not open the file " + fileName_);
}

// Resetting the counters drops buffered bytes too, so a closed reader is at its end.
void TVxAnsiReader::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  count_ = 0;
  pos_ = 0;
}

bool TVxAnsiReader::Fill() {
  count_ = 0;
  pos_ = 0;
  if (fd_ < 0) return false;
  ssize_t got;
  // A read interrupted by a signal is repeated; zero bytes mean the end of the file.
  do got = ::read(fd_, buffer_, kBufferSize);
  while (got < 0 && errno == EINTR);
  if (got < 0) throw EInOutError("Could not read the file " + fileName_);
  count_ = static_cast<std::size_t>(got);
  return count_ > 0;
}

bool TVxAnsiReader::Eof() { return pos_ >= count_ && !Fill(); }

void TVxAnsiReader::ReadLine(AnsiString& line) {
  scanning_detail::ReadBufferedLine(buffer_, count_, pos_, line, [this] { return Eof(); });
}

}  // namespace pd
