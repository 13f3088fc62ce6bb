/*
 * Keeps a table of locales in one file and brings it up to date from the system's locales. Nothing
 * is cached: Find, Store and Update each load the whole file, and the latter two write it back
 * whole. Changes made to a loaded list therefore last only once Save is called.
 */
#include "locales/SystemLocaleTable.h"

#include <algorithm>
#include <filesystem>

#include "platform/Locale.h"
#include "storage/LocaleLine.h"

namespace pd {

std::vector<TVxLocale> SystemLocaleRecords() {
  std::vector<TVxLocale> locales;
  for (const platform::LCID id : platform::Locale::SystemLocales()) {
    // Other sort orders of a locale have identifiers of their own and would appear as extra
    // entries.
    if (platform::SortId(id) != 0) continue;
    TVxLocale locale;
    if (!locale.FillFromSystem(id) || locale.PrimaryLanguage == 0) continue;
    locale.FillDefaults();
    locales.push_back(std::move(locale));
  }
  return locales;
}

TLocaleUpdate AddSystemLocales(std::vector<TVxLocale>& list, bool replace, const std::vector<TVxLocale>& system) {
  TLocaleUpdate update;
  for (const TVxLocale& locale : system) {
    if (locale.PrimaryLanguage == 0) continue;
    // The search also covers entries appended by this loop, so an identifier that occurs twice in
    // system is added once.
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const TVxLocale& l) { return l.Id() == locale.Id(); });
    if (it == list.end()) {
      list.push_back(locale);
      ++update.Added;
    } else if (replace && it->Flag == 0) {
      // A custom locale is the user's own work: the system's record never replaces it.
      *it = locale;
      ++update.Updated;
    }
  }
  return update;
}

bool TSystemLocaleTable::Exists() const { return std::filesystem::exists(fileName_); }

bool TSystemLocaleTable::CreateIfMissing() {
  if (Exists()) return false;
  // Beside a settings file that is not written yet: its folder may not exist.
  const std::filesystem::path folder = std::filesystem::path(fileName_).parent_path();
  std::error_code error;
  // With the error code passed, a folder that cannot be created does not throw here; Save is still
  // tried.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  std::vector<TVxLocale> locales;
  // The list is empty, so replace has nothing to act on and the records are simply added.
  AddSystemLocales(locales, false);
  Save(locales);
  return true;
}

std::vector<TVxLocale> TSystemLocaleTable::Load() const {
  if (!Exists()) return {};
  return ReadLocaleFile(fileName_);
}

void TSystemLocaleTable::Save(const std::vector<TVxLocale>& locales) const { WriteLocaleFile(fileName_, locales); }

std::optional<TVxLocale> TSystemLocaleTable::Find(LCID id) const {
  for (TVxLocale& l : Load())
    if (l.Id() == id) return std::move(l);
  return std::nullopt;
}

// Replaces whatever its Flag, unlike Update, and in place, so the table's order stays.
void TSystemLocaleTable::Store(const TVxLocale& locale) const {
  std::vector<TVxLocale> locales = Load();
  const auto it =
      std::find_if(locales.begin(), locales.end(), [&](const TVxLocale& l) { return l.Id() == locale.Id(); });
  if (it == locales.end()) {
    locales.push_back(locale);
  } else {
    *it = locale;
  }
  Save(locales);
}

TLocaleUpdate TSystemLocaleTable::Update(bool replace) const {
  std::vector<TVxLocale> locales = Load();
  const TLocaleUpdate update = AddSystemLocales(locales, replace);
  // Written back even when both counts are 0.
  Save(locales);
  return update;
}

}  // namespace pd
