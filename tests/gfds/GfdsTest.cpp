#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <thread>

#include "gfds/GfdsProcess.h"
#include "server/GDSLink.h"
#include "server/GftpConnection.h"
#include "server/GftpError.h"
#include "server/ServerDictionary.h"
#include "server/ServerLogon.h"

namespace pd {
namespace {

using test::TGfdsProcess;

class TClient {
 public:
  explicit TClient(std::uint16_t port, TMessageType type = mtAnsi) {
    c.Socket.SetAddress("127.0.0.1");
    c.Socket.Port = port;
    c.MessageType = type;
    c.Timeout = 10000;
    c.Open();
  }
  // The status; the reply's fields as UTF-8 (code page 1252) in `fields`.
  int Send(const std::string& words, const std::vector<std::string>& args = {}, std::vector<std::string>* fields = nullptr) {
    // Writer and reader both take the connection's message type, so one Send serves ANSI and
    // Unicode clients alike.
    TGftpWriter w(c.MessageType);
    w.Command(words);
    for (const std::string& a : args) w.Text(a, 1252);
    TGftpReply r = c.Exchange(w, false);
    if (fields) {
      fields->clear();
      // The loop stops when the data does, so an empty field at the very end of a reply is not
      // reported. That is why TranslateAndClients counts 26 fields where gfds sends 10 + 17.
      TGftpReader rd(r.Data, c.MessageType);
      while (!rd.AtEnd()) fields->push_back(rd.Text(1252));
    }
    return r.Status;
  }
  int Raw(const std::string& wireBody) {
    std::string m = wireBody;
    m.append(UnitSize(c.MessageType), '\0');
    return c.Exchange(m, false).Status;
  }
  // The first field is the protocol version; LoginChecksVersionPasswordAndConnections gets 14 when
  // it sends "11" instead.
  int Login(const std::string& user, const std::string& password) {
    return Send("LOGIN", {"10", user, password, "1", "4", "0", "1252"});
  }
  TGftpConnection c;
};

// The thirteen fields of UPDATE LANGUAGE. They are positional, so a field added or left out here
// would shift those after it.
std::vector<std::string> Language(int primary, int codePage, const std::string& name, int flags = 0) {
  return {std::to_string(primary), "1", "1", "xx", "", "XX", std::to_string(codePage), name, name, "Arial", "9",
          std::to_string(flags), "0"};
}

// Saves a dictionary of two languages (English 1252, Russian 1251) with the rows given.
int Save(TClient& c, const std::string& name, const std::vector<std::pair<std::string, std::string>>& rows,
         bool post = true, int charset = 1) {
  // The third field is the charset: 0 keeps texts as UTF-16, 1 as 8-bit text in each language's
  // code page. The first status other than 0 ends the function and is handed to the caller.
  if (int s = c.Send("EDIT DICTIONARY", {name, "1", std::to_string(charset), "0", "3"})) return s;
  if (int s = c.Send("UPDATE LANGUAGE", Language(9, 1252, "English"))) return s;
  // The order of the UPDATE LANGUAGE commands fixes the columns: English is 0 and Russian is 1,
  // which is what SetLanguage(1) picks in the runtime test.
  if (int s = c.Send("UPDATE LANGUAGE", Language(25, 1251, "Russian"))) return s;
  for (const auto& [native, translation] : rows) {
    TGftpWriter w(c.c.MessageType);
    // Rows are written here and not through Send, because Send converts each argument with 1252
    // and Russian letters need 1251 on an ANSI connection.
    w.Command("UPDATE TRANSLATION").Text(native, 1252).Text(translation, 1251);
    if (int s = c.c.Exchange(w, false).Status) return s;
  }
  if (int s = c.Send("UPDATE INFO", {"a test", "", ""})) return s;
  // With post false the edit stays open and this connection keeps the lock on the dictionary. The
  // lock tests depend on that, and end it with CANCEL or by dropping the client.
  return post ? c.Send("POST") : 0;
}

std::vector<std::pair<std::string, std::string>> Load(TClient& c, const std::string& name) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::vector<std::string> f;
  // "1" as the second field opens for reading only; with "0" a User is refused with 1, as
  // RightsPerLevel shows. A refused OPEN gives an empty list, so a comparison with expected rows
  // fails instead of going on.
  if (c.Send("OPEN", {name, "1"}, &f) != 0) return rows;
  c.Send("GET TRANSLATIONCOUNT", {}, &f);
  // at() throws when the reply brought no field, so the test fails there and does not read past
  // the vector.
  int n = std::stoi(f.at(0));
  for (int i = 0; i < n; ++i) {
    TGftpWriter w(c.c.MessageType);
    w.Command("GET TRANSLATIONBYINDEX").Int(i);
    TGftpReply r = c.c.Exchange(w);
    TGftpReader rd(r.Data, c.c.MessageType);
    std::string native = rd.Text(1252);
    rows.emplace_back(native, rd.Text(1251));
  }
  c.Send("CLOSE");
  return rows;
}

TEST(Gfds, InitRefusesAShortPasswordAndASecondInit) {
  TGfdsProcess g("init");
  // "abc" is refused for its length. The second call uses a longer password, so its refusal has to
  // come from the store that is already there.
  EXPECT_NE(TGfdsProcess::Run({"init", (g.Folder() / "other.db").string()}, "abc\n"), 0);
  // The process is stopped first, so a store in use cannot be the reason for the second refusal.
  g.Stop();
  EXPECT_NE(TGfdsProcess::Run({"init", g.Store()}, "another\n"), 0);
}

TEST(Gfds, LoginChecksVersionPasswordAndConnections) {
  TGfdsProcess g("login");
  TClient a(g.Port());
  EXPECT_EQ(a.Send("LOGIN", {"11", "master", "secret", "1", "4", "0", "1252"}), 14);
  // Both wrong logins together must take more than 500 ms. An unknown user gets the same 5 as a
  // wrong password, so the answer does not tell which names exist.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(a.Login("master", "wrong"), 5);
  EXPECT_EQ(a.Login("nobody", "wrong"), 5);
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));  // slowed
  std::vector<std::string> f;
  EXPECT_EQ(a.Send("GET USERS", {}, &f), 5);  // not logged in
  // User names match whatever their case, and a connection may still log in after failed attempts.
  // The one field returned is the user's level, 3 for master.
  EXPECT_EQ(a.Send("LOGIN", {"10", "MASTER", "secret", "1", "4", "0", "1252"}, &f), 0);
  EXPECT_EQ(f, std::vector<std::string>{"3"});
  EXPECT_EQ(a.Send("GET USERS", {}, &f), 0);
  EXPECT_EQ(f, (std::vector<std::string>{"master", "", "master", "", "3"}));  // no hash goes out
  EXPECT_EQ(a.Send("NO SUCH COMMAND"), 13);

  std::vector<std::unique_ptr<TClient>> more;
  // Client a holds one place and these five make six, so the next login is refused with 6. The
  // refused client stays connected and can try again later.
  for (int i = 0; i < 5; ++i) {
    more.push_back(std::make_unique<TClient>(g.Port()));
    EXPECT_EQ(more.back()->Login("master", "secret"), 0) << i;
  }
  TClient seventh(g.Port(), mtUnicode);
  EXPECT_EQ(seventh.Login("master", "secret"), 6);
  more.clear();  // connections lost: their places free again
  // gfds notices closed sockets in its own time; without the pause the retry could still find all
  // six places taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(seventh.Login("master", "secret"), 0);
}

