#pragma once
// Byte streams for the binary formats. ReadBuffer fails with EInOutError on a short read,
// so a truncated file can never be read past its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Error.h"

namespace pd::platform {

class Stream {
 public:
  virtual ~Stream() = default;
  // Reads up to count bytes; returns how many were read.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual void Write(const void* buffer, std::size_t count) = 0;
  virtual std::uint64_t Position() const = 0;
  virtual void Seek(std::uint64_t position) = 0;
  virtual std::uint64_t Size() const = 0;

  std::uint64_t Remaining() const;
  // Exactly count bytes, or EInOutError "Stream read error".
  void ReadBuffer(void* buffer, std::size_t count);
  std::uint8_t ReadU8();
  std::uint16_t ReadU16LE();
  std::uint32_t ReadU32LE();
  std::uint16_t ReadU16BE();
  std::uint32_t ReadU32BE();
  void WriteU8(std::uint8_t v);
  void WriteU16LE(std::uint16_t v);
  void WriteU32LE(std::uint32_t v);
  void WriteU16BE(std::uint16_t v);
  void WriteU32BE(std::uint32_t v);
};

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  MemoryStream(const void* data, std::size_t size);

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::uint64_t Position() const override { return pos_; }
  void Seek(std::uint64_t position) override;
  std::uint64_t Size() const override { return data_.size(); }

  const std::vector<std::uint8_t>& Data() const { return data_; }
  std::vector<std::uint8_t>& Data() { return data_; }

 private:
  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// A read-only file stream; writing goes through AtomicFile.
class FileStream : public Stream {
 public:
  explicit FileStream(const std::string& path);  // EInOutError naming the file
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;  // always throws
  std::uint64_t Position() const override;
  void Seek(std::uint64_t position) override;
  std::uint64_t Size() const override { return size_; }
  const std::string& FileName() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace pd::platform
