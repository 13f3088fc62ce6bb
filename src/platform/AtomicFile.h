#pragma once
// Every file the program writes goes through here: the bytes are written to a temporary
// file in the target's directory, flushed, and renamed over the target. A crash or a full
// disk leaves the old file as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pd::platform {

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
  const std::string& Target() const { return target_; }
  const std::string& TempName() const { return temp_; }

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// One-shot form.
void WriteFileAtomic(const std::string& target, std::string_view bytes);
// The whole file; EInOutError "Cannot open file <name>" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace pd::platform