TEST(Gfds, RightsPerLevel) {
  TGfdsProcess g("rights");
  TClient m(g.Port());
  ASSERT_EQ(m.Login("master", "secret"), 0);
  // The last field is the level: 1 is a User, 2 an Author, 3 the master.
  ASSERT_EQ(m.Send("ADD USER", {"ann", "annpass", "master", "an author", "", "2"}), 0);
  // "Ann" counts as a duplicate of "ann", since names differ by more than case or not at all.
  EXPECT_EQ(m.Send("ADD USER", {"Ann", "x1234", "master", "", "", "1"}), 9);
  EXPECT_EQ(m.Send("DELETE USER", {"master"}), 5);
  // EDIT USER names the user first and then gives the new values, starting with the name. Even
  // master itself can neither rename master nor lower its level from 3 to 2; both get 5.
  EXPECT_EQ(m.Send("EDIT USER", {"master", "boss", "", "master", "", "", "3"}), 5);
  EXPECT_EQ(m.Send("EDIT USER", {"master", "master", "", "master", "", "", "2"}), 5);
  EXPECT_EQ(m.Send("EDIT USER", {"master", "master", "", "master", "the admin", "", "3"}), 0);  // keeps the password

  TClient a(g.Port());
  ASSERT_EQ(a.Login("ann", "annpass"), 0);
  EXPECT_EQ(a.Send("ADD USER", {"bob", "bobpass", "master", "", "", "2"}), 5);  // no Authors from an Author
  ASSERT_EQ(a.Send("ADD USER", {"bob", "bobpass", "master", "", "", "1"}), 0);
  ASSERT_EQ(a.Send("ADD USER", {"carl", "carlpass", "", "", "", "1"}), 0);
  EXPECT_EQ(Save(a, "Invoice", {{"Open", "Otkryt"}}), 0);
  EXPECT_EQ(a.Send("GET CLIENTS"), 5);
  EXPECT_EQ(a.Send("GET LOG"), 5);
  EXPECT_EQ(a.Send("DELETE USER", {"master"}), 5);
  std::vector<std::string> f;
  EXPECT_EQ(a.Send("GET DICTIONARIES", {}, &f), 0);
  // Three fields for one dictionary: its name, the description Save sent with UPDATE INFO, and
  // ann, who is listed although Save named no user.
  EXPECT_EQ(f, (std::vector<std::string>{"Invoice", "a test", "ann"}));

  TClient b(g.Port());
  ASSERT_EQ(b.Login("bob", "bobpass"), 0);
  EXPECT_EQ(b.Send("GET DICTIONARIES", {}, &f), 0);
  EXPECT_TRUE(f.empty());
  EXPECT_EQ(b.Send("OPEN", {"Invoice", "1"}), 3);  // not granted: not even there
  EXPECT_EQ(b.Send("GET USERS", {}, &f), 0);
  EXPECT_EQ(f.size(), 5u);  // itself only
  // A User may change its own password, but the next two calls show that it can neither raise its
  // level nor edit another User.
  EXPECT_EQ(b.Send("EDIT USER", {"bob", "bob", "newpass", "ann", "me", "", "1"}), 0);
  EXPECT_EQ(b.Send("EDIT USER", {"bob", "bob", "", "ann", "me", "", "2"}), 5);
  EXPECT_EQ(b.Send("EDIT USER", {"carl", "carl", "", "ann", "", "", "1"}), 5);
  EXPECT_EQ(b.Send("EDIT DICTIONARY", {"Mine", "1", "1", "0", "3"}), 5);

  // After the name and the description, SET INFO lists the users who may see the dictionary. With
  // bob in it his OPEN for writing changes from 3, as if there were no such dictionary, to 1.
  ASSERT_EQ(a.Send("SET INFO", {"Invoice", "granted", "ann", "bob"}), 0);
  EXPECT_EQ(b.Send("OPEN", {"Invoice", "0"}), 1);  // a User reads only
  EXPECT_EQ(Load(b, "Invoice"), (std::vector<std::pair<std::string, std::string>>{{"Open", "Otkryt"}}));
  EXPECT_EQ(b.Send("SET INFO", {"Invoice", "mine now", "bob"}), 5);
  EXPECT_EQ(b.Send("DELETE DICTIONARY", {"Invoice"}), 5);
  // An Author may delete a User, and master may delete a dictionary that another user saved.
  EXPECT_EQ(a.Send("DELETE USER", {"bob"}), 0);
  EXPECT_EQ(m.Send("DELETE DICTIONARY", {"Invoice"}), 0);
}

