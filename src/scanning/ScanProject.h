#pragma once
// What a scan file entry needs to know of its project: where relative masks start and
// which application type chooses its extensions and defaults.
#include <cstdint>
#include <string>

namespace pd {

struct TScanProject {
  std::string Directory;  // the project file's directory, without a trailing separator
  int ApplicationType = 1;
};

// The scanning columns of the application type table.
struct TApplicationScanKind {
  int FormKind;          // 0 none, 1 Delphi forms, 2 Visual Basic forms, 3 Java forms
  int DefaultTagType;    // 0 include tagged, 1 exclude tagged
  std::uint8_t DefaultKinds, OfferedKinds;  // bits of TScanKindBit
};

enum TScanKindBit : std::uint8_t { skbSource = 0x01, skbForm = 0x02, skbExe = 0x04, skbResource = 0x08, skbText = 0x10 };

const TApplicationScanKind& ApplicationScanKindOf(int applicationType);

}  // namespace pd
