#pragma once
// The dictionary of the open project as the storages load and save it: the language
// columns (native first), the rows and the project's locale list.
#include <memory>
#include <vector>

#include "editor/TranslationTable.h"
#include "model/Language.h"
#include "model/Locale.h"

namespace pd {

struct TDictionaryContent {
  std::vector<TVxLanguage> Languages;
  std::unique_ptr<TTranslationTable> Table = std::make_unique<TTranslationTable>();
  std::vector<TVxLocale> Locales;
  // The storage was of an older form and was converted while loading.
  bool Converted = false;

  // The grid's context mode: bit 0 the first context part, bit 1 the second.
  int ContextMode() const { return Table->ContextFlags(); }
  void SetContextMode(int mode) {
    Table->SetContextFlags(mode);
    Table->SetUseContext(mode != 0);
  }
};

}  // namespace pd