TEST(Gfds, SaveLoadInBothEncodingsWithCodePageTexts) {
  TGfdsProcess g("encodings");
  for (int charset : {0, 1}) {
    // d0 and d1 stay in the store after the loop; the end of this test uses them again as the
    // UTF-16 and the 8-bit dictionary.
    std::string name = "d" + std::to_string(charset);
    {
      TClient a(g.Port());
      ASSERT_EQ(a.Login("master", "secret"), 0);
      // The literals are UTF-8. On the ANSI wire the accented letter is the single byte E9 of 1252
      // and the four Cyrillic letters take one byte each in 1251, so a wrong code page on the way
      // in or out would change the text that the Unicode client reads below.
      ASSERT_EQ(Save(a, name, {{"Caf\xC3\xA9", "\xD0\x9A\xD0\xB0\xD1\x84\xD0\xB5"}, {"Plain", ""}}, true, charset), 0);
      EXPECT_EQ(Load(a, name)[0].second, "\xD0\x9A\xD0\xB0\xD1\x84\xD0\xB5");
    }
    TClient u(g.Port(), mtUnicode);
    ASSERT_EQ(u.Login("master", "secret"), 0);
    auto rows = Load(u, name);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "Caf\xC3\xA9");
    EXPECT_EQ(rows[0].second, "\xD0\x9A\xD0\xB0\xD1\x84\xD0\xB5");
  }
  // A Unicode client saving a text that the column's code page cannot hold into an 8-bit
  // dictionary gets 15; the ANSI client reading a UTF-16 dictionary gets 15 for such a row.
  TClient u(g.Port(), mtUnicode);
  ASSERT_EQ(u.Login("master", "secret"), 0);
  ASSERT_EQ(u.Send("EDIT DICTIONARY", {"d1", "1", "1", "0", "3"}), 0);
  ASSERT_EQ(u.Send("UPDATE LANGUAGE", Language(9, 1252, "English")), 0);
  ASSERT_EQ(u.Send("UPDATE LANGUAGE", Language(25, 1251, "Russian")), 0);
  // The Unicode message carries the Chinese character whole, so it is gfds that refuses it: column
  // 1 is kept in 1251, which has no such character.
  EXPECT_EQ(u.Send("UPDATE TRANSLATION", {"x", "\xE4\xB8\xAD"}), 15);
  // The refused row did not end the edit, so CANCEL still has one to drop and answers 0.
  ASSERT_EQ(u.Send("CANCEL"), 0);
  ASSERT_EQ(Save(u, "d0", {{"x", "\xE4\xB8\xAD"}}, true, 0), 0);
  TClient a(g.Port());
  ASSERT_EQ(a.Login("master", "secret"), 0);
  ASSERT_EQ(a.Send("OPEN", {"d0", "1"}), 0);
  EXPECT_EQ(a.Send("GET TRANSLATIONBYINDEX", {"0"}), 15);
}

