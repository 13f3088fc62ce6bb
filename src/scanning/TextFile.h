#pragma once
// A buffered text file, read from disk or written through AtomicFile: Rewrite and Append
// write into a temporary file beside the target, and Close renames it over the target.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Strings.h"

namespace pd {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TVxTextFile {
 public:
  TVxTextFile() = default;
  virtual ~TVxTextFile();
  TVxTextFile(const TVxTextFile&) = delete;
  TVxTextFile& operator=(const TVxTextFile&) = delete;

  virtual void SetFileName(std::string name);
  const std::string& FileName() const { return fileName_; }
  // EInOutError "Could not open the file <name>".
  virtual void Reset();
  // EInOutError "Could not open or create the file <name>".
  virtual void Rewrite();
  virtual void Append();
  // Commits what was written.
  virtual void Close();
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin);
  virtual bool Eof();
  virtual void Write(const AnsiString& s) = 0;
  virtual void WriteLn() = 0;
  virtual void WriteTab() = 0;

 protected:
  // Reads the next block into the buffer; the count read.
  virtual std::size_t FillBuffer() = 0;
  // Bytes from the open file, looping until size or the end.
  std::size_t ReadBytes(char* into, std::size_t size);
  void WriteBytes(const char* data, std::size_t size);
  bool Writing() const { return out_ != nullptr; }
  // Called after opening an existing file; the Unicode file reads its byte order mark.
  virtual void Opened(bool forAppend) {}
  virtual void Created() {}
  // Bytes per buffer unit, so that Seek can tell what the buffer holds unread.
  virtual std::size_t UnitSize() const { return 1; }

  std::string fileName_;
  int fd_ = -1;
  std::size_t count_ = 0;
  std::size_t pos_ = 0;

 private:
  std::unique_ptr<platform::AtomicFile> out_;
  std::uint64_t outSize_ = 0;
  std::uint64_t outPos_ = 0;
};

}  // namespace pd
