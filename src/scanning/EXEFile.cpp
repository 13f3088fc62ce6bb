/*
 * Supplies the extensions of an executable entry, where an index outside 0 to 2 yields exe, and
 * saves its type name first.
 */
#include "scanning/EXEFile.h"

namespace pd {

std::string TEXEFile::Extension(int index) const {
  static const char* const kExtensions[] = {"exe", "dll", "bpl"};
  return kExtensions[index >= 0 && index < 3 ? index : 0];
}

void TEXEFile::SaveTo(TIniSection& section) const {
  section.Values.emplace_back("Type", TypeName());
  TScanFile::SaveTo(section);
}

}  // namespace pd
