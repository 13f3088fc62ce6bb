#pragma once
// Property names that automatic target detection never proposes.
#include <string>
#include <string_view>
#include <vector>

namespace pd {
namespace platform {
class IniFile;
}

struct TVxDetectProperty {
  std::string ClassName;  // stored, not used in matching
  std::string PropertyName;
  bool Partial = false;  // matches any name that contains it
  bool operator==(const TVxDetectProperty&) const = default;
};

class TVxDetectProperties {
 public:
  enum class Kind { Vcl, Vb };  // which built-in defaults apply

  explicit TVxDetectProperties(Kind kind = Kind::Vcl);

  std::vector<TVxDetectProperty> Items;
  bool UsesDefaults = false;

  void Add(TVxDetectProperty entry) { Items.push_back(std::move(entry)); }
  int Count() const { return static_cast<int>(Items.size()); }
  bool Contains(std::string_view propertyName) const;
  void SetDefaults();

  // Keys "Item1", "Item2", ... up to the first missing one; the defaults when none.
  void Load(const platform::IniFile& settings, std::string_view section);
  // Nothing when the defaults are in use; otherwise the section is written anew.
  void Save(platform::IniFile& settings, std::string_view section) const;

 private:
  Kind kind_;
};

// "0"/"1"/"false"/"true"/"no"/"yes", any case; def for anything else.
bool ParseBooleanWord(std::string_view text, bool def);

}  // namespace pd
