/*
 * Reads database aliases from an ini file, one section for each alias. FindAlias and ListAliases
 * both go through ReadAliases, which opens the file anew on every call; the only state kept here
 * is the file name override.
 */
#include "storage/Aliases.h"

#include <strings.h>

#include "model/Translate.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"

namespace pd {
namespace {
std::string& FileNameSetting() {
  static std::string name;
  return name;
}
}  // namespace

bool TVxAlias::Standard() const { return strcasecmp(Driver.c_str(), "STANDARD") == 0; }

std::string AliasFileName() {
  // An empty override means the default file, so SetAliasFileName with an empty name returns to
  // it.
  if (!FileNameSetting().empty()) return FileNameSetting();
  return platform::UserConfigDirectory() + "/aliases.ini";
}

void SetAliasFileName(std::string fileName) { FileNameSetting() = std::move(fileName); }

std::vector<TVxAlias> ReadAliases() {
  platform::IniFile ini(AliasFileName());
  std::vector<TVxAlias> aliases;
  for (const std::string& section : ini.ReadSections()) {
    TVxAlias alias;
    alias.Name = section;
    // A section without a Driver line counts as a directory alias.
    alias.Driver = ini.ReadString(section, "Driver", "STANDARD");
    alias.Path = ini.ReadString(section, "Path");
    alias.DataSource = ini.ReadString(section, "DataSource");
    alias.TableType = static_cast<int>(ini.ReadInteger(section, "TableType", 1));
    aliases.push_back(std::move(alias));
  }
  return aliases;
}

// The first match in file order wins. The driver is checked for that alias alone, so a bad entry
// elsewhere does no harm.
TVxAlias FindAlias(const std::string& name) {
  for (TVxAlias& alias : ReadAliases()) {
    if (strcasecmp(alias.Name.c_str(), name.c_str()) != 0) continue;
    if (!alias.Standard() && strcasecmp(alias.Driver.c_str(), "ODBC") != 0)
      throw EVxError(FormatText(UiText("The alias %s in %s has the unknown driver %s."),
                                {alias.Name, AliasFileName(), alias.Driver}));
    return alias;
  }
  throw EVxError(FormatText(UiText("There is no alias %s in %s."), {name, AliasFileName()}));
}

// Appends without clearing list; kinds 3 takes both groups.
void ListAliases(std::vector<std::string>& list, int kinds) {
  for (const TVxAlias& alias : ReadAliases())
    if ((alias.Standard() && (kinds & 1)) || (!alias.Standard() && (kinds & 2))) list.push_back(alias.Name);
}

}  // namespace pd
