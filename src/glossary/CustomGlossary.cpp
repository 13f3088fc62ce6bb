/*
 * Keeps the user's glossary in one of two storages, a local glossary file (file_) or database
 * tables mirrored in memory (tables_), behind the same calls. OpenStorage picks the storage from
 * Settings.Type and falls back to the local file when another type fails; openType_ remembers what
 * really got opened. Whole-glossary reads and writes pass through TGlossaryRows, UTF-16 rows with
 * the native text in column 0, while Lookup and AddRows address single cells. Locales live in a
 * table of their own or, with a local glossary, in a separate locale file.
 */
#include "glossary/CustomGlossary.h"

#include <algorithm>
#include <filesystem>

#include "editor/FilePaths.h"
#include "glossary/GlossaryText.h"
#include "locales/SystemLocaleTable.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/CredentialStore.h"
#include "platform/Locale.h"
#include "storage/Aliases.h"
#include "storage/Connection.h"
#include "storage/DesktopDatabase.h"
#include "storage/OdbcDatabase.h"

namespace pd {

namespace {

using platform::CodePage::Utf8ToWide;
using platform::CodePage::WideToUtf8;

// The loosest match level's key: every stricter match is among its rows.
WideString IndexKey(std::u16string_view text) { return FoldedKey(NormalizeText(text)); }

// Prepares texts for the question AddRows puts to the user: "R&D" becomes "R&&D". Windows labels
// take a single & as the mark of a shortcut letter.
std::string DoubleAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// Keeps the low 16 bits, so that ids of languages in the tables compare equal with the record ids
// of a glossary file.
std::uint16_t IdOf(const TVxLanguage& language) {
  return static_cast<std::uint16_t>(language.LanguageId() & 0xFFFF);
}

// Splits a Windows language id: the low 10 bits are the primary language and the rest the
// sublanguage, so 0x0409 gives 9 and 1. Codes holds two characters of language and two of country,
// and trim takes off the blanks or zeros that pad them.
TVxLanguage LanguageOfRecord(const TGfmLanguage& record) {
  TVxLanguage l;
  l.PrimaryLanguage = record.Id & 0x3FF;
  l.SubLanguage = record.Id >> 10;
  if (l.SubLanguage != 0) l.SubLanguages.push_back(std::to_string(l.SubLanguage));
  auto trim = [](std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
  };
  l.LanguageCode = trim(record.Codes.substr(0, 2));
  l.CountryCode = trim(record.Codes.substr(2, 2));
  l.FillDefaults();
  return l;
}

// Builds the four characters that LanguageOfRecord takes apart: "en" and "US" give "enUS". Both
// halves are padded with blanks, so the country stays at offset 2 even after a short language
// code.
std::string CodesOf(const TVxLanguage& language) {
  std::string codes = language.LanguageCode.substr(0, 2);
  codes.resize(2, ' ');
  std::string country = language.CountryCode.empty() ? language.FirstCountry() : language.CountryCode;
  country = country.substr(0, 2);
  country.resize(2, ' ');
  return codes + country;
}

// The glossary as rows of UTF-16 texts, the form both storages convert from and to.
struct TGlossaryRows {
  std::vector<TVxLanguage> Languages;
  // False only for content with 8-bit cells. FillContent then builds ANSI rows with each
  // language's CodePage, and SaveFromContent may leave an 8-bit file 8-bit.
  bool Unicode = true;
  // One cell per language in the order of Languages, index 0 being the native text.
  std::vector<std::vector<WideString>> Rows;
};

// Reads each column with its language's code page, so 8-bit tables come out as UTF-16 too.
// content.Table must be set. Each row ends with one cell per language: missing grid columns become
// empty cells and surplus ones are dropped.
TGlossaryRows RowsOfContent(const TDictionaryContent& content) {
  TGlossaryRows out;
  out.Languages = content.Languages;
  const TTranslationTable& table = *content.Table;
  out.Unicode = table.Unicode();
  const int columns = static_cast<int>(content.Languages.size());
  out.Rows.reserve(static_cast<std::size_t>(table.RowCount()));
  for (int r = 0; r < table.RowCount(); ++r) {
    std::vector<WideString> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < std::min(columns, table.ColumnCount()); ++c)
      row.push_back(table.WideCell(c, r, content.Languages[static_cast<std::size_t>(c)].CodePage));
    row.resize(static_cast<std::size_t>(columns));
    if (row.empty() || row[0].empty()) continue;  // no native, no glossary row
    out.Rows.push_back(std::move(row));
  }
  return out;
}

// The way back from RowsOfContent: content gets a new table and the languages of rows. The kind of
// row added has to match the table's Unicode flag, which is set before the first row. Sorting
// comes last, so the grid order need not be the order in the storage.
void FillContent(TGlossaryRows rows, TDictionaryContent& content) {
  content.Table = NewTable();
  content.Table->SetUnicode(rows.Unicode);
  content.SetContextMode(0);
  content.Languages = rows.Languages;
  const std::size_t columns = rows.Languages.size();
  for (auto& row : rows.Rows) {
    row.resize(columns);
    if (rows.Unicode) {
      auto list = std::make_unique<TVxWideStringList>();
      for (auto& text : row) list->Add(std::move(text));
      content.Table->AddWideRow(std::move(list));
    } else {
      auto list = std::make_unique<TVxStringList>();
      for (std::size_t c = 0; c < columns; ++c)
        list->Add(platform::CodePage::FromWide(row[c], rows.Languages[c].CodePage));
      content.Table->AddAnsiRow(std::move(list));
    }
  }
  content.Table->Sort();
}

// Gives the rows the form the table functions take, UTF-8 texts with one per language in each row.
// TableStorage::Load converts them back.
TVxDictionaryTableData TableData(const TGlossaryRows& rows, const std::vector<TVxLocale>& locales) {
  TVxDictionaryTableData data;
  data.Languages = rows.Languages;
  data.Locales = locales;
  data.Rows.reserve(rows.Rows.size());
  for (const auto& row : rows.Rows) {
    TVxDictionaryTableData::TRow out;
    out.Texts.reserve(row.size());
    for (const auto& text : row) out.Texts.push_back(WideToUtf8(text));
    out.Texts.resize(rows.Languages.size());
    data.Rows.push_back(std::move(out));
  }
  return data;
}

// New tables start with no rows and two languages: the native one that FillDefaults makes of an
// empty record, and US English (primary 9, sublanguage 1) as the first target.
TGlossaryRows DefaultRows() {
  TGlossaryRows rows;
  TVxLanguage native;
  native.FillDefaults();
  TVxLanguage english;
  english.PrimaryLanguage = 9;
  english.SubLanguage = 1;
  english.LanguageCode = "en";
  english.CountryCode = "US";
  english.FillDefaults();
  rows.Languages = {native, english};
  return rows;
}

}  // namespace

