#pragma once
// The include string sets found in the program's directory, in the order found, with the
// groups each project selects and the groups form components select by themselves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scanning/IncludeStringFile.h"

namespace pd {

class TIncludeStrings {
 public:
  TIncludeStrings() = default;
  // Every "*.pds" file of the directory; EInOutError for one that cannot be read.
  explicit TIncludeStrings(const std::string& directory);

  int Count() const { return static_cast<int>(sets_.size()); }
  TIncludeStringFile& Items(int index) { return *sets_.at(static_cast<size_t>(index)); }
  const TIncludeStringFile& Items(int index) const { return *sets_.at(static_cast<size_t>(index)); }
  void Add(std::unique_ptr<TIncludeStringFile> set) { sets_.push_back(std::move(set)); }
  // The first set of the name (without case), or none.
  TIncludeStringFile* FindByName(std::string_view name);
  void ClearSelections();

  // The group a component of the class needs, when its set is loaded.
  void SelectForComponent(std::string_view className, int applicationType);

  using TAddGroupString = std::function<void(const AnsiString& text, const std::string& group, const std::string& setName)>;
  // The strings of the selected groups whose lines apply to the application type.
  static void AddSetStrings(const TIncludeStringFile& set, int applicationType, const TAddGroupString& add);

 private:
  std::vector<std::unique_ptr<TIncludeStringFile>> sets_;
};

}  // namespace pd
