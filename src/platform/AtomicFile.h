#pragma once
// Every file the program writes goes through here: the bytes are written to a temporary
// file in the target's directory, flushed, and renamed over the target. A crash or a full
// disk leaves the old file as it was.
//
// A target that is a symbolic link is written through to the file it names, so a shared
// file stays shared. A target the user may not write is refused before anything is
// written. The temporary file is ".NAME.XXXXXX" beside the target and stays locked while it
// is written; a commit removes the ones earlier runs left behind (unlocked and not new).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace pd::platform {

// The target exists and may not be replaced by this user.
class EFileReadOnly : public EInOutError {
 public:
  using EInOutError::EInOutError;
};

class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  ~AtomicFile();  // discards the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  // Overwrites bytes already written (a header patched at the end); the append position
  // stays where it was.
  void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Flushes and renames over the target; EInOutError naming the target on failure.
  void Commit();
  // The name given; the file written is Resolved() (the end of its symbolic links).
  const std::string& Target() const { return target_; }
  const std::string& Resolved() const { return resolved_; }
  const std::string& TempName() const { return temp_; }

 private:
  std::string target_;
  std::string resolved_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
  static constexpr std::uint64_t kWritebackChunk = 2u << 20;
  std::uint64_t written_ = 0;  // bytes appended by Write
  std::uint64_t started_ = 0;  // of which the disk was asked to take this many already
};

// One-shot form.
void WriteFileAtomic(const std::string& target, std::string_view bytes);
// The whole file; EInOutError "Cannot open file <name>" when it cannot be read, and for
// anything but a regular file (a FIFO would block the program).
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

// The file a path names after following its symbolic links; the path itself when it is
// none. A link to a file not yet there gives that file's name.
std::string ResolveLinks(const std::string& path);
// False when the file exists and this user may not replace it: its mode gives no write
// permission (checked on the bits, so that it holds for root too) or access(2) refuses.
bool MayReplace(const std::string& path);
// Removes the temporaries ".NAME.XXXXXX" of target that no live writer holds and that are
// older than a few seconds; returns how many went.
int RemoveStaleTemporaries(const std::string& target);

}  // namespace pd::platform