// Compares each text value of LocaleRow with the size of the field at the same index, so LocaleRow
// and LocaleTableFields must keep the same order. Fields that are not strings, or have no positive
// size, set no limit.
bool LocaleFitsTables(const TVxLocale& locale) {
  static const std::vector<TVxFieldDef> fields = LocaleTableFields();
  const std::vector<TVxValue> values = LocaleRow(locale);
  for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
    if (fields[i].Type != vxftString || fields[i].Size <= 0) continue;
    std::string_view text;
    if (const auto* s = std::get_if<std::string>(&values[i])) text = *s;
    else if (const auto* v = std::get_if<std::string_view>(&values[i])) text = *v;
    std::size_t chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, so "né" with its three bytes counts as 2.
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    if (chars > static_cast<std::size_t>(fields[i].Size)) return false;
  }
  return true;
}

// The tables of a database storage, kept in memory with their index; every change is
// written back whole, all or nothing, so a failed write leaves the stored glossary.
struct TCustomGlossary::TableStorage {
  // Declared before Database, which is built on it for a data source: members are destroyed in
  // reverse order, so the database goes first. Stays null for a desktop database.
  std::unique_ptr<TVxConnection> Connection;
  std::unique_ptr<TVxTableDatabase> Database;
  TVxTableNames Names;
  int Width = 128;
  TGlossaryRows Glossary;
  std::vector<TVxLocale> Locales;
  // Maps a folded native text to the indexes of all rows that share it, in rising order. The
  // indexes point into Glossary.Rows, so every change of the rows must be followed by Reindex.
  std::unordered_map<WideString, std::vector<std::uint32_t>> Folded;

  void Reindex() {
    Folded.clear();
    for (std::uint32_t i = 0; i < Glossary.Rows.size(); ++i)
      if (!Glossary.Rows[i][0].empty()) Folded[IndexKey(Glossary.Rows[i][0])].push_back(i);
  }
  // Finds the exact text: the folded key narrows the search to one bucket, and the comparison
  // there tells apart rows that differ only in what folding levels out. Of identical natives the
  // lowest row wins; -1 means there is none.
  std::int64_t Find(std::u16string_view native) const {
    const auto it = Folded.find(IndexKey(native));
    if (it == Folded.end()) return -1;
    for (auto i : it->second)
      if (Glossary.Rows[i][0] == native) return i;
    return -1;
  }
  void Load() {
    TVxDictionaryTableData data;
    LoadDictionaryTables(*Database, Names, data);
    Glossary.Languages = std::move(data.Languages);
    // The tables hand over UTF-8, which any text fits, so no code pages are needed for these rows.
    Glossary.Unicode = true;
    Glossary.Rows.clear();
    Glossary.Rows.reserve(data.Rows.size());
    for (auto& row : data.Rows) {
      std::vector<WideString> texts;
      for (auto& t : row.Texts) texts.push_back(Utf8ToWide(t));
      // Gives each row exactly one cell per language, since Lookup and AddRows index a row by
      // language number without checking its length.
      texts.resize(Glossary.Languages.size());
      Glossary.Rows.push_back(std::move(texts));
    }
    Locales = std::move(data.Locales);
    Reindex();
  }
  // The glossary's two tables; the locale table stays as it is.
  void SaveRows(TGlossaryRows rows) {
    TVxTableSaveOptions options;
    options.FieldWidth = Width;
    TVxTableNames names = Names;
    // The empty name keeps the locale table out of the save; otherwise the empty locale list
    // passed below would stand for its new content.
    names.Locale.clear();
    SaveDictionaryTables(*Database, names, TableData(rows, {}), options);
    // Memory changes only after the write went through. If SaveDictionaryTables throws, Glossary
    // and its index still match the stored tables, which AddRows relies on when it returns 0.
    Glossary = std::move(rows);
    Reindex();
  }
  // All three tables.
  void Save(TGlossaryRows rows, std::vector<TVxLocale> locales,
            const std::function<void(const std::string&)>& inform = {}) {
    // A locale whose texts are longer than the locale table's fields is left out, and said so.
    std::string left;
    // Removes the locales from the list itself, so the one kept in memory afterwards equals the
    // stored one. Their names are gathered for the message, as in "German (Germany), French".
    std::erase_if(locales, [&](const TVxLocale& l) {
      if (LocaleFitsTables(l)) return false;
      left += (left.empty() ? "" : ", ") + l.EnglishLanguageName +
              (l.EnglishCountryName.empty() ? std::string() : " (" + l.EnglishCountryName + ")");
      return true;
    });
    if (!left.empty() && inform)
      inform(FormatText("These locales do not fit the locale table and were left out: %s", {left}));
    TVxTableSaveOptions options;
    options.FieldWidth = Width;
    SaveDictionaryTables(*Database, Names, TableData(rows, locales), options);
    Glossary = std::move(rows);
    Locales = std::move(locales);
    Reindex();
  }
};

