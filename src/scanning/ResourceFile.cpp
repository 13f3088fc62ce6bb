/*
 * Resets, saves and loads the block switches of a resource script entry by looping over one table
 * that pairs each key with its member, so a new switch needs only a row there besides its member.
 */
#include "scanning/ResourceFile.h"

#include "model/DetectProperties.h"
#include "platform/Strings.h"

namespace pd {

namespace {
struct Flag {
  const char* Key;
  bool TResourceFile::*Member;
};
constexpr Flag kFlags[] = {{"StringTable", &TResourceFile::StringTable},
                           {"Dialog", &TResourceFile::Dialog},
                           {"Menu", &TResourceFile::Menu},
                           {"Accelerators", &TResourceFile::Accelerators},
                           {"SeparateStrings", &TResourceFile::SeparateStrings}};
}  // namespace

void TResourceFile::SetDefaults() {
  TScanFile::SetDefaults();
  for (const auto& f : kFlags) this->*f.Member = true;
}

void TResourceFile::SaveTo(TIniSection& section) const {
  section.Values.emplace_back("Type", TypeName());
  for (const auto& f : kFlags) section.Values.emplace_back(f.Key, this->*f.Member ? "1" : "0");
  TScanFile::SaveTo(section);
}

void TResourceFile::LoadFrom(const TIniSection& section) {
  for (const auto& f : kFlags) {
    // Set before the search, so a missing key means on; if a key occurs twice, the last one
    // counts.
    this->*f.Member = true;
    for (const auto& [k, v] : section.Values)
      if (SameTextAscii(k, f.Key)) this->*f.Member = ParseBooleanWord(v, true);
  }
  TScanFile::LoadFrom(section);
}

}  // namespace pd
