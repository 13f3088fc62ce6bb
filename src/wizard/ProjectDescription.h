#pragma once
// A new-project description (".pdn"): the wizard's answers in an INI file, so that a build
// pipeline can make a project without the window. Sections [Project], [Dictionary] and
// [Languages]; the pages' checks run on it and a refusal names the file and the key.
#include <functional>
#include <string>
#include <vector>

#include "wizard/DictionaryWizardModel.h"

namespace pd {

struct TDescriptionOptions {
  // The system locale table, in its order: what the Languages page offers.
  std::vector<const TVxLocale*> SystemLocales;
  // The lists the existence test compares with; empty: not listed (nothing exists there).
  std::function<bool(const std::string& address, std::vector<std::string>& names)> ServerDictionaries;
  std::function<bool(const std::string& alias, std::vector<std::string>& tables)> AliasTables;
  std::function<bool(const std::string& dataSource, std::vector<std::string>& tables)> DataSourceTables;
  // Off in tests: the storages this build offers.
  bool CheckAvailability = true;
};

// The model as the wizard would end with it (route New or Project). EVxError naming the
// file and the key for a refused value; nothing is written.
TDictionaryWizardModel ReadProjectDescription(const std::string& fileName, const TDescriptionOptions& options);

}  // namespace pd
