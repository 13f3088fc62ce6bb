/*
 * Keeps the rules of the wizard's storage page: which dictionary types a kind and the build offer,
 * which format values fit together, when the fields suffice and whether the dictionary is already
 * there. Setup picks a type and its defaults and PresetFromName fills the fields; this order
 * matters, because text file names depend on the kind and the file type. The setters then keep
 * dependent values in step, and Complete and BeforeNext guard the way onward. FromState loads the
 * settings from a ProjectState and ApplyStorage writes them back. The table and server lists that
 * Exists searches must be filled by the caller.
 */
#include "wizard/StoragePage.h"

#include <algorithm>
#include <filesystem>

#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Strings.h"
#include "storage/DesktopDatabase.h"
#include "storage/OdbcLibrary.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Help numbers handed to MessageDlg with the questions that show a Help button.
constexpr int kDatabaseHelp = 10003;
constexpr int kUnicodeHelp = 10004;

bool IsDatabase(TDictionaryType type) {
  return type == dtDesktopTables || type == dtBdeTables || type == dtOdbcTables;
}

// The kind's dictionary-page bit of a storage type.
bool PageBit(const TApplicationKind& kind, TDictionaryType type) {
  // The three table types share bit 0x10, so a kind permits all of them or none. DictionaryPages
  // 0x03, for example, permits binary and text files alone.
  switch (type) {
    case dtBinaryFile: return kind.DictionaryPages & 0x01;
    case dtTextFiles: return kind.DictionaryPages & 0x02;
    case dtBundleFiles: return kind.DictionaryPages & 0x04;
    case dtServer: return kind.DictionaryPages & 0x08;
    default: return kind.DictionaryPages & 0x10;
  }
}

// An empty name is never found, so an unused locale table cannot make a dictionary count as
// existing.
bool InList(const std::vector<std::string>& list, const std::string& name) {
  if (name.empty()) return false;
  return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return SameTextAscii(item, name); });
}

// A directory of that name, or a path that cannot be examined, counts as no file; the error code
// keeps the test from throwing.
bool FileThere(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(fs::path(name), ec);
}

