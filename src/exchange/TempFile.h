#pragma once
// A file written beside its target under a unique name and renamed over the target once it
// is whole; removed on every other path. Unlike AtomicFile it can rewind (an entry coded
// again), and the rename replaces a symbolic link at the target instead of writing through
// it, which is what expanding into a folder the archive does not own needs.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pd::exchange {

class TempFile {
 public:
  // EInOutError naming the target when the temporary file cannot be made.
  explicit TempFile(std::string target);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Write(const void* data, std::size_t size);
  void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  std::uint64_t Size() const { return size_; }
  // Drops everything past size; writing goes on there.
  void Truncate(std::uint64_t size);
  // Gives the file its mode, flushes it and renames it over the target.
  void Commit(unsigned mode);
  // Removes the temporary file now.
  void Discard();
  const std::string& Target() const { return target_; }

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace pd::exchange
