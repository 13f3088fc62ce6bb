#pragma once
// A row list of UTF-16 strings.
#include "editor/BasicStringList.h"

namespace pd {

class TVxWideStringList final : public TVxBasicStringList<WideString> {
 public:
  using TVxBasicStringList::TVxBasicStringList;
};

}  // namespace pd
