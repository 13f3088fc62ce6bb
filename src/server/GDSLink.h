#pragma once
// The tool's client of the dictionary server: one connection, logged in, used for one
// operation and freed. Every command raises EVxGFTPError on a non-zero status.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Context.h"
#include "model/Language.h"
#include "model/Locale.h"
#include "server/GftpConnection.h"

namespace pd {

struct TVxGDSClient {
  int Number = 0;
  std::string Address;
  int Version = 0;  // times ten
  int ClientType = 0;
  std::string ClientVersion;
  std::string UserName;
  int CharacterSet = 0;
  int ByteOrder = 0;
  int Hour = 0, Minute = 0, Second = 0, Year = 0, Month = 0, Day = 0;  // login time
  std::string DictionaryName;  // empty: none open
  bool ReadOnly = false;
  int LanguageIndex = 0;
  int LanguageId = 0;
  int LocaleId = 0;
  std::string Extra1, Extra2;
};

struct TGDSUserRecord {
  std::string Name, Password, Owner, Description;
  int Type = 0;
};

struct TGDSVersion {
  int Major = 0, Minor = 0, Release = 0, Protocol = 0, Platform = 0;
};

struct TGDSLog {
  std::string Directory, Body;
  int Period = 0;
  int Groups = 0;  // bits 1 login, 2 translate, 4 get, 8 set, 16 edit
};

class TVxGDSLink {
 public:
  TVxGDSLink();
  ~TVxGDSLink();

  // "HOST[:PORT]": the host as the socket keeps it, the port 1099 when left out.
  void SetAddress(const std::string& address);
  const std::string& Address() const { return address_; }
  void SetRemoteDictionaryName(const std::string& name) { remoteName_ = name; }
  const std::string& RemoteDictionaryName() const { return remoteName_; }
  std::string UserName, Password;
  int Timeout = 5000;

  void Connect(TMessageType type, int clientType, int codePage, const std::string& clientVersion);
  void Disconnect();
  bool Connected() const { return connection_.Connected(); }
  int AccessLevel() const { return accessLevel_; }
  TMessageType MessageType() const { return connection_.MessageType; }

  // The reply data as UTF-8 fields (system code page in ANSI mode).
  TGftpReply SendCommand(const TGftpWriter& request) { return connection_.Exchange(request); }
  TGftpWriter Request(const char* words) const;

  int LanguageCount();
  int TranslationCount();
  int LocaleCount();
  TVxLanguage GetLanguage(int index);
  TVxLocale GetLocale(int index);
  // The row's texts in wire form (8-bit bytes, or UTF-16LE in Unicode mode): the native text,
  // then languageCount - 1 translations; the context by ContextFlags.
  std::vector<std::string> GetTranslation(int index, int languageCount, TVxContext& context);
  TGDSVersion GetVersion();
  // Whether the server answers requests sent ahead of their replies, in order. The protocol
  // has each request wait for its reply; gfds says that it takes more with a sixth field
  // "1" in GET VERSION, which other servers do not send. Asked once a connection.
  bool AnswersAhead();
  // Rows first to first + count - 1, in order: the texts and context as GetTranslation gives
  // them. With a server that answers ahead, up to a window of requests travel before their
  // replies; otherwise one request at a time.
  void GetTranslations(int first, int count, int languageCount,
                       const std::function<void(int index, std::vector<std::string>& texts, TVxContext& context)>& row);
  void GetInfo(std::string& description, std::string& owner, std::vector<std::string>& users);
  void SetInfo(const std::string& name, const std::string& description, const std::vector<std::string>& users,
               const std::string& owner);

  void OpenDictionary(bool readOnly);
  void CloseDictionary();
  bool DictionaryOpen() const { return open_; }
  int ByteOrder() const { return byteOrder_; }
  int CharacterSet() const { return charset_; }
  int ContextFlags() const { return contextFlags_; }

  void EditDictionary(const std::string& name, int byteOrder, int charset, int version, int contextFlags);
  void UpdateLanguage(const TVxLanguage& language);
  // Texts in wire form; a context object (or none) whose fields the flags name.
  void UpdateTranslation(const std::vector<std::string>& texts, const TVxContext* context);
  // One UPDATE TRANSLATION for each of `count` rows that `row` fills in, sent ahead as
  // GetTranslations does. The first failure (a refused text, a status) is raised once every
  // reply still due has been read, so that the connection stays in step.
  void UpdateTranslations(int count,
                          const std::function<void(int index, std::vector<std::string>& texts, const TVxContext*& context)>& row);
  void UpdateLocale(const TVxLocale& locale);
  void UpdateInfo(const std::string& description, const std::string& owner, const std::vector<std::string>& users);
  void Post();
  void Cancel();

  struct TDictionaryEntry {
    std::string Name, Description, Owner;
  };
  std::vector<TDictionaryEntry> GetDictionaries();
  std::vector<TGDSUserRecord> GetUsers();
  void AddUser(const TGDSUserRecord& user);
  void EditUser(const std::string& oldName, const TGDSUserRecord& user);
  void DeleteUser(const std::string& name);
  void DeleteDictionary(const std::string& name);
  std::vector<TVxGDSClient> GetClients();
  TGDSLog GetLog();
  void SetLog(const TGDSLog& log);

 private:
  // Sends request(i) for i below count and hands each reply to reply(i, ...), in order.
  void Pipeline(int count, const std::function<TGftpWriter(int)>& request,
                const std::function<void(int, const TGftpReply&)>& reply);
  TGftpWriter TranslationRequest(const std::vector<std::string>& texts, const TVxContext* context) const;
  std::vector<std::string> DecodeTranslation(const TGftpReply& reply, int languageCount, TVxContext& context) const;
  std::string ContextWire(const std::string& text) const;
  std::string ContextText(std::string_view wire) const;

  TGftpConnection connection_;
  std::string address_;
  std::string remoteName_;
  int accessLevel_ = 0;
  bool open_ = false;
  int byteOrder_ = 1;
  int charset_ = 1;
  int contextFlags_ = 0;
  std::optional<bool> answersAhead_;
};

}  // namespace pd