// "/a/b//" becomes "/a/b", while the root "/" stays because one character is always left.
std::string WithoutTrailingSeparator(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

// Shared with the description reader, which recognises the question by comparing translated texts.
// Both sides must therefore pass this same constant through TranslateText.
const char* const kUnicodeTextQuestion = UiText(
    "Using Unicode text dictionary is not recommended unless you plan to\r\nshare the translation data with some other "
    "application requiring Unicode.\r\nAnsi text files are much faster and require less space.\r\nYou do not need "
    "to use Unicode in order to support none European languages.\r\nDo you want to use Ansi dictionary instead?");

// A type is present when a storage is found for it. The reason for a missing one keeps its %s,
// which DisabledReason fills with the type's caption when the text is needed.
TStorageAvailability TStorageAvailability::OfBuild() {
  TStorageAvailability a;
  for (int t = 0; t < 7; ++t) {
    const auto type = static_cast<TDictionaryType>(t);
    a.Present[t] = FindDictionaryStorage(type) != nullptr;
    if (!a.Present[t]) a.Missing[t] = UiText("This version of Phrasedesk cannot use dictionaries stored as \"%s\".");
  }
  // Tested just for a present storage, so the reason set by the loop is not overwritten when the
  // build lacks ODBC.
  if (a.Present[dtOdbcTables] && !OdbcAvailable()) {
    a.Present[dtOdbcTables] = false;
    a.Missing[dtOdbcTables] = UiText("ODBC has not been installed into this computer.");
  }
  return a;
}

// The reasons stay empty, since DisabledReason reads them for absent types alone.
TStorageAvailability TStorageAvailability::All() {
  TStorageAvailability a;
  a.Present.fill(true);
  return a;
}

// Everything is on offer until another availability is assigned. That has to happen before Setup,
// which picks the type from it.
TStoragePage::TStoragePage() : Availability(TStorageAvailability::All()) {}

// The range test stands first because the type is then used as an index into Present.
bool TStoragePage::Enabled(TDictionaryType type) const {
  return type <= dtBundleFiles && PageBit(Kind(), type) && Availability.Present[type];
}

// Empty for an enabled type. A storage the build lacks is named before a limit of the kind, so the
// user is not told to change the application when that would not help.
std::string TStoragePage::DisabledReason(TDictionaryType type) const {
  if (Enabled(type) || type > dtBundleFiles) return {};
  if (!Availability.Present[type]) {
    const std::string& missing = Availability.Missing[type];
    if (missing.find("%s") != std::string::npos) return FormatText(missing, {TranslateText(DictionaryTypeCaption(type))});
    return TranslateText(missing);
  }
  return FormatText(UiText("%s cannot use this kind of dictionary."), {TranslateText(Kind().Name)});
}

// A refused type leaves the settings untouched. An accepted one may drop the context format, for
// example on a change from text files to a binary file of version 2.
bool TStoragePage::Choose(TDictionaryType type) {
  if (!Enabled(type)) return false;
  Settings.Type = type;
  if (!ContextAvailable()) Settings.Format.Format = 0;
  return true;
}

// A kind with minimum 2 gets 2 and 3. A minimum above 3 gives an empty list, and SetVersion then
// changes nothing.
std::vector<int> TStoragePage::Versions() const {
  std::vector<int> v;
  for (int i = Kind().MinGfdVersion; i <= 3; ++i) v.push_back(i);
  return v;
}

// Charset 0 is ANSI and needs bit 1; both Unicode byte orders, 1 and 2, need bit 2. The upper
// limit is not tested here but in SetTextCharset.
bool TStoragePage::TextCharsetEnabled(int charset) const {
  return charset == 0 ? (Kind().Charsets & 1) != 0 : (Kind().Charsets & 2) != 0;
}

// Bit 2 of Formats permits context sensitive strings. For a binary file the version must also be
// 3, so the answer can change with the type and the version.
bool TStoragePage::ContextAvailable() const {
  if (!(Kind().Formats & 2)) return false;
  return Settings.Type != dtBinaryFile || Settings.Format.Version >= 3;
}

// A version not on offer is ignored. Going from 3 to 2 in a binary file drops the context format,
// and going back to 3 does not restore it.
void TStoragePage::SetVersion(int version) {
  const std::vector<int> v = Versions();
  if (std::find(v.begin(), v.end(), version) == v.end()) return;
  Settings.Format.Version = version;
  if (!ContextAvailable()) Settings.Format.Format = 0;
}

// Text file names still at their preset follow the new file type, names the user changed do not.
// For a Java kind with directory "/p/" and name "app", type 1 turns "/p/app.translations" into
// "/p/dictionary.translations". One changed name is enough to keep all three.
void TStoragePage::SetFileType(int fileType) {
  TStorageSettings& s = Settings;
  if (!FileTypeChoice() || fileType == s.Format.FileType || (fileType != 0 && fileType != 1)) return;
  std::string language, translation, locale;
  // Rebuilds the preset under the old file type, so it has to run before the type is replaced
  // below.
  TextFileNames(Kind(), s.Format.FileType, presetDirectory_, presetName_, language, translation, locale);
  const bool preset = !presetName_.empty() && language == s.TextLanguageFile && translation == s.TextTranslationFile &&
                      locale == s.TextLocaleFile;
  s.Format.FileType = fileType;
  if (preset)
    TextFileNames(Kind(), fileType, presetDirectory_, presetName_, s.TextLanguageFile, s.TextTranslationFile,
                  s.TextLocaleFile);
}

// A request for context where it is not available ends as 0, without an error.
void TStoragePage::SetFormat(int format) { Settings.Format.Format = format != 0 && ContextAvailable() ? 1 : 0; }

// Relies on the kind and Settings.Type being set. The version is assigned before the context
// check, which reads it for binary files. An export starts with file type and layout 0, whatever
// the kind prefers.
void TStoragePage::Default() {
  const TApplicationKind& k = Kind();
  TStorageFormat& f = Settings.Format;
  f.ByteOrder = k.DefaultByteOrder;
  f.AnsiStrings = k.DefaultCharset;
  f.Version = k.DefaultGfdVersion;
  f.FileType = ExportMode ? 0 : k.DefaultFileType;
  f.FileLayout = ExportMode ? 0 : k.DefaultLayout;
  f.Format = k.DefaultFormat;
  if (!ContextAvailable()) f.Format = 0;
  // The two scales run opposite ways: DefaultCharset 0 means Unicode and becomes text charset 1,
  // little endian; any other value becomes 0, ANSI.
  Settings.TextCharset = k.DefaultCharset == 0 ? 1 : 0;
}

// The application type is stored first because the calls below work on its kind. The path and name
// fields are left alone; PresetFromName fills them.
void TStoragePage::Setup(int applicationType) {
  applicationType_ = applicationType;
  const TApplicationKind& k = Kind();
  // The kind's default storage, else the first one the kind and the build offer.
  TDictionaryType type = dtBinaryFile;
  switch (k.DefaultKind) {
    case 1: type = dtTextFiles; break;
    case 2: type = dtBundleFiles; break;
    case 3: type = dtServer; break;
    case 4:
      // A kind that prefers databases gets desktop tables, then ODBC, then a binary file, by what
      // the build has. Whether the kind permits the result is tested below.
      type = Availability.Present[dtDesktopTables] ? dtDesktopTables
             : Availability.Present[dtOdbcTables] ? dtOdbcTables
                                                  : dtBinaryFile;
      break;
    default: break;
  }
  Settings.Type = type;
  // The default can be absent from the build or closed to the kind. If no type is enabled, the
  // default stays selected and Complete keeps the page from being left.
  if (!Enabled(type)) {
    for (TDictionaryType t : WizardDictionaryTypeOrder)
      if (Enabled(t)) {
        Settings.Type = t;
        break;
      }
  }
  // Comes after the type is settled, because the context check depends on it.
  Default();
}

// The question appears for a Unicode choice when the kind's default is a code page. The choice is
// stored before asking, so any answer but Yes keeps it; Yes puts it back to ANSI.
void TStoragePage::SetTextCharset(int charset, TUserInterface& ui) {
  if (charset < 0 || charset > 2 || !TextCharsetEnabled(charset)) return;
  Settings.TextCharset = charset;
  if (charset == 0 || Kind().DefaultCharset == 0) return;
  const int answer = ui.MessageDlg(TranslateText(kUnicodeTextQuestion), mtConfirmation, mbYes | mbNo | mbHelp, kUnicodeHelp);
  if (answer == mrYes) Settings.TextCharset = 0;
}

// The directory is joined as plain text and so must end with a separator or be empty. Java kinds
// name the files after the project, or "dictionary" for file type 1; other kinds use fixed names
// and ignore both. The locale name is empty for a kind without locale files.
void TStoragePage::TextFileNames(const TApplicationKind& kind, int fileType, const std::string& directory,
                                 const std::string& name, std::string& language, std::string& translation,
                                 std::string& locale) {
  if (kind.JavaFamily) {
    const std::string base = directory + (fileType == 1 ? std::string("dictionary") : name);
    translation = base + ".translations";
    language = base + ".languages";
    locale = kind.LocaleFiles ? base + ".locales" : std::string();
  } else {
    translation = directory + "translat.txt";
    language = directory + "language.txt";
    locale = kind.LocaleFiles ? directory + "locale.txt" : std::string();
  }
}

// Expects a directory with its trailing separator. Directory and name are remembered so that
// SetFileType can tell preset names from changed ones. A repeated call overwrites the file, server
// and desktop fields.
void TStoragePage::PresetFromName(const std::string& directory, const std::string& name) {
  TStorageSettings& s = Settings;
  presetDirectory_ = directory;
  presetName_ = name;
  s.GfdFile = directory + name + ".gfd";
  TextFileNames(Kind(), s.Format.FileType, directory, name, s.TextLanguageFile, s.TextTranslationFile,
                s.TextLocaleFile);
  s.ServerName = name;
  s.DBDirectory = WithoutTrailingSeparator(directory);
  s.DBTranslationTable = "translat";
  s.DBLanguageTable = "language";
  s.DBLocaleTable = "locale";
  // The database sub-pages start with the same table names.
  if (s.BDETranslationTable.empty() && s.BDELanguageTable.empty()) {
    s.BDETranslationTable = "translat";
    s.BDELanguageTable = "language";
    s.BDELocaleTable = "locale";
  }
  // As with the BDE names above, these are set while both main table names are empty, so names
  // already entered survive another preset.
  if (s.ODBCTranslationTable.empty() && s.ODBCLanguageTable.empty()) {
    s.ODBCTranslationTable = "translat";
    s.ODBCLanguageTable = "language";
    s.ODBCLocaleTable = "locale";
  }
}

bool TStoragePage::Complete() const {
  const TStorageSettings& s = Settings;
  // True when the kind shows no locale fields, which makes an empty locale name acceptable in the
  // tests below.
  const bool locale = !LocaleFields();
  if (!Enabled(s.Type)) return false;
  switch (s.Type) {
    case dtTextFiles:
      return !s.TextLanguageFile.empty() && !s.TextTranslationFile.empty() && (locale || !s.TextLocaleFile.empty());
    case dtDesktopTables:
      return !s.DBLanguageTable.empty() && !s.DBTranslationTable.empty() && (locale || !s.DBLocaleTable.empty());
    case dtBdeTables:
      return !s.BDEAlias.empty() && !s.BDELanguageTable.empty() && !s.BDETranslationTable.empty() &&
             (locale || !s.BDELocaleTable.empty());
    // Only the server's own list tells whether the name is taken.
    case dtServer: return ServerConnected && !s.ServerName.empty();
    case dtBinaryFile: return !s.GfdFile.empty();
    case dtOdbcTables:
      return !s.ODBCDataSource.empty() && !s.ODBCLanguageTable.empty() && !s.ODBCTranslationTable.empty() &&
             (locale || !s.ODBCLocaleTable.empty());
    case dtBundleFiles: return true;
  }
  return false;
}

// One existing part is enough: a lone translation file already counts as a dictionary that could
// be overwritten. BDE, ODBC and server names are sought in the lists filled by the caller, so an
// empty list means nothing exists.
bool TStoragePage::Exists() const {
  const TStorageSettings& s = Settings;
  switch (s.Type) {
    case dtTextFiles:
      return FileThere(s.TextLanguageFile) || FileThere(s.TextTranslationFile) || FileThere(s.TextLocaleFile);
    case dtDesktopTables: {
      const std::string ext = TVxDesktopDatabase::Extension(s.DBTableType);
      // An empty directory means the current one, in keeping with Complete, which does not ask for
      // a directory.
      const fs::path dir(s.DBDirectory.empty() ? std::string(".") : s.DBDirectory);
      for (const std::string* table : {&s.DBLanguageTable, &s.DBTranslationTable, &s.DBLocaleTable})
        if (!table->empty() && FileThere((dir / (*table + ext)).string())) return true;
      return false;
    }
    case dtBdeTables:
      return InList(AliasTables, s.BDELanguageTable) || InList(AliasTables, s.BDETranslationTable) ||
             InList(AliasTables, s.BDELocaleTable);
    case dtOdbcTables:
      return InList(DataSourceTables, s.ODBCLanguageTable) || InList(DataSourceTables, s.ODBCTranslationTable) ||
             InList(DataSourceTables, s.ODBCLocaleTable);
    case dtServer: return InList(ServerNames, s.ServerName);
    case dtBinaryFile: return FileThere(s.GfdFile);
    // Bundle files are never reported as existing, so BeforeNext asks no replace question for
    // them.
    case dtBundleFiles: return false;
  }
  return false;
}

// The result tells whether the page may be left, useExisting whether the old data is to be used.
// Settings are not changed; acting on useExisting is the caller's part.
bool TStoragePage::BeforeNext(TUserInterface& ui, bool& useExisting) const {
  useExisting = false;
  if (IsDatabase(Settings.Type)) {
    const int answer = ui.MessageDlg(
        TranslateText("It is not recommended to use database dictionary:\r\n- Database dictionaries add coresiderable "
                      "overhead to your application.\r\n- They are much slower than binary, text, or server "
                      "dictionaries.\r\n- The maximum string witdh of the database dictionary is limited.\r\nAre you "
                      "sure that you want to use a database dictionary?"),
        mtInformation, mbYes | mbNo | mbHelp, kDatabaseHelp);
    // Help and a closed dialog count as No and keep the wizard on the page.
    if (answer != mrYes) return false;
  }
  if (!Exists()) return true;
  const int answer = ui.MessageDlg(TranslateText("Dictionary already exist.\r\nPress Yes if you want to replace it.\r\n"
                                                 "Press No if you want to use the old dictionary data."),
                                   mtWarning, mbYes | mbNo, 0);
  if (answer == mrYes) return true;
  useExisting = true;
  // A new project can go on with the old dictionary, but an export has to write one, so there any
  // answer but Yes keeps the page.
  return !ExportMode;
}

// Setup and the presets run first so that the storages the project does not use also have sensible
// fields; the project's own values then go on top. The type is assigned directly, not through
// Choose, so a project keeps its type even where it is not enabled.
void TStoragePage::FromState(const ProjectState& state) {
  Setup(state.ApplicationType);
  // "/p/app.pdp" gives "/p/" and "app". A project without a file gets an empty directory and the
  // name "dictionary".
  const std::string dir = state.ProjectFileName.empty() ? std::string() : ExtractFileDir(state.ProjectFileName) + "/";
  const std::string name = state.ProjectFileName.empty() ? std::string("dictionary")
                                                          : RemoveFileExt(ExtractFileName(state.ProjectFileName));
  PresetFromName(dir, name);
  TStorageSettings& s = Settings;
  s.Type = state.DictionaryType;
  s.Format.Format = state.DictionaryFormat;
  s.Format.FileType = state.FileType;
  s.Format.FileLayout = state.FileLayout;
  s.Format.ByteOrder = state.ByteOrder;
  s.Format.AnsiStrings = state.AnsiStrings;
  // Brings the stored version into the range the page offers: with minimum 2, a stored 0 becomes
  // 2.
  s.Format.Version = std::clamp(state.GfdVersion, static_cast<int>(Kind().MinGfdVersion), 3);
  const std::string width = std::to_string(state.FieldWidth > 0 ? state.FieldWidth : 128);
  switch (state.DictionaryType) {
    case dtTextFiles:
      s.TextLanguageFile = state.LanguageTable;
      s.TextTranslationFile = state.TranslationTable;
      s.TextLocaleFile = state.LocaleTable;
      // The reverse of ApplyStorage: ANSI gives 0, Unicode with byte order 0, big endian, gives 2,
      // and any other byte order gives 1.
      s.TextCharset = state.AnsiStrings ? 0 : state.ByteOrder == 0 ? 2 : 1;
      break;
    case dtDesktopTables:
      s.DBDirectory = state.DictionaryAddress;
      s.DBLanguageTable = state.LanguageTable;
      s.DBTranslationTable = state.TranslationTable;
      s.DBLocaleTable = state.LocaleTable;
      s.DBTableType = state.TableType == 2 ? 2 : 1;
      s.DBPassword = state.BDEPassword;
      s.DBFieldWidth = width;
      break;
    case dtBdeTables:
      s.BDEAlias = state.DictionaryAddress;
      s.BDELanguageTable = state.LanguageTable;
      s.BDETranslationTable = state.TranslationTable;
      s.BDELocaleTable = state.LocaleTable;
      s.BDEGrantedUser = state.GrantedUser;
      s.BDEFieldWidth = width;
      break;
    case dtServer:
      s.ServerAddress = state.DictionaryAddress;
      s.ServerName = state.DictionaryName;
      break;
    case dtBinaryFile: s.GfdFile = state.DictionaryName; break;
    case dtOdbcTables:
      s.ODBCDataSource = state.DictionaryAddress;
      s.ODBCLanguageTable = state.LanguageTable;
      s.ODBCTranslationTable = state.TranslationTable;
      s.ODBCLocaleTable = state.LocaleTable;
      s.ODBCGrantedUser = state.GrantedUser;
      s.ODBCFieldWidth = width;
      break;
    case dtBundleFiles: break;
  }
}

// Applies the settings to a copy and compares the places where the data lies; format, charset and
// field width do not count. The name is compared for binary, server and text dictionaries, since
// for tables ApplyStorage merely repeats the address in it.
bool TStoragePage::SameAs(const ProjectState& state) const {
  if (Settings.Type != state.DictionaryType) return false;
  ProjectState applied = state;
  ChangeDictionaryType(Settings, applied);
  const bool named = Settings.Type == dtBinaryFile || Settings.Type == dtServer || Settings.Type == dtTextFiles;
  return (!named || SameFileName(applied.DictionaryName, state.DictionaryName)) &&
         SameFileName(applied.DictionaryAddress, state.DictionaryAddress) &&
         SameFileName(applied.LanguageTable, state.LanguageTable) &&
         SameFileName(applied.TranslationTable, state.TranslationTable) &&
         SameFileName(applied.LocaleTable, state.LocaleTable);
}

namespace {

// Gives 128 for empty text, zero or anything but digits: "64" is 64, "6x" is 128. The limit is
// tested before the next digit is added, so the value cannot pass 1000009 and never overflows.
int Width(const std::string& text) {
  int width = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || width > 100000) return 128;
    width = width * 10 + (c - '0');
  }
  return width > 0 ? width : 128;
}

}  // namespace