// Only sets defaults; nothing is opened before OpenStorage, OpenStorageStrict or SaveAs is called.
TCustomGlossary::TCustomGlossary(std::string settingsDirectory) : settingsDirectory_(std::move(settingsDirectory)) {
  Name = TranslateText("Custom Glossary");
  Settings.GlossaryFileName = ExpandPath("pdesk.gfm", settingsDirectory_);
  Settings.LocaleFileName = ExpandPath("pdesk.gfl", settingsDirectory_);
}

// Stands below the definition of TableStorage, because destroying the object tables_ owns needs
// the complete type.
TCustomGlossary::~TCustomGlossary() = default;

// Each reader walks its places in order and takes every one that exists, so the last wins: with
// Type in both [Master] and [Glossary], the value of [Glossary] counts. WriteSettings writes those
// last sections, so its values win at the next read. A missing key leaves the value as it was.
void TCustomGlossary::ReadSettings(const platform::IniFile& ini) {
  auto readString = [&](std::initializer_list<std::pair<const char*, const char*>> places, std::string& value) {
    for (const auto& [section, key] : places)
      if (ini.ValueExists(section, key)) value = ini.ReadString(section, key);
  };
  auto readInt = [&](std::initializer_list<const char*> sections, const char* key, int& value) {
    for (const char* section : sections)
      if (ini.ValueExists(section, key)) value = static_cast<int>(ini.ReadInteger(section, key, value));
  };
  auto readBool = [&](std::initializer_list<const char*> sections, const char* key, bool& value) {
    for (const char* section : sections)
      if (ini.ValueExists(section, key)) value = ini.ReadBool(section, key, value);
  };
  auto readLogin = [&](std::initializer_list<const char*> sections, TDBLogon& login) {
    for (const char* section : sections) {
      if (ini.ValueExists(section, "UserName")) login.UserName = ini.ReadString(section, "UserName");
      if (ini.ValueExists(section, "Password")) login.Password = ini.ReadString(section, "Password");
      // Both flags have to be read before the lookup below, which asks the credential store only
      // for a login that worked, may be saved and has no password in the file. The section name is
      // part of the key, so each section has its own stored password.
      if (ini.ValueExists(section, "SavePassword")) login.SavePassword = ini.ReadBool(section, "SavePassword", true);
      if (ini.ValueExists(section, "Successful")) login.Valid = ini.ReadBool(section, "Successful", false);
      // A password of the settings file moves into the credential store at the next write.
      if (login.Password.empty() && login.Valid && login.SavePassword)
        if (auto stored = platform::LookupPassword(ini.FileName() + "#" + section)) login.Password = *stored;
    }
  };
  auto& s = Settings;
  int type = s.Type;
  readInt({"Master", "Glossary"}, "Type", type);
  // The range is checked before the cast to a byte; casting first would let 257 pass as 1. Numbers
  // outside 0 to 3 become 0.
  s.Type = static_cast<std::uint8_t>(type >= 0 && type <= 3 ? type : 0);
  readBool({"Master", "Glossary"}, "InfoEnabled", s.InfoEnabled);
  // These two start from the default names and not from what Settings holds, so settings without
  // the keys bring the defaults back.
  std::string glossary = "pdesk.gfm", locale = "pdesk.gfl";
  readString({{"Locale Master", "DictionaryFileName"}, {"Locale Glossary", "GlossaryFileName"}}, glossary);
  readString({{"Locale Master", "LocaleFileName"}, {"Locale Glossary", "LocaleFileName"}}, locale);
  if (glossary.empty()) glossary = "pdesk.gfm";
  if (locale.empty()) locale = "pdesk.gfl";
  // Relative names count from the settings folder, the same base WriteSettings shortens them
  // against, and not from the current directory.
  s.GlossaryFileName = IsRelativePath(glossary) ? ExpandPath(glossary, settingsDirectory_) : glossary;
  s.LocaleFileName = IsRelativePath(locale) ? ExpandPath(locale, settingsDirectory_) : locale;
  readInt({"Locale Master", "Locale Glossary"}, "Width", s.LocalWidth);
  readString({{"GDS Glossary", "Address"}}, s.ServerAddress);
  readString({{"GDS Glossary", "Name"}}, s.ServerName);
  readInt({"GDS Glossary"}, "Width", s.ServerWidth);
  readString({{"ODBC Glossary", "Name"}}, s.Odbc.Database);
  readInt({"ODBC Glossary"}, "Width", s.Odbc.Width);
  readString({{"ODBC Glossary", "LanguageTable"}}, s.Odbc.LanguageTable);
  readString({{"ODBC Glossary", "TranslationTable"}}, s.Odbc.TranslationTable);
  readString({{"ODBC Glossary", "LocaleTable"}}, s.Odbc.LocaleTable);
  readLogin({"ODBC Glossary"}, s.Odbc.Login);
  readString({{"DB Master", "Name"}, {"DB Glossary", "Name"}, {"BDE Glossary", "Name"}}, s.Bde.Database);
  readInt({"DB Master", "DB Glossary", "BDE Glossary"}, "Width", s.Bde.Width);
  readString({{"DB Glossary", "LanguageTable"}, {"BDE Glossary", "LanguageTable"}}, s.Bde.LanguageTable);
  readString({{"DB Glossary", "TranslationTable"}, {"BDE Glossary", "TranslationTable"}}, s.Bde.TranslationTable);
  readString({{"DB Glossary", "LocaleTable"}, {"BDE Glossary", "LocaleTable"}}, s.Bde.LocaleTable);
  readLogin({"DB Glossary", "BDE Glossary"}, s.Bde.Login);
  // Ties the login to the database it worked for; OpenTables sets the same field after a
  // successful login.
  if (s.Odbc.Login.Valid) s.Odbc.Login.DatabaseName = s.Odbc.Database;
  if (s.Bde.Login.Valid) s.Bde.Login.DatabaseName = s.Bde.Database;
}

