#pragma once
// The system locale table: the library of locales kept beside the custom glossary, from
// which locales are copied into dictionaries; stored locally in "pdesk.gfl" (one locale
// line each) and refreshed from the system's locales.
#include <optional>
#include <string>
#include <vector>

#include "model/Locale.h"

namespace pd {

// Every locale the system supports (sort order 0, a primary language above 0), filled
// from the system, in identifier order.
std::vector<TVxLocale> SystemLocaleRecords();

struct TLocaleUpdate {
  int Added = 0;
  int Updated = 0;
};

// Adds each system locale whose identifier the list lacks; with replace, the system's
// record replaces the list's one too, except a custom one (Flag 1), which stays.
TLocaleUpdate AddSystemLocales(std::vector<TVxLocale>& list, bool replace,
                               const std::vector<TVxLocale>& system = SystemLocaleRecords());

class TSystemLocaleTable {
 public:
  explicit TSystemLocaleTable(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }
  bool Exists() const;
  // Made from the system's locales when the file is missing; true when it was made.
  bool CreateIfMissing();

  // The whole table, in its order; an absent file is an empty table.
  std::vector<TVxLocale> Load() const;
  void Save(const std::vector<TVxLocale>& locales) const;
  std::optional<TVxLocale> Find(LCID id) const;
  // Adds the locale, or replaces the one with its identifier.
  void Store(const TVxLocale& locale) const;
  TLocaleUpdate Update(bool replace) const;

 private:
  std::string fileName_;
};

}  // namespace pd
