/*
 * Pins down the message coding without a socket: replies are parsed into status and data, a byte
 * stream is cut into frames, and field lists are written and read back. Several tests repeat one
 * input in both encodings, because separator and terminator are whole units and a scan by bytes
 * would find false ones in UTF-16. Malformed frames and replies raise EVxSocketError, and
 * malformed single values raise EConvertError.
 */
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "server/GftpCodec.h"
#include "server/GftpError.h"

namespace pd {
namespace {

std::string U(std::u16string_view s) { return WideToWire(s); }

TEST(GftpCodec, ReplyStatusAndData) {
  struct Case {
    const char* body;
    int status;
    const char* data;
  } cases[] = {{"0", 0, ""}, {"3", 3, ""}, {"0 ", 0, ""}, {"0 a\x7F" "b", 0, "a\x7F" "b"}, {"16 x y", 16, "x y"}};
  // Only the first space splits a reply: "16 x y" gives status 16 and data "x y". A DEL stays in
  // the data, since fields are separated later by the reader.
  for (const Case& c : cases) {
    TGftpReply r = ParseReply(c.body, mtAnsi);
    EXPECT_EQ(r.Status, c.status) << c.body;
    EXPECT_EQ(r.Data, c.data) << c.body;
    TGftpReply w = ParseReply(AsciiToWire(c.body, mtUnicode), mtUnicode);
    EXPECT_EQ(w.Status, c.status) << c.body;
    EXPECT_EQ(w.Data, AsciiToWire(c.data, mtUnicode)) << c.body;
  }
  // The status takes plain decimal digits only, with no sign, blank or hex prefix in front;
  // 99999999999 is all digits but exceeds a 32-bit int.
  for (const char* bad : {"", " 0", "x", "0x1", "-1", "1.5 a", "99999999999 a"}) {
    EXPECT_THROW(ParseReply(bad, mtAnsi), EVxSocketError) << bad;
    EXPECT_THROW(ParseReply(AsciiToWire(bad, mtUnicode), mtUnicode), EVxSocketError) << bad;
  }
  // A status whose UTF-16 unit is no ASCII digit.
  EXPECT_THROW(ParseReply(U(u"\u0130"), mtUnicode), EVxSocketError);
}

TEST(GftpCodec, FrameEndsOnlyAtATerminatorUnit) {
  // U+0100 after "0 " puts two zero bytes at an odd offset; a scan by bytes would stop there.
  std::string msg = U(u"0 \u0100\u4100") + std::string(2, '\0');
  // The message is ten bytes, and odd split sizes cut units in half, so the frame has to carry
  // half a unit over to the next Feed.
  for (std::size_t split = 1; split <= msg.size(); ++split) {
    TGftpFrame f(mtUnicode);
    for (std::size_t i = 0; i < msg.size(); i += split) f.Feed(std::string_view(msg).substr(i, split));
    ASSERT_TRUE(f.Complete()) << split;
    EXPECT_EQ(f.Body(), msg.substr(0, msg.size() - 2));
  }
}

TEST(GftpCodec, FrameRefusesTrailingBytesAndOverlongReplies) {
  TGftpFrame f(mtAnsi);
  EXPECT_THROW(f.Feed(std::string("0\0" "3\0", 4)), EVxSocketError);
  TGftpFrame g(mtAnsi);
  // The first Feed completes the frame, and even one more byte in a later call is refused.
  g.Feed(std::string("0\0", 2));
  EXPECT_THROW(g.Feed("x"), EVxSocketError);
  TGftpFrame small(mtAnsi, 16);
  EXPECT_THROW(small.Feed(std::string(17, 'a')), EVxSocketError);
}

TEST(GftpCodec, FieldsOfBothEncodings) {
  for (TMessageType t : {mtAnsi, mtUnicode}) {
    TGftpWriter w(t);
    w.Command("LOGIN").Int(10).Text("master").Field("").Bool(true).Text("\xC3\xA9t\xC3\xA9", 1252);
    std::string body = w.Body();
    EXPECT_EQ(w.Message().size(), body.size() + UnitSize(t));
    // "LOGIN " takes six units; what follows is the field list that the reader expects.
    std::string_view args = std::string_view(body).substr(6 * UnitSize(t));
    TGftpReader r(args, t);
    EXPECT_EQ(r.Int(), 10);
    EXPECT_EQ(r.Text(), "master");
    EXPECT_EQ(r.Field(), "");
    EXPECT_TRUE(r.Bool());
    EXPECT_EQ(r.Text(1252), "\xC3\xA9t\xC3\xA9");
    // An empty field and a read past the end both give "", so only AtEnd tells them apart.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.Field(), "");  // past the end: empty fields
  }
  // A DEL byte inside a UTF-16 unit (U+7F41, U+417F) separates nothing.
  const std::string wire = U(u"\u7F41\u417F\u007Fz");  // the reader keeps a view of it
  TGftpReader r(wire, mtUnicode);
  EXPECT_EQ(r.Field(), U(u"\u7F41\u417F"));
  EXPECT_EQ(r.Field(), U(u"z"));
}

TEST(GftpCodec, BooleansAndIntegers) {
  for (const char* t : {"1", "true", "TRUE", "Yes", "yes"}) EXPECT_TRUE(ParseGftpBool(t)) << t;
  for (const char* f : {"0", "false", "No", "NO"}) EXPECT_FALSE(ParseGftpBool(f)) << f;
  try {
    ParseGftpBool("2");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "2 is not a boolean value");
  }
  EXPECT_EQ(ParseGftpInt("-12"), -12);
  for (const char* bad : {"", "1x", " 1", "0x10"}) EXPECT_THROW(ParseGftpInt(bad), EConvertError) << bad;
}

TEST(GftpCodec, ReservedUnitsAndContextCodes) {
  EXPECT_TRUE(HasReservedUnit("a\x7F", mtAnsi));
  EXPECT_TRUE(HasReservedUnit(std::string("a\0", 2), mtAnsi));
  EXPECT_FALSE(HasReservedUnit(U(u"\u7F00\u0100"), mtUnicode));
  EXPECT_TRUE(HasReservedUnit(U(u"a\u007F"), mtUnicode));
  EXPECT_TRUE(HasReservedUnit(U(std::u16string(1, u'\0')), mtUnicode));
  // Codes are not the flags themselves: flags 3 become code 1 and flags 1 become code 3, yet all
  // four values survive the round trip.
  for (int flags = 0; flags < 4; ++flags) EXPECT_EQ(ContextCodeToFlags(ContextFlagsToCode(flags)), flags);
  EXPECT_EQ(ContextFlagsToCode(3), 1);
  EXPECT_EQ(ContextFlagsToCode(1), 3);
  EXPECT_EQ(ContextCodeToFlags(4), -1);
  EXPECT_EQ(DetectMessageType(U(u"LOGIN")), mtUnicode);
  EXPECT_EQ(DetectMessageType("LOGIN"), mtAnsi);
}

}  // namespace
}  // namespace pd
