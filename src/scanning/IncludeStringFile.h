#pragma once
// One include string set: a ".pds" file of named groups of strings that an application
// shows without having them in its sources (common dialogs, navigator buttons...).
// The first line is: name TAB application type codes TAB help context; every further line
// group TAB string TAB application type codes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pd {

// Bits of application types from codes separated by blanks ("D32 CB JAVA"); 0x1FF (the
// types 0 to 8) when no code is known.
std::uint16_t ParseAppTypeCodes(std::string_view codes);

class TIncludeStringFile {
 public:
  struct TLine {
    std::string Group;
    AnsiString Text;
    std::uint16_t AppTypes = 0x1FF;
  };

  std::string Name;
  int HelpContext = 3022;
  std::string FileName;
  std::uint16_t AppTypes = 0x1FF;
  std::vector<std::string> Selected;

  // Reads the first line; EInOutError when the file cannot be read.
  void Load(const std::string& fileName);
  // Every line after the first; EInOutError when the file has gone.
  std::vector<TLine> ReadLines() const;
  // The groups that apply to the application type (by the group's first line), in file
  // order, each with its lines.
  struct TGroup {
    std::string Name;
    std::vector<AnsiString> Strings;
  };
  std::vector<TGroup> Groups(int applicationType) const;

  bool IsSelected(std::string_view group) const;
  // Unless already there (compared without case).
  void Select(std::string_view group);
  static bool AppliesTo(std::uint16_t appTypes, int applicationType) {
    return applicationType >= 0 && applicationType < 16 && (appTypes >> applicationType) & 1;
  }
};

}  // namespace pd
