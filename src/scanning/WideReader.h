#pragma once
// Reads a UTF-16 file with a byte order mark line by line.
#include <cstddef>

#include "scanning/BaseReader.h"

namespace pd {

class TVxWideReader : public TVxBaseWideReader {
 public:
  static constexpr std::size_t kBufferUnits = 32 * 1024;

  TVxWideReader() = default;
  ~TVxWideReader() override;
  TVxWideReader(const TVxWideReader&) = delete;
  TVxWideReader& operator=(const TVxWideReader&) = delete;

  // EInOutError "Could not open the file <name>"; EVxNotUnicodeFile without a byte order mark.
  void Open() override;
  bool Eof() override;
  void ReadLine(WideString& line) override;
  void CloseFile();

  bool LittleEndian() const { return littleEndian_; }

 private:
  std::size_t ReadBytes(char* into, std::size_t size);
  bool Fill();

  int fd_ = -1;
  bool littleEndian_ = true;
  std::size_t count_ = 0;
  std::size_t pos_ = 0;
  char16_t buffer_[kBufferUnits];
};

}  // namespace pd
