#pragma once
// INI files with the semantics of Windows profile files: sections and keys compare
// case-insensitively (ASCII), values are taken raw between the first "=" and the end of
// the line with blanks trimmed (no quoting or escaping), the first of duplicate keys wins,
// order is kept. Changes stay in memory until UpdateFile, which writes atomically.
#include <string>
#include <string_view>
#include <vector>

namespace pd::platform {

class IniFile {
 public:
  IniFile() = default;
  // Loads the file when it exists; a missing file is an empty INI file.
  explicit IniFile(std::string fileName);
  static IniFile FromText(std::string_view text, std::string fileName = {});

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  // Decimal (or $hex) integers; a value that is not a number gives def.
  long long ReadInteger(std::string_view section, std::string_view key, long long def = 0) const;
  // "0" is false, any other integer true; a non-number gives def.
  bool ReadBool(std::string_view section, std::string_view key, bool def = false) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, long long value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // 1 and 0

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // keys in order
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();

  std::string ToText() const;  // CR LF line ends, as the stored files have them
  void UpdateFile() const;     // to FileName(); EInOutError on failure, old file intact
  void SaveAs(const std::string& fileName) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  void Parse(std::string_view text);

  std::string fileName_;
  std::vector<Section> sections_;
};

}  // namespace pd::platform
