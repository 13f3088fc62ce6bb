#pragma once
// What gfds keeps: users with their password hashes, dictionaries with their grants and
// content, and the log settings. A store commits a dictionary's save in one transaction
// and hands out one committed version at a time, so no load sees two saves mixed.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pd::gfds {

enum TUserType : int { utUser = 1, utAuthor = 2, utAdministrator = 3 };

struct TStoredUser {
  std::string Name;
  std::string Hash;  // argon2id string, never sent
  std::string Owner;
  std::string Description;
  int Type = utUser;
};

struct TDictionaryMeta {
  std::string Name;
  std::string Description;
  std::string Owner;
  int ByteOrder = 1;
  int Charset = 1;  // 0 UTF-16 texts, 1 texts in the columns' code pages
  int ContextCode = 0;
  int FileVersion = 3;
  std::vector<std::string> Users;  // granted
};

// Languages and locales as UTF-8 fields; rows as their texts in the stored form the
// dictionary's character set names (UTF-16LE bytes or 8-bit bytes): native, context
// fields, translations.
struct TDictionaryContent {
  TDictionaryMeta Meta;
  std::vector<std::vector<std::string>> Languages;
  std::vector<std::vector<std::string>> Rows;
  std::vector<std::vector<std::string>> Locales;
};

struct TLogSettings {
  std::string Directory;
  std::string Body;
  int Period = 0;
  std::string Groups = "1,0,1,1,1";
};

class TGfdsStore {
 public:
  virtual ~TGfdsStore() = default;
  // Creates the tables and the user "master"; false when the store is already set up.
  virtual bool Init(const std::string& masterHash) = 0;
  virtual bool Initialised() = 0;

  virtual std::vector<TStoredUser> Users() = 0;
  virtual std::optional<TStoredUser> FindUser(const std::string& name) = 0;
  virtual void AddUser(const TStoredUser& user) = 0;
  // Renames too; the user's ownerships and grants follow the new name.
  virtual void UpdateUser(const std::string& oldName, const TStoredUser& user) = 0;
  virtual void DeleteUser(const std::string& name) = 0;

  virtual std::vector<TDictionaryMeta> Dictionaries() = 0;
  virtual std::optional<TDictionaryMeta> FindDictionary(const std::string& name) = 0;
  // One committed version, read in one transaction.
  virtual bool LoadDictionary(const std::string& name, TDictionaryContent& content) = 0;
  // Replaces the dictionary (or creates it) in one transaction.
  virtual void SaveDictionary(const TDictionaryContent& content) = 0;
  virtual void SetInfo(const std::string& name, const std::string& description, const std::string& owner,
                       const std::vector<std::string>& users) = 0;
  virtual void DeleteDictionary(const std::string& name) = 0;

  virtual TLogSettings Log() = 0;
  virtual void SetLog(const TLogSettings& log) = 0;

  // The edit lock of a dictionary among the gfds processes that share a store (by the
  // lower-case name); a store of one process has nothing to share.
  virtual bool LockForEdit(const std::string& key) { return true; }
  virtual void UnlockEdit(const std::string& key) {}

  // Another connection to the same store, for loads (and, where WritesBeside, saves)
  // beside this one's work; none where the store has one connection only.
  virtual std::unique_ptr<TGfdsStore> OpenAnother() { return nullptr; }
  // False for a store that takes one writer at a time (SQLite): saves stay on this connection.
  virtual bool WritesBeside() const { return true; }
};

class EGfdsStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A SQLite file (":memory:" for tests) or, when built with it, a postgresql:// URI.
std::unique_ptr<TGfdsStore> OpenStore(const std::string& location);

// Joins and splits field lists as the store keeps them: DEL between fields, in units of
// one byte or two (UTF-16LE).
std::string JoinFields(const std::vector<std::string>& fields, std::size_t unit);
std::vector<std::string> SplitFields(const std::string& text, std::size_t unit);

}  // namespace pd::gfds
