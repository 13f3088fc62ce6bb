#pragma once
// The pages of the program's own row groups. Category 0 stands for all rows.
#include <cstdint>

#include "editor/Page.h"

namespace pd {

enum class TSystemCategory : std::uint8_t {
  All = 0,
  Languages = 1,
  Countries = 2,
  ResourceStrings = 3,
  ProjectStrings = 4,
  // Rows with an empty translation in a shown language; the grid picks them by their
  // texts, not by their locations, when the page is chosen.
  Untranslated = 5,
};

class TSystemPage final : public TPage {
 public:
  explicit TSystemPage(TSystemCategory category = TSystemCategory::All) : category_(category) {}

  TSystemCategory Category() const { return category_; }
  void SetCategory(TSystemCategory category) { category_ = category; }

  void Assign(const TPage& source) override;
  std::unique_ptr<TPage> Clone() const override;
  bool Matches(const TLocation& location) const override;
  bool SamePage(const TPage& other) const override;
  std::string DisplayName() const override;
  void SaveToIni(platform::IniFile& ini, std::string_view section) const override;
  void LoadFromIni(const platform::IniFile& ini, std::string_view section) override;

 private:
  TSystemCategory category_;
};

}  // namespace pd