// Writes the fields of the chosen type and leaves those of other types as they were.
// WriteDictionaryExport builds on this by starting from the open project's state;
// ChangeDictionaryType clears old values first.
void ApplyStorage(const TStorageSettings& s, ProjectState& state) {
  state.DictionaryType = s.Type;
  state.DictionaryFormat = static_cast<std::uint8_t>(s.Format.Format);
  state.FileType = static_cast<std::uint8_t>(s.Format.FileType);
  state.FileLayout = static_cast<std::uint8_t>(s.Format.FileLayout);
  state.ByteOrder = static_cast<std::uint8_t>(s.Format.ByteOrder);
  state.AnsiStrings = static_cast<std::uint8_t>(s.Format.AnsiStrings);
  // Just binary files carry a chosen version; the other types are stored with 3.
  state.GfdVersion = s.Type == dtBinaryFile ? s.Format.Version : 3;
  switch (s.Type) {
    case dtTextFiles:
      state.LanguageTable = s.TextLanguageFile;
      state.TranslationTable = s.TextTranslationFile;
      state.LocaleTable = s.TextLocaleFile;
      state.DictionaryName = s.TextTranslationFile;
      // The character set of text files is their own choice.
      state.AnsiStrings = s.TextCharset == 0 ? 1 : 0;
      // Charset 2 is big endian and gives byte order 0, charset 1 gives 1. For ANSI the order
      // taken from the format stays.
      if (s.TextCharset != 0) state.ByteOrder = s.TextCharset == 2 ? 0 : 1;
      break;
    case dtDesktopTables:
      state.DictionaryAddress = s.DBDirectory;
      state.DictionaryName = s.DBDirectory;
      state.LanguageTable = s.DBLanguageTable;
      state.TranslationTable = s.DBTranslationTable;
      state.LocaleTable = s.DBLocaleTable;
      state.FieldWidth = Width(s.DBFieldWidth);
      state.TableType = s.DBTableType == 2 ? 2 : 1;
      // A password is stored for Paradox tables alone; with dBASE one still standing in the field
      // is dropped.
      state.BDEPassword = s.DBTableType == 2 ? std::string() : s.DBPassword;
      break;
    case dtBdeTables:
      state.DictionaryAddress = s.BDEAlias;
      state.DictionaryName = s.BDEAlias;
      state.LanguageTable = s.BDELanguageTable;
      state.TranslationTable = s.BDETranslationTable;
      state.LocaleTable = s.BDELocaleTable;
      state.GrantedUser = s.BDEGrantedUser;
      state.FieldWidth = Width(s.BDEFieldWidth);
      break;
    case dtServer:
      state.DictionaryAddress = s.ServerAddress;
      state.DictionaryName = s.ServerName;
      break;
    case dtBinaryFile: state.DictionaryName = s.GfdFile; break;
    case dtOdbcTables:
      state.DictionaryAddress = s.ODBCDataSource;
      state.DictionaryName = s.ODBCDataSource;
      state.LanguageTable = s.ODBCLanguageTable;
      state.TranslationTable = s.ODBCTranslationTable;
      state.LocaleTable = s.ODBCLocaleTable;
      state.GrantedUser = s.ODBCGrantedUser;
      state.FieldWidth = Width(s.ODBCFieldWidth);
      break;
    case dtBundleFiles: state.AnsiStrings = 0; break;
  }
}

