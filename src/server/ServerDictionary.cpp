/*
 * Answers dictionary calls by GFTP requests over one connection. Open connects, logs in and opens
 * the remote dictionary before the base class opens; Close undoes this in reverse and ignores
 * faults of the farewell. In between, lookups encode their text in CodePage and decode the answer
 * in the selected language's page. A lookup without a connection sends nothing, and a text that
 * would break the field structure is left out of the request. Replies are awaited in turn, so a
 * call blocks until its answer or a fault.
 */
#include "server/ServerDictionary.h"

#include "model/Translate.h"
#include "server/GftpError.h"
#include "server/GftpRecords.h"

namespace pd {

TVxServerDictionary::TVxServerDictionary(std::string name) : TVxDictionary(std::move(name)) {
  connection_.Socket.SetAddress("127.0.0.1");
  connection_.MessageType = mtAnsi;
}

// An exception leaving a destructor would end the program, so an EVxError from closing is dropped
// here.
TVxServerDictionary::~TVxServerDictionary() {
  try {
    Close();
  } catch (const EVxError&) {
  }
}

// The port changes only when the text has a colon and splits well: "alpha:1200" sets host and
// port, while "alpha" sets the host and keeps the port chosen earlier.
void TVxServerDictionary::SetAddress(const std::string& address) {
  std::string host;
  std::uint16_t port = kDefaultGdsPort;
  if (SplitServerAddress(address, host, port) && address.find(':') != std::string::npos) {
    connection_.Socket.SetAddress(host);
    connection_.Socket.Port = port;
  } else {
    connection_.Socket.SetAddress(address);
  }
}

void TVxServerDictionary::Open() {
  if (Active()) return;
  // A connection that is already up is reused without a second LOGIN or OPEN. Timeout is copied to
  // the connection only on this path, so a later change waits for the next connect.
  if (!connection_.Connected()) {
    connection_.Timeout = Timeout;
    try {
      connection_.Open();
    } catch (const EVxError& e) {
      throw EVxSocketError(TranslateText("Could not make a connection to Dictionary Server at ") + "\"" +
                           Address() + "\"\r\n" + e.what());
    }
    try {
      TGftpWriter login(mtAnsi);
      login.Command("LOGIN").Text("10").Text(UserName, CodePage).Text(Password, CodePage).Int(3).Text("3").Text("0");
      login.Int(CodePage);
      accessLevel_ = static_cast<int>(TGftpReader(connection_.Exchange(login).Data, mtAnsi).Int());
      TGftpWriter open(mtAnsi);
      open.Command("OPEN").Text(remoteName_, CodePage).Bool(true);
      TGftpReply r = connection_.Exchange(open);
      TGftpReader rd(r.Data, mtAnsi);
      // The first two fields of the OPEN reply are skipped; the third is the context code, and one
      // that maps to negative flags counts as no context.
      rd.Field();
      rd.Field();
      int flags = ContextCodeToFlags(static_cast<int>(rd.Int()));
      SetContextMode(flags < 0 ? 0 : flags);
      serverOpen_ = true;
    } catch (...) {
      // Drops a half-made session, so that the next Open starts again with LOGIN instead of taking
      // the live socket for an opened dictionary.
      connection_.Close();
      throw;
    }
  }
  TVxDictionary::Open();
}

void TVxServerDictionary::Close() {
  if (serverOpen_ || connection_.Connected()) {
    serverOpen_ = false;
    // CLOSE must precede LOGOUT. A faulty reply closes the connection, hence the test before each
    // command; the status is not raised, and a throw in one round does not skip the rest of the
    // shutdown.
    for (const char* command : {"CLOSE", "LOGOUT"}) {
      try {
        if (connection_.Connected()) connection_.Command(command, false);
      } catch (const EVxError&) {
      }
    }
    connection_.Close();
  }
  TVxDictionary::Close();
}

// Gives 0 without a connection, but a non-zero status from the server is raised.
int TVxServerDictionary::Count(const char* command) {
  if (!connection_.Connected()) return 0;
  return static_cast<int>(TGftpReader(connection_.Command(command).Data, mtAnsi).Int());
}

int TVxServerDictionary::GetLanguageCount() { return Count("GET LANGUAGECOUNT"); }
int TVxServerDictionary::GetLocaleCount() { return Count("GET LOCALECOUNT"); }
int TVxServerDictionary::GetTranslationCount() { return Count("GET TRANSLATIONCOUNT"); }

void TVxServerDictionary::GetLanguage(int index, TVxLanguage& language) {
  TGftpWriter w(mtAnsi);
  w.Command("GET LANGUAGEDATA").Int(index);
  TGftpReply r = connection_.Exchange(w);
  TGftpReader rd(r.Data, mtAnsi);
  language = ReadLanguageRecord(rd);
}

void TVxServerDictionary::GetLocale(int index, TVxLocale& locale) {
  TGftpWriter w(mtAnsi);
  w.Command("GET LOCALEDATA").Int(index);
  TGftpReply r = connection_.Exchange(w);
  TGftpReader rd(r.Data, mtAnsi);
  locale = ReadLocaleRecord(rd);
}

// Answers come in the selected language's code page; a language without a positive page falls back
// to the client's own.
int TVxServerDictionary::ReplyCodePage() const {
  return SelectedLanguage().CodePage > 0 ? SelectedLanguage().CodePage : CodePage;
}

// Tests the converted bytes rather than the UTF-8 text, since those are what the server would
// split into fields.
bool TVxServerDictionary::Sendable(std::string_view text) const {
  return !HasReservedUnit(Utf8ToWire(text, mtAnsi, CodePage), mtAnsi);
}

// A reply starting with "1" has the text as its second field. Otherwise the result is empty and
// found is false, unlike the callers' early return, which hands back the native text.
std::string TVxServerDictionary::Found(const TGftpReply& reply, bool& found) const {
  TGftpReader rd(reply.Data, mtAnsi);
  found = !reply.Data.empty() && reply.Data[0] == '1';
  if (!found) return {};
  rd.Field();
  return rd.Text(ReplyCodePage());
}

void TVxServerDictionary::TranslateList(std::vector<TVxTranslation>& list) {
  for (TVxTranslation& t : list) t.Translation.clear();
  if (!connection_.Connected() || list.empty()) return;
  const bool context = ContextMode() != 0;
  // Entries the protocol cannot carry stay untranslated rather than shift the others.
  std::vector<TVxTranslation*> asked;
  TGftpWriter w(mtAnsi);
  w.Command(context ? "CONTEXT" : "TRANSLATE");
  for (TVxTranslation& t : list) {
    if (!Sendable(t.Native) || (context && (!Sendable(t.Context1) || !Sendable(t.Context2)))) continue;
    w.Text(t.Native, CodePage);
    // An entry keeps its form name in Context2, and the request takes the form before the
    // component.
    if (context) w.Text(t.Context2, CodePage).Text(t.Context1, CodePage);
    asked.push_back(&t);
  }
  if (asked.empty()) return;
  TGftpReply r = connection_.Exchange(w, false);
  // Exchange was told not to raise, so that the status can be reported with a message about
  // translation.
  if (r.Status != 0) throw EVxGFTPError(r.Status, TranslateText(UiText("Could not translate the strings")));
  TGftpReader rd(r.Data, mtAnsi);
  const int page = ReplyCodePage();
  // Decoded whole before any entry is filled: a reply that does not convert leaves the list as it was.
  std::vector<std::string> translations(asked.size());
  // The reply holds a flag per asked text, followed by a text only when the flag is set: 1, A, 0,
  // 1, B for three entries gives "A", "" and "B".
  for (std::string& t : translations)
    if (rd.Bool()) t = rd.Text(page);
  // The pointers in asked stay valid because the list is not resized; they lead past the entries
  // that were left out.
  for (std::size_t i = 0; i < asked.size(); ++i) asked[i]->Translation = std::move(translations[i]);
}

std::string TVxServerDictionary::Translate(std::string_view native, bool& found) {
  found = false;
  if (!connection_.Connected() || !Sendable(native)) return std::string(native);
  TGftpWriter w(mtAnsi);
  w.Command("TRANSLATE").Text(native, CodePage);
  TGftpReply r = connection_.Exchange(w, false);
  if (r.Status != 0) throw EVxGFTPError(r.Status, TranslateText(UiText("Could not translate the string")));
  return Found(r, found);
}

std::string TVxServerDictionary::TranslateContext(std::string_view native, std::string_view context1,
                                                  std::string_view context2, bool& found) {
  found = false;
  if (!connection_.Connected() || !Sendable(native) || !Sendable(context1) || !Sendable(context2))
    return std::string(native);
  TGftpWriter w(mtAnsi);
  w.Command("CONTEXT").Text(native, CodePage).Text(context1, CodePage).Text(context2, CodePage);
  TGftpReply r = connection_.Exchange(w, false);
  if (r.Status != 0) throw EVxGFTPError(r.Status, TranslateText(UiText("Could not translate the string")));
  return Found(r, found);
}

// The server is told first. If it refuses, the exception leaves before the base class announces
// the change.
void TVxServerDictionary::Changed(bool languageChanged, bool localeChanged) {
  if (languageChanged && connection_.Connected()) {
    TGftpWriter w(mtAnsi);
    w.Command("SET LANGUAGE").Int(SelectedLanguageIndex()).Int(static_cast<long long>(SelectedLanguage().LanguageId()));
    w.Field("");
    connection_.Exchange(w);
  }
  TVxDictionary::Changed(languageChanged, localeChanged);
}

}  // namespace pd
