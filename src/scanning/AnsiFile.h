#pragma once
// An 8-bit text file. ReadLine swallows every CR and LF after a line, so it never delivers
// an empty line.
#include "scanning/TextFile.h"

namespace pd {

class TVxAnsiFile : public TVxTextFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  void Write(const AnsiString& s) override;
  void WriteLn() override;
  void WriteTab() override;
  virtual void ReadLine(AnsiString& s);

 protected:
  std::size_t FillBuffer() override { return ReadBytes(buffer_, kBufferSize); }

 private:
  char buffer_[kBufferSize];
};

}  // namespace pd