void TCustomGlossary::WriteSettings(platform::IniFile& ini) const {
  const auto& s = Settings;
  ini.WriteInteger("Glossary", "Type", s.Type);
  ini.WriteBool("Glossary", "InfoEnabled", s.InfoEnabled);
  ini.WriteString("Locale Glossary", "GlossaryFileName", RelativePath(s.GlossaryFileName, settingsDirectory_));
  ini.WriteString("Locale Glossary", "LocaleFileName", RelativePath(s.LocaleFileName, settingsDirectory_));
  ini.WriteInteger("Locale Glossary", "Width", s.LocalWidth);
  auto writeLogin = [&](const char* section, const TDBLogon& login) {
    ini.WriteBool(section, "Successful", login.Valid);
    ini.WriteBool(section, "SavePassword", login.SavePassword);
    // Passwords never go into the settings file: a saved one goes to the credential store.
    const bool keep = login.Valid && login.SavePassword;
    ini.WriteString(section, "UserName", keep ? login.UserName : std::string());
    // Written empty on purpose, so a password that the settings file still held is gone after this
    // write.
    ini.WriteString(section, "Password", "");
    const std::string key = ini.FileName() + "#" + section;
    // A kept login with an empty password leaves the stored one alone, so a password that could
    // not be looked up is not wiped. A login that is not kept loses its stored password.
    if (keep && !login.Password.empty()) platform::StorePassword(key, login.Password);
    else if (!keep) platform::ClearPassword(key);
  };
  ini.WriteString("GDS Glossary", "Address", "");
  ini.WriteString("GDS Glossary", "Name", "master");
  ini.WriteInteger("GDS Glossary", "Width", 128);
  writeLogin("GDS Glossary", TDBLogon());
  auto writeTables = [&](const char* section, const TGlossaryTables& t) {
    ini.WriteString(section, "Name", t.Database);
    ini.WriteInteger(section, "Width", t.Width);
    ini.WriteString(section, "LanguageTable", t.LanguageTable);
    ini.WriteString(section, "TranslationTable", t.TranslationTable);
    ini.WriteString(section, "LocaleTable", t.LocaleTable);
    writeLogin(section, t.Login);
  };
  writeTables("ODBC Glossary", s.Odbc);
  writeTables("BDE Glossary", s.Bde);
}

// Any type but ODBC gets the BDE settings, so the result means something only while one of the two
// table types is chosen.
TGlossaryTables& TCustomGlossary::Tables() {
  return Settings.Type == gtOdbcTables ? Settings.Odbc : Settings.Bde;
}

const TGlossaryTables& TCustomGlossary::Tables() const {
  return Settings.Type == gtOdbcTables ? Settings.Odbc : Settings.Bde;
}

bool TCustomGlossary::IsOpen() const {
  return (file_ && file_->IsOpen()) || tables_;
}

// At most one of file_ and tables_ may be set, as the other methods just test which one is there.
// OpenStorageStrict, the fallback in OpenStorage and SaveAs therefore call this before they open
// anything.
void TCustomGlossary::CloseStorage() {
  file_.reset();
  tables_.reset();
  openType_ = gtLocalFiles;
}

// The file is opened through a local pointer and handed to file_ last, so a failure on the way
// leaves file_ unset.
void TCustomGlossary::OpenLocal() {
  auto file = std::make_unique<TVxGlossaryFile>();
  const int width = std::clamp(Settings.LocalWidth, 1, gfmMaxWidth);
  // A new user's settings folder may not be there yet.
  for (const std::string& name : {Settings.GlossaryFileName, Settings.LocaleFileName}) {
    const auto parent = std::filesystem::path(name).parent_path();
    // With an error code create_directories does not throw. Whether the folder can be used shows
    // when the files in it are opened.
    std::error_code ignored;
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  }
  file->Open(Settings.GlossaryFileName, width);
  TSystemLocaleTable(Settings.LocaleFileName).CreateIfMissing();
  file_ = std::move(file);
  openType_ = gtLocalFiles;
}

