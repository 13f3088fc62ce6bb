#pragma once
// Reads an 8-bit file line by line through a buffer refilled when consumed.
#include <cstddef>

#include "scanning/BaseReader.h"

namespace pd {

class TVxAnsiReader : public TVxBaseReader {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  TVxAnsiReader() = default;
  ~TVxAnsiReader() override;
  TVxAnsiReader(const TVxAnsiReader&) = delete;
  TVxAnsiReader& operator=(const TVxAnsiReader&) = delete;

  // EInOutError "Could not open the file <name>".
  void Open() override;
  bool Eof() override;
  void ReadLine(AnsiString& line) override;
  void CloseFile();

 private:
  bool Fill();

  int fd_ = -1;
  std::size_t count_ = 0;
  std::size_t pos_ = 0;
  char buffer_[kBufferSize];
};

}  // namespace pd
