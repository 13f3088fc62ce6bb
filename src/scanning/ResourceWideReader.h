#pragma once
// Reads a resource of the running program holding UTF-16 text (little-endian) line by line.
#include <cstddef>

#include "scanning/BaseReader.h"

namespace pd {

class TVxResourceWideReader : public TVxBaseWideReader {
 public:
  // EInOutError "Could not open the resource <name>".
  void Open() override;
  bool Eof() override { return pos_ >= data_.size(); }
  void ReadLine(WideString& line) override;

 private:
  WideString data_;
  std::size_t pos_ = 0;
};

}  // namespace pd