// Reaches the tables in one of three ways: an ODBC data source, a desktop database in the settings
// folder when the BDE name is empty, or whatever the named alias stands for. With create, missing
// ODBC tables may be made; for the BDE type that is allowed anyway. All work is done on a local
// storage object that goes to tables_ at the end, so an exception midway leaves no half-open
// storage.
void TCustomGlossary::OpenTables(bool create) {
  TGlossaryTables& t = Tables();
  // t refers into Settings, so the default names filled in here also reach the settings file at
  // the next WriteSettings.
  if (t.LanguageTable.empty()) t.LanguageTable = "masterla";
  if (t.TranslationTable.empty()) t.TranslationTable = "mastertr";
  if (t.LocaleTable.empty()) t.LocaleTable = "masterlo";
  auto storage = std::make_unique<TableStorage>();
  storage->Names = {t.LanguageTable, t.TranslationTable, t.LocaleTable};
  storage->Width = std::clamp(t.Width, 1, gfmMaxWidth);
  std::string dataSource;
  bool desktop = false;
  if (Settings.Type == gtOdbcTables) {
    dataSource = t.Database.empty() ? std::string(kGlossaryDataSource) : t.Database;
  } else if (t.Database.empty()) {
    storage->Database = std::make_unique<TVxDesktopDatabase>(settingsDirectory_, 1);
    desktop = true;
  } else {
    const TVxAlias alias = FindAlias(t.Database);
    // A standard alias stands for a folder of tables, opened directly. Any other only supplies the
    // data source for the connection below.
    if (alias.Standard()) {
      storage->Database = std::make_unique<TVxDesktopDatabase>(alias.Path, alias.TableType);
      desktop = true;
    } else {
      dataSource = alias.DataSource;
    }
  }
  // Desktop tables are opened without a login, so a name and password left from another database
  // are dropped.
  if (desktop) {
    t.Login.UserName.clear();
    t.Login.Password.clear();
  } else {
    storage->Connection = std::make_unique<TVxConnection>(dataSource);
    // EVxCancelled is a kind of EVxError, so OpenStorage still falls back to the local glossary
    // but leaves the error text out of its message.
    if (!DataSourceLogin(*storage->Connection, t.Login)) throw EVxCancelled(TranslateText("Cancelled"));
    t.Login.DatabaseName = dataSource;
    storage->Database = std::make_unique<TVxOdbcDatabase>(*storage->Connection);
  }
  TVxTableDatabase& db = *storage->Database;
  const bool hasLanguages = db.TableExists(t.LanguageTable);
  const bool hasTranslations = db.TableExists(t.TranslationTable);
  const bool hasLocales = db.TableExists(t.LocaleTable);
  // Only what is missing is made: a table that exists but cannot be read is an error, never
  // a reason to start an empty glossary over it.
  const bool mayCreate = create || Settings.Type == gtBdeTables;
  if (!hasLanguages && !hasTranslations && mayCreate) {
    std::vector<TVxLocale> locales;
    // Save writes all three tables, so locales already stored have to be read first or the new set
    // would replace them.
    if (hasLocales) {
      TVxDictionaryTableData data;
      LoadDictionaryTables(db, storage->Names, data);
      locales = data.Locales;
    } else {
      TSystemLocaleTable local(Settings.LocaleFileName);
      local.CreateIfMissing();
      locales = local.Load();
    }
    // Save also fills Glossary, Locales and the index, so this branch needs no Load.
    storage->Save(DefaultRows(), std::move(locales), Inform);
  } else {
    // One glossary table without the other is an error even where creating is allowed; the message
    // names the one that is missing.
    if (!hasLanguages || !hasTranslations)
      throw EVxError(FormatText("The glossary table %s is missing", {hasLanguages ? t.TranslationTable : t.LanguageTable}));
    // Here only the locale table is missing. It is made and filled from the local locale file
    // before Load reads the set.
    if (!hasLocales && mayCreate) {
      db.CreateTable(t.LocaleTable, LocaleTableFields());
      const auto writer = db.Insert(t.LocaleTable, static_cast<int>(LocaleTableFields().size()));
      TSystemLocaleTable local(Settings.LocaleFileName);
      local.CreateIfMissing();
      for (const auto& locale : local.Load())
        if (LocaleFitsTables(locale)) writer->Add(LocaleRow(locale));
      writer->Finish();
    }
    storage->Load();
  }
  tables_ = std::move(storage);
  openType_ = Settings.Type;
}

// Opens exactly the type in Settings or throws. Passing false means that missing ODBC tables are
// an error here, while SaveAs may create them.
void TCustomGlossary::OpenStorageStrict() {
  CloseStorage();
  switch (Settings.Type) {
    case gtServer: throw EVxNotImplemented(TranslateText("Not implemented!"));
    case gtOdbcTables:
    case gtBdeTables: OpenTables(false); break;
    default: OpenLocal(); break;
  }
}

void TCustomGlossary::OpenStorage() {
  try {
    OpenStorageStrict();
    return;
  } catch (const EVxError& e) {
    // The local file is itself the fallback, so its error goes straight to the caller.
    if (Settings.Type == gtLocalFiles) throw;
    CloseStorage();
    std::string message;
    if (Settings.Type == gtServer)
      message = FormatText("Could not open the Dictionary Server glossary: %s (%s)\r\nOpens the locale glossary.",
                           {Settings.ServerAddress, Settings.ServerName});
    else if (Settings.Type == gtOdbcTables)
      message = FormatText("Could not open the ODBC database glossary: %s\r\nOpens the locale glossary.",
                           {Settings.Odbc.Database});
    else
      message = FormatText("Could not open the BDE database glossary: %s\r\nOpens the locale glossary.",
                           {Settings.Bde.Database});
    // A cancelled login needs no explanation, and the server type fails with nothing more than
    // "Not implemented!", so only other errors add their text.
    if (dynamic_cast<const EVxCancelled*>(&e) == nullptr && Settings.Type != gtServer)
      message += "\r\n" + std::string(e.what());
    if (FallBackMessage) FallBackMessage(message);
  }
  OpenLocal();  // for this run only: the settings keep the chosen type
}

