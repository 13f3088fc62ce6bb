/*
 * Serves the requests of one client connection to a store of translation dictionaries. Handle
 * gives a request to Dispatch, which matches the command words, insists on a login for nearly
 * everything and calls the method behind the command; a TRefuse thrown on the way becomes a bare
 * status reply. Reading uses the session's own copy in open_, which OPEN loads, while editing
 * gathers a dictionary in edit_ from EDIT DICTIONARY through the UPDATE commands until POST saves
 * it. Store, edit locks, session list and failed-login counts sit in shared_, common to the
 * sessions, and Aside lets loads and saves run with the held lock released.
 */
#include "gfds/Session.h"

#include <algorithm>
#include <ctime>
#include <fstream>

#include "gfds/Password.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Strings.h"
#include "server/ServerManager.h"

namespace pd::gfds {

namespace cp = platform::CodePage;

namespace {

// A request refused with a status.
struct TRefuse {
  // By use below: 2 means no dictionary is open or in edit, 3 not found or not visible, 5 not
  // permitted, 8 locked for editing, 9 name taken, 11 malformed arguments, 13 unknown command, 15
  // text that the code page cannot hold.
  int Status;
};

// Field counts and zero-based positions: a language record has its code page in field 6 of 13, a
// locale record in field 4 of 70. UpdateLocale also accepts one field more than kLocaleFields.
constexpr std::size_t kLanguageFields = 13;
constexpr std::size_t kLanguageCodePage = 6;
constexpr std::size_t kLocaleFields = 70;
constexpr std::size_t kLocaleCodePage = 4;

// Indexes of the language fields that are converted with the record's own code page rather than
// the session's.
const std::vector<int>& LanguageNative() {
  static const std::vector<int> v{8};
  return v;
}

// The same for locale records: seven single indexes plus 32 to 69, so 45 in total. An extra field
// at index 70 is not listed and uses the session's page.
const std::vector<int>& LocaleNative() {
  static const std::vector<int> v = [] {
    std::vector<int> n{8, 9, 13, 20, 21, 23, 24};
    for (int i = 32; i < 70; ++i) n.push_back(i);
    return n;
  }();
  return v;
}

// Makes the keys for EditLocks and FailedLogins, so names that differ only in ASCII case share one
// entry. Letters outside ASCII are left as they are.
std::string Lower(const std::string& s) { return AsciiLowerCopy(s); }

// Splits arguments at the 0x7F separator of the wire form. Empty arguments give no fields at all,
// so a caller that expects one empty field has to add it itself, as UpdateTranslation does.
std::vector<std::string> Fields(std::string_view args, TMessageType type) {
  std::vector<std::string> out;
  if (args.empty()) return out;
  TGftpReader r(args, type);
  const std::size_t unit = UnitSize(type);
  // Count by separators so a trailing empty field is kept.
  std::size_t seps = 0;
  // Steps by whole units, since in the two-byte form 0x7F counts only when its high byte is zero.
  // "a", separator, nothing has one separator and therefore yields two fields, "a" and "".
  for (std::size_t i = 0; i + unit <= args.size(); i += unit)
    if (args[i] == '\x7F' && (unit == 1 || args[i + 1] == '\0')) ++seps;
  for (std::size_t i = 0; i <= seps; ++i) out.emplace_back(r.Field());
  return out;
}

// Args tells whether text may follow the words. Without it Dispatch wants an exact match, so
// "LOGOUT x" is an unknown command.
struct TCommand {
  const char* Words;
  bool Args;
  int Id;
};

// Links a table entry to its case in Dispatch. The table is searched by words and carries the id
// itself, so the two orders need not agree.
enum {
  cLogin, cLogout, cVersion, cOpen, cClose, cLanguageCount, cLanguageData, cTranslationCount, cTranslationByIndex,
  cLocaleCount, cLocaleData, cGetInfo, cSetInfo, cEditDictionary, cUpdateLanguage, cUpdateTranslation,
  cUpdateLocale, cUpdateInfo, cPost, cCancel, cDeleteDictionary, cDictionaries, cUsers, cAddUser, cEditUser,
  cDeleteUser, cClients, cGetLog, cSetLog, cTranslate, cContext, cSetLanguage
};

// A new command needs an id, an entry here and a case in Dispatch; without the case it is answered
// with 13.
const TCommand kCommands[] = {
    {"LOGIN", true, cLogin}, {"LOGOUT", false, cLogout}, {"GET VERSION", false, cVersion},
    {"OPEN", true, cOpen}, {"CLOSE", false, cClose}, {"GET LANGUAGECOUNT", false, cLanguageCount},
    {"GET LANGUAGEDATA", true, cLanguageData}, {"GET TRANSLATIONCOUNT", false, cTranslationCount},
    {"GET TRANSLATIONBYINDEX", true, cTranslationByIndex}, {"GET LOCALECOUNT", false, cLocaleCount},
    {"GET LOCALEDATA", true, cLocaleData}, {"GET INFO", true, cGetInfo}, {"SET INFO", true, cSetInfo},
    {"EDIT DICTIONARY", true, cEditDictionary}, {"UPDATE LANGUAGE", true, cUpdateLanguage},
    {"UPDATE TRANSLATION", true, cUpdateTranslation}, {"UPDATE LOCALE", true, cUpdateLocale},
    {"UPDATE INFO", true, cUpdateInfo}, {"POST", false, cPost}, {"CANCEL", false, cCancel},
    {"DELETE DICTIONARY", true, cDeleteDictionary}, {"GET DICTIONARIES", false, cDictionaries},
    {"GET USERS", false, cUsers}, {"ADD USER", true, cAddUser}, {"EDIT USER", true, cEditUser},
    {"DELETE USER", true, cDeleteUser}, {"GET CLIENTS", false, cClients}, {"GET LOG", false, cGetLog},
    {"SET LOG", true, cSetLog}, {"TRANSLATE", true, cTranslate}, {"CONTEXT", true, cContext},
    {"SET LANGUAGE", true, cSetLanguage},
};

// The command words in both wire forms, made once.
struct TWireCommand {
  std::string Words, Prefix;  // "WORDS" and "WORDS "
};

// The result runs parallel to kCommands: entry i holds the wire form of kCommands[i], and both
// Private and Dispatch index the two together.
const std::vector<TWireCommand>& WireCommands(TMessageType type) {
  static const auto make = [](TMessageType t) {
    std::vector<TWireCommand> v;
    for (const TCommand& c : kCommands) v.push_back({AsciiToWire(c.Words, t), AsciiToWire(std::string(c.Words) + " ", t)});
    return v;
  };
  static const std::vector<TWireCommand> ansi = make(mtAnsi), unicode = make(mtUnicode);
  return type == mtUnicode ? unicode : ansi;
}

// Gives Login something to verify against when the user name is unknown, so that path does a
// password check too.
const std::string& DummyHash() {
  static const std::string h = HashPassword("no such user");
  return h;
}

}  // namespace

namespace {

// Set per thread: a second store and the lock the thread holds while it handles a request. Neither
// is owned here, and while either is null Aside works on the shared store.
thread_local TGfdsStore* tAsideStore = nullptr;
thread_local std::unique_lock<std::mutex>* tHeld = nullptr;

}  // namespace

// The caller keeps both objects alive until it replaces or clears the pointers on the same thread.
void SetAsideStore(TGfdsStore* store, std::unique_lock<std::mutex>* held) {
  tAsideStore = store;
  tHeld = held;
}

// Runs work on the thread's own store with the lock released, or on the shared store under the
// lock if that is not possible. Work that runs unlocked must keep to its store argument and data
// of its own session, because other sessions may change shared_ meanwhile.
void TGfdsShared::Aside(const std::function<void(TGfdsStore&)>& work, bool write) {
  // A read may go beside whenever the thread has a store and really owns the lock; a write also
  // needs the shared store to allow it through WritesBeside.
  if (!tAsideStore || !tHeld || !tHeld->owns_lock() || (write && !Store.WritesBeside())) {
    work(Store);
    return;
  }
  tHeld->unlock();
  try {
    work(*tAsideStore);
  } catch (...) {
    // The lock must be back before the exception travels on, as handlers further up, such as the
    // one in Post, change shared_.EditLocks.
    tHeld->lock();
    throw;
  }
  tHeld->lock();
}

// Enters its own address in the shared list, so the object has to stay in place for its lifetime.
TGfdsSession::TGfdsSession(TGfdsShared& shared, std::string address)
    : shared_(shared), address_(std::move(address)), number_(shared.NextClientNumber++) {
  shared_.Sessions.push_back(this);
}

// Edit locks refer to the session by pointer as well, so they are dropped before the session
// leaves the list.
TGfdsSession::~TGfdsSession() {
  DropEdit();
  std::erase(shared_.Sessions, this);
}

bool TGfdsSession::Same(const std::string& a, const std::string& b) const { return SameTextAscii(a, b); }

// Administrators, the owner and the listed users may read; names are compared without regard to
// ASCII case.
bool TGfdsSession::CanRead(const TDictionaryMeta& m) const {
  if (IsAdmin() || Same(m.Owner, user_)) return true;
  return std::any_of(m.Users.begin(), m.Users.end(), [&](const std::string& u) { return Same(u, user_); });
}

// A listed user of author level may change the content, though not the ownership; that takes
// CanManage.
bool TGfdsSession::CanWrite(const TDictionaryMeta& m) const { return level_ >= utAuthor && CanRead(m); }

// Needed to delete a dictionary, set its info or hand it to someone else. Being on the user list
// is not enough.
bool TGfdsSession::CanManage(const TDictionaryMeta& m) const {
  return IsAdmin() || (level_ >= utAuthor && Same(m.Owner, user_));
}

// Turns wire text into UTF-8; a negative code page stands for the session's own.
std::string TGfdsSession::In(std::string_view wire, int codePage) const {
  return WireToUtf8(wire, Type, codePage < 0 ? codePage_ : codePage);
}

// Turns UTF-8 into wire text. In the one-byte form the result is converted back and compared, so a
// character missing from the page refuses the request with 15 instead of reaching the client
// altered.
std::string TGfdsSession::Out(const std::string& utf8, int codePage) const {
  if (Type == mtUnicode || cp::IsAscii(utf8)) return Utf8ToWire(utf8, Type);
  int page = codePage <= 0 ? codePage_ : codePage;
  std::string bytes = cp::FromUtf8(utf8, page);
  if (cp::ToUtf8(bytes, page) != utf8) throw TRefuse{15};
  return bytes;
}

// Finds the code page for a column of row text from the language at that index. A missing
// language, a short record, or a page that is not positive or not available falls back to the
// session's page.
int TGfdsSession::ColumnCodePage(const std::vector<std::vector<std::string>>& languages, std::size_t column) const {
  if (column < languages.size() && languages[column].size() > kLanguageCodePage) {
    long long v = 0;
    if (TryParseInt(languages[column][kLanguageCodePage], v) && v > 0 && cp::IsAvailable(static_cast<int>(v)))
      return static_cast<int>(v);
  }
  return codePage_;
}

// Row texts stay in the dictionary's own form, wide or one-byte, unlike language and locale
// records, which are kept as UTF-8. When that form equals the wire's, the bytes pass through
// unchanged and the code page plays no part.
std::string TGfdsSession::StoredToWire(const std::string& stored, bool storedWide, int codePage) const {
  if (storedWide == (Type == mtUnicode)) return stored;
  if (!storedWide) return WideToWire(cp::ToWide(stored, codePage));
  WideString wide = WireToWide(stored);
  std::string bytes = cp::FromWide(wide, codePage);
  if (cp::ToWide(bytes, codePage) != wide) throw TRefuse{15};
  return bytes;
}

// The reverse of StoredToWire. Narrowing a wide text is again checked by a round trip, so a
// dictionary cannot take in a text that its column's page would damage.
std::string TGfdsSession::WireToStored(std::string_view wire, bool storedWide, int codePage) const {
  if (storedWide == (Type == mtUnicode)) return std::string(wire);
  if (storedWide) return WideToWire(cp::ToWide(wire, codePage));
  WideString wide = WireToWide(wire);
  std::string bytes = cp::FromWide(wide, codePage);
  if (cp::ToWide(bytes, codePage) != wide) throw TRefuse{15};
  return bytes;
}

// Decodes a language or locale record to UTF-8. Its code page is read first because other fields
// depend on it: with 1250 in field 6 of a language record, field 8 is decoded as 1250 and the rest
// with the session's page.
std::vector<std::string> TGfdsSession::RecordIn(std::string_view args, std::size_t count, std::size_t most,
                                                std::size_t codePageField, const std::vector<int>& nativeFields) const {
  std::vector<std::string> raw = Fields(args, Type);
  // A text holding a separator shifts the fields: the count shows it.
  if (raw.size() < count || raw.size() > most) throw TRefuse{11};
  bool ok = true;
  long long page = 0;
  // The count check above guarantees that this index exists. Text that is not a number leaves page
  // at 0, which selects the session's page.
  TryParseInt(AsciiOfWire(raw[codePageField], Type, ok), page);
  int native = page > 0 && cp::IsAvailable(static_cast<int>(page)) ? static_cast<int>(page) : codePage_;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    bool isNative = std::find(nativeFields.begin(), nativeFields.end(), static_cast<int>(i)) != nativeFields.end();
    out.push_back(In(raw[i], isNative ? native : codePage_));
  }
  return out;
}

