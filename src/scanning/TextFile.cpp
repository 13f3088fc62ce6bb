/*
 * Moves blocks of bytes between a text file and a derived class that knows the encoding. Reading
 * uses fd_ and a buffer the derived class owns, with pos_ and count_ marking its unread part;
 * writing uses out_, with outPos_ and outSize_ tracking the place and length. Only one side is
 * open at a time, since each opening method calls Close first. Written text reaches the target
 * only when Close commits it.
 */
#include "scanning/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Error.h"

namespace pd {

TVxTextFile::~TVxTextFile() {
  try {
    // Runs this class's Close even if a derived class overrides it, and commits output that is
    // still pending.
    Close();
  } catch (const EVxError&) {
    // A destructor cannot report; the old file stays as it was.
  }
}

void TVxTextFile::SetFileName(std::string name) { fileName_ = std::move(name); }

void TVxTextFile::Reset() {
  Close();
  fd_ = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw EInOutError("Could not open the file " + fileName_);
  Opened(false);
}

void TVxTextFile::Rewrite() {
  Close();
  try {
    out_ = std::make_unique<platform::AtomicFile>(fileName_);
  } catch (const EInOutError&) {
    throw EInOutError("Could not open or create the file " + fileName_);
  }
  outSize_ = outPos_ = 0;
  Created();
}

void TVxTextFile::Append() {
  Close();
  fd_ = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw EInOutError("Could not open the file " + fileName_);
  // Runs before any output exists, so a derived class can inspect the file and refuse it by
  // throwing.
  Opened(true);
  const std::string old = platform::ReadFileBytes(fileName_);
  ::close(fd_);
  fd_ = -1;
  try {
    out_ = std::make_unique<platform::AtomicFile>(fileName_);
  } catch (const EInOutError&) {
    throw EInOutError("Could not open or create the file " + fileName_);
  }
  // The replacement starts as a full copy of the old bytes, including a byte order mark, so
  // Created is not called here.
  out_->Write(old);
  outSize_ = outPos_ = old.size();
}

void TVxTextFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  count_ = pos_ = 0;
  if (out_) {
    // Taken out of the member first: if Commit throws, the object is already closed and a later
    // Close does not commit again.
    auto out = std::move(out_);
    out->Commit();
  }
  outSize_ = outPos_ = 0;
}

std::int64_t TVxTextFile::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (out_) {
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? static_cast<std::int64_t>(outPos_)
                                                                 : static_cast<std::int64_t>(outSize_);
    const std::int64_t target = base + offset;
    // Seeking past the end is refused, which keeps outPos_ <= outSize_ as WriteBytes needs.
    if (target < 0 || target > static_cast<std::int64_t>(outSize_))
      throw EInOutError("Could not seek in the file " + fileName_);
    outPos_ = static_cast<std::uint64_t>(target);
    return target;
  }
  if (fd_ < 0) throw EInOutError("Could not seek in the file " + fileName_);
  // What the buffer holds unread was already taken from the file.
  if (origin == TSeekOrigin::soCurrent) offset -= static_cast<std::int64_t>((count_ - pos_) * UnitSize());
  // With 100 units buffered, 40 of them read and 2 bytes per unit, a soCurrent offset of 0 has
  // become -120, the reader's real place.
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(fd_, offset, whence);
  if (at < 0) throw EInOutError("Could not seek in the file " + fileName_);
  count_ = pos_ = 0;
  return at;
}

// Also refills the buffer, so readers call it before touching buffered units. It is true while
// writing, as fd_ is then closed.
bool TVxTextFile::Eof() {
  if (fd_ < 0) return true;
  if (pos_ < count_) return false;
  pos_ = 0;
  count_ = FillBuffer();
  return count_ == 0;
}

std::size_t TVxTextFile::ReadBytes(char* into, std::size_t size) {
  if (fd_ < 0) return 0;
  std::size_t done = 0;
  // read may return fewer bytes than asked, so only 0 counts as the end.
  while (done < size) {
    const ssize_t got = ::read(fd_, into + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EInOutError("Could not read the file " + fileName_);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void TVxTextFile::WriteBytes(const char* data, std::size_t size) {
  if (!out_) throw EInOutError("The file " + fileName_ + " is not open for writing");
  // Overwrite what lies after a Seek back, append the rest.
  const std::size_t over = static_cast<std::size_t>(std::min<std::uint64_t>(size, outSize_ - outPos_));
  if (over > 0) out_->WriteAt(outPos_, data, over);
  if (size > over) out_->Write(data + over, size - over);
  outPos_ += size;
  outSize_ = std::max(outSize_, outPos_);
}

}  // namespace pd