// Goes by openType_ and not Settings.Type, so after a fallback it names the local glossary that is
// really open.
std::string TCustomGlossary::GetName() const {
  switch (openType_) {
    case gtServer:
      return TranslateText("GDS glossary at ") + Settings.ServerAddress + " (" + Settings.ServerName + ")";
    case gtOdbcTables: return TranslateText("Database glossary at ") + Settings.Odbc.Database;
    case gtBdeTables:
      return Settings.Bde.Database.empty() ? TranslateText("Local database glossary")
                                           : TranslateText("Database glossary on ") + Settings.Bde.Database;
    default: return TranslateText("Local glossary");
  }
}

int TCustomGlossary::LanguageCount() const {
  if (file_) return file_->LanguageCount();
  if (tables_) return static_cast<int>(tables_->Glossary.Languages.size());
  return 0;
}

// index must lie below LanguageCount(). With nothing open the answer is 0.
std::uint16_t TCustomGlossary::LanguageId(int index) const {
  if (file_) return file_->ReadLanguage(index).Id;
  if (tables_) return IdOf(tables_->Glossary.Languages.at(static_cast<std::size_t>(index)));
  return 0;
}

bool TCustomGlossary::HasLanguage(std::uint16_t id) const {
  for (int i = 0; i < LanguageCount(); ++i)
    if (LanguageId(i) == id) return true;
  return false;
}

bool TCustomGlossary::ContainsNative(std::u16string_view text) const {
  if (text.empty()) return false;
  // Add stores natives normalised, so the normalised text counts too.
  const WideString key = NormalizeText(text);
  // The text as given is tried first, because SaveFromContent stores natives without normalising
  // them.
  if (file_) return file_->FindNative(text) >= 0 || (!key.empty() && file_->FindNative(key) >= 0);
  if (tables_) return tables_->Find(text) >= 0 || (!key.empty() && tables_->Find(key) >= 0);
  return false;
}

// Answers from the column of the question's target language. Level 0 takes only the exact native
// text. For other levels the folded index supplies the candidates, and each goes to MatchEntry
// together with its translation.
void TCustomGlossary::Lookup(TGlossaryString& question) {
  int k = -1;
  for (int i = 0; i < LanguageCount(); ++i)
    if (LanguageId(i) == question.TargetLanguageId) {
      k = i;
      break;
    }
  // k is -1 when the glossary lacks the target language and 0 when that is the native column
  // itself; in both cases there is no translation to offer.
  if (k <= 0 || question.Key.empty()) return;
  if (file_) {
    if (question.MatchLevel == 0) {
      const std::int64_t slot = file_->FindNative(question.Key);
      if (slot >= 0) question.AddResult(file_->ReadCell(k, static_cast<std::uint32_t>(slot)), this);
      return;
    }
    for (std::uint32_t slot : file_->FindNativeCandidates(question.Key))
      MatchEntry(question, file_->ReadCell(0, slot), file_->ReadCell(k, slot));
    return;
  }
  if (!tables_) return;
  const auto& rows = tables_->Glossary.Rows;
  if (question.MatchLevel == 0) {
    const std::int64_t i = tables_->Find(question.Key);
    if (i >= 0) question.AddResult(rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], this);
    return;
  }
  const auto it = tables_->Folded.find(IndexKey(question.Key));
  if (it == tables_->Folded.end()) return;
  for (auto i : it->second) MatchEntry(question, rows[i][0], rows[i][static_cast<std::size_t>(k)]);
}

// Replaces what content holds with a copy of the whole open glossary. File slots with an empty
// native count as unused and are skipped, so row numbers in the grid are not slot numbers.
void TCustomGlossary::LoadIntoContent(TDictionaryContent& content) const {
  TGlossaryRows rows;
  if (file_) {
    rows.Unicode = file_->Unicode();
    for (int i = 0; i < file_->LanguageCount(); ++i) {
      TVxLanguage l = LanguageOfRecord(file_->ReadLanguage(i));
      // Each column of an 8-bit file has its own code page, which FillContent needs to turn the
      // UTF-16 cells back into bytes.
      if (!rows.Unicode) l.CodePage = file_->CodePageOf(i);
      rows.Languages.push_back(std::move(l));
    }
    for (std::uint32_t slot = 0; slot < file_->RowCount(); ++slot) {
      if (file_->ReadCell(0, slot).empty()) continue;
      rows.Rows.push_back(file_->ReadRow(slot));
    }
  } else if (tables_) {
    rows = tables_->Glossary;
  } else {
    throw EVxError(TranslateText("The custom glossary is not open"));
  }
  FillContent(std::move(rows), content);
}

// Tables take glossary and locales in one Save. With a local file these are two writes, the
// glossary file first and then the locale file.
void TCustomGlossary::SaveAll(const TDictionaryContent& content, const std::vector<TVxLocale>& locales) {
  TGlossaryRows rows = RowsOfContent(content);
  if (tables_) {
    tables_->Save(std::move(rows), locales, Inform);
    return;
  }
  SaveFromContent(content);
  SaveLocales(locales);
}