TEST(Gfds, SeparatorsInTextsAreRefused) {
  TGfdsProcess g("escape");
  TClient a(g.Port());
  ASSERT_EQ(a.Login("master", "secret"), 0);
  ASSERT_EQ(a.Send("EDIT DICTIONARY", {"d", "1", "1", "0", "3"}), 0);
  ASSERT_EQ(a.Send("UPDATE LANGUAGE", Language(9, 1252, "English")), 0);
  ASSERT_EQ(a.Send("UPDATE LANGUAGE", Language(25, 1251, "Russian")), 0);
  // 7F separates fields, so this text would arrive as three fields where a row of two languages
  // has two.
  EXPECT_EQ(a.Send("UPDATE TRANSLATION", {"one\x7Ftwo", "x"}), 11);
  EXPECT_EQ(a.Send("UPDATE TRANSLATION", {"one"}), 11);  // a missing field shifts as much
  // A NUL ends the request; what follows is read as a command of its own.
  std::string body = "UPDATE TRANSLATION a\x7F" "b";
  // Appending the literal "\0" would add nothing, because a C string ends at its first NUL; a
  // string of length one carries the byte.
  body += std::string(1, '\0') + "c";
  std::string m = body + std::string(1, '\0');
  // The bytes go straight to the socket because they hold two requests: a row "a" with translation
  // "b", and then the command "c". Exchange hands back a single reply.
  a.c.Socket.Write(m.data(), m.size(), 1000);
  // Two replies; they may come in one piece.
  std::string replies;
  char buf[256];
  // Each reply ends with a NUL, so two NULs mean both are in, however TCP cut them.
  while (std::count(replies.begin(), replies.end(), '\0') < 2) {
    long n = a.c.Socket.Read(buf, sizeof buf, 5000);
    ASSERT_GT(n, 0);
    replies.append(buf, static_cast<std::size_t>(n));
  }
  // Five bytes: "0" and NUL for the stored row, "13" and NUL for the unknown command. The literal
  // is split so that \0 and 13 are not read as the one octal escape \013, and the length is given
  // because the text holds a NUL.
  EXPECT_EQ(replies, std::string("0\0" "13\0", 5));
  EXPECT_EQ(a.Send("POST"), 0);
  // Of the rows tried, only "a" with "b" was stored.
  EXPECT_EQ(Load(a, "d").size(), 1u);
}

