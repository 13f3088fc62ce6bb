#pragma once
// The run-time dictionary that translates an application's strings through gfds: one
// connection, logged in as a run-time client in ANSI mode, with the dictionary open read
// only while the component is active.
#include <string>

#include "model/Dictionary.h"
#include "model/Translator.h"
#include "server/GftpConnection.h"

namespace pd {

class TVxServerDictionary : public TVxDictionary, public IVxBatchTranslation {
 public:
  explicit TVxServerDictionary(std::string name = {});
  ~TVxServerDictionary() override;

  int CodePage = 1252;
  std::string UserName;
  std::string Password;
  const std::string& RemoteDictionaryName() const { return remoteName_; }
  // Takes effect at the next open.
  void SetRemoteDictionaryName(const std::string& name) { remoteName_ = name; }
  // "HOST[:PORT]" (default "127.0.0.1", port 1099).
  void SetAddress(const std::string& address);
  std::string Address() const { return connection_.Socket.Address(); }
  void SetPort(std::uint16_t port) { connection_.Socket.Port = port; }
  std::uint16_t Port() const { return connection_.Socket.Port; }
  int Timeout = 5000;
  TVxTranslationMode TranslationMode = vxtmMultiple;
  int AccessLevel() const { return accessLevel_; }

  int GetLanguageCount() override;
  void GetLanguage(int index, TVxLanguage& language) override;
  int GetLocaleCount() override;
  void GetLocale(int index, TVxLocale& locale) override;
  int GetTranslationCount() override;
  void Changed(bool languageChanged, bool localeChanged) override;
  std::string TranslateContext(std::string_view native, std::string_view context1, std::string_view context2,
                               bool& found) override;
  void Open() override;
  void Close() override;
  std::string Translate(std::string_view native, bool& found) override;
  TVxTranslationMode GetTranslationMode() const override { return TranslationMode; }
  // A form's texts in one request while the mode is vxtmMultiple.
  bool BatchedLookups() override { return TranslationMode == vxtmMultiple && connection_.Connected(); }
  // One TRANSLATE (CONTEXT with form and component when the dictionary has context) for
  // the whole list; an entry's Context1 is its component name, Context2 its form name, as
  // the translator collects them.
  void TranslateList(std::vector<TVxTranslation>& list) override;

 private:
  int Count(const char* command);
  std::string Found(const TGftpReply& reply, bool& found) const;
  int ReplyCodePage() const;
  // The protocol has no escapes: a text with a separator or a zero cannot be asked for.
  bool Sendable(std::string_view text) const;

  TGftpConnection connection_;
  std::string remoteName_;
  int accessLevel_ = 0;
  bool serverOpen_ = false;
};

}  // namespace pd