// Replaces all languages and rows with those of content and leaves the locales alone. A file is
// rewritten whole, languages before rows and Commit last, and keeps its byte order and width.
void TCustomGlossary::SaveFromContent(const TDictionaryContent& content) {
  TGlossaryRows rows = RowsOfContent(content);
  if (tables_) {
    tables_->SaveRows(std::move(rows));
    return;
  }
  if (!file_) throw EVxError(TranslateText("The custom glossary is not open"));
  const std::string name = file_->FileName();
  // Copied before Close, because both the rewrite and the reopening need the name and the old
  // header afterwards.
  const TGfmHeader old = file_->Header();
  // A Unicode grid stays Unicode: an 8-bit file could not hold its texts.
  const std::uint8_t charset = old.CharSet == gfmUnicode || rows.Unicode ? gfmUnicode : gfmCodePage;
  file_->Close();
  int cut = 0;
  try {
    file_->BeginWrite(name, old.ByteOrder, charset, old.Width);
    for (const auto& l : rows.Languages) file_->AddLanguage(IdOf(l), CodesOf(l));
    // AddRow returns how many characters did not fit the width; the sum is reported once, after
    // the file is open again.
    for (const auto& row : rows.Rows) cut += file_->AddRow(row);
    file_->Commit();
  } catch (...) {
    // Ends the unfinished write and opens the file again, so the glossary stays usable when the
    // error reaches the caller.
    file_->Discard();
    file_->Open(name);
    throw;
  }
  file_->Open(name);
  if (cut > 0 && Inform)
    Inform(FormatText("%d characters were cut to the glossary's width of %d.", {cut, static_cast<int>(old.Width)}));
}

// Loads everything, appends the language and saves it all. The table has no column for it yet;
// RowsOfContent widens the rows, so with 2 columns and 3 languages each row gets an empty third
// cell. Duplicates are not checked here, which HasLanguage can do beforehand.
void TCustomGlossary::AddLanguage(const TVxLanguage& language) {
  TDictionaryContent content;
  LoadIntoContent(content);
  TVxLanguage added = language;
  if (!content.Table->Unicode()) added.CodePage = GlossaryCodePageOf(IdOf(language));
  content.Languages.push_back(added);
  SaveFromContent(content);  // every row gets an empty cell for it
}

// Merges the chosen rows of table into the glossary and returns how many were taken. Column 0 is
// the native text; the others are matched by language id, and languages the glossary lacks are
// skipped. A file is changed cell by cell at once, while tables are changed in a copy that
// SaveRows writes in one go at the end.
int TCustomGlossary::AddRows(const TTranslationTable& table, const std::vector<TVxLanguage>& languages,
                             const std::vector<int>& rows) {
  if (!IsOpen()) throw EVxError(TranslateText("The custom glossary is not open"));
  int count = 0;
  int cut = 0;
  TGlossaryRows changed;
  if (tables_) changed = tables_->Glossary;
  bool dirty = false;
  // Find sees only the stored rows, so natives appended during this call are remembered here.
  // Without it a native that occurs twice in rows would be appended twice.
  std::unordered_map<WideString, std::size_t> added;  // rows new to the tables
  const int columns = std::min(static_cast<int>(languages.size()), table.ColumnCount());
  for (int r : rows) {
    const WideString key = NormalizeText(table.WideCell(0, r, languages.empty() ? 0 : languages[0].CodePage));
    // A native that normalising empties would take a slot that reads as unused.
    if (key.empty()) continue;
    try {
      std::int64_t slot = -1;
      std::vector<WideString>* stored = nullptr;
      if (file_) {
        slot = file_->FindNative(key);
        if (slot < 0) {
          // A native longer than the width is stored cut, so its full text is not found again.
          // Cutting it here in the same way and searching once more prevents a second row: with a
          // width of 5 characters "Settings" is stored as "Setti", and the next call finds that
          // row.
          const TCutText fitted = EncodeCell(key, file_->Unicode(), file_->CodePageOf(0), file_->Width());
          cut += fitted.Cut;
          const WideString fit = DecodeCell(fitted.Bytes, file_->Unicode(), file_->CodePageOf(0));
          slot = file_->FindNative(fit);
          if (slot < 0) slot = file_->AppendRow(key);
        }
      } else {
        slot = tables_->Find(key);
        if (slot < 0) {
          const auto known = added.find(key);
          if (known != added.end()) {
            slot = static_cast<std::int64_t>(known->second);
          } else {
            changed.Rows.push_back(std::vector<WideString>(changed.Languages.size()));
            changed.Rows.back()[0] = key;
            slot = static_cast<std::int64_t>(changed.Rows.size() - 1);
            added.emplace(key, changed.Rows.size() - 1);
          }
        }
        // Taken only after the appending, and anew for each row, since push_back may move the rows
        // and leave an earlier pointer dangling.
        stored = &changed.Rows[static_cast<std::size_t>(slot)];
      }
      for (int c = 1; c < columns; ++c) {
        const std::uint16_t id = IdOf(languages[static_cast<std::size_t>(c)]);
        // The search starts at 1, so a column in the glossary's native language never overwrites
        // the native text.
        int d = -1;
        for (int i = 1; i < LanguageCount(); ++i)
          if (LanguageId(i) == id) {
            d = i;
            break;
          }
        if (d < 0) continue;
        const WideString t = NormalizeText(table.WideCell(c, r, languages[static_cast<std::size_t>(c)].CodePage));
        // An empty cell in the grid never erases a stored translation.
        if (t.empty()) continue;
        const WideString old = file_ ? file_->ReadCell(d, static_cast<std::uint32_t>(slot))
                                     : (*stored)[static_cast<std::size_t>(d)];
        // Asks only when a different translation would be lost; an empty cell is filled without a
        // question. Any answer but Yes keeps the old text and goes on with the next language.
        if (!old.empty() && old != t) {
          const std::string question =
              TranslateText("Replace the ") + languages[static_cast<std::size_t>(c)].Name +
              TranslateText(" glossary string ") + "\"" + DoubleAmpersands(WideToUtf8(old)) + "\"" +
              TranslateText(" with ") + "\"" + DoubleAmpersands(WideToUtf8(t)) + "\"\r\n" +
              TranslateText("The native string is ") + "\"" + DoubleAmpersands(WideToUtf8(key)) + "\"";
          if (UserInterface().MessageDlg(question, mtInformation, mbYes | mbNo, 0) != mrYes) continue;
        }
        if (old == t) continue;
        if (file_) cut += file_->WriteCell(d, static_cast<std::uint32_t>(slot), t);
        else (*stored)[static_cast<std::size_t>(d)] = t;
        dirty = true;
      }
      // With tables each row taken sets dirty, so a new native is saved even when it brings no
      // translation.
      dirty = dirty || tables_ != nullptr;
      ++count;
    } catch (const EVxGlossaryCharset& e) {
      // This exception ends only the current row: it is reported and not counted, and the loop
      // goes on with the next. Cells already changed in this row stay changed.
      if (Inform) Inform(e.what());
    }
  }
  if (tables_ && dirty) {
    try {
      tables_->SaveRows(std::move(changed));
    } catch (const EVxError& e) {
      if (Inform) Inform(e.what());
      return 0;  // the tables hold what they held
    }
  }
  if (cut > 0 && Inform)
    Inform(FormatText("%d characters were cut to the glossary's width of %d.",
                      {cut, file_ ? file_->Width() : tables_->Width}));
  return count;
}

