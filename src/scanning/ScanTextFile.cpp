/*
 * Keeps a text entry's settings as the strings stored in the project file and interprets them when
 * a separator or field is asked for.
 */
#include "scanning/ScanTextFile.h"

#include "platform/Strings.h"

namespace pd {

void TTextFile::SetDefaults() {
  TScanFile::SetDefaults();
  Indexes.clear();
  Separator = "9";
}

void TTextFile::SaveTo(TIniSection& section) const {
  section.Values.emplace_back("Type", TypeName());
  section.Values.emplace_back("Indexes", Indexes);
  section.Values.emplace_back("Separator", Separator);
  TScanFile::SaveTo(section);
}

void TTextFile::LoadFrom(const TIniSection& section) {
  // Resetting first keeps old values from surviving a missing key.
  Indexes.clear();
  Separator = "9";
  for (const auto& [k, v] : section.Values) {
    if (SameTextAscii(k, "Indexes")) Indexes = v;
    if (SameTextAscii(k, "Separator")) Separator = v;
  }
  TScanFile::LoadFrom(section);
}

char TTextFile::SeparatorChar() const {
  long long code = 0;
  // "9" yields a tab; "300" or "x" yields the zero character.
  if (!TryParseInt(Separator, code) || code < 0 || code > 255) code = 0;
  return static_cast<char>(code);
}

bool TTextFile::TakesField(int index) const {
  if (Indexes.empty()) return true;
  if (index < 0 || index > 9) return false;
  // Indexes "02" takes the first and third fields.
  return Indexes.find(static_cast<char>('0' + index)) != std::string::npos;
}

}  // namespace pd
