#include "storage/CustomFileDictionary.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "platform/AtomicFile.h"
#include "platform/ProgramPaths.h"

namespace pd {

TVxCustomFileDictionary::TVxCustomFileDictionary(std::string name) : TVxDictionary(std::move(name)) {}

std::string TVxCustomFileDictionary::ResolveFileName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path path(name);
  std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) full = name;
  if (platform::FileExists(full) || path.has_parent_path()) return full;
  const std::string beside = platform::ProgramDirectory() + "/" + name;
  return platform::FileExists(beside) ? beside : full;
}

std::string TVxCustomFileDictionary::KeyOf(const TVxTranslation& t) const {
  return ContextMode() == 0 ? t.Native : t.SortKey();
}

void TVxCustomFileDictionary::RebuildTranslations() {
  std::vector<TVxTranslation> rows;
  LoadTranslations(rows);
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const auto& r : rows) keys.push_back(KeyOf(r));
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Ordinal and case-sensitive: std::string compares as unsigned bytes.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  translations_.clear();
  keys_.clear();
  translations_.reserve(rows.size());
  keys_.reserve(rows.size());
  for (const std::size_t i : order) {
    translations_.push_back(std::move(rows[i]));
    keys_.push_back(std::move(keys[i]));
  }
}

void TVxCustomFileDictionary::Changed(bool languageChanged, bool localeChanged) {
  // The translators that the base notifies need the new language's list already.
  if (languageChanged) RebuildTranslations();
  TVxDictionary::Changed(languageChanged, localeChanged);
}

std::string TVxCustomFileDictionary::TranslateContext(std::string_view native, std::string_view context1,
                                                      std::string_view context2, bool& found) {
  found = false;
  std::string key(native);
  if (ContextMode() != 0) {
    key += '\x7f';
    key += context1;
    key += context2;
  }
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (it == keys_.end() || *it != key) return {};
  found = true;
  return translations_[static_cast<std::size_t>(it - keys_.begin())].Translation;
}

std::string TVxCustomFileDictionary::Translate(std::string_view native, bool& found) {
  found = false;
  if (ContextMode() == 0) return TranslateContext(native, {}, {}, found);
  // Any row with this native string matches, whatever its context.
  std::string prefix(native);
  prefix += '\x7f';
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), prefix);
  if (it == keys_.end() || it->compare(0, prefix.size(), prefix) != 0) return {};
  found = true;
  return translations_[static_cast<std::size_t>(it - keys_.begin())].Translation;
}

}  // namespace pd
