#pragma once
// One place where a string was found: the kind of source, the file and three details
// whose meaning depends on the kind (component path, resource name, tag name...).
#include <cstdint>
#include <string>

namespace pd {

// Location kinds, as the scanners and the map file record them.
inline constexpr std::uint8_t lkInclude = 0;     // include set (FileName), group (Detail1)
inline constexpr std::uint8_t lkSource = 1;      // string literal of a source or text file
inline constexpr std::uint8_t lkForm = 2;        // property of a form component
inline constexpr std::uint8_t lkResource = 3;    // resource script
inline constexpr std::uint8_t lkExecutable = 4;  // string table of an executable
inline constexpr std::uint8_t lkHtml = 5;        // text unit of an HTML file
inline constexpr std::uint8_t lkProject = 6;     // project string, only read from a map file

struct TLocation {
  std::uint8_t Kind = 0;
  std::string FileName;
  std::string Detail1;
  std::string Detail2;
  std::string Detail3;

  // All five members equal.
  bool operator==(const TLocation&) const = default;

  // Kinds whose file is a source file of the project (they make source pages).
  bool IsSourceKind() const {
    return Kind == lkSource || Kind == lkForm || Kind == lkResource || Kind == lkHtml;
  }
};

}  // namespace pd
