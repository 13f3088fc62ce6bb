#pragma once
// The translator's own glossary, asked first by the translate command, filled by Add to
// Glossary and edited as a whole in the glossary mode. It lives in local files (a GFM file
// and the locale file) or in database tables: an ODBC data source (type 2) or the tables of
// an alias, desktop tables without one (type 3). Beside the glossary it keeps the system
// locale table.
//
// A storage that cannot be opened falls back to local files for the run only: the chosen
// type is what the settings keep.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/DictionaryContent.h"
#include "glossary/BaseGlossary.h"
#include "glossary/GlossaryFile.h"
#include "locales/SystemLocaleTable.h"
#include "model/Language.h"
#include "model/Locale.h"
#include "platform/IniFile.h"
#include "storage/DatabaseLogin.h"
#include "storage/DictionaryTables.h"

namespace pd {

enum TGlossaryType : std::uint8_t { gtLocalFiles = 0, gtServer = 1, gtOdbcTables = 2, gtBdeTables = 3 };

inline constexpr int kMinGlossaryWidth = 64;
inline constexpr const char* kGlossaryDataSource = "VXPDINTGLOSSARY";

struct TGlossaryTables {
  std::string Database;  // ODBC data source or alias
  int Width = 128;
  std::string LanguageTable = "masterla";
  std::string TranslationTable = "mastertr";
  std::string LocaleTable = "masterlo";
  TDBLogon Login;
};

struct TCustomGlossarySettings {
  std::uint8_t Type = gtLocalFiles;
  bool InfoEnabled = true;
  std::string GlossaryFileName;  // absolute
  std::string LocaleFileName;    // absolute
  int LocalWidth = 128;
  std::string ServerAddress, ServerName;
  int ServerWidth = 128;
  TGlossaryTables Odbc, Bde;
};

// Whether the locale's texts fit the fields of a locale table.
bool LocaleFitsTables(const TVxLocale& locale);

class TCustomGlossary : public TBaseGlossary {
 public:
  // settingsDirectory: where pdesk.ini lives; the default files and the alias-less tables
  // go there.
  explicit TCustomGlossary(std::string settingsDirectory);
  ~TCustomGlossary() override;

  TCustomGlossarySettings Settings;

  // Reads the settings (older sections first, newer ones win) and writes them back.
  void ReadSettings(const platform::IniFile& ini);
  void WriteSettings(platform::IniFile& ini) const;
  const std::string& SettingsDirectory() const { return settingsDirectory_; }

  // Opens the storage of Settings.Type; a failure shows its message and opens the local files
  // instead (Settings.Type stays). A failure of the local files is raised.
  void OpenStorage();
  void CloseStorage();
  bool IsOpen() const;
  // The type actually open (gtLocalFiles after a fall-back).
  std::uint8_t OpenType() const { return openType_; }
  // The storage of Settings.Type without the fall-back; raises its failure.
  void OpenStorageStrict();

  std::string GetName() const override;
  void Lookup(TGlossaryString& question) override;

  int LanguageCount() const;
  std::uint16_t LanguageId(int index) const;
  bool HasLanguage(std::uint16_t id) const;
  // The native text, or its normalised form, is in the glossary.
  bool ContainsNative(std::u16string_view text) const;

  // Adds a language column with empty cells; the stored rows stay.
  void AddLanguage(const TVxLanguage& language);
  // The rows of the table (native first, columns by languages) into the glossary. Returns
  // the rows counted. Cut characters and rows refused are told through Inform.
  int AddRows(const TTranslationTable& table, const std::vector<TVxLanguage>& languages,
              const std::vector<int>& rows);
  // Everything stored, as a dictionary without context.
  void LoadIntoContent(TDictionaryContent& content) const;
  // Replaces the stored glossary by the content; on failure the old one stays.
  void SaveFromContent(const TDictionaryContent& content);
  // The same with the locale table, in one step where the storage allows.
  void SaveAll(const TDictionaryContent& content, const std::vector<TVxLocale>& locales);

  // Save As: the content and the current locale table into the storage the settings name
  // (made when missing). On failure the old settings and storage come back and the failure
  // is raised.
  void SaveAs(const TCustomGlossarySettings& settings, const TDictionaryContent& content);

  // The system locale table.
  std::vector<TVxLocale> LoadLocales() const;
  void SaveLocales(const std::vector<TVxLocale>& locales);
  std::optional<TVxLocale> FindLocale(LCID id) const;
  bool HasLocale(LCID id) const { return FindLocale(id).has_value(); }
  // The locales of a primary language, of one sub-language when sub is not 0, custom ones
  // only when asked; in table order.
  std::vector<TVxLocale> LocalesOf(int primary, int sub, bool customOnly) const;
  // Adds the locale, or with replace puts it in the place of the one with its identifier.
  void StoreLocale(const TVxLocale& locale, bool replace);
  // The system's locales into the table (custom ones are never replaced).
  TLocaleUpdate AddSystemLocales(bool replace);

  // Told of cut texts and refused cells while adding (already translated).
  std::function<void(const std::string& message)> Inform;
  // Shown when a storage cannot be opened and the local files are used.
  std::function<void(const std::string& message)> FallBackMessage;

  // The GFM file of the local storage (null for the database storages).
  TVxGlossaryFile* File() { return file_.get(); }

 private:
  struct TableStorage;
  void OpenLocal();
  void OpenTables(bool create);
  TGlossaryTables& Tables();
  const TGlossaryTables& Tables() const;

  std::string settingsDirectory_;
  std::uint8_t openType_ = gtLocalFiles;
  std::unique_ptr<TVxGlossaryFile> file_;
  std::unique_ptr<TableStorage> tables_;
};

}  // namespace pd
