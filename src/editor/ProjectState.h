#pragma once
// The fields of the open project, held by the main window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pd {

enum TProjectMode : std::uint8_t { pmProject, pmDictionaryFile, pmGlossary, pmCsvGlossary };

struct TProjectModeInfo {
  const char* Extension;
  const char* Description;
  bool ReadOnly;
};
extern const std::array<TProjectModeInfo, 4> ProjectModes;
inline bool IsReadOnlyMode(TProjectMode mode) { return ProjectModes[mode].ReadOnly; }

enum TDictionaryType : std::uint8_t {
  dtTextFiles,
  dtDesktopTables,
  dtBdeTables,
  dtServer,
  dtBinaryFile,
  dtOdbcTables,
  dtBundleFiles
};
// Captions as the dictionary wizard lists them, and that list's order.
const char* DictionaryTypeCaption(TDictionaryType type);
extern const std::array<TDictionaryType, 7> WizardDictionaryTypeOrder;

struct ProjectState {
  TProjectMode Mode = pmProject;
  bool Opened = false;
  bool Modified = false;
  std::string ProjectFileName;
  std::string OldProjectFileName;
  std::string Description, Author, Company;
  std::uint8_t ApplicationType = 1;
  std::string ApplicationFile;
  TDictionaryType DictionaryType = dtBinaryFile;
  std::uint8_t DictionaryFormat = 0;  // kept by Reset
  std::uint8_t FileType = 0;          // kept by Reset
  std::uint8_t FileLayout = 0;        // kept by Reset
  std::string DictionaryAddress;
  std::string DictionaryName;
  std::string LanguageTable, TranslationTable, LocaleTable;
  std::uint8_t ByteOrder = 1;
  std::uint8_t AnsiStrings = 1;
  int GfdVersion = 3;
  int FieldWidth = 128;
  int TableType = 0;
  std::string GrantedUser;  // not reset
  std::string BDEPassword;
  int DefaultLanguage = 1;
  bool ShowMapInfo = true;
  int TranslateMode = 0;
  bool Deployed = false;
  int PrintPage = 0, PrintOrientation = 1, PrintFlags = 31;
  double SavedDate = 0;  // days since 1899-12-30, from a GFD file's info block
  std::string DictionaryAccessUser;
  // A server dictionary's owner and the users granted access, as the server gave them at
  // loading or the Access Rights dialog set them; sent with the next save.
  std::string DictionaryOwner;
  std::vector<std::string> DictionaryUsers;

  // Back to the values of a closed project; DictionaryFormat, FileType, FileLayout and
  // GrantedUser stay.
  void Reset();
  bool ReadOnly() const { return IsReadOnlyMode(Mode); }
};

}  // namespace pd
