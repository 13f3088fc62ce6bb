#pragma once
// A UTF-16 text file with a byte order mark, in either byte order. ReadLine ends a line at
// a CR and swallows the unit after it; a LF without CR stays in the line.
#include "platform/Error.h"
#include "scanning/TextFile.h"

namespace pd {

class EVxNotUnicodeFile : public EInOutError {
 public:
  EVxNotUnicodeFile() : EInOutError("Not a Unicode file") {}
};

// Whether the file starts with FF FE or FE FF; false on any read error.
// The byte order a UTF-16 byte order mark gives: 1 little-endian (FF FE), 0 big-endian
// (FE FF), -1 when the got bytes are no mark.
int ByteOrderOfMark(const unsigned char* mark, std::size_t got);
bool IsUnicodeFile(const std::string& fileName);

class TVxUnicodeFile : public TVxTextFile {
 public:
  static constexpr std::size_t kBufferUnits = 32 * 1024;

  // 8-bit text goes in through the system ANSI code page.
  void Write(const AnsiString& s) override;
  void WriteLn() override;
  void WriteTab() override;
  virtual void WriteChar(char16_t c);
  virtual void WriteWide(const WideString& ws);
  virtual void ReadLine(WideString& ws);
  void WriteWideLn(const WideString& ws) {
    WriteWide(ws);
    WriteLn();
  }

  bool LittleEndian() const { return littleEndian_; }
  void SetLittleEndian(bool littleEndian) { littleEndian_ = littleEndian; }

 protected:
  std::size_t FillBuffer() override;
  void Opened(bool forAppend) override;
  void Created() override;
  std::size_t UnitSize() const override { return 2; }

 private:
  bool littleEndian_ = true;
  char16_t buffer_[kBufferUnits];
};

}  // namespace pd
