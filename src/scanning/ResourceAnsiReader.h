#pragma once
// Reads a resource of the running program (type "GLOTTAFORM", named by FileName) line by
// line; the whole resource is held in memory.
#include <cstddef>

#include "scanning/BaseReader.h"

namespace pd {

inline constexpr const char* kScanResourceType = "GLOTTAFORM";

class TVxResourceAnsiReader : public TVxBaseReader {
 public:
  // EInOutError "Could not open the resource <name>".
  void Open() override;
  bool Eof() override { return pos_ >= data_.size(); }
  void ReadLine(AnsiString& line) override;

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

}  // namespace pd
