#pragma once
// Which properties of which components hold translatable text. A form file entry owns one
// list; the run-time translator streams the same list as "TargetsData".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {
namespace platform {
class IniFile;
}

enum TVxTargetKind : std::uint8_t { vxtkInclude = 0, vxtkExclude = 1 };

struct TVxTargetProperty {
  std::string ClassName;     // empty: any class
  std::string PropertyName;  // empty: every property of the class
  TVxTargetKind Kind = vxtkInclude;
  // Exact comparison, as Equals and IndexOf want it.
  bool operator==(const TVxTargetProperty&) const = default;
};

// "Include" and "Exclude", untranslated.
const char* TargetKindName(TVxTargetKind kind);

class TVxTargetProperties {
 public:
  // Only its being above zero is used; kept by every operation that changes the list.
  int ExcludeCount() const { return excludeCount_; }
  int Count() const { return static_cast<int>(items_.size()); }
  const TVxTargetProperty& Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  const std::vector<TVxTargetProperty>& All() const { return items_; }

  void Assign(const TVxTargetProperties& source);
  bool Equals(const TVxTargetProperties& other) const;
  void Add(TVxTargetProperty entry);
  // Add unless an equal entry is present; true when added. Reading "TargetsData" uses it.
  bool AddUnique(TVxTargetProperty entry);
  void Remove(int index);
  void Replace(int index, TVxTargetProperty entry);
  void Clear();
  int IndexOf(const TVxTargetProperty& entry) const;

  // Names compared without regard to case.
  static bool Matches(const TVxTargetProperty& entry, std::string_view className, std::string_view propertyName);
  bool IsExcluded(std::string_view className, std::string_view propertyName) const;
  // Exclusion wins over inclusion whatever the order of the entries.
  bool IsTarget(std::string_view className, std::string_view propertyName) const;
  bool IsClassTarget(std::string_view className) const;

  // The entries of this list that ancestor lacks, in order: what an inherited form writes.
  std::vector<TVxTargetProperty> MissingFrom(const TVxTargetProperties& ancestor) const;

  // "TargetCount", then "TargetClass" n, "TargetProperty" n, "TargetType" n from 1.
  // countKey is "Count" for the old project-wide "Targets" section.
  void LoadFrom(const platform::IniFile& ini, std::string_view section, std::string_view countKey = "TargetCount");
  void SaveTo(platform::IniFile& ini, std::string_view section) const;

 private:
  std::vector<TVxTargetProperty> items_;
  int excludeCount_ = 0;
};

// Version 1 is the only "TargetsData" format; a higher one raises EVxUnknownFormat with
// "Unknown target properties data version: " and the number.
constexpr int kTargetsDataVersion = 1;
void CheckTargetsDataVersion(long long version);

}  // namespace pd
