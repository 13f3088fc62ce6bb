/*
 * Recreates a page from its stored section in two steps: the type text picks the class, then the
 * new object reads its own keys through the virtual LoadFromIni.
 */
#include "editor/Page.h"

#include "editor/IncludePage.h"
#include "editor/SourcePage.h"
#include "editor/SystemPage.h"
#include "platform/Strings.h"

namespace pd {

std::unique_ptr<TPage> LoadPageFromIni(const platform::IniFile& ini, std::string_view section) {
  const std::string type = ini.ReadString(section, "Type");
  std::unique_ptr<TPage> page;
  if (SameTextAscii(type, "Include")) {
    page = std::make_unique<TIncludePage>();
  } else if (SameTextAscii(type, "Source")) {
    page = std::make_unique<TSourcePage>();
  } else if (SameTextAscii(type, "System")) {
    page = std::make_unique<TSystemPage>();
  } else {
    // Returns before LoadFromIni, so none of the section's other keys are read.
    return std::make_unique<TSystemPage>(TSystemCategory::All);
  }
  page->LoadFromIni(ini, section);
  return page;
}

}  // namespace pd
