/*
 * Answers questions from a language table and a translation table held in a database. Open
 * connects through the subclass's Connect, after asking the credential store for a password the
 * settings did not give. The first call that needs the languages reads both tables into memory.
 * SetLanguage then picks one column of that copy and builds the index from it, so a change of
 * language needs no new read. Copy, database and connection last until Close.
 */
#include "glossary/DatabaseGlossary.h"

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/CredentialStore.h"
#include "platform/Error.h"
#include "storage/Aliases.h"
#include "storage/Connection.h"
#include "storage/DatabaseLogin.h"
#include "storage/DesktopDatabase.h"
#include "storage/OdbcDatabase.h"
#include "storage/OdbcLibrary.h"

namespace pd {
namespace {

// Hands both calls on to the platform's credential store and keeps nothing itself.
class TUserPasswordStore : public TGlossaryPasswordStore {
 public:
  bool Store(const std::string& id, const std::string& password) override {
    return platform::StoreSettingPassword(id, password);
  }
  std::optional<std::string> Lookup(const std::string& id) override { return platform::LookupSettingPassword(id); }
};

// Not owned: a store put here must live until it is replaced or reset to nullptr.
TGlossaryPasswordStore* g_store = nullptr;

}  // namespace

// The choice is made at each call, so a replaced store takes effect at once, also for glossaries
// that already exist.
TGlossaryPasswordStore& GlossaryPasswordStore() {
  static TUserPasswordStore user;
  return g_store ? *g_store : user;
}

void SetGlossaryPasswordStore(TGlossaryPasswordStore* store) { g_store = store; }

TDatabaseGlossary::TDatabaseGlossary() = default;
// Defined here because the header only declares TVxConnection, and unique_ptr needs the whole type
// to delete it.
TDatabaseGlossary::~TDatabaseGlossary() = default;

bool TDatabaseGlossary::SameSource(const TGlossary& other) const {
  const auto* d = dynamic_cast<const TDatabaseGlossary*>(&other);
  // typeid keeps a BDE glossary apart from an ODBC one with equal names. The login is not
  // compared: another user name still means the same source.
  return d && typeid(*d) == typeid(*this) && d->DatabaseName == DatabaseName && d->LanguageTable == LanguageTable &&
         d->TranslationTable == TranslationTable;
}

void TDatabaseGlossary::Clear() {
  TGlossary::Clear();
  Close();
  DatabaseName.clear();
  LanguageTable.clear();
  TranslationTable.clear();
  UserName.clear();
  Password.clear();
}

void TDatabaseGlossary::Assign(const TGlossary& other) {
  TGlossary::Assign(other);
  // The login and what is known of the password are copied, the connection and the tables read are
  // not: a clone starts closed and connects by itself.
  if (const auto* d = dynamic_cast<const TDatabaseGlossary*>(&other)) {
    DatabaseName = d->DatabaseName;
    LanguageTable = d->LanguageTable;
    TranslationTable = d->TranslationTable;
    UserName = d->UserName;
    Password = d->Password;
    credentialId_ = d->credentialId_;
    passwordInSettings_ = d->passwordInSettings_;
    passwordLookedUp_ = d->passwordLookedUp_;
  }
}

void TDatabaseGlossary::Open() {
  if (db_) return;
  if (Password.empty() && !passwordLookedUp_ && !credentialId_.empty()) {
    // Set before the call, so that a store without an answer is not asked again at a later open.
    // Loading the settings sets the flag anew.
    passwordLookedUp_ = true;
    if (auto stored = GlossaryPasswordStore().Lookup(credentialId_)) Password = *stored;
  }
  db_ = Connect();
}

void TDatabaseGlossary::Close() {
  Language = nullptr;
  index_.Clear();
  // The ODBC database works on the connection, so it goes first and the connection last. Desktop
  // tables have no connection, hence the null check.
  data_.reset();
  db_.reset();
  if (connection_) connection_->Close();
  connection_.reset();
}

std::unique_ptr<TVxTableDatabase> TDatabaseGlossary::ConnectDataSource(const std::string& dataSource) {
  connection_ = std::make_unique<TVxConnection>(dataSource, UserName, Password);
  // A user name without a password means that a login is needed; with both empty the connection is
  // tried as it is.
  if (Password.empty() && !UserName.empty()) {
    TLoginPrompt* prompt = LoginPrompt();
    if (!prompt)
      throw EVxError(FormatText("The glossary %s needs the password of its database, and this run cannot ask for it",
                                {GetName()}));
    TLogon logon;
    logon.UserName = UserName;
    // Cancelling leaves db_ empty, so the next Open starts over and asks again.
    if (!prompt->Ask(DatabaseName, logon, false)) throw EVxCancelled();
    // The answer stays in the glossary, so that reopening does not ask again and a save can store
    // it. The connection was built before the question and has to be given it too.
    UserName = logon.UserName;
    Password = logon.Password;
    connection_->UserName = UserName;
    connection_->Password = Password;
  }
  connection_->Open();
  return std::make_unique<TVxOdbcDatabase>(*connection_);
}

const TVxDictionaryTableData& TDatabaseGlossary::Data() {
  if (!data_) {
    Open();
    // Filled as a local first: if loading throws, data_ stays empty and the next call reads again
    // instead of using half the tables.
    TVxDictionaryTableData data;
    // The columns are found by the tables' layout; test languages are left out.
    LoadDictionaryTables(*db_, TVxTableNames{LanguageTable, TranslationTable, {}}, data);
    data_ = std::move(data);
  }
  return *data_;
}

int TDatabaseGlossary::LanguageCount() {
  const auto& languages = Data().Languages;
  // Entry 0 is the native language and is not counted: three entries make two languages.
  return languages.empty() ? 0 : static_cast<int>(languages.size()) - 1;
}

int TDatabaseGlossary::LanguageId(int index) {
  const auto& languages = Data().Languages;
  // Index 0 is the first language after the native one: with three entries 0 and 1 are valid, and
  // 2 gives 0.
  if (index < 0 || index + 1 >= static_cast<int>(languages.size())) return 0;
  return GlossaryLanguageId(languages[static_cast<std::size_t>(index) + 1]);
}

void TDatabaseGlossary::SetLanguage(const TVxLanguage& language) {
  // The old index goes first, so a test language, an unknown one or a failed read leaves no
  // answers of the previous language behind.
  Language = nullptr;
  index_.Clear();
  if (language.IsTest()) return;
  const TVxDictionaryTableData& data = Data();
  const int id = GlossaryLanguageId(language);
  // Column 0 is the native text, so 0 can stand for not found; it also ends the loop at the first
  // match.
  std::size_t k = 0;
  for (std::size_t i = 1; i < data.Languages.size() && k == 0; ++i)
    if (!data.Languages[i].IsTest() && SameGlossaryLanguage(GlossaryLanguageId(data.Languages[i]), id)) k = i;
  if (k == 0) return;
  // Only the address is kept: the caller's language must stay alive while it is set here.
  Language = &language;
  std::vector<TGlossaryEntry> entries;
  entries.reserve(data.Rows.size());
  for (const auto& row : data.Rows) {
    // A row can end before the column: with k = 2 a row of two texts has no translation and is
    // left out.
    if (row.Texts.size() <= k) continue;
    entries.push_back({platform::CodePage::Utf8ToWide(row.Texts[0]), platform::CodePage::Utf8ToWide(row.Texts[k])});
  }
  index_.Build(std::move(entries));
}

void TDatabaseGlossary::SaveToSettings(platform::IniFile& ini, const std::string& section,
                                       const std::string& prefix) const {
  TGlossary::SaveToSettings(ini, section, prefix);
  ini.WriteString(section, prefix + "DatabaseName", DatabaseName);
  ini.WriteString(section, prefix + "LanguageTable", LanguageTable);
  ini.WriteString(section, prefix + "TranslationTable", TranslationTable);
  ini.WriteString(section, prefix + "UserName", UserName);
  // Never in the clear: the store keeps it under the key it would have had.
  ini.DeleteKey(section, prefix + "Password");
  if (Password.empty()) return;
  // The identifier is built from file, section and key just as in LoadFromSettings; otherwise the
  // next load would not find the password.
  const bool stored =
      GlossaryPasswordStore().Store(platform::SettingCredentialId(ini.FileName(), section, prefix + "Password"), Password);
  // Without a store a password the file held in the clear stays there rather than be lost;
  // a typed one is asked for again at the next open.
  if (!stored && passwordInSettings_) ini.WriteString(section, prefix + "Password", Password);
}

void TDatabaseGlossary::LoadFromSettings(const platform::IniFile& ini, const std::string& section,
                                         const std::string& prefix) {
  TGlossary::LoadFromSettings(ini, section, prefix);
  DatabaseName = ini.ReadString(section, prefix + "DatabaseName", "");
  LanguageTable = ini.ReadString(section, prefix + "LanguageTable", "");
  TranslationTable = ini.ReadString(section, prefix + "TranslationTable", "");
  UserName = ini.ReadString(section, prefix + "UserName", "");
  credentialId_ = platform::SettingCredentialId(ini.FileName(), section, prefix + "Password");
  passwordInSettings_ = ini.ValueExists(section, prefix + "Password");
  Password = passwordInSettings_ ? ini.ReadString(section, prefix + "Password", "") : std::string();
  // A key that is present but empty counts as an answer too, so Open does not ask the store then.
  passwordLookedUp_ = passwordInSettings_;
}

// ---- TBDEGlossary

std::unique_ptr<TGlossary> TBDEGlossary::Clone() const {
  auto g = std::make_unique<TBDEGlossary>();
  g->Assign(*this);
  return g;
}

std::unique_ptr<TVxTableDatabase> TBDEGlossary::Connect() {
  const TVxAlias alias = FindAlias(DatabaseName);
  // A standard alias is opened by its path and table type, without a login; any other goes through
  // its data source with the user name and password.
  if (alias.Standard()) return std::make_unique<TVxDesktopDatabase>(alias.Path, alias.TableType);
  return ConnectDataSource(alias.DataSource);
}

// ---- TODBCGlossary

std::unique_ptr<TGlossary> TODBCGlossary::Clone() const {
  auto g = std::make_unique<TODBCGlossary>();
  g->Assign(*this);
  return g;
}

bool TODBCGlossary::Available() const { return OdbcAvailable(); }

std::unique_ptr<TVxTableDatabase> TODBCGlossary::Connect() { return ConnectDataSource(DatabaseName); }

// ---- TGDSGlossary

std::unique_ptr<TGlossary> TGDSGlossary::Clone() const {
  auto g = std::make_unique<TGDSGlossary>();
  g->Assign(*this);
  return g;
}

bool TGDSGlossary::SameSource(const TGlossary& other) const {
  // There are no tables to compare, so the name stands for the source.
  return dynamic_cast<const TGDSGlossary*>(&other) && other.Name == Name;
}

}  // namespace pd