TEST(Gfds, LocksVersionsAndCutSaves) {
  TGfdsProcess g("locks");
  TClient a(g.Port());
  ASSERT_EQ(a.Login("master", "secret"), 0);
  ASSERT_EQ(Save(a, "d", {{"one", "1"}, {"two", "2"}}), 0);
  const auto v1 = Load(a, "d");

  // OPEN pins the committed version: a save meanwhile does not reach this load.
  TClient reader(g.Port(), mtUnicode);
  ASSERT_EQ(reader.Login("master", "secret"), 0);
  ASSERT_EQ(reader.Send("OPEN", {"d", "1"}), 0);

  // Another connection editing the same dictionary gets 8; CANCEL drops everything.
  ASSERT_EQ(Save(a, "d", {{"three", "3"}}, false), 0);
  {
    TClient b(g.Port());
    ASSERT_EQ(b.Login("master", "secret"), 0);
    // The lock ignores case: "D" is the "d" that client a is editing. Deleting is refused with 8
    // as well.
    EXPECT_EQ(b.Send("EDIT DICTIONARY", {"D", "1", "1", "0", "3"}), 8);
    EXPECT_EQ(b.Send("DELETE DICTIONARY", {"d"}), 8);
  }
  ASSERT_EQ(a.Send("CANCEL"), 0);
  EXPECT_EQ(Load(a, "d"), v1);

  // A lost connection drops its save and its lock.
  {
    TClient b(g.Port());
    ASSERT_EQ(b.Login("master", "secret"), 0);
    ASSERT_EQ(Save(b, "d", {{"four", "4"}}, false), 0);
  }
  // gfds needs a moment to see that b is gone. Until then the lock would still stand and the save
  // below would get 8.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Load(a, "d"), v1);
  ASSERT_EQ(Save(a, "d", {{"five", "5"}}), 0);

  std::vector<std::string> f;
  // The reader opened "d" when it had the two rows of the first save. Since then "five" was
  // committed as the only row, yet the count is still 2.
  ASSERT_EQ(reader.Send("GET TRANSLATIONCOUNT", {}, &f), 0);
  EXPECT_EQ(f, std::vector<std::string>{"2"});

  // gfds killed at POST: after the restart the dictionary is one whole version.
  std::vector<std::pair<std::string, std::string>> big;
  // The more rows POST has to write, the likelier the kill falls in the middle of it.
  for (int i = 0; i < 3000; ++i) big.emplace_back("row " + std::to_string(i), "t");
  ASSERT_EQ(Save(a, "d", big, false), 0);
  std::string post = "POST";
  post.push_back('\0');
  // POST is written without waiting for the reply, so that the kill can come while gfds is still
  // working on it.
  a.c.Socket.Write(post.data(), post.size(), 1000);
  g.Kill();
  g.Start();
  TClient c(g.Port());
  ASSERT_EQ(c.Login("master", "secret"), 0);
  auto after = Load(c, "d");
  // The kill may come before or after the commit, so both whole versions are right: 3000 rows or
  // the single "five". A mixture, a part or an empty dictionary fails.
  EXPECT_TRUE(after == big || after == (std::vector<std::pair<std::string, std::string>>{{"five", "5"}}))
      << after.size();
}

