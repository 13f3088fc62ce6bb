#pragma once
// The thirteen kinds of application a project can localise, and what each permits.
#include <array>
#include <cstddef>
#include <cstdint>

namespace pd {

struct TApplicationKind {
  int Number;
  bool CaseSensitiveNames;  // false: file names in locations are lower-cased
  const char* Code;
  const char* Name;
  bool JavaFamily;
  const char* ProjectExtensions;  // ";"-separated
  const char* SourceExtensions;
  const char* FormExtensions;
  const char* InitMethod;  // form initialisation method of Java kinds
  bool LocaleFiles;        // locale files or tables offered
  std::uint8_t Formats, DefaultFormat;    // bit 1 flat, bit 2 context sensitive
  std::uint8_t FileTypes, DefaultFileType;
  std::uint8_t Layouts, DefaultLayout;
  std::uint8_t Charsets;         // bit 0 code page, bit 1 Unicode
  std::uint8_t DictionaryPages;  // 0x01 binary, 0x02 text, 0x04 bundle, 0x08 server, 0x10 database
  std::uint8_t DefaultKind;      // 0 binary, 1 text, 2 bundle, 3 server, 4 database
  bool ShowApplicationFile;
  std::uint8_t DefaultByteOrder;
  std::uint8_t DefaultCharset;  // 1 code page
  std::uint8_t MinGfdVersion, DefaultGfdVersion;
};

extern const std::array<TApplicationKind, 13> ApplicationKinds;

// The kind of an ApplicationType byte; kind 1 for a value outside the table.
const TApplicationKind& ApplicationKindOf(int applicationType);

}  // namespace pd
