/*
 * Decides whether a property name is on an exclusion list that can be kept in an INI section. The
 * list starts with built-in entries chosen by the kind; Load replaces it with the stored items or
 * returns to the built-in ones, and Contains scans whatever is there. UsesDefaults records which
 * case holds, and Save reads it to leave a default list unwritten.
 */
#include "model/DetectProperties.h"

#include "platform/IniFile.h"
#include "platform/Strings.h"

namespace pd {

bool ParseBooleanWord(std::string_view text, bool def) {
  const auto t = TrimView(text);
  if (t == "1" || SameTextAscii(t, "true") || SameTextAscii(t, "yes")) return true;
  if (t == "0" || SameTextAscii(t, "false") || SameTextAscii(t, "no")) return false;
  return def;
}

TVxDetectProperties::TVxDetectProperties(Kind kind) : kind_(kind) { SetDefaults(); }

void TVxDetectProperties::SetDefaults() {
  Items.clear();
  Items.push_back({"", "Font.Name", true});
  if (kind_ == Kind::Vcl)
    for (const char* name : {"DataField", "FieldName", "TableName"}) Items.push_back({"", name, false});
  Items.push_back({"", "DictionaryName", false});
  UsesDefaults = true;
}

bool TVxDetectProperties::Contains(std::string_view propertyName) const {
  for (const auto& e : Items) {
    // A partial entry is a case-sensitive substring test, so "Font.Name" also hits
    // "TitleFont.Name"; other entries need the whole name, ignoring ASCII case.
    if (e.Partial ? propertyName.find(e.PropertyName) != std::string_view::npos
                  : SameTextAscii(e.PropertyName, propertyName))
      return true;
  }
  return false;
}

void TVxDetectProperties::Load(const platform::IniFile& settings, std::string_view section) {
  Items.clear();
  for (int n = 1;; ++n) {
    const std::string key = "Item" + std::to_string(n);
    if (!settings.ValueExists(section, key)) break;
    const std::string value = settings.ReadString(section, key);
    TVxDetectProperty e;
    const auto c1 = value.find(',');
    e.ClassName = Trim(value.substr(0, c1));
    if (c1 != std::string::npos) {
      // "TLabel,Caption,1" has commas at 6 and 14, so 14 - 6 - 1 = 7 characters give "Caption";
      // without a second comma the rest of the text is the name.
      const auto c2 = value.find(',', c1 + 1);
      e.PropertyName = Trim(value.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
      if (c2 != std::string::npos) e.Partial = ParseBooleanWord(value.substr(c2 + 1), false);
    }
    Items.push_back(std::move(e));
  }
  // Must come before the fallback, because SetDefaults turns the flag on again.
  UsesDefaults = false;
  if (Items.empty()) SetDefaults();
}

void TVxDetectProperties::Save(platform::IniFile& settings, std::string_view section) const {
  if (UsesDefaults) return;
  // Erasing first keeps higher-numbered items of a longer earlier list from being loaded again.
  settings.EraseSection(section);
  int n = 0;
  for (const auto& e : Items)
    settings.WriteString(section, "Item" + std::to_string(++n),
                         e.ClassName + "," + e.PropertyName + "," + (e.Partial ? "1" : "0"));
}

}  // namespace pd
