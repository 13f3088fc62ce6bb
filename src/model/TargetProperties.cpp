/*
 * Keeps an ordered list of include and exclude rules and answers from it whether a class, or one
 * property of a class, is a target. The entries and the count of exclusions form one state: code
 * that changes the list must adjust both, since the exclusion test trusts the count. The list is
 * loaded from and saved to numbered keys of an ini section.
 */
#include "model/TargetProperties.h"

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"

namespace pd {

const char* TargetKindName(TVxTargetKind kind) { return kind == vxtkExclude ? "Exclude" : "Include"; }

void TVxTargetProperties::Assign(const TVxTargetProperties& source) {
  if (&source == this) return;
  items_ = source.items_;
  excludeCount_ = source.excludeCount_;
}

// Order is ignored: equal sizes, then a search in the other list for each entry.
bool TVxTargetProperties::Equals(const TVxTargetProperties& other) const {
  if (items_.size() != other.items_.size()) return false;
  for (const auto& e : items_)
    if (other.IndexOf(e) < 0) return false;
  return true;
}

void TVxTargetProperties::Add(TVxTargetProperty entry) {
  if (entry.Kind == vxtkExclude) ++excludeCount_;
  items_.push_back(std::move(entry));
}

bool TVxTargetProperties::AddUnique(TVxTargetProperty entry) {
  // The comparison is exact, so entries differing only in letter case are both kept, though
  // Matches treats them alike.
  if (IndexOf(entry) >= 0) return false;
  Add(std::move(entry));
  return true;
}

void TVxTargetProperties::Remove(int index) {
  // Items throws on a bad index, before the count or the list has changed.
  const auto& e = Items(index);
  if (e.Kind == vxtkExclude) --excludeCount_;
  items_.erase(items_.begin() + index);
}

void TVxTargetProperties::Replace(int index, TVxTargetProperty entry) {
  auto& e = items_.at(static_cast<size_t>(index));
  // Must run while e still holds the old kind: Include replaced by Exclude gives 1 - 0, so the
  // count rises by one.
  excludeCount_ += (entry.Kind == vxtkExclude) - (e.Kind == vxtkExclude);
  e = std::move(entry);
}

void TVxTargetProperties::Clear() {
  items_.clear();
  excludeCount_ = 0;
}

int TVxTargetProperties::IndexOf(const TVxTargetProperty& entry) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == entry) return static_cast<int>(i);
  return -1;
}

bool TVxTargetProperties::Matches(const TVxTargetProperty& e, std::string_view className,
                                  std::string_view propertyName) {
  // With a property name, an empty class matches any class; an entry with both names empty matches
  // nothing.
  if (!e.PropertyName.empty())
    return SameTextAscii(e.PropertyName, propertyName) && (e.ClassName.empty() || SameTextAscii(e.ClassName, className));
  return !e.ClassName.empty() && SameTextAscii(e.ClassName, className);
}

bool TVxTargetProperties::IsExcluded(std::string_view className, std::string_view propertyName) const {
  if (excludeCount_ <= 0) return false;
  for (const auto& e : items_)
    if (e.Kind == vxtkExclude && Matches(e, className, propertyName)) return true;
  return false;
}

bool TVxTargetProperties::IsTarget(std::string_view className, std::string_view propertyName) const {
  if (IsExcluded(className, propertyName)) return false;
  for (const auto& e : items_)
    if (e.Kind == vxtkInclude && Matches(e, className, propertyName)) return true;
  return false;
}

bool TVxTargetProperties::IsClassTarget(std::string_view className) const {
  bool included = false;
  for (const auto& e : items_) {
    // Entries naming a property say nothing about the class as a whole.
    if (!e.PropertyName.empty() || !SameTextAscii(e.ClassName, className)) continue;
    if (e.Kind == vxtkExclude) return false;
    // No early return here, because a later exclusion of the same class still wins.
    included = true;
  }
  return included;
}

std::vector<TVxTargetProperty> TVxTargetProperties::MissingFrom(const TVxTargetProperties& ancestor) const {
  std::vector<TVxTargetProperty> result;
  for (const auto& e : items_)
    if (ancestor.IndexOf(e) < 0) result.push_back(e);
  return result;
}

namespace {
std::string Numbered(std::string_view key, int n) { return std::string(key) + std::to_string(n); }
}  // namespace

void TVxTargetProperties::LoadFrom(const platform::IniFile& ini, std::string_view section, std::string_view countKey) {
  Clear();
  // A missing count reads as 0 and leaves the list empty.
  const long long count = ini.ReadInteger(section, countKey, 0);
  for (int n = 1; n <= count; ++n) {
    TVxTargetProperty e;
    e.ClassName = ini.ReadString(section, Numbered("TargetClass", n));
    e.PropertyName = ini.ReadString(section, Numbered("TargetProperty", n));
    // Any number other than 1 loads as an inclusion.
    e.Kind = ini.ReadInteger(section, Numbered("TargetType", n), 0) == vxtkExclude ? vxtkExclude : vxtkInclude;
    // Add keeps duplicates and updates the exclusion count.
    Add(std::move(e));
  }
}

void TVxTargetProperties::SaveTo(platform::IniFile& ini, std::string_view section) const {
  ini.WriteInteger(section, "TargetCount", Count());
  int n = 0;
  for (const auto& e : items_) {
    ++n;
    ini.WriteString(section, Numbered("TargetClass", n), e.ClassName);
    ini.WriteString(section, Numbered("TargetProperty", n), e.PropertyName);
    ini.WriteInteger(section, Numbered("TargetType", n), e.Kind);
  }
}

void CheckTargetsDataVersion(long long version) {
  // Version 1 and lower pass; 2 throws.
  if (version > kTargetsDataVersion)
    throw EVxUnknownFormat(TranslateText("Unknown target properties data version: ") + std::to_string(version));
}

}  // namespace pd
