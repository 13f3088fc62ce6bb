#pragma once
// The storage page of the dictionary wizard, of the Dictionary Type dialog and of export
// mode: which storage kinds are offered for an application kind, the fields of each kind's
// sub-page with their defaults, when the page is complete, and the checks made before it
// is left. Plain values; the Qt page shows them.
#include <array>
#include <string>
#include <vector>

#include "editor/ApplicationKinds.h"
#include "editor/ProjectState.h"

namespace pd {

class TUserInterface;

// The question of Unicode text files for a kind that defaults to a code page.
extern const char* const kUnicodeTextQuestion;

// The detailed settings of a storage.
struct TStorageFormat {
  int Format = 0;       // 0 flat strings, 1 context sensitive
  int FileType = 0;     // 0 combined, 1 distributed
  int FileLayout = 0;   // 0 all languages in one file, 1 a file per language
  int ByteOrder = 1;    // 0 big-endian, 1 little-endian
  int AnsiStrings = 1;  // 1 code page, 0 Unicode
  int Version = 3;
  bool operator==(const TStorageFormat&) const = default;
};

// What the sub-pages hold: the chosen kind with the fields of every sub-page (a switch
// between sub-pages keeps what was typed on the others).
struct TStorageSettings {
  TDictionaryType Type = dtBinaryFile;
  std::string GfdFile;
  std::string TextLanguageFile, TextTranslationFile, TextLocaleFile;
  int TextCharset = 0;  // 0 ANSI, 1 Unicode little-endian, 2 Unicode big-endian
  std::string ServerAddress, ServerName;
  std::string DBDirectory, DBLanguageTable, DBTranslationTable, DBLocaleTable;
  int DBTableType = 1;  // 1 Paradox, 2 dBASE
  std::string DBFieldWidth = "128", DBPassword;
  std::string BDEAlias, BDELanguageTable, BDETranslationTable, BDELocaleTable, BDEGrantedUser;
  std::string BDEFieldWidth = "128";
  std::string ODBCDataSource, ODBCLanguageTable, ODBCTranslationTable, ODBCLocaleTable, ODBCGrantedUser;
  std::string ODBCFieldWidth = "128";
  TStorageFormat Format;
};

// What this build and machine can store in: a kind that is missing stays listed, disabled,
// with the reason.
struct TStorageAvailability {
  std::array<bool, 7> Present{};
  std::array<std::string, 7> Missing;  // the line naming what is missing (UI text, untranslated)
  // From the storages registered in this build and whether ODBC loads.
  static TStorageAvailability OfBuild();
  // Everything present (tests).
  static TStorageAvailability All();
};

class TStoragePage {
 public:
  TStoragePage();

  TStorageSettings Settings;
  // The lists the page offers: aliases, data sources, their tables, the server's names.
  std::vector<std::string> Aliases, DataSources, AliasTables, DataSourceTables, ServerAddresses, ServerNames;
  bool ServerConnected = false;  // ServerNames are the list of ServerAddress
  TStorageAvailability Availability;
  bool ExportMode = false;

  // The page set up for an application kind (sub-pages, versions, defaults, locale fields).
  void Setup(int applicationType);
  int ApplicationType() const { return applicationType_; }
  const TApplicationKind& Kind() const { return ApplicationKindOf(applicationType_); }

  // By the kind's dictionary-page bits and what is available.
  bool Enabled(TDictionaryType type) const;
  // Why a kind is not offered; empty when it is.
  std::string DisabledReason(TDictionaryType type) const;
  // Selects a sub-page; false (nothing changes) for a disabled one.
  bool Choose(TDictionaryType type);
  std::vector<int> Versions() const;
  bool LocaleFields() const { return Kind().LocaleFiles; }
  // The format and version choices the kind leaves open.
  bool CharsetChoice() const { return (Kind().Charsets & 3) == 3; }
  bool TextCharsetEnabled(int charset) const;
  bool FileTypeChoice() const { return (Kind().FileTypes & 3) == 3; }
  bool FileLayoutChoice() const { return (Kind().Layouts & 3) == 3; }
  // Context sensitive strings: the kind must permit them and a binary file must be version 3.
  bool ContextAvailable() const;
  void SetVersion(int version);
  void SetFormat(int format);
  // A Java kind's distributed text files are named "dictionary": names still as preset
  // follow the file type.
  void SetFileType(int fileType);
  // "&Default": the format settings back to the kind's.
  void Default();
  // A text-files character set; Unicode for a kind that defaults to a code page asks, and
  // Yes selects ANSI again.
  void SetTextCharset(int charset, TUserInterface& ui);

  // Defaults of every sub-page from a directory (with its trailing separator) and a name.
  void PresetFromName(const std::string& directory, const std::string& name);
  // The names a text dictionary gets from a directory and a name.
  static void TextFileNames(const TApplicationKind& kind, int fileType, const std::string& directory,
                            const std::string& name, std::string& language, std::string& translation,
                            std::string& locale);

  bool Complete() const;
  // Whether the chosen storage holds a dictionary already.
  bool Exists() const;
  // The database warning, then the existence question. Returns false to stay on the page;
  // `useExisting` is set when the user chose to keep the existing dictionary (No).
  bool BeforeNext(TUserInterface& ui, bool& useExisting) const;

  // Filled from a project (the Dictionary Type dialog): the type's own fields from the
  // state, every other sub-page preset from the project's directory and name.
  void FromState(const ProjectState& state);
  // The storage the project has now (for the Dictionary Type dialog's OK).
  bool SameAs(const ProjectState& state) const;

 private:
  int applicationType_ = 1;
  std::string presetDirectory_, presetName_;
};

// The chosen storage into the project: DictionaryType, format, byte order, character set,
// version and the type's fields, as New and Dictionary Type take them. The caller clears
// the old fields first where it should.
void ApplyStorage(const TStorageSettings& settings, ProjectState& state);

// "Dictionary Type" OK: the old fields cleared, GfdVersion 3, then the new storage.
void ChangeDictionaryType(const TStorageSettings& settings, ProjectState& state);

// A kind of the list by its caption (as the list shows it, ignoring case and "&") or its
// number; false when neither.
bool ParseDictionaryType(const std::string& text, TDictionaryType& type);

}  // namespace pd
