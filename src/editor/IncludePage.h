/*
 * Holds the name and group that make up the page's identity, which Matches tests against locations
 * and SamePage against other pages. A default-made page has both empty until LoadFromIni, Assign
 * or the setters fill them.
 */
#pragma once
// The rows of one group of an include string set (kind 0 locations).
#include <string>

#include "editor/Page.h"

namespace pd {

class TIncludePage final : public TPage {
 public:
  TIncludePage() = default;
  TIncludePage(std::string name, std::string group) : name_(std::move(name)), group_(std::move(group)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Group() const { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }

  void Assign(const TPage& source) override;
  std::unique_ptr<TPage> Clone() const override;
  bool Matches(const TLocation& location) const override;
  bool SamePage(const TPage& other) const override;
  std::string DisplayName() const override;
  void SaveToIni(platform::IniFile& ini, std::string_view section) const override;
  void LoadFromIni(const platform::IniFile& ini, std::string_view section) override;

 private:
  std::string name_;
  // May be empty: the page then matches only locations with an empty Detail1.
  std::string group_;
};

}  // namespace pd
