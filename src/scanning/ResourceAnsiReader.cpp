/*
 * Loads a whole program resource into memory on Open and then hands it out line by line from a
 * moving position.
 */
#include "scanning/ResourceAnsiReader.h"

#include "platform/Error.h"
#include "platform/Resources.h"

namespace pd {

void TVxResourceAnsiReader::Open() {
  auto found = platform::FindProgramResource(kScanResourceType, fileName_);
  if (!found) throw EInOutError("Could not open the resource " + fileName_);
  data_ = std::move(*found);
  pos_ = 0;
}

void TVxResourceAnsiReader::ReadLine(AnsiString& line) {
  line.clear();
  bool skipNext = false;
  scanning_detail::TakeLine(data_.data(), data_.size(), pos_, line, skipNext);
  // The bounds test keeps pos_ from passing the end.
  if (skipNext && pos_ < data_.size()) ++pos_;
}

}  // namespace pd