TEST(Gfds, LogStaysUnderTheLogFolder) {
  TGfdsProcess g("log");
  TClient a(g.Port());
  ASSERT_EQ(a.Login("master", "secret"), 0);
  // An absolute path, a parent folder, a drive and a path that climbs out from inside: "a/../../b"
  // enters one folder and leaves two.
  for (const char* dir : {"/etc", "../out", "c:\\logs", "a/../../b"})
    EXPECT_EQ(a.Send("SET LOG", {dir, "gds", "0", "1,0,1,1,1"}), 11) << dir;
  EXPECT_EQ(a.Send("SET LOG", {"sub", "../x", "0", "1,0,1,1,1"}), 11);
  // The backslash is taken as a folder separator and comes back as "/" in GET LOG.
  EXPECT_EQ(a.Send("SET LOG", {"sub\\day", "server", "2", "1,0,1,1,1"}), 0);
  std::vector<std::string> f;
  EXPECT_EQ(a.Send("GET LOG", {}, &f), 0);
  EXPECT_EQ(f, (std::vector<std::string>{"sub/day", "server", "2", "1,0,1,1,1"}));
  // The first client logged in before the log was set, so it is this second login that should
  // leave the line searched for below.
  TClient b(g.Port());
  EXPECT_EQ(b.Login("master", "secret"), 0);
  // Monthly: the file carries month and year.
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  char name[32];
  // The month is padded to two digits, so month 3 gives a name that starts with "server_03_".
  std::snprintf(name, sizeof name, "server_%.2u_%d.log", static_cast<unsigned>(today.month()),
                static_cast<int>(today.year()));
  std::ifstream log(g.Folder() / "logs" / "sub" / "day" / name);
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("master login"), std::string::npos);
  // The password came in the same LOGIN as the user name but must not reach the file.
  EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(Gfds, TranslateAndClients) {
  TGfdsProcess g("translate");
  TClient a(g.Port());
  ASSERT_EQ(a.Login("master", "secret"), 0);
  ASSERT_EQ(Save(a, "d", {{"Open", "Otkryt"}, {"Close", ""}}), 0);
  TClient r(g.Port());
  ASSERT_EQ(r.Send("LOGIN", {"10", "master", "secret", "3", "3", "0", "1252"}), 0);
  ASSERT_EQ(r.Send("OPEN", {"d", "1"}), 0);
  // 25 is the primary language Save gave to Russian, so TRANSLATE answers from that column.
  ASSERT_EQ(r.Send("SET LANGUAGE", {"1", "25", ""}), 0);
  std::vector<std::string> f;
  EXPECT_EQ(r.Send("TRANSLATE", {"Open"}, &f), 0);
  EXPECT_EQ(f, (std::vector<std::string>{"1", "Otkryt"}));
  EXPECT_EQ(r.Send("TRANSLATE", {"Close", "Nothing", "Open"}, &f), 0);
  // Each text gets "1" and its translation, or "0" alone, so three texts give four fields here. An
  // empty translation, as for "Close", is answered like a text that is not in the dictionary.
  EXPECT_EQ(f, (std::vector<std::string>{"0", "0", "1", "Otkryt"}));
  EXPECT_EQ(a.Send("GET CLIENTS", {}, &f), 0);
  // Two clients: the first without a dictionary (10 fields), the second with one (17, of
  // which the reader here drops the last empty one at the end of the data).
  ASSERT_EQ(f.size(), 26u);
  EXPECT_EQ(f[1], "127.0.0.1");
  EXPECT_EQ(f[5], "master");
  // The second client's fields start at index 10, so this is its field 3. Its field 9, at index
  // 19, says that a dictionary is open, and the dictionary's own fields follow from index 20.
  EXPECT_EQ(f[13], "3");
  EXPECT_EQ(f[19], "1");
  EXPECT_EQ(f[20], "d");
}

// gfds answers rows sent ahead in order. A row refused midway, by the client (a separator
// in a text) or by gfds (a text the code page cannot hold), fails the whole run once every
// reply due is read: the connection stays in step, CANCEL drops the save and the old
// version stays whole.
TEST(Gfds, RowsSentAheadAndARowRefusedMidway) {
  TGfdsProcess g("ahead");
  TVxGDSLink link;
  link.SetAddress("127.0.0.1:" + std::to_string(g.Port()));
  link.UserName = "master";
  link.Password = "secret";
  link.Connect(mtUnicode, 1, 1252, "4");
  // The test is about rows sent ahead of their answers, so it stops here if this link would not
  // send them that way.
  ASSERT_TRUE(link.AnswersAhead());
  TVxLanguage english, german;
  english.PrimaryLanguage = 9;
  english.CodePage = 1252;
  english.Name = "English";
  // German is copied after the code page is set, so both columns are in 1252.
  german = english;
  german.PrimaryLanguage = 7;
  german.Name = "German";
  // Copies char by char, which gives the right UTF-16 for ASCII only.
  auto Ascii = [](const std::string& a) { return std::u16string(a.begin(), a.end()); };
  auto save = [&](int rows, int bad, const std::u16string& badText) {
    link.EditDictionary("ahead", 1, 1, 3, 0);
    link.UpdateLanguage(english);
    link.UpdateLanguage(german);
    // The link asks for the texts of row i when it needs them. Row `bad` gets the text to be
    // refused, and -1 matches no row. The context is null because this dictionary keeps none.
    link.UpdateTranslations(rows, [&](int i, std::vector<std::string>& texts, const TVxContext*& context) {
      texts = {WideToWire(i == bad ? badText : Ascii("row " + std::to_string(i))), WideToWire(u"Zeile")};
      context = nullptr;
    });
    link.UpdateInfo("", "", {});
    link.Post();
  };
  save(300, -1, u"");
  // The first text holds the field separator and ends in 11; the second is a Cyrillic letter that
  // 1252 lacks and ends in 15. Their lengths, 3 and 1, tell the cases apart in the handler.
  for (const std::u16string& badText : {std::u16string(u"a\x7F" u"b"), std::u16string(u"\u0416")}) {
    try {
      // Row 150 of 300 has good rows both before and after it, so there are replies to collect on
      // either side of the refusal.
      save(300, 150, badText);
      ADD_FAILURE();
    } catch (const EVxGFTPError& e) {
      EXPECT_EQ(e.ErrorCode(), badText.size() == 3 ? 11 : 15);
    }
    ASSERT_TRUE(link.Connected());
    // If a row's reply were still unread, CANCEL would take it for its own and later commands
    // would be one reply behind.
    link.Cancel();
  }
  link.SetRemoteDictionaryName("ahead");
  link.OpenDictionary(true);
  ASSERT_EQ(link.TranslationCount(), 300);
  std::vector<std::u16string> natives;
  link.GetTranslations(0, 300, 2, [&](int i, std::vector<std::string>& texts, TVxContext&) {
    EXPECT_EQ(natives.size(), static_cast<std::size_t>(i));
    natives.push_back(WireToWide(texts[0]));
  });
  ASSERT_EQ(natives.size(), 300u);
  // The failed saves had 300 rows too, so the count alone proves little; row 150 with its first
  // text shows that the old version survived.
  EXPECT_EQ(natives[150], u"row 150");
  EXPECT_EQ(natives[299], u"row 299");
  link.CloseDictionary();
}

