/*
 * Drives the client connection against a scripted peer that answers each request with prepared
 * bytes, split, cut short or doubled. The tests establish that a reply is read whole however it
 * arrives, that a broken reply closes the connection while an error status leaves it open, and
 * that requests sent ahead get their replies in order. Each script needs one step for every
 * request the test sends, since the peer answers nothing after its last step. Address parsing and
 * failed connects are covered at the end.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "server/FakeGftpServer.h"
#include "server/GDSLink.h"
#include "server/GftpConnection.h"
#include "server/GftpError.h"

namespace pd {
namespace {

using test::TFakeGftpServer;
using test::TFakeStep;

// Appends one terminator; unit is 2 for a Unicode reply, which ends in two zero bytes.
std::string Nul(std::string s, std::size_t unit = 1) { return s.append(unit, '\0'); }

// Opens in the constructor, after address, timeout and message type are set, so a test starts with
// a live connection.
struct Link {
  TGftpConnection c;
  explicit Link(std::uint16_t port, TMessageType type = mtAnsi, int timeout = 2000) {
    c.Socket.SetAddress("127.0.0.1");
    c.Socket.Port = port;
    c.Timeout = timeout;
    c.MessageType = type;
    c.Open();
  }
};

TEST(GftpConnection, RepliesSplitAnywhereAreReadWhole) {
  std::string big = "0 " + std::string(253, 'x');  // 255 bytes + terminator = 256
  std::string longer = "0 " + std::string(700, 'y');
  // Pieces of 255, 256 and 257 bytes put the terminator of the 256-byte reply just after, at and
  // before the end of a piece; 0 sends the reply in one write.
  for (std::size_t split : {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{0}}) {
    TFakeGftpServer s({{Nul(big), split}, {Nul(longer), split}, {Nul("3"), split}});
    Link l(s.Port());
    EXPECT_EQ(l.c.Command("GET A").Data, big.substr(2)) << split;
    EXPECT_EQ(l.c.Command("GET B").Data.size(), 700u) << split;
    // With false a non-zero status is returned instead of raised, so the caller can look at it.
    TGftpReply r = l.c.Command("GET C", false);
    EXPECT_EQ(r.Status, 3);
    EXPECT_TRUE(r.Data.empty());
    EXPECT_EQ(s.Requests(), (std::vector<std::string>{"GET A", "GET B", "GET C"}));
  }
}

TEST(GftpConnection, UnicodeRepliesByteByByte) {
  std::string reply = AsciiToWire("0 ", mtUnicode) + WideToWire(u"\u0100\u4100\u00FF") + std::string(2, '\0');
  // The peer must read requests in units of two bytes here, or it would take the zero high byte of
  // "G" for the terminator.
  TFakeGftpServer s({{reply, 1}}, 2);
  Link l(s.Port(), mtUnicode);
  EXPECT_EQ(WireToWide(l.c.Command("GET VERSION").Data), u"\u0100\u4100\u00FF");
  EXPECT_EQ(s.Requests().at(0), AsciiToWire("GET VERSION", mtUnicode));
}

TEST(GftpConnection, FaultyRepliesFailAndCloseTheConnection) {
  struct Case {
    const char* name;
    TFakeStep step;
    bool gftpTimeout;
  } cases[] = {
      {"silence", {"", 0, 0, false, 0}, true},
      {"stops midway", {"0 abc", 0, 0, false, 0}, true},
      {"death mid-reply", {"0 abc", 0, 0, true, 0}, false},
      {"garbage status", {Nul("OK fine"), 0, 0, false, 0}, false},
      {"two replies", {Nul("0") + Nul("0"), 0, 0, false, 0}, false},
  };
  for (const Case& c : cases) {
    TFakeGftpServer s({c.step});
    // The first two cases end only by the client's timeout, because the peer keeps the connection
    // open and sends nothing more; a short one keeps the test quick.
    Link l(s.Port(), mtAnsi, 300);
    auto start = std::chrono::steady_clock::now();
    if (c.gftpTimeout) {
      try {
        l.c.Command("GET VERSION");
        ADD_FAILURE() << c.name;
      } catch (const EVxGFTPError& e) {
        // A timeout has its own status, 16, which sets it apart from a connection that broke or a
        // reply that made no sense.
        EXPECT_EQ(e.ErrorCode(), 16) << c.name;
      }
    } else {
      EXPECT_THROW(l.c.Command("GET VERSION"), EVxError) << c.name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
    EXPECT_FALSE(l.c.Connected()) << c.name;
  }
}

// Requests sent ahead: replies that arrive together, or split at an odd byte in Unicode
// mode, are taken one at a time in order; a status answers its own request only; bytes
// beyond the replies still due are a fault that closes the connection.
TEST(GftpConnection, RepliesOfRequestsSentAhead) {
  for (TMessageType type : {mtAnsi, mtUnicode}) {
    const std::size_t unit = UnitSize(type);
    auto reply = [&](const char* text) { return Nul(AsciiToWire(text, type), unit); };
    // In Unicode mode "3" and its terminator make four bytes, sent as three and one, so the second
    // piece starts inside a unit. The last step answers a single request with two replies.
    TFakeGftpServer s({{reply("0 a"), 1}, {reply("3"), 3}, {reply("0 c")}, {reply("0") + reply("0")}}, unit);
    Link l(s.Port(), type);
    // All three requests go out before any reply is read, which is why Outstanding stands at 3
    // afterwards.
    for (const char* words : {"GET A", "GET B", "GET C"}) {
      TGftpWriter w(type);
      l.c.SendAhead(w.Command(words));
    }
    EXPECT_EQ(l.c.Outstanding(), 3);
    EXPECT_EQ(l.c.ReceiveAhead().Data, AsciiToWire("a", type)) << type;
    EXPECT_EQ(l.c.ReceiveAhead(false).Status, 3);
    EXPECT_EQ(l.c.ReceiveAhead().Data, AsciiToWire("c", type));
    EXPECT_EQ(l.c.Outstanding(), 0);
    TGftpWriter w(type);
    l.c.SendAhead(w.Command("GET D"));
    EXPECT_THROW(l.c.ReceiveAhead(), EVxSocketError);
    EXPECT_FALSE(l.c.Connected());
    // Closing also drops the count of replies still due, so none is awaited on a dead connection.
    EXPECT_EQ(l.c.Outstanding(), 0);
  }
}

// A server whose GET VERSION has the protocol's five fields gets one request at a time;
// GET VERSION is asked once a connection.
TEST(GftpConnection, LinkSendsAheadOnlyWhenTheServerSaysSo) {
  for (const char* version : {"0 1\x7F" "0\x7F" "0\x7F" "10\x7F" "0", "0 1\x7F" "0\x7F" "0\x7F" "10\x7F" "0\x7F" "1"}) {
    // The five-field answer ends in "0" and the six-field one in "1", so the last character tells
    // which behaviour to expect.
    const bool ahead = std::string(version).back() == '1';
    std::vector<TFakeStep> steps{{Nul("0 2")}, {Nul(version)}};
    // Five answers for the updates, three in the first round and two in the second; with the login
    // and GET VERSION that makes the seven requests checked below.
    for (int i = 0; i < 5; ++i) steps.push_back({Nul("0")});
    TFakeGftpServer s(steps);
    TVxGDSLink link;
    link.SetAddress("127.0.0.1:" + std::to_string(s.Port()));
    link.Timeout = 1000;
    link.Connect(mtAnsi, 1, 1252, "4");
    for (int round = 0; round < 2; ++round)
      link.UpdateTranslations(round ? 2 : 3, [&](int i, std::vector<std::string>& texts, const TVxContext*& context) {
        texts = {"n" + std::to_string(i), "t"};
        context = nullptr;
      });
    EXPECT_EQ(link.AnswersAhead(), ahead);
    const std::vector<std::string> requests = s.Requests();
    ASSERT_EQ(requests.size(), 7u) << ahead;
    EXPECT_EQ(requests[1], "GET VERSION");
    EXPECT_EQ(requests[2], "UPDATE TRANSLATION n0\x7Ft");
    // The last request is the second update of round two. A repeated GET VERSION would have
    // shifted it.
    EXPECT_EQ(requests[6], "UPDATE TRANSLATION n1\x7Ft");
  }
}

TEST(GftpConnection, NonZeroStatusRaisesItsMessage) {
  TFakeGftpServer s({{Nul("8 held")}, {Nul("42")}});
  Link l(s.Port());
  try {
    l.c.Command("EDIT DICTIONARY x");
    FAIL();
  } catch (const EVxGFTPError& e) {
    // The text comes from the status number, not from the "held" the server sent along; a number
    // without a text of its own, such as 42, gives the general message.
    EXPECT_EQ(e.ErrorCode(), 8);
    EXPECT_STREQ(e.what(), "Item is locked");
  }
  EXPECT_TRUE(l.c.Connected());
  try {
    l.c.Command("X");
    FAIL();
  } catch (const EVxGFTPError& e) {
    EXPECT_STREQ(e.what(), "Unknown GFTP error");
  }
}

TEST(GftpConnection, AddressesAndConnectFailures) {
  TVxWinSocket s;
  s.SetAddress("localhost");
  EXPECT_EQ(s.HostName(), "localhost");
  s.SetAddress("127.0.0.1");
  EXPECT_TRUE(s.HostName().empty());
  EXPECT_EQ(s.Address(), "127.0.0.1");

  TVxWinSocket bad;
  bad.SetAddress("no-such-host.invalid");
  try {
    bad.Open(1000);
    FAIL();
  } catch (const EVxSocketError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-host.invalid"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(bad.Connected());

  // A port nobody listens on: refused at once.
  std::uint16_t port;
  {
    // The fake server binds a free port and closes it at the end of this block, so the number is
    // known but nobody listens there.
    TFakeGftpServer gone({});
    port = gone.Port();
  }
  TVxWinSocket refused;
  refused.SetAddress("127.0.0.1");
  refused.Port = port;
  EXPECT_THROW(refused.Open(1000), EVxSocketError);

  std::string host;
  std::uint16_t p = 0;
  EXPECT_TRUE(SplitServerAddress("gds.example:2000", host, p));
  EXPECT_EQ(host, "gds.example");
  EXPECT_EQ(p, 2000);
  EXPECT_TRUE(SplitServerAddress("10.0.0.1", host, p));
  // Without a port in the text the default 1099 is filled in, replacing the 2000 left in p by the
  // call before.
  EXPECT_EQ(p, 1099);
  // Refused are an empty text, a missing host, and a port that is empty, zero, above 65535 or
  // followed by other characters.
  for (const char* text : {"", "h:", "h:0", "h:65536", "h:1x", ":5"}) EXPECT_FALSE(SplitServerAddress(text, host, p)) << text;
}

}  // namespace
}  // namespace pd