// Clears the previous storage's place first, so that a change from tables to a binary file leaves
// no table names behind. The clearing has to come before ApplyStorage, which fills in what the new
// type uses.
void ChangeDictionaryType(const TStorageSettings& settings, ProjectState& state) {
  state.DictionaryAddress.clear();
  state.DictionaryName.clear();
  state.LanguageTable.clear();
  state.TranslationTable.clear();
  state.LocaleTable.clear();
  state.FieldWidth = 128;
  state.TableType = 0;
  state.BDEPassword.clear();
  state.GfdVersion = 3;
  ApplyStorage(settings, state);
}

// Accepts a single digit from 0 to 6 or a caption, without regard to case or any "&" in the text.
// "7" and "03" are refused. On false the type is left unchanged.
bool ParseDictionaryType(const std::string& text, TDictionaryType& type) {
  const std::string trimmed = Trim(text);
  if (!trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (trimmed.size() > 1 || trimmed[0] > '6') return false;
    type = static_cast<TDictionaryType>(trimmed[0] - '0');
    return true;
  }
  std::string plain;
  for (char c : trimmed)
    if (c != '&') plain += c;
  for (TDictionaryType t : WizardDictionaryTypeOrder)
    if (SameTextAscii(plain, DictionaryTypeCaption(t))) {
      type = t;
      return true;
    }
  return false;
}

}  // namespace pd
