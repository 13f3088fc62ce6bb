#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace pd::platform {
namespace {

// A temporary younger than this may be one a writer has just created and not yet locked.
constexpr std::time_t kStaleSeconds = 2;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void Fail(const std::string& what, const std::string& target, int err) {
  throw EInOutError(what + " " + target + ". " + std::strerror(err));
}

// Six characters as mkstemp makes them. A word in lower case (".dict.gfd.backup") is
// somebody's own file: at least one capital or digit is asked for, which all but about one
// in 190 of the names mkstemp makes have.
bool IsTempSuffix(std::string_view s) {
  if (s.size() != 6) return false;
  bool mixed = false;
  for (char c : s) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool other = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!lower && !other) return false;
    mixed = mixed || other;
  }
  return mixed;
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0) return current;
    std::string link(buffer.data(), static_cast<std::size_t>(n));
    current = !link.empty() && link[0] == '/' ? link : DirectoryOf(current) + "/" + link;
  }
  throw EInOutError("Cannot write file " + path + ". " + std::strerror(ELOOP));
}

bool MayReplace(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;  // a new file
  // Root passes access(2) for every file; the bits still say whether anybody may write it.
  if ((st.st_mode & 0222) == 0) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

int RemoveStaleTemporaries(const std::string& target) {
  const std::string dir = DirectoryOf(target);
  const std::string prefix = "." + BaseOf(target) + ".";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  std::vector<std::string> candidates;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix &&
        IsTempSuffix(name.substr(prefix.size())))
      candidates.emplace_back(name);
  }
  ::closedir(d);
  int removed = 0;
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : candidates) {
    const std::string path = dir + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Only our own kind of file, and only when no live writer holds its lock.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      now - st.st_mtime >= kStaleSeconds;
    if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat again {};
      // Still the file we locked, not one that took its name meanwhile.
      if (::lstat(path.c_str(), &again) == 0 && again.st_ino == st.st_ino && again.st_dev == st.st_dev &&
          ::unlink(path.c_str()) == 0)
        ++removed;
    }
    ::close(fd);
  }
  return removed;
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  resolved_ = ResolveLinks(target_);
  if (!MayReplace(resolved_)) throw EFileReadOnly("Cannot write file " + target_ + ". The file is read-only");
  const std::string stem = DirectoryOf(resolved_) + "/." + BaseOf(resolved_) + ".";
  std::string pattern;
  for (;;) {
    pattern = stem + "XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) Fail("Cannot create file", target_, errno);
    // A name in lower case only would look like somebody's own file to the cleaner, and a
    // crash would leave it for good: draw again.
    if (IsTempSuffix(std::string_view(pattern).substr(stem.size()))) break;
    ::unlink(pattern.c_str());
    ::close(fd_);
  }
  temp_ = pattern;
  // Held until the file is renamed or given up, so that a cleaner leaves it alone.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  // Keep the permissions of the file we replace; a new file gets the usual 0666 & ~umask.
  struct stat st {};
  mode_t mode;
  if (::stat(resolved_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() {
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

void AtomicFile::Write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", target_, errno);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  // A large file goes to the disk while the rest is still being made, so that the fsync of
  // Commit waits for little more than the last part. Only a hint: errors show at the fsync.
  if (written_ - started_ >= kWritebackChunk) {
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
}

void AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", target_, errno);
    }
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
}

void AtomicFile::Commit() {
  if (committed_) return;
  if (::fsync(fd_) != 0) Fail("Cannot write file", target_, errno);
  // Renamed while still open and locked: a cleaner never sees it unlocked under its
  // temporary name.
  if (::rename(temp_.c_str(), resolved_.c_str()) != 0) Fail("Cannot replace file", target_, errno);
  committed_ = true;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail("Cannot write file", target_, errno);
  RemoveStaleTemporaries(resolved_);
}

void WriteFileAtomic(const std::string& target, std::string_view bytes) {
  AtomicFile f(target);
  f.Write(bytes);
  f.Commit();
}

std::string ReadFileBytes(const std::string& path) {
  // Non-blocking, so that a FIFO cannot hold the program; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot open file " + path + ". " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EInOutError("Cannot open file " + path + ". It is not a regular file");
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      throw EInOutError("Read error in file " + path);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace pd::platform
