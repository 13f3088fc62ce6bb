#pragma once
// A row list of 8-bit strings (text in some code page).
#include "editor/BasicStringList.h"

namespace pd {

class TVxStringList final : public TVxBasicStringList<AnsiString> {
 public:
  using TVxBasicStringList::TVxBasicStringList;
};

}  // namespace pd
