/*
 * Talks to a dictionary server: requests are built as command words and fields with TGftpWriter,
 * sent through connection_, and the replies read by position with TGftpReader. Connect() must come
 * first, as it sets the message type and logs in. OpenDictionary() then learns the byte order,
 * character set and context flags, and the flags decide which context fields translation records
 * carry. GetTranslations() and UpdateTranslations() share Pipeline(), which sends many requests
 * before reading their replies if the server supports that.
 */
#include "server/GDSLink.h"

#include "model/Translate.h"
#include "platform/CodePage.h"
#include "server/GftpError.h"
#include "server/GftpRecords.h"

namespace pd {

namespace cp = platform::CodePage;

TVxGDSLink::TVxGDSLink() = default;

// CLOSE can fail on a broken connection, and an exception leaving a destructor would end the
// program.
TVxGDSLink::~TVxGDSLink() {
  try {
    Disconnect();
  } catch (const EVxError&) {
  }
}

void TVxGDSLink::SetAddress(const std::string& address) {
  if (address == address_) return;
  address_ = address;
  std::string host;
  std::uint16_t port = kDefaultGdsPort;
  // Text that cannot be split is used whole as the host. The default port stands unless the split
  // finds another.
  if (!SplitServerAddress(address, host, port)) host = address;
  connection_.Socket.SetAddress(host);
  connection_.Socket.Port = port;
}

// Takes the message type from connection_, so Connect() has to set that before it builds the
// login.
TGftpWriter TVxGDSLink::Request(const char* words) const {
  TGftpWriter w(connection_.MessageType);
  w.Command(words);
  return w;
}

void TVxGDSLink::Connect(TMessageType type, int clientType, int codePage, const std::string& clientVersion) {
  if (type != mtUnicode && type != mtAnsi) throw EVxError(TranslateText("Invalid message type"));
  // An open connection is kept as it is: the arguments of this call, even another message type,
  // have no effect until Disconnect().
  if (Connected()) return;
  connection_.MessageType = type;
  connection_.Timeout = Timeout;
  // The remembered answer belongs to the previous connection, which may have been to another
  // server.
  answersAhead_.reset();
  try {
    connection_.Open();
  } catch (const EVxError& e) {
    // The error names the address as the user gave it, with the cause on a second line.
    throw EVxSocketError(TranslateText("Could not make a connection to Dictionary Server at ") + "\"" + address_ +
                         "\"\r\n" + e.what());
  }
  TGftpWriter w = Request("LOGIN");
  w.Text("10").Text(UserName).Text(Password).Int(clientType).Text(clientVersion).Text("0").Int(codePage);
  try {
    TGftpReply r = connection_.Exchange(w);
    TGftpReader rd(r.Data, type);
    accessLevel_ = static_cast<int>(rd.Int());
  } catch (...) {
    // If the login is refused or its reply cannot be read, the socket is closed, so that
    // Connected() does not report a session that never logged in.
    connection_.Close();
    throw;
  }
}

// The order is dictionary, session, socket: CLOSE and LOGOUT both need the connection that the
// last step takes away.
void TVxGDSLink::Disconnect() {
  if (open_) CloseDictionary();
  if (Connected()) {
    try {
      // A failed LOGOUT is ignored because the socket is closed next in either case.
      connection_.Command("LOGOUT", false);
    } catch (const EVxError&) {
    }
    connection_.Close();
  }
  accessLevel_ = 0;
  answersAhead_.reset();
}

int TVxGDSLink::LanguageCount() {
  TGftpReply r = connection_.Command("GET LANGUAGECOUNT");
  return static_cast<int>(TGftpReader(r.Data, MessageType()).Int());
}

int TVxGDSLink::TranslationCount() {
  TGftpReply r = connection_.Command("GET TRANSLATIONCOUNT");
  return static_cast<int>(TGftpReader(r.Data, MessageType()).Int());
}

int TVxGDSLink::LocaleCount() {
  TGftpReply r = connection_.Command("GET LOCALECOUNT");
  return static_cast<int>(TGftpReader(r.Data, MessageType()).Int());
}

TVxLanguage TVxGDSLink::GetLanguage(int index) {
  TGftpWriter w = Request("GET LANGUAGEDATA");
  w.Int(index);
  TGftpReply r = connection_.Exchange(w);
  TGftpReader rd(r.Data, MessageType());
  return ReadLanguageRecord(rd);
}

TVxLocale TVxGDSLink::GetLocale(int index) {
  TGftpWriter w = Request("GET LOCALEDATA");
  w.Int(index);
  TGftpReply r = connection_.Exchange(w);
  TGftpReader rd(r.Data, MessageType());
  return ReadLocaleRecord(rd);
}

// Contexts are kept in the system's ANSI code page. A Unicode message needs them converted, an
// ANSI message takes the bytes unchanged; ContextText() is the reverse.
std::string TVxGDSLink::ContextWire(const std::string& text) const {
  if (MessageType() == mtUnicode) return WideToWire(cp::ToWide(text, platform::CP_ACP));
  return text;
}

std::string TVxGDSLink::ContextText(std::string_view wire) const {
  if (MessageType() == mtUnicode) return cp::FromWide(WireToWide(wire), platform::CP_ACP);
  return std::string(wire);
}

// The record holds the first text, the contexts named by contextFlags_, then the other texts. With
// flags 2 and three languages the fields are text 0, Context2, text 1, text 2. Wrong flags would
// shift the texts into other languages. The texts stay in wire form, while the contexts are
// converted.
std::vector<std::string> TVxGDSLink::DecodeTranslation(const TGftpReply& r, int languageCount, TVxContext& context) const {
  TGftpReader rd(r.Data, MessageType());
  std::vector<std::string> texts;
  texts.emplace_back(rd.Field());
  // A context the flags do not name has no field and must come out empty, not with the value of an
  // earlier row.
  context.Clear();
  if (contextFlags_ & 1) context.Context1 = ContextText(rd.Field());
  if (contextFlags_ & 2) context.Context2 = ContextText(rd.Field());
  for (int i = 1; i < languageCount; ++i) texts.emplace_back(rd.Field());
  return texts;
}

std::vector<std::string> TVxGDSLink::GetTranslation(int index, int languageCount, TVxContext& context) {
  TGftpWriter w = Request("GET TRANSLATIONBYINDEX");
  w.Int(index);
  return DecodeTranslation(connection_.Exchange(w), languageCount, context);
}

// Asks the server once for each connection and remembers the answer. A server that refuses the
// question counts as one that does not take requests ahead.
bool TVxGDSLink::AnswersAhead() {
  if (answersAhead_) return *answersAhead_;
  TGftpReply r = connection_.Command("GET VERSION", false);
  bool ahead = false;
  if (r.Status == 0) {
    TGftpReader rd(r.Data, MessageType());
    // Passes over the five numbers that GetVersion() reads; the sixth field tells whether requests
    // may be sent ahead.
    for (int i = 0; i < 5; ++i) rd.Field();
    bool ascii = true;
    // AsciiOfWire() can change ascii, so the flag is tested after the call; && guarantees that
    // order.
    ahead = AsciiOfWire(rd.Field(), MessageType(), ascii) == "1" && ascii;
  }
  answersAhead_ = ahead;
  return ahead;
}

// Runs count requests and hands over the replies in request order, index 0 first. The first
// failure stops new requests, but the replies already on their way are still read before it is
// thrown, since otherwise the next command would receive one of them as its own.
void TVxGDSLink::Pipeline(int count, const std::function<TGftpWriter(int)>& request,
                          const std::function<void(int, const TGftpReply&)>& reply) {
  if (count <= 0) return;
  if (!AnswersAhead()) {
    // Without support each request waits for its reply, so an exception can leave at once with
    // nothing outstanding.
    for (int i = 0; i < count; ++i) reply(i, connection_.Exchange(request(i)));
    return;
  }
  // A window keeps both sides reading: gfds reads no further request while a reply of its
  // own waits to go out.
  constexpr int kWindow = 64;
  // Tested before a request is added, so the last one of a batch may go past this size.
  constexpr std::size_t kWindowBytes = 64 * 1024;
  int sent = 0, answered = 0, last = count;
  std::exception_ptr failure;
  while (answered < sent || sent < last) {
    // The requests that fit the window go in one write, once half of it has been answered.
    std::string batch;
    int batched = 0;
    try {
      // With small requests the first batch has 64. Nothing more is sent until 32 replies have
      // come in, then 32 requests follow together. The test for 0 lets a request larger than the
      // byte limit go out when nothing else is on its way; without it the loop could never send
      // it.
      while (connection_.Outstanding() <= kWindow / 2 && sent + batched < last &&
             (connection_.Outstanding() + batched == 0 ||
              (connection_.Outstanding() + batched < kWindow &&
               connection_.OutstandingBytes() + batch.size() < kWindowBytes))) {
        batch += request(sent + batched).Message();
        ++batched;
      }
    } catch (...) {
      failure = std::current_exception();
      // The requests built before the failing one are still sent, and none after them.
      last = sent + batched;
    }
    if (batched > 0) {
      connection_.SendAhead(batch, batched);
      sent += batched;
    }
    // Happens when request() failed with nothing on its way; waiting for a reply here would never
    // end well, as none is due.
    if (answered == sent) break;
    // A reply that does not arrive or does not parse has closed the connection.
    TGftpReply r = connection_.ReceiveAhead(false);
    // Counted before reply() runs, so that a callback that throws does not leave this reply
    // counted as missing.
    const int index = answered++;
    // After a failure replies are read and dropped, which also keeps the first exception as the
    // one reported.
    if (failure) continue;
    try {
      if (r.Status != 0) throw EVxGFTPError(r.Status);
      reply(index, r);
    } catch (...) {
      failure = std::current_exception();
      // Ends the sending; the loop goes on until the requests already sent are answered.
      last = sent;
    }
  }
  if (failure) std::rethrow_exception(failure);
}

// With first 10 and count 3 the rows 10, 11 and 12 are asked for, and row is called in that order
// with those numbers. If row throws, it is not called again and the exception reaches the caller.
void TVxGDSLink::GetTranslations(int first, int count, int languageCount,
                                 const std::function<void(int, std::vector<std::string>&, TVxContext&)>& row) {
  Pipeline(
      count,
      [&](int i) {
        TGftpWriter w = Request("GET TRANSLATIONBYINDEX");
        w.Int(first + i);
        return w;
      },
      [&](int i, const TGftpReply& r) {
        TVxContext context;
        std::vector<std::string> texts = DecodeTranslation(r, languageCount, context);
        row(first + i, texts, context);
      });
}

// The order of the reads is the order of the fields in the reply. The field after these five is
// left to AnswersAhead().
TGDSVersion TVxGDSLink::GetVersion() {
  TGftpReply r = connection_.Command("GET VERSION");
  TGftpReader rd(r.Data, MessageType());
  TGDSVersion v;
  v.Major = static_cast<int>(rd.Int());
  v.Minor = static_cast<int>(rd.Int());
  v.Release = static_cast<int>(rd.Int());
  v.Protocol = static_cast<int>(rd.Int());
  v.Platform = static_cast<int>(rd.Int());
  return v;
}

// The users have no count; they are whatever follows the owner, so they have to be read last.
void TVxGDSLink::GetInfo(std::string& description, std::string& owner, std::vector<std::string>& users) {
  TGftpWriter w = Request("GET INFO");
  w.Text(remoteName_);
  TGftpReply r = connection_.Exchange(w);
  TGftpReader rd(r.Data, MessageType());
  description = rd.Text();
  owner = rd.Text();
  users.clear();
  while (!rd.AtEnd()) users.push_back(rd.Text());
}

void TVxGDSLink::SetInfo(const std::string& name, const std::string& description,
                         const std::vector<std::string>& users, const std::string& owner) {
  TGftpWriter w = Request("SET INFO");
  // The owner goes before the users, unlike in the parameter list, because the users fill the rest
  // of the message.
  w.Text(name).Text(description).Text(owner);
  for (const std::string& u : users) w.Text(u);
  connection_.Exchange(w);
}

void TVxGDSLink::OpenDictionary(bool readOnly) {
  TGftpWriter w = Request("OPEN");
  w.Text(remoteName_).Bool(readOnly);
  TGftpReply r = connection_.Exchange(w);
  TGftpReader rd(r.Data, MessageType());
  int byteOrder = static_cast<int>(rd.Int());
  int charset = static_cast<int>(rd.Int());
  int flags = ContextCodeToFlags(static_cast<int>(rd.Int()));
  // The members are assigned after all three fields have been read and checked, so a bad reply
  // leaves the previous values and open_ as they were.
  if (flags < 0) throw EVxGFTPError(gsInvalidData);
  byteOrder_ = byteOrder;
  charset_ = charset;
  contextFlags_ = flags;
  open_ = true;
}

void TVxGDSLink::CloseDictionary() {
  // Cleared before the command, so that a failed CLOSE is not sent again by a later Disconnect().
  open_ = false;
  connection_.Command("CLOSE");
}

void TVxGDSLink::EditDictionary(const std::string& name, int byteOrder, int charset, int version, int contextFlags) {
  TGftpWriter w = Request("EDIT DICTIONARY");
  w.Text(name).Int(byteOrder).Int(charset).Int(ContextFlagsToCode(contextFlags)).Int(version);
  connection_.Exchange(w);
  // Reached only if the exchange did not throw. The mask keeps the two context bits that the
  // record code tests, so 7 is stored as 3.
  byteOrder_ = byteOrder;
  charset_ = charset;
  contextFlags_ = contextFlags & 3;
}

void TVxGDSLink::UpdateLanguage(const TVxLanguage& language) {
  TGftpWriter w = Request("UPDATE LANGUAGE");
  WriteLanguageRecord(w, language);
  connection_.Exchange(w);
}

// Writes the fields in the order DecodeTranslation() reads them, so the two must change together.
// A text with a reserved unit is refused before any part of the record is built.
TGftpWriter TVxGDSLink::TranslationRequest(const std::vector<std::string>& texts, const TVxContext* context) const {
  for (const std::string& t : texts)
    if (HasReservedUnit(t, MessageType())) throw EVxGFTPError(gsInvalidParameter);
  TGftpWriter w = Request("UPDATE TRANSLATION");
  w.Field(texts.empty() ? std::string() : texts[0]);
  // The fields the flags name are always sent, empty without a context, so that the
  // translations stay in their places.
  if (contextFlags_ & 1) w.Field(context ? ContextWire(context->Context1) : std::string());
  if (contextFlags_ & 2) w.Field(context ? ContextWire(context->Context2) : std::string());
  for (std::size_t i = 1; i < texts.size(); ++i) w.Field(texts[i]);
  return w;
}

void TVxGDSLink::UpdateTranslation(const std::vector<std::string>& texts, const TVxContext* context) {
  connection_.Exchange(TranslationRequest(texts, context));
}

// The row callback fills texts, which comes in empty, and may point context at its own data; that
// data must stay valid until the request is built, right after the callback returns. If the server
// refuses a row, later rows may already have been sent.
void TVxGDSLink::UpdateTranslations(int count,
                                    const std::function<void(int, std::vector<std::string>&, const TVxContext*&)>& row) {
  std::vector<std::string> texts;
  Pipeline(
      count,
      [&](int i) {
        // The vector is shared by all rows, so the texts of the previous one must go first.
        texts.clear();
        const TVxContext* context = nullptr;
        row(i, texts, context);
        return TranslationRequest(texts, context);
      },
      [](int, const TGftpReply&) {});
}

void TVxGDSLink::UpdateLocale(const TVxLocale& locale) {
  TGftpWriter w = Request("UPDATE LOCALE");
  WriteLocaleRecord(w, locale);
  connection_.Exchange(w);
}

// Sends no dictionary name, unlike SetInfo(); the users again take up the rest of the message.
void TVxGDSLink::UpdateInfo(const std::string& description, const std::string& owner,
                            const std::vector<std::string>& users) {
  TGftpWriter w = Request("UPDATE INFO");
  w.Text(description).Text(owner);
  for (const std::string& u : users) w.Text(u);
  connection_.Exchange(w);
}

void TVxGDSLink::Post() { connection_.Command("POST"); }
void TVxGDSLink::Cancel() { connection_.Command("CANCEL"); }

// The reply is a flat run of three fields for each dictionary without a count, so reading goes on
// to its end.
std::vector<TVxGDSLink::TDictionaryEntry> TVxGDSLink::GetDictionaries() {
  TGftpReply r = connection_.Command("GET DICTIONARIES");
  TGftpReader rd(r.Data, MessageType());
  std::vector<TDictionaryEntry> out;
  while (!rd.AtEnd()) {
    TDictionaryEntry e;
    e.Name = rd.Text();
    e.Description = rd.Text();
    e.Owner = rd.Text();
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<TGDSUserRecord> TVxGDSLink::GetUsers() {
  TGftpReply r = connection_.Command("GET USERS");
  TGftpReader rd(r.Data, MessageType());
  std::vector<TGDSUserRecord> out;
  while (!rd.AtEnd()) {
    TGDSUserRecord u;
    u.Name = rd.Text();
    u.Password = rd.Text();
    u.Owner = rd.Text();
    u.Description = rd.Text();
    u.Type = static_cast<int>(rd.Int());
    out.push_back(std::move(u));
  }
  return out;
}

void TVxGDSLink::AddUser(const TGDSUserRecord& u) {
  TGftpWriter w = Request("ADD USER");
  // The empty field keeps the type in its place. Records read by GetUsers() have no such field, so
  // the two layouts differ.
  w.Text(u.Name).Text(u.Password).Text(u.Owner).Text(u.Description).Field("").Int(u.Type);
  connection_.Exchange(w);
}

void TVxGDSLink::EditUser(const std::string& oldName, const TGDSUserRecord& u) {
  TGftpWriter w = Request("EDIT USER");
  // The old name finds the user and the record after it may carry a new one, which is how a user
  // is renamed.
  w.Text(oldName).Text(u.Name).Text(u.Password).Text(u.Owner).Text(u.Description).Field("").Int(u.Type);
  connection_.Exchange(w);
}

void TVxGDSLink::DeleteUser(const std::string& name) {
  TGftpWriter w = Request("DELETE USER");
  w.Text(name);
  connection_.Exchange(w);
}

void TVxGDSLink::DeleteDictionary(const std::string& name) {
  TGftpWriter w = Request("DELETE DICTIONARY");
  w.Text(name);
  connection_.Exchange(w);
}

// Client records differ in length: the flag after the time tells whether the fields of an open
// dictionary follow.
std::vector<TVxGDSClient> TVxGDSLink::GetClients() {
  TGftpReply r = connection_.Command("GET CLIENTS");
  TGftpReader rd(r.Data, MessageType());
  std::vector<TVxGDSClient> out;
  while (!rd.AtEnd()) {
    TVxGDSClient c;
    c.Number = static_cast<int>(rd.Int());
    c.Address = rd.Text();
    c.Version = static_cast<int>(rd.Int());
    c.ClientType = static_cast<int>(rd.Int());
    c.ClientVersion = rd.Text();
    c.UserName = rd.Text();
    c.CharacterSet = static_cast<int>(rd.Int());
    c.ByteOrder = static_cast<int>(rd.Int());
    std::string when = rd.Text();
    // The time comes before the date: "14 5 9 2001 3 7" is 14:05:09 on 7 March 2001. Fewer than
    // six numbers fail the whole call, not just this client.
    if (std::sscanf(when.c_str(), "%d %d %d %d %d %d", &c.Hour, &c.Minute, &c.Second, &c.Year, &c.Month, &c.Day) != 6)
      throw EConvertError(FormatText("'%s' is not a valid date and time", {when}));
    // These seven fields must all be read when present, or the next client would start in the
    // middle of this one.
    if (rd.Int() != 0) {
      c.DictionaryName = rd.Text();
      c.ReadOnly = rd.Int() != 0;
      c.LanguageIndex = static_cast<int>(rd.Int());
      c.LanguageId = static_cast<int>(rd.Int());
      c.LocaleId = static_cast<int>(rd.Int());
      c.Extra1 = rd.Text();
      c.Extra2 = rd.Text();
    }
    out.push_back(std::move(c));
  }
  return out;
}

TGDSLog TVxGDSLink::GetLog() {
  TGftpReply r = connection_.Command("GET LOG");
  TGftpReader rd(r.Data, MessageType());
  TGDSLog l;
  l.Directory = rd.Text();
  l.Body = rd.Text();
  l.Period = static_cast<int>(rd.Int());
  std::string groups = rd.Text();
  std::vector<std::string> bits = SplitCommaText(groups);
  // Entry i sets bit i, so "1,0,1" sets bits 0 and 2, together 5. Missing entries set nothing and
  // those after the fifth are ignored.
  for (std::size_t i = 0; i < bits.size() && i < 5; ++i)
    if (ParseGftpBool(Trim(bits[i]))) l.Groups |= 1 << i;
  return l;
}

void TVxGDSLink::SetLog(const TGDSLog& l) {
  std::string groups;
  // The reverse of GetLog(), with all five entries written: 5 becomes "1,0,1,0,0". Higher bits are
  // not sent.
  for (int i = 0; i < 5; ++i) groups += std::string(i ? "," : "") + ((l.Groups >> i) & 1 ? "1" : "0");
  TGftpWriter w = Request("SET LOG");
  w.Text(l.Directory).Text(l.Body).Int(l.Period).Text(groups);
  connection_.Exchange(w);
}

}  // namespace pd