TEST(Gfds, RuntimeServerDictionaryAndTheDictionaryList) {
  TGfdsProcess g("runtime");
  {
    TClient a(g.Port());
    ASSERT_EQ(a.Login("master", "secret"), 0);
    ASSERT_EQ(Save(a, "app", {{"Open", "Otkryt"}, {"Close", ""}}), 0);
    ASSERT_EQ(Save(a, "other", {}), 0);
  }
  TVxServerDictionary d;
  d.SetAddress("127.0.0.1:" + std::to_string(g.Port()));
  d.UserName = "master";
  d.Password = "secret";
  d.SetRemoteDictionaryName("app");
  d.SetCheckLevel(vxclNone);
  d.SetLanguage(1);
  d.Open();
  ASSERT_TRUE(d.Active());
  EXPECT_EQ(d.GetLanguageCount(), 2);
  EXPECT_EQ(d.GetTranslationCount(), 2);
  bool found = false;
  EXPECT_EQ(d.Translate("Open", found), "Otkryt");
  EXPECT_TRUE(found);
  d.Translate("Close", found);
  // Close is in the dictionary, but an empty translation counts as not found.
  EXPECT_FALSE(found);
  // A list in one request; an entry the protocol cannot carry is left out, not sent shifted.
  ASSERT_TRUE(d.BatchedLookups());
  // "stale" has to be cleared, because Close has no translation. The middle entry holds the
  // separator, and the last must still get its own answer and not its neighbour's.
  std::vector<TVxTranslation> list{{"Close", "", "", "stale"}, {"Op\x7F" "en", "", "", ""}, {"Open", "", "", ""}};
  d.TranslateList(list);
  EXPECT_EQ(list[0].Translation, "");
  EXPECT_EQ(list[1].Translation, "");
  EXPECT_EQ(list[2].Translation, "Otkryt");
  d.Close();
  EXPECT_FALSE(d.Active());
  EXPECT_FALSE(d.BatchedLookups());

  // With context the list goes as CONTEXT: form name (Context2) before component name (Context1).
  {
    TClient a(g.Port());
    ASSERT_EQ(a.Login("master", "secret"), 0);
    // The fourth field is "1" where Save sends "0": each row now has two context fields between
    // the native text and the translation.
    ASSERT_EQ(a.Send("EDIT DICTIONARY", {"ctx", "1", "1", "1", "3"}), 0);
    ASSERT_EQ(a.Send("UPDATE LANGUAGE", Language(9, 1252, "English")), 0);
    ASSERT_EQ(a.Send("UPDATE LANGUAGE", Language(25, 1251, "Russian")), 0);
    ASSERT_EQ(a.Send("UPDATE TRANSLATION", {"Open", "Form1", "Button1", "Otkryt"}), 0);
    ASSERT_EQ(a.Send("UPDATE TRANSLATION", {"Open", "Form2", "Button1", "Raskryt"}), 0);
    ASSERT_EQ(a.Send("POST"), 0);
  }
  TVxServerDictionary c;
  c.SetAddress("127.0.0.1:" + std::to_string(g.Port()));
  c.UserName = "master";
  c.Password = "secret";
  c.SetRemoteDictionaryName("ctx");
  c.SetCheckLevel(vxclNone);
  c.SetLanguage(1);
  c.Open();
  EXPECT_EQ(c.ContextMode(), 3);
  // The entries name the component before the form, the reverse of the rows above. Entry 0 is
  // Button1 on Form2 and so gets "Raskryt". Label1 has no row, and the same text in another
  // context is not used in its place.
  std::vector<TVxTranslation> inContext{
      {"Open", "Button1", "Form2", ""}, {"Open", "Button1", "Form1", ""}, {"Open", "Label1", "Form1", ""}};
  c.TranslateList(inContext);
  EXPECT_EQ(inContext[0].Translation, "Raskryt");
  EXPECT_EQ(inContext[1].Translation, "Otkryt");
  EXPECT_EQ(inContext[2].Translation, "");
  c.Close();

  TVxServerDictionary wrong;
  wrong.SetAddress("127.0.0.1:" + std::to_string(g.Port()));
  wrong.UserName = "master";
  wrong.Password = "nope";
  wrong.SetRemoteDictionaryName("app");
  EXPECT_THROW(wrong.Open(), EVxGFTPError);
  EXPECT_FALSE(wrong.Active());

  // The logon outlives a single call, so it is cleared here to make the listing ask for a name and
  // password.
  ServerLogon() = TGDSLogon{};
  SetServerCredentialsPrompt([](const std::string&, int attempt, std::string& user, std::string& password) {
    user = "master";
    password = "secret";
    // Answers the first attempt only; if that logon were refused, the prompt would give up and not
    // offer the same password again.
    return attempt == 0;
  });
  std::vector<std::string> names;
  EXPECT_TRUE(ListServerDictionaries(" 127.0.0.1:" + std::to_string(g.Port()) + " ", names));
  // The names come in alphabetical order, not in the order of saving: "other" was saved before
  // "ctx". The spaces around the address do no harm.
  EXPECT_EQ(names, (std::vector<std::string>{"app", "ctx", "other"}));
  EXPECT_FALSE(ListServerDictionaries("", names));
  // The prompt is global, so it is taken away again before other tests run.
  SetServerCredentialsPrompt(nullptr);
}