// Mirrors RecordIn with the same code page field and native indexes; the two must be given
// matching lists or a record would not survive the round trip.
std::string TGfdsSession::RecordOut(const std::vector<std::string>& fields, std::size_t codePageField,
                                    const std::vector<int>& nativeFields) const {
  long long page = 0;
  if (codePageField < fields.size()) TryParseInt(fields[codePageField], page);
  int native = page > 0 && cp::IsAvailable(static_cast<int>(page)) ? static_cast<int>(page) : codePage_;
  TGftpWriter w(Type);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    bool isNative = std::find(nativeFields.begin(), nativeFields.end(), static_cast<int>(i)) != nativeFields.end();
    w.Field(Out(fields[i], isNative ? native : codePage_));
  }
  return w.Body();
}

// Appends one line if its group is switched on. The group number is a position in the comma list:
// with "1,0,0,0,1" group 0 is written and group 1 is not. Calls here use 0 for login and logout, 1
// translate, 2 open, 3 set info, and 4 for posts, deletions and user changes.
void TGfdsSession::WriteLog(int group, const std::string& text) {
  if (shared_.LogRoot.empty()) return;
  // Read from the store once and then kept; SetLog replaces the cached copy when the settings
  // change.
  if (!shared_.LogCache) shared_.LogCache = shared_.Store.Log();
  const TLogSettings& l = *shared_.LogCache;
  std::vector<std::string> groups;
  std::size_t start = 0;
  for (;;) {
    std::size_t c = l.Groups.find(',', start);
    groups.push_back(l.Groups.substr(start, c == std::string::npos ? std::string::npos : c - start));
    if (c == std::string::npos) break;
    start = c + 1;
  }
  if (group >= static_cast<int>(groups.size()) || groups[group] != "1") return;
  std::filesystem::path dir = shared_.LogRoot / l.Directory;
  std::error_code ec;
  // The error code form does not throw for a directory that cannot be made: the stream then fails
  // to open and the line is lost, but the client's request still succeeds.
  std::filesystem::create_directories(dir, ec);
  // The change period starts a new file by the date of the stamps (UTC).
  const auto now = std::chrono::system_clock::now();
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(now)};
  std::ofstream out(dir / ((l.Body.empty() ? std::string("gds") : l.Body) + LogFileSuffix(l.Period, today) + ".log"),
                    std::ios::app);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
  out << stamp << ' ' << address_ << ' ' << (user_.empty() ? "-" : user_) << ' ' << text << '\n';
}

