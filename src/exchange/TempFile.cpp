/*
 * Writes under a temporary name and renames over the target at the end, so the target holds its
 * old content or the whole new one. A non-negative fd_ marks a temporary file still pending;
 * Discard, which the destructor also runs, closes and unlinks it only then. Failures throw through
 * Fail, and Commit comes last because writing needs the open descriptor.
 */
#include "exchange/TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "model/Translate.h"
#include "platform/Error.h"

namespace pd::exchange {

namespace {
[[noreturn]] void Fail(const std::string& name) {
  throw EInOutError(FormatText("Cannot write file %s: %s", {name, std::string(std::strerror(errno))}));
}
}  // namespace

TempFile::TempFile(std::string target) : target_(std::move(target)) {
  std::string::size_type slash = target_.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // A rename cannot cross file systems, so the temporary file shares the target's folder:
  // "out/a.txt" gives "out/.a.txt.XXXXXX".
  std::string pattern = dir + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) Fail(target_);
  temp_ = name.data();
}

TempFile::~TempFile() { Discard(); }

void TempFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
  }
}

void TempFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(target_);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
    // Rewriting earlier bytes leaves size_, and so the place where Write appends, unchanged.
    if (offset > size_) size_ = offset;
  }
}

void TempFile::Write(const void* data, std::size_t size) { WriteAt(size_, data, size); }

void TempFile::Truncate(std::uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail(target_);
  size_ = size;
}

void TempFile::Commit(unsigned mode) {
  if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0 || ::fsync(fd_) != 0) Fail(target_);
  if (::close(fd_) != 0) {
    fd_ = -1;
    ::unlink(temp_.c_str());
    Fail(target_);
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    // unlink may overwrite errno, and the message must give the rename's reason.
    int saved = errno;
    ::unlink(temp_.c_str());
    errno = saved;
    Fail(target_);
  }
}

}  // namespace pd::exchange
