#pragma once
// The two context parts of a row: the form or file it belongs to, and the component and
// property path.
#include <string>

namespace pd {

struct TVxContext {
  std::string Context1;
  std::string Context2;

  void Clear() {
    Context1.clear();
    Context2.clear();
  }
  void Assign(const TVxContext& other) { *this = other; }
  bool operator==(const TVxContext&) const = default;
};

}  // namespace pd