// True for the two row commands when logged in. Both work on edit_ or open_ alone and leave
// shared_ untouched, a property that a command added here must share.
bool TGfdsSession::Private(std::string_view request) const {
  if (level_ == 0) return false;
  const std::vector<TWireCommand>& wire = WireCommands(Type);
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    if (kCommands[i].Id != cUpdateTranslation && kCommands[i].Id != cTranslationByIndex) continue;
    const std::string& prefix = wire[i].Prefix;
    if (request.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

// Turns exceptions into statuses, so the caller gets an answer for a failed request too.
// std::bad_alloc has to be caught before std::exception, its base, or running out of memory would
// be reported as 2 instead of 7.
TGfdsAnswer TGfdsSession::Handle(std::string_view request) {
  try {
    return Dispatch(request);
  } catch (const TRefuse& r) {
    return {AsciiToWire(std::to_string(r.Status), Type), 0};
  } catch (const EConvertError&) {
    return {AsciiToWire("11", Type), 0};
  } catch (const std::bad_alloc&) {
    return {AsciiToWire("7", Type), 0};
  } catch (const std::exception&) {
    return {AsciiToWire("2", Type), 0};
  }
}

// Finds the command, then runs it. For a command with arguments the prefix includes the space, so
// "OPEN x" gives the arguments "x", while a bare "OPEN" is accepted with empty arguments.
TGfdsAnswer TGfdsSession::Dispatch(std::string_view request) {
  const TCommand* command = nullptr;
  std::string_view args;
  const std::vector<TWireCommand>& wire = WireCommands(Type);
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    const TCommand& c = kCommands[i];
    const std::string& words = wire[i].Words;
    if (c.Args) {
      const std::string& prefix = wire[i].Prefix;
      if (request.substr(0, prefix.size()) == prefix) {
        command = &c;
        args = request.substr(prefix.size());
        break;
      }
      if (request == words) {
        command = &c;
        break;
      }
    } else if (request == words) {
      command = &c;
      break;
    }
  }
  if (!command) return {AsciiToWire("13", Type), 0};
  TGftpReader r(args, Type);
  auto ok = [&](const std::string& data = std::string()) {
    std::string reply = AsciiToWire("0", Type);
    // The space appears only with data, so a command without a result answers exactly "0".
    if (!data.empty()) reply += AsciiToWire(" ", Type) + data;
    return TGfdsAnswer{reply, 0};
  };
  if (command->Id == cLogin) {
    int delay = 0;
    // Login builds its complete reply itself, status included, because it can fail without
    // throwing and also reports a delay.
    std::string level = Login(r, delay);
    return {level, delay};
  }
  // A sixth field beyond the protocol's five: requests sent ahead of their replies are
  // answered in order (clients that do not know it read five fields).
  if (command->Id == cVersion) return ok(TGftpWriter(Type).Int(1).Int(0).Int(0).Int(10).Int(0).Int(1).Body());
  // Only LOGIN and GET VERSION are answered before this point.
  if (level_ == 0) throw TRefuse{5};
  switch (command->Id) {
    case cLogout:
      DropEdit();
      open_.reset();
      // Logged before user_ is cleared, since WriteLog takes the name from there.
      WriteLog(0, "logout");
      level_ = 0;
      user_.clear();
      return ok();
    case cOpen: return ok(Open(r));
    case cClose:
      open_.reset();
      return ok();
    case cLanguageCount:
      if (!open_) throw TRefuse{2};
      return ok(AsciiToWire(std::to_string(open_->Content.Languages.size()), Type));
    case cLanguageData: return ok(Language(r));
    case cTranslationCount:
      if (!open_) throw TRefuse{2};
      return ok(AsciiToWire(std::to_string(open_->Content.Rows.size()), Type));
    case cTranslationByIndex: return ok(Row(r));
    case cLocaleCount:
      if (!open_) throw TRefuse{2};
      return ok(AsciiToWire(std::to_string(open_->Content.Locales.size()), Type));
    case cLocaleData: return ok(Locale(r));
    case cGetInfo: return ok(Info(r));
    case cSetInfo: SetInfo(r); return ok();
    case cEditDictionary: return ok(EditDictionary(r));
    case cUpdateLanguage: UpdateLanguage(args); return ok();
    case cUpdateTranslation: UpdateTranslation(args); return ok();
    case cUpdateLocale: UpdateLocale(args); return ok();
    case cUpdateInfo: UpdateInfo(r); return ok();
    case cPost: Post(); return ok();
    case cCancel:
      if (!edit_) throw TRefuse{2};
      DropEdit();
      return ok();
    case cDeleteDictionary: DeleteDictionary(r); return ok();
    case cDictionaries: return ok(Dictionaries());
    case cUsers: return ok(Users());
    case cAddUser: AddUser(r); return ok();
    case cEditUser: EditUser(r); return ok();
    case cDeleteUser: DeleteUser(r); return ok();
    case cClients: return ok(Clients());
    case cGetLog: return ok(GetLog());
    case cSetLog: SetLog(r); return ok();
    case cTranslate: return ok(Translate(args, false));
    case cContext: return ok(Translate(args, true));
    case cSetLanguage: SetLanguage(r); return ok();
  }
  throw TRefuse{13};
}

// Reads version, user, password, client type, client version, one ignored field and code page, in
// that order. A wrong version returns before anything changes; after that check the previous
// login, open dictionary and edit are gone even if the new login fails.
std::string TGfdsSession::Login(TGftpReader& r, int& delay) {
  bool ascii = true;
  std::string version = AsciiOfWire(r.Field(), Type, ascii);
  // Page 1252 is given outright because codePage_ is set only at the end of a successful login.
  std::string user = In(r.Field(), 1252);
  std::string password = In(r.Field(), 1252);
  long long clientType = 0;
  bool asciiType = true;
  TryParseInt(AsciiOfWire(r.Field(), Type, asciiType), clientType);
  std::string clientVersion = In(r.Field(), 1252);
  r.Field();
  long long page = 0;
  bool asciiPage = true;
  TryParseInt(AsciiOfWire(r.Field(), Type, asciiPage), page);
  if (version != "10") return AsciiToWire("14", Type);
  DropEdit();
  open_.reset();
  level_ = 0;
  // This session is left out of the count, so it can log in again when the server is full. With
  // MaxConnections at 5, five others logged in mean status 6.
  int others = static_cast<int>(std::count_if(shared_.Sessions.begin(), shared_.Sessions.end(),
                                              [&](const TGfdsSession* s) { return s != this && s->LoggedIn(); }));
  if (others >= shared_.MaxConnections) return AsciiToWire("6", Type);
  auto found = shared_.Store.FindUser(user);
  // VerifyPassword stands first so that it also runs for an unknown name. The test of found must
  // follow, as a password matching the dummy hash would otherwise be accepted with no user behind
  // it.
  bool good = VerifyPassword(found ? found->Hash : DummyHash(), password) && found;
  if (!good) {
    int& fails = shared_.FailedLogins[Lower(user)];
    ++fails;
    // The delay grows by 250 per failure of the same name: 250, 500, 750, and 4000 from the
    // sixteenth on. A successful login erases the count.
    delay = std::min(4000, 250 * fails);
    // Set only so that the log line shows the name that was tried, then cleared again.
    user_ = user;
    WriteLog(0, "failed login");
    user_.clear();
    return AsciiToWire("5", Type);
  }
  shared_.FailedLogins.erase(Lower(user));
  user_ = found->Name;
  // Clamped because level 0 means not logged in: a stored type of 0 counts as 1 and a type of 7 as
  // 3.
  level_ = std::clamp(found->Type, 1, 3);
  clientType_ = static_cast<int>(clientType);
  clientVersion_ = clientVersion;
  codePage_ = page > 0 && cp::IsAvailable(static_cast<int>(page)) ? static_cast<int>(page) : 1252;
  loginTime_ = std::chrono::system_clock::now();
  WriteLog(0, "login");
  return AsciiToWire("0 " + std::to_string(level_), Type);
}

void TGfdsSession::CheckDictionaryName(const std::string& name) const {
  if (Trim(name).empty() || name.size() > 255) throw TRefuse{11};
}

// Loads the whole dictionary into the session, so later reads see the state at this moment even if
// another session posts a new one.
std::string TGfdsSession::Open(TGftpReader& r) {
  std::string name = In(r.Field());
  bool readOnly = true;
  try {
    readOnly = r.Bool();
  } catch (const EConvertError&) {
    throw TRefuse{11};
  }
  auto meta = shared_.Store.FindDictionary(name);
  // A dictionary the user may not read gets the same status as one that does not exist.
  if (!meta || !CanRead(*meta)) throw TRefuse{3};
  if (!readOnly && !CanWrite(*meta)) throw TRefuse{1};
  // Filled as a local and moved to open_ only after loading succeeds, so a failed OPEN leaves the
  // earlier dictionary open.
  TOpen o;
  bool loaded = false;
  shared_.Aside([&](TGfdsStore& store) { loaded = store.LoadDictionary(meta->Name, o.Content); }, false);
  if (!loaded) throw TRefuse{3};
  o.ReadOnly = readOnly;
  // Language 0 is the native one, so the first translation is chosen if there is one.
  o.ActiveLanguage = o.Content.Languages.size() > 1 ? 1 : 0;
  open_ = std::move(o);
  WriteLog(2, "open " + meta->Name);
  const TDictionaryMeta& m = open_->Content.Meta;
  return TGftpWriter(Type).Int(m.ByteOrder).Int(m.Charset).Int(m.ContextCode).Body();
}

std::string TGfdsSession::Language(TGftpReader& r) {
  if (!open_) throw TRefuse{2};
  long long i = r.Int();
  if (i < 0 || i >= static_cast<long long>(open_->Content.Languages.size())) throw TRefuse{11};
  return RecordOut(open_->Content.Languages[static_cast<std::size_t>(i)], kLanguageCodePage, LanguageNative());
}

std::string TGfdsSession::Locale(TGftpReader& r) {
  if (!open_) throw TRefuse{2};
  long long i = r.Int();
  if (i < 0 || i >= static_cast<long long>(open_->Content.Locales.size())) throw TRefuse{11};
  return RecordOut(open_->Content.Locales[static_cast<std::size_t>(i)], kLocaleCodePage, LocaleNative());
}

// A row holds the native text, then zero to two contexts, then one text per further language.
// Contexts share the native language's code page.
std::string TGfdsSession::Row(TGftpReader& r) {
  if (!open_) throw TRefuse{2};
  long long i = r.Int();
  const auto& c = open_->Content;
  if (i < 0 || i >= static_cast<long long>(c.Rows.size())) throw TRefuse{11};
  const auto& row = c.Rows[static_cast<std::size_t>(i)];
  // Charset 0 means that row texts are kept in wide form.
  const bool wide = c.Meta.Charset == 0;
  const int flags = ContextCodeToFlags(c.Meta.ContextCode);
  const std::size_t contexts = (flags & 1 ? 1 : 0) + (flags & 2 ? 1 : 0);
  TGftpWriter w(Type);
  for (std::size_t f = 0; f < row.size(); ++f) {
    // With two contexts, fields 0 to 2 map to language 0, field 3 to language 1 and field 4 to
    // language 2.
    std::size_t column = f <= contexts ? 0 : f - contexts;
    w.Field(StoredToWire(row[f], wide, ColumnCodePage(c.Languages, column)));
  }
  return w.Body();
}

// Starts an edit and takes its lock twice: in EditLocks against other sessions and in the store
// against other processes. A session can have one edit at a time.
std::string TGfdsSession::EditDictionary(TGftpReader& r) {
  if (level_ < utAuthor) throw TRefuse{5};
  std::string name = In(r.Field());
  CheckDictionaryName(name);
  // The declarators are evaluated from left to right, so the numbers are read in wire order.
  long long byteOrder = r.Int(), charset = r.Int(), code = r.Int(), version = r.Int();
  if ((byteOrder != 0 && byteOrder != 1) || (charset != 0 && charset != 1) || ContextCodeToFlags(static_cast<int>(code)) < 0)
    throw TRefuse{11};
  if (edit_) throw TRefuse{8};
  auto meta = shared_.Store.FindDictionary(name);
  if (meta && !CanRead(*meta)) throw TRefuse{5};
  if (meta && !CanWrite(*meta)) throw TRefuse{5};
  std::string key = Lower(meta ? meta->Name : name);
  auto lock = shared_.EditLocks.find(key);
  if (lock != shared_.EditLocks.end() && lock->second != this) throw TRefuse{8};
  // Another gfds process on the same store may be writing it.
  if (!shared_.Store.LockForEdit(key)) throw TRefuse{8};
  // An existing dictionary passes on only its meta data. Languages, rows and locales start empty,
  // so the client has to send them in full.
  TDictionaryContent c;
  if (meta) {
    c.Meta = *meta;
  } else {
    c.Meta.Name = name;
    c.Meta.Owner = user_;
  }
  c.Meta.ByteOrder = static_cast<int>(byteOrder);
  c.Meta.Charset = static_cast<int>(charset);
  c.Meta.ContextCode = static_cast<int>(code);
  c.Meta.FileVersion = static_cast<int>(version);
  // DropEdit finds the locks to release by this pointer.
  shared_.EditLocks[key] = this;
  edit_ = std::move(c);
  editIsNew_ = !meta;
  return {};
}

void TGfdsSession::UpdateLanguage(std::string_view args) {
  if (!edit_) throw TRefuse{2};
  edit_->Languages.push_back(RecordIn(args, kLanguageFields, kLanguageFields, kLanguageCodePage, LanguageNative()));
}

// Adds a row to the edit after converting its texts from the wire to the dictionary's form, with
// the same column layout that Row reads.
void TGfdsSession::UpdateTranslation(std::string_view args) {
  if (!edit_) throw TRefuse{2};
  auto& c = *edit_;
  // Languages must arrive before rows, because they fix the number of fields and the code pages.
  if (c.Languages.empty()) throw TRefuse{2};
  const int flags = ContextCodeToFlags(c.Meta.ContextCode);
  const std::size_t contexts = (flags & 1 ? 1 : 0) + (flags & 2 ? 1 : 0);
  std::vector<std::string> raw = Fields(args, Type);
  // In a dictionary with one language and no contexts, an empty native text arrives as empty
  // arguments and still counts as one field.
  if (raw.empty()) raw.emplace_back();
  // A text holding a separator shifts every later field: the count shows it.
  if (raw.size() != 1 + contexts + (c.Languages.size() - 1)) throw TRefuse{11};
  const bool wide = c.Meta.Charset == 0;
  std::vector<std::string> row;
  row.reserve(raw.size());
  for (std::size_t f = 0; f < raw.size(); ++f) {
    std::size_t column = f <= contexts ? 0 : f - contexts;
    row.push_back(WireToStored(raw[f], wide, ColumnCodePage(c.Languages, column)));
  }
  c.Rows.push_back(std::move(row));
}

void TGfdsSession::UpdateLocale(std::string_view args) {
  if (!edit_) throw TRefuse{2};
  edit_->Locales.push_back(RecordIn(args, kLocaleFields, kLocaleFields + 1, kLocaleCodePage, LocaleNative()));
}

// Changes only the pending edit; the store sees nothing before Post. Fields after description and
// owner are user names, and empty ones are skipped.
void TGfdsSession::UpdateInfo(TGftpReader& r) {
  if (!edit_) throw TRefuse{2};
  std::string description = In(r.Field());
  std::string owner = In(r.Field());
  std::vector<std::string> users;
  while (!r.AtEnd()) {
    std::string u = In(r.Field());
    if (!u.empty()) users.push_back(u);
  }
  TDictionaryMeta& m = edit_->Meta;
  m.Description = description;
  // Only who manages the dictionary hands it on; an unknown owner keeps the old one.
  if (!owner.empty() && (editIsNew_ || CanManage(m)) && shared_.Store.FindUser(owner)) m.Owner = shared_.Store.FindUser(owner)->Name;
  if (editIsNew_ || CanManage(m)) m.Users = users;
}

// Saves the edit and ends it.
void TGfdsSession::Post() {
  if (!edit_) throw TRefuse{2};
  // The edit lock holds until the save is committed, so that no later save of the same
  // dictionary can commit before this one.
  try {
    // The save may run without the shared lock; *edit_ belongs to this session, and its entry in
    // EditLocks keeps other sessions from editing the same dictionary meanwhile.
    shared_.Aside([&](TGfdsStore& store) { store.SaveDictionary(*edit_); }, true);
  } catch (...) {
    // A failed save discards the edit as well, so the client starts again with EDIT DICTIONARY.
    DropEdit();
    throw;
  }
  // Copied because DropEdit destroys edit_, and the log line needs the name afterwards.
  const std::string name = edit_->Meta.Name;
  DropEdit();
  WriteLog(4, "post " + name);
}

// Ends the edit without saving and releases its locks; does nothing when no edit is in progress.
void TGfdsSession::DropEdit() {
  if (!edit_) return;
  for (auto it = shared_.EditLocks.begin(); it != shared_.EditLocks.end();) {
    if (it->second != this) {
      ++it;
      continue;
    }
    // An unlock failure is swallowed so that the entry in EditLocks still goes, and because the
    // destructor calls this method and must not throw.
    try {
      shared_.Store.UnlockEdit(it->first);
    } catch (const std::exception&) {
    }
    it = shared_.EditLocks.erase(it);
  }
  edit_.reset();
}

std::string TGfdsSession::Dictionaries() {
  TGftpWriter w(Type);
  for (const TDictionaryMeta& m : shared_.Store.Dictionaries())
    if (CanRead(m)) w.Field(Out(m.Name)).Field(Out(m.Description)).Field(Out(m.Owner));
  return w.Body();
}

// Replies with description and owner, then a variable number of user names up to the end of the
// record.
std::string TGfdsSession::Info(TGftpReader& r) {
  auto meta = shared_.Store.FindDictionary(In(r.Field()));
  if (!meta || !CanRead(*meta)) throw TRefuse{3};
  TGftpWriter w(Type);
  w.Field(Out(meta->Description)).Field(Out(meta->Owner));
  for (const std::string& u : meta->Users) w.Field(Out(u));
  return w.Body();
}

// Writes straight to the store without an edit and replaces the whole user list. An empty owner
// keeps the present one, while an unknown owner is refused, unlike in UpdateInfo.
void TGfdsSession::SetInfo(TGftpReader& r) {
  auto meta = shared_.Store.FindDictionary(In(r.Field()));
  if (!meta || !CanRead(*meta)) throw TRefuse{3};
  if (!CanManage(*meta)) throw TRefuse{5};
  std::string description = In(r.Field());
  std::string owner = In(r.Field());
  std::vector<std::string> users;
  while (!r.AtEnd()) {
    std::string u = In(r.Field());
    if (!u.empty()) users.push_back(u);
  }
  if (owner.empty()) owner = meta->Owner;
  auto ownerUser = shared_.Store.FindUser(owner);
  if (!ownerUser) throw TRefuse{3};
  shared_.Store.SetInfo(meta->Name, description, ownerUser->Name, users);
  WriteLog(3, "set info " + meta->Name);
}

// Needs the edit lock, so a dictionary cannot vanish while another session is editing it.
void TGfdsSession::DeleteDictionary(TGftpReader& r) {
  auto meta = shared_.Store.FindDictionary(In(r.Field()));
  if (!meta || !CanRead(*meta)) throw TRefuse{3};
  if (!CanManage(*meta)) throw TRefuse{5};
  auto lock = shared_.EditLocks.find(Lower(meta->Name));
  if (lock != shared_.EditLocks.end() && lock->second != this) throw TRefuse{8};
  // If this session is editing the dictionary it already holds the store's lock. That lock then
  // stays with the edit, and only one taken here is released here.
  const bool own = lock != shared_.EditLocks.end();
  if (!own && !shared_.Store.LockForEdit(Lower(meta->Name))) throw TRefuse{8};
  try {
    shared_.Store.DeleteDictionary(meta->Name);
  } catch (...) {
    if (!own) shared_.Store.UnlockEdit(Lower(meta->Name));
    throw;
  }
  if (!own) shared_.Store.UnlockEdit(Lower(meta->Name));
  WriteLog(4, "delete dictionary " + meta->Name);
}

// Below author level the list shrinks to the user's own entry.
std::string TGfdsSession::Users() {
  TGftpWriter w(Type);
  for (const TStoredUser& u : shared_.Store.Users()) {
    if (level_ < utAuthor && !Same(u.Name, user_)) continue;
    // The password field stays empty: hashes never leave the server.
    w.Field(Out(u.Name)).Field("").Field(Out(u.Owner)).Field(Out(u.Description)).Int(u.Type);
  }
  return w.Body();
}

// Authors may add only plain users, who then belong to them. Administrators may add any type, and
// an empty or unknown owner is replaced by the administrator's own name.
void TGfdsSession::AddUser(TGftpReader& r) {
  if (level_ < utAuthor) throw TRefuse{5};
  TStoredUser u;
  u.Name = In(r.Field());
  std::string password = In(r.Field());
  u.Owner = In(r.Field());
  u.Description = In(r.Field());
  r.Field();
  u.Type = static_cast<int>(r.Int());
  if (Trim(u.Name).empty() || password.empty() || u.Type < 1 || u.Type > 3) throw TRefuse{11};
  if (shared_.Store.FindUser(u.Name)) throw TRefuse{9};
  if (!IsAdmin()) {
    if (u.Type != utUser) throw TRefuse{5};
    u.Owner = user_;
  } else if (u.Owner.empty() || !shared_.Store.FindUser(u.Owner)) {
    u.Owner = user_;
  }
  u.Hash = HashPassword(password);
  shared_.Store.AddUser(u);
  WriteLog(4, "add user " + u.Name);
}

// The first field names the account to change and the rest follow AddUser's order. Administrators
// may edit others freely, authors only the plain users they own, and everyone else only
// themselves.
void TGfdsSession::EditUser(TGftpReader& r) {
  std::string current = In(r.Field());
  TStoredUser u;
  u.Name = In(r.Field());
  std::string password = In(r.Field());
  u.Owner = In(r.Field());
  u.Description = In(r.Field());
  r.Field();
  u.Type = static_cast<int>(r.Int());
  auto old = shared_.Store.FindUser(current);
  if (!old) throw TRefuse{3};
  if (Trim(u.Name).empty() || u.Type < 1 || u.Type > 3) throw TRefuse{11};
  const bool self = Same(old->Name, user_);
  const bool owned = level_ >= utAuthor && old->Type == utUser && Same(old->Owner, user_);
  if (!IsAdmin()) {
    if (self) {
      // Only the password and the description of oneself.
      if (u.Name != old->Name || u.Type != old->Type) throw TRefuse{5};
      u.Owner = old->Owner;
    } else if (owned) {
      if (u.Type != utUser) throw TRefuse{5};
      u.Owner = user_;
    } else {
      throw TRefuse{5};
    }
  }
  // The master account must keep its name and its administrator type, even when an administrator
  // edits it.
  if (Same(old->Name, "master") && (!Same(u.Name, "master") || u.Type != utAdministrator)) throw TRefuse{5};
  // The name is looked up only if it really changes, as changing just the ASCII case, "anna" to
  // "Anna", would otherwise find the account itself.
  if (!Same(u.Name, old->Name) && shared_.Store.FindUser(u.Name)) throw TRefuse{9};
  if (u.Owner.empty() || !shared_.Store.FindUser(u.Owner)) u.Owner = old->Owner;
  // An empty password means that the old one stays.
  u.Hash = password.empty() ? old->Hash : HashPassword(password);
  shared_.Store.UpdateUser(old->Name, u);
  // Ownership checks compare with user_, so it has to follow when users rename themselves.
  if (self) user_ = u.Name;
  WriteLog(4, "edit user " + u.Name);
}

// Neither the master account nor one's own can be deleted; authors may delete only plain users
// they own.
void TGfdsSession::DeleteUser(TGftpReader& r) {
  auto old = shared_.Store.FindUser(In(r.Field()));
  if (!old) throw TRefuse{3};
  if (Same(old->Name, "master") || Same(old->Name, user_)) throw TRefuse{5};
  if (!IsAdmin() && !(level_ >= utAuthor && old->Type == utUser && Same(old->Owner, user_))) throw TRefuse{5};
  shared_.Store.DeleteUser(old->Name);
  WriteLog(4, "delete user " + old->Name);
}

// Lists the logged-in sessions, for administrators only. Times are in UTC.
std::string TGfdsSession::Clients() {
  if (!IsAdmin()) throw TRefuse{5};
  TGftpWriter w(Type);
  for (const TGfdsSession* s : shared_.Sessions) {
    if (!s->LoggedIn()) continue;
    std::time_t t = std::chrono::system_clock::to_time_t(s->loginTime_);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char when[64];
    // The tm structure counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 are
    // sent as 2024 and 1.
    std::snprintf(when, sizeof when, "%d %d %d %d %d %d", tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday);
    w.Int(s->number_).Field(Out(s->address_)).Int(10).Int(s->clientType_).Field(Out(s->clientVersion_));
    w.Field(Out(s->user_)).Int(s->Type == mtUnicode ? 0 : 1).Int(1).Field(AsciiToWire(when, Type));
    // Records differ in length: a 1 is followed by seven fields about the open dictionary, a 0 by
    // nothing. A reader needs this flag to find the next client.
    if (s->open_) {
      w.Int(1).Field(Out(s->open_->Content.Meta.Name)).Int(s->open_->ReadOnly ? 1 : 0).Int(s->open_->ActiveLanguage);
      w.Int(s->open_->LanguageId).Int(s->open_->LanguageId).Field("").Field("");
    } else {
      w.Int(0);
    }
  }
  return w.Body();
}

std::string TGfdsSession::GetLog() {
  if (!IsAdmin()) throw TRefuse{5};
  TLogSettings l = shared_.Store.Log();
  return TGftpWriter(Type).Field(Out(l.Directory)).Field(Out(l.Body)).Int(l.Period).Field(Out(l.Groups)).Body();
}

// Checks the settings completely before storing them, as WriteLog builds paths and group numbers
// from them without checking again.
void TGfdsSession::SetLog(TGftpReader& r) {
  if (!IsAdmin()) throw TRefuse{5};
  TLogSettings l;
  l.Directory = In(r.Field());
  l.Body = In(r.Field());
  l.Period = static_cast<int>(r.Int());
  l.Groups = In(r.Field());
  // Makes backslashes separators, so the test for ".." below sees the parts of "a\..\b" one by
  // one.
  std::replace(l.Directory.begin(), l.Directory.end(), '\\', '/');
  // Log files stay under the server's own log directory.
  std::filesystem::path dir(l.Directory);
  if (dir.is_absolute() || l.Directory.find(':') != std::string::npos) throw TRefuse{11};
  for (const auto& part : dir)
    if (part == "..") throw TRefuse{11};
  if (l.Body.find_first_of("/\\:") != std::string::npos || l.Body == "." || l.Body == "..") throw TRefuse{11};
  if (l.Period < 0 || l.Period > 4) throw TRefuse{11};
  // Five flags and four commas make nine characters, as in "1,0,1,1,0": digits at even positions,
  // commas at odd ones.
  if (l.Groups.size() != 9) throw TRefuse{11};
  for (std::size_t i = 0; i < l.Groups.size(); ++i)
    if (i % 2 ? l.Groups[i] != ',' : (l.Groups[i] != '0' && l.Groups[i] != '1')) throw TRefuse{11};
  shared_.Store.SetLog(l);
  // Updated after the store accepts the settings, so if SetLog of the store throws, logging goes
  // on with the old ones.
  shared_.LogCache = l;
}

// Looks up texts in the open dictionary and answers each with 1 and the translation, or with 0.
// With context the fields come in threes of native text and two contexts; an incomplete last group
// is ignored.
std::string TGfdsSession::Translate(std::string_view args, bool context) {
  if (!open_) throw TRefuse{2};
  auto& o = *open_;
  const auto& c = o.Content;
  const bool wide = c.Meta.Charset == 0;
  const int flags = ContextCodeToFlags(c.Meta.ContextCode);
  const std::size_t contexts = (flags & 1 ? 1 : 0) + (flags & 2 ? 1 : 0);
  auto key = [&](const std::string& native, const std::string& c1, const std::string& c2) {
    // The explicit length is needed because a plain "\0\0" would convert to an empty string. The
    // zeros keep the parts apart, so "ab" with "c" and "a" with "bc" give different keys.
    return native + std::string("\0\0", 2) + c1 + std::string("\0\0", 2) + c2;
  };
  // Built at the first lookup and kept with the open dictionary; a new OPEN starts with a fresh
  // one.
  if (o.Index.empty()) {
    for (std::size_t i = 0; i < c.Rows.size(); ++i) {
      const auto& row = c.Rows[i];
      std::string c1 = flags & 1 && row.size() > 1 ? row[1] : std::string();
      std::string c2 = flags & 2 && row.size() > contexts ? row[contexts] : std::string();
      o.Index.emplace(key(row[0], c1, c2), i);
    }
  }
  std::vector<std::string> fields = Fields(args, Type);
  const std::size_t step = context ? 3 : 1;
  TGftpWriter w(Type);
  const int nativePage = ColumnCodePage(c.Languages, 0);
  for (std::size_t i = 0; i + step <= fields.size(); i += step) {
    std::string native = WireToStored(fields[i], wide, nativePage);
    // Contexts that are not sent, or that the dictionary does not use, stay empty. A plain
    // TRANSLATE on a dictionary with contexts therefore matches only rows whose contexts are
    // empty.
    std::string c1, c2;
    if (context) {
      if (flags & 1) c1 = WireToStored(fields[i + 1], wide, nativePage);
      if (flags & 2) c2 = WireToStored(fields[i + 2], wide, nativePage);
    }
    auto found = o.Index.find(key(native, c1, c2));
    std::size_t column = static_cast<std::size_t>(o.ActiveLanguage);
    // With two contexts and active language 1 the text is in field 3; language 0 returns the
    // native text from field 0.
    std::size_t f = column == 0 ? 0 : contexts + column;
    if (found == o.Index.end() || f >= c.Rows[found->second].size() || c.Rows[found->second][f].empty()) {
      w.Int(0);
      continue;
    }
    w.Int(1).Field(StoredToWire(c.Rows[found->second][f], wide, ColumnCodePage(c.Languages, column)));
  }
  WriteLog(1, "translate");
  return w.Body();
}

// Chooses the column that Translate answers from. The id is only kept for the client list, while
// the index must name a language of the open dictionary.
void TGfdsSession::SetLanguage(TGftpReader& r) {
  if (!open_) throw TRefuse{2};
  long long index = r.Int();
  long long id = r.Int();
  if (index < 0 || index >= static_cast<long long>(open_->Content.Languages.size())) throw TRefuse{11};
  open_->ActiveLanguage = static_cast<int>(index);
  open_->LanguageId = static_cast<int>(id);
}

}  // namespace pd::gfds
