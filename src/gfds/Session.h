#pragma once
// One client of gfds: its login, the dictionary it has open (one committed version, pinned
// until CLOSE) and the save it is writing (dropped unless POST commits it).
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfds/Store.h"
#include "server/GftpCodec.h"

namespace pd::gfds {

class TGfdsSession;

// What the sessions of one gfds process share.
struct TGfdsShared {
  explicit TGfdsShared(TGfdsStore& store) : Store(store) {}
  TGfdsStore& Store;
  // Held by the network threads around everything a session does, so that the sessions,
  // this record and the store see one request at a time.
  std::mutex Lock;
  int MaxConnections = 6;
  std::filesystem::path LogRoot;  // empty: no log files
  std::map<std::string, const TGfdsSession*> EditLocks;  // by lower-case dictionary name
  std::vector<const TGfdsSession*> Sessions;
  std::map<std::string, int> FailedLogins;  // by lower-case user name
  int NextClientNumber = 1;
  std::optional<TLogSettings> LogCache;

  // Runs a whole load or save. On a network thread with a store connection of its own
  // (SetAsideStore) it runs there with the shared lock let go meanwhile, so that the other
  // clients go on; otherwise, and for a save where the store does not write beside, on
  // Store under the lock.
  void Aside(const std::function<void(TGfdsStore&)>& work, bool write);
};

// For the calling thread: its own store connection (or none) and the lock it holds on the
// shared record while a session handles a request.
void SetAsideStore(TGfdsStore* store, std::unique_lock<std::mutex>* held);

struct TGfdsAnswer {
  std::string Reply;  // wire bytes without the terminator
  int DelayMs = 0;    // hold the reply back this long (failed logins)
};

class TGfdsSession {
 public:
  TGfdsSession(TGfdsShared& shared, std::string address);
  ~TGfdsSession();
  TGfdsSession(const TGfdsSession&) = delete;
  TGfdsSession& operator=(const TGfdsSession&) = delete;

  TMessageType Type = mtAnsi;
  // One request (without its terminator) in, its reply out. Never throws.
  TGfdsAnswer Handle(std::string_view request);

  // Whether the request reads or writes only this session's own rows (UPDATE TRANSLATION,
  // GET TRANSLATIONBYINDEX after login): what other sessions read of this one (GET CLIENTS)
  // it leaves alone, so it needs no shared lock while only this session's thread handles it.
  bool Private(std::string_view request) const;

  // For GET CLIENTS.
  int Number() const { return number_; }
  bool LoggedIn() const { return level_ > 0; }

 private:
  struct TOpen {
    TDictionaryContent Content;
    bool ReadOnly = true;
    int ActiveLanguage = 1;
    int LanguageId = 0;
    std::map<std::string, std::size_t> Index;  // stored native + context -> row
  };

  TGfdsAnswer Dispatch(std::string_view request);
  std::string Login(TGftpReader& r, int& delay);
  std::string Open(TGftpReader& r);
  std::string Language(TGftpReader& r);
  std::string Row(TGftpReader& r);
  std::string Locale(TGftpReader& r);
  std::string EditDictionary(TGftpReader& r);
  void UpdateLanguage(std::string_view args);
  void UpdateTranslation(std::string_view args);
  void UpdateLocale(std::string_view args);
  void UpdateInfo(TGftpReader& r);
  void Post();
  void DropEdit();
  std::string Dictionaries();
  std::string Info(TGftpReader& r);
  void SetInfo(TGftpReader& r);
  void DeleteDictionary(TGftpReader& r);
  std::string Users();
  void AddUser(TGftpReader& r);
  void EditUser(TGftpReader& r);
  void DeleteUser(TGftpReader& r);
  std::string Clients();
  std::string GetLog();
  void SetLog(TGftpReader& r);
  std::string Translate(std::string_view args, bool context);
  void SetLanguage(TGftpReader& r);

  bool IsAdmin() const { return level_ >= utAdministrator; }
  bool Same(const std::string& a, const std::string& b) const;
  bool CanRead(const TDictionaryMeta& m) const;
  bool CanWrite(const TDictionaryMeta& m) const;
  bool CanManage(const TDictionaryMeta& m) const;
  int ColumnCodePage(const std::vector<std::vector<std::string>>& languages, std::size_t column) const;
  std::string In(std::string_view wire, int codePage = -1) const;
  std::string Out(const std::string& utf8, int codePage = -1) const;
  std::string StoredToWire(const std::string& stored, bool storedWide, int codePage) const;
  std::string WireToStored(std::string_view wire, bool storedWide, int codePage) const;
  std::vector<std::string> RecordIn(std::string_view args, std::size_t count, std::size_t most, std::size_t codePageField,
                                    const std::vector<int>& nativeFields) const;
  std::string RecordOut(const std::vector<std::string>& fields, std::size_t codePageField,
                        const std::vector<int>& nativeFields) const;
  void WriteLog(int group, const std::string& text);
  void CheckDictionaryName(const std::string& name) const;

  TGfdsShared& shared_;
  std::string address_;
  int number_;
  int level_ = 0;
  std::string user_;
  int codePage_ = 1252;
  int clientType_ = 0;
  std::string clientVersion_;
  std::chrono::system_clock::time_point loginTime_{};
  std::optional<TOpen> open_;
  std::optional<TDictionaryContent> edit_;
  bool editIsNew_ = false;
};

}  // namespace pd::gfds
