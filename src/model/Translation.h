#pragma once
// One row of a run-time dictionary as the storage kinds hand it out.
#include <string>

namespace pd {

struct TVxTranslation {
  std::string Native;
  std::string Context1;
  std::string Context2;
  std::string Translation;

  // Native, character 127, then both context parts: sorts rows by native text first.
  std::string SortKey() const { return Native + '\x7f' + Context1 + Context2; }
};

}  // namespace pd
