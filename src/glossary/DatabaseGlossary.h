#pragma once
// Glossaries kept in dictionary tables: a language table and a translation table of the
// database dictionaries' layout, reached through an alias (BDE) or a data source (ODBC).
#include <functional>
#include <memory>
#include <optional>

#include "glossary/Glossary.h"
#include "storage/DictionaryTables.h"

namespace pd {

class TVxConnection;

// Where database glossaries keep their passwords: the user's credential store, by settings
// file, section and key. Tests put their own in place.
class TGlossaryPasswordStore {
 public:
  virtual ~TGlossaryPasswordStore() = default;
  virtual bool Store(const std::string& id, const std::string& password) = 0;
  virtual std::optional<std::string> Lookup(const std::string& id) = 0;
};
TGlossaryPasswordStore& GlossaryPasswordStore();
// nullptr restores the user's credential store.
void SetGlossaryPasswordStore(TGlossaryPasswordStore* store);

class TDatabaseGlossary : public TGlossary {
 public:
  TDatabaseGlossary();
  ~TDatabaseGlossary() override;

  std::string DatabaseName, LanguageTable, TranslationTable, UserName, Password;

  int LanguageCount() override;
  int LanguageId(int index) override;
  void SetLanguage(const TVxLanguage& language) override;
  bool SameSource(const TGlossary& other) const override;
  void Clear() override;
  void Assign(const TGlossary& other) override;
  void Open() override;
  void Close() override;
  void SaveToSettings(platform::IniFile& ini, const std::string& section, const std::string& prefix) const override;
  void LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) override;

  // The settings held the password in the clear; the next save moves it to the store.
  bool PasswordInSettings() const { return passwordInSettings_; }

 protected:
  // The tables' database, connected.
  virtual std::unique_ptr<TVxTableDatabase> Connect() = 0;
  // An ODBC connection with the user name and password: asked for when the store has no
  // password and a login prompt exists, an error naming the glossary in a batch run.
  std::unique_ptr<TVxTableDatabase> ConnectDataSource(const std::string& dataSource);

 private:
  const TVxDictionaryTableData& Data();
  std::unique_ptr<TVxConnection> connection_;
  std::unique_ptr<TVxTableDatabase> db_;
  std::optional<TVxDictionaryTableData> data_;
  std::string credentialId_;  // where the store keeps the password
  bool passwordInSettings_ = false;
  bool passwordLookedUp_ = false;
};

// Tables behind a database alias (a directory of desktop tables or an ODBC data source).
class TBDEGlossary : public TDatabaseGlossary {
 public:
  std::string TypeKey() const override { return "BDE"; }
  std::unique_ptr<TGlossary> Clone() const override;

 protected:
  std::unique_ptr<TVxTableDatabase> Connect() override;
};

// Tables of an ODBC data source named by DatabaseName.
class TODBCGlossary : public TDatabaseGlossary {
 public:
  std::string TypeKey() const override { return "ODBC"; }
  std::unique_ptr<TGlossary> Clone() const override;
  bool Available() const override;

 protected:
  std::unique_ptr<TVxTableDatabase> Connect() override;
};

// A dictionary server's glossary: kept in the list and the settings, answering nothing.
class TGDSGlossary : public TGlossary {
 public:
  std::string TypeKey() const override { return "GDS"; }
  int LanguageCount() override { return 0; }
  int LanguageId(int) override { return 0; }
  void SetLanguage(const TVxLanguage&) override {}
  std::unique_ptr<TGlossary> Clone() const override;
  bool SameSource(const TGlossary& other) const override;
  bool Available() const override { return false; }
};

}  // namespace pd
