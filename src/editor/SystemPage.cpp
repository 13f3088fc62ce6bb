/*
 * Describes a page by a single category, which decides the locations it accepts, its translated
 * title and what is stored. Two pages are the same when their categories are equal, so copying,
 * comparing and saving need nothing else. Matches looks only at a location's kind, and for some
 * categories that alone does not pick the rows.
 */
#include "editor/SystemPage.h"

#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

void TSystemPage::Assign(const TPage& source) {
  const auto* page = dynamic_cast<const TSystemPage*>(&source);
  if (!page) throw EConvertError("Cannot assign a page of another kind to a system page");
  category_ = page->category_;
}

std::unique_ptr<TPage> TSystemPage::Clone() const { return std::make_unique<TSystemPage>(*this); }

// Resource strings and project strings have a page each, so each shows its own kind;
// the other categories take both.
bool TSystemPage::Matches(const TLocation& location) const {
  switch (category_) {
    case TSystemCategory::ResourceStrings:
      return location.Kind == lkExecutable;
    case TSystemCategory::ProjectStrings:
      return location.Kind == lkProject;
    case TSystemCategory::Untranslated:
      return false;  // a row's texts decide, not its locations
    // Covers All, Languages and Countries, which get the same answer here.
    default:
      return location.Kind == lkExecutable || location.Kind == lkProject;
  }
}

bool TSystemPage::SamePage(const TPage& other) const {
  const auto* page = dynamic_cast<const TSystemPage*>(&other);
  return page && page->category_ == category_;
}

std::string TSystemPage::DisplayName() const {
  switch (category_) {
    case TSystemCategory::Languages:
      return TranslateText("Languages");
    case TSystemCategory::Countries:
      return TranslateText("Countries");
    case TSystemCategory::ResourceStrings:
      return TranslateText("Resource Strings");
    case TSystemCategory::ProjectStrings:
      return TranslateText("Project Strings");
    case TSystemCategory::Untranslated:
      return TranslateText("Untranslated");
    case TSystemCategory::All:
      break;
  }
  // Reached for All and for a value outside the enumeration, so the function returns a title in
  // each case.
  return TranslateText("All");
}

void TSystemPage::SaveToIni(platform::IniFile& ini, std::string_view section) const {
  ini.EraseSection(section);
  ini.WriteString(section, "Type", "System");
  // The number itself goes into the file, so renumbering the enumeration would change the meaning
  // of stored pages.
  ini.WriteInteger(section, "Category", static_cast<int>(category_));
}

void TSystemPage::LoadFromIni(const platform::IniFile& ini, std::string_view section) {
  const long long category = ini.ReadInteger(section, "Category", 0);
  // The range is tested on the wide integer, before the cast to an 8-bit enumeration could cut 259
  // down to 3. A stored 4 gives ProjectStrings; 5 or -1 gives All.
  category_ = category >= 0 && category <= static_cast<int>(TSystemCategory::ProjectStrings)
                  ? static_cast<TSystemCategory>(category)
                  : TSystemCategory::All;
}

}  // namespace pd
