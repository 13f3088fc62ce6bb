/*
 * Decodes a program resource from byte pairs into UTF-16 units on Open, then serves its lines from
 * memory.
 */
#include "scanning/ResourceWideReader.h"

#include "platform/Error.h"
#include "platform/Resources.h"
#include "scanning/ResourceAnsiReader.h"

namespace pd {

void TVxResourceWideReader::Open() {
  const auto found = platform::FindProgramResource(kScanResourceType, fileName_);
  if (!found) throw EInOutError("Could not open the resource " + fileName_);
  const std::string& bytes = *found;
  // Rounds down: of 5 bytes, 2 units are made and the odd last byte is dropped, which keeps 2 * i
  // + 1 in range.
  data_.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < data_.size(); ++i) {
    data_[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  pos_ = 0;
}

void TVxResourceWideReader::ReadLine(WideString& line) {
  line.clear();
  bool skipNext = false;
  scanning_detail::TakeLine(data_.data(), data_.size(), pos_, line, skipNext);
  if (skipNext && pos_ < data_.size()) ++pos_;
}

}  // namespace pd