// Moves the glossary to the storage that settings describe and writes content and the present
// locales there; table types may create their tables. On failure the former settings return and
// their storage is opened again before the error goes on.
void TCustomGlossary::SaveAs(const TCustomGlossarySettings& settings, const TDictionaryContent& content) {
  // Has to come before CloseStorage, because LoadLocales answers from whichever storage is open at
  // the moment.
  const std::vector<TVxLocale> locales = LoadLocales();
  const TCustomGlossarySettings old = Settings;
  CloseStorage();
  Settings = settings;
  try {
    switch (Settings.Type) {
      case gtServer: throw EVxNotImplemented(TranslateText("Not implemented!"));
      case gtOdbcTables:
      case gtBdeTables: OpenTables(true); break;
      default: OpenLocal(); break;
    }
    SaveAll(content, locales);
  } catch (...) {
    CloseStorage();
    Settings = old;
    // The form with the fallback is used, so the local file is tried if the former database no
    // longer opens.
    OpenStorage();
    throw;
  }
}

// Tables answer from memory. Otherwise the locale file is read anew on each call, even with no
// glossary open.
std::vector<TVxLocale> TCustomGlossary::LoadLocales() const {
  if (tables_) return tables_->Locales;
  return TSystemLocaleTable(Settings.LocaleFileName).Load();
}

void TCustomGlossary::SaveLocales(const std::vector<TVxLocale>& locales) {
  if (tables_) {
    // Save writes all three tables, so the present rows go along unchanged. They are passed as a
    // copy, because Save moves its argument into the same member.
    tables_->Save(tables_->Glossary, locales, Inform);
    return;
  }
  TSystemLocaleTable(Settings.LocaleFileName).Save(locales);
}

std::optional<TVxLocale> TCustomGlossary::FindLocale(LCID id) const {
  for (auto& locale : LoadLocales())
    if (locale.Id() == id) return locale;
  return std::nullopt;
}

// A sub of 0 takes every sublanguage: primary 9 with sub 0 gives all English locales, with sub 1
// only US English. customOnly keeps just the records whose Flag is 1.
std::vector<TVxLocale> TCustomGlossary::LocalesOf(int primary, int sub, bool customOnly) const {
  std::vector<TVxLocale> out;
  for (auto& locale : LoadLocales())
    if (locale.PrimaryLanguage == primary && (sub == 0 || locale.SubLanguage == sub) && (!customOnly || locale.Flag == 1))
      out.push_back(locale);
  return out;
}

// Id() is the key. A new id is appended; a known one is overwritten with replace, and without it
// nothing is written at all.
void TCustomGlossary::StoreLocale(const TVxLocale& locale, bool replace) {
  std::vector<TVxLocale> locales = LoadLocales();
  auto it = std::find_if(locales.begin(), locales.end(), [&](const TVxLocale& l) { return l.Id() == locale.Id(); });
  if (it == locales.end()) locales.push_back(locale);
  else if (replace) *it = locale;
  else return;
  SaveLocales(locales);
}

// Merges the system's locales into the stored list and returns the counts. The list is saved
// whole, and only when something was added or updated.
TLocaleUpdate TCustomGlossary::AddSystemLocales(bool replace) {
  std::vector<TVxLocale> locales = LoadLocales();
  std::vector<TVxLocale> system = SystemLocaleRecords();
  // Tables take only what fits their fields.
  if (tables_) std::erase_if(system, [](const TVxLocale& l) { return !LocaleFitsTables(l); });
  // The pd:: prefix is needed: inside the class the bare name would find this member function and
  // not the free one.
  const TLocaleUpdate update = pd::AddSystemLocales(locales, replace, system);
  if (update.Added > 0 || update.Updated > 0) SaveLocales(locales);
  return update;
}

}  // namespace pd
