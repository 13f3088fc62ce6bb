/*
 * A page is identified by a set name and a group, both compared exactly, case included. The two
 * strings are compared and stored untranslated, and only DisplayName passes them through
 * translation.
 */
#include "editor/IncludePage.h"

#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

void TIncludePage::Assign(const TPage& source) {
  // The pointer cast gives null for another page kind, so the throw comes before either field has
  // changed.
  const auto* page = dynamic_cast<const TIncludePage*>(&source);
  if (!page) throw EConvertError("Cannot assign a page of another kind to an include page");
  name_ = page->name_;
  group_ = page->group_;
}

std::unique_ptr<TPage> TIncludePage::Clone() const { return std::make_unique<TIncludePage>(*this); }

bool TIncludePage::Matches(const TLocation& location) const {
  return location.Kind == lkInclude && location.FileName == name_ && location.Detail1 == group_;
}

bool TIncludePage::SamePage(const TPage& other) const {
  const auto* page = dynamic_cast<const TIncludePage*>(&other);
  return page && page->name_ == name_ && page->group_ == group_;
}

std::string TIncludePage::DisplayName() const {
  std::string name = TranslateText(name_);
  if (!group_.empty()) name += ", " + TranslateText(group_);
  return name;
}

void TIncludePage::SaveToIni(platform::IniFile& ini, std::string_view section) const {
  // Erased first so that keys left in the section by other contents don't stay beside the three
  // written below.
  ini.EraseSection(section);
  ini.WriteString(section, "Type", "Include");
  ini.WriteString(section, "Name", name_);
  ini.WriteString(section, "Group", group_);
}

void TIncludePage::LoadFromIni(const platform::IniFile& ini, std::string_view section) {
  name_ = ini.ReadString(section, "Name");
  group_ = ini.ReadString(section, "Group");
}

}  // namespace pd