// Two gfds processes over one PostgreSQL database: a dictionary one of them is editing is
// locked for the other until the editing connection goes, and each sees the other's saves.
TEST(GfdsOnPostgres, TwoProcessesShareTheEditLocks) {
  TGfdsProcess a("twoprocesses");
  if (!a.Postgres()) GTEST_SKIP() << "a SQLite store has one process";
  // The second process is started on the store of the first, so both serve the same users and
  // dictionaries.
  TGfdsProcess b(TGfdsProcess::TExisting{}, "twoprocesses-b", a.Store());
  TClient y(b.Port());
  ASSERT_EQ(y.Login("master", "secret"), 0);
  {
    TClient x(a.Port());
    ASSERT_EQ(x.Login("master", "secret"), 0);
    ASSERT_EQ(Save(x, "shared", {{"one", "1"}}), 0);
    EXPECT_EQ(Load(y, "shared"), (std::vector<std::pair<std::string, std::string>>{{"one", "1"}}));
    // Left without POST, so x holds the lock in the other process until the block ends and its
    // connection closes.
    ASSERT_EQ(Save(x, "shared", {{"two", "2"}}, false), 0);
    EXPECT_EQ(y.Send("EDIT DICTIONARY", {"SHARED", "1", "1", "0", "3"}), 8);
    EXPECT_EQ(y.Send("DELETE DICTIONARY", {"shared"}), 8);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Load(y, "shared"), (std::vector<std::pair<std::string, std::string>>{{"one", "1"}}));
  EXPECT_EQ(Save(y, "shared", {{"three", "3"}}), 0);
}

}  // namespace
}  // namespace pd
