/*
 * Checks how the narrow and wide parsers split a text into fields and convert them, and how
 * control characters are escaped inside a field. A parser is a cursor over one text: each read
 * moves it on, so the order of reads in a test is the order of fields in its text. Escapes are run
 * through encoder and decoder in both string widths, which must agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "scanning/StringParser.h"
#include "scanning/WideParser.h"

namespace pd {
namespace {

std::vector<AnsiString> Fields(const AnsiString& text, char separator = '\t', bool convert = false) {
  TVxAnsiParser parser(text, separator);
  parser.SetConvert(convert);
  std::vector<AnsiString> fields;
  while (!parser.Eof()) fields.push_back(parser.ReadString());
  return fields;
}

// A separator ends a field instead of announcing another one, so "a\t\t" gives "a" and "" but no
// third field, and an empty text gives no field at all.
TEST(ParserFields, EmptyFieldsAndTrailingSeparator) {
  struct Case {
    AnsiString text;
    std::vector<AnsiString> fields;
  } cases[] = {
      {"", {}},
      {"\t", {""}},
      {"a\tb\t", {"a", "b"}},
      {"a\t\tb", {"a", "", "b"}},
      {"\ta", {"", "a"}},
      {"a\t\t", {"a", ""}},
      {"one", {"one"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Fields(c.text), c.fields) << c.text;
  EXPECT_EQ(Fields("x;y;", ';'), (std::vector<AnsiString>{"x", "y"}));
}

TEST(ParserFields, ConvertDecodesOnlyWhenAsked) {
  EXPECT_EQ(Fields("a#Tb\tc", '\t', true), (std::vector<AnsiString>{"a\tb", "c"}));
  EXPECT_EQ(Fields("a#Tb\tc", '\t', false), (std::vector<AnsiString>{"a#Tb", "c"}));
}

TEST(ParserFields, CharactersPositionAndNulAtTheEnd) {
  TVxAnsiParser parser(" \t x\ty", '\t');
  EXPECT_EQ(parser.Size(), 7);
  // Blanks include the tab, although it is the separator here. Positions count from 1, so the x
  // after three blanks is at 4.
  parser.SkipBlanks();
  EXPECT_EQ(parser.Position(), 4);
  EXPECT_EQ(parser.PeekChar(), 'x');
  EXPECT_EQ(parser.ReadChar(), 'x');
  EXPECT_EQ(parser.ReadChar(), '\t');
  EXPECT_EQ(parser.ReadFirstChar(), 'y');
  EXPECT_TRUE(parser.Eof());
  EXPECT_EQ(parser.ReadChar(), '\0');
  EXPECT_EQ(parser.PeekChar(), '\0');
  parser.SetText("z");
  EXPECT_EQ(parser.Position(), 1);
  EXPECT_EQ(parser.ReadString(), "z");
}

TEST(ParserConversions, BooleanWords) {
  struct Case {
    const char* field;
    bool value;
  } cases[] = {{"0", false}, {"false", false}, {"No", false}, {"FALSE", false},
               {"1", true},  {"true", true},   {"YES", true}, {"True", true}};
  for (const auto& c : cases) {
    TVxAnsiParser parser(c.field, '\t');
    EXPECT_EQ(parser.ReadBoolean(), c.value) << c.field;
  }
  for (const char* bad : {"2", "", "y", "truth"}) {
    TVxAnsiParser parser(bad, '\t');
    try {
      parser.ReadBoolean();
      FAIL() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(bad) + " is not a boolean value");
    }
  }
  // The default stands in when no text is left, where plain ReadBoolean throws for the same empty
  // text.
  TVxAnsiParser atEnd("", '\t');
  EXPECT_TRUE(atEnd.ReadBooleanDef(true));
  TVxAnsiParser notAtEnd("no", '\t');
  EXPECT_FALSE(notAtEnd.ReadBooleanDef(true));
}

TEST(ParserConversions, Integers) {
  TVxAnsiParser parser("12\t-3\tx\tq", '\t');
  EXPECT_EQ(parser.ReadInteger(), 12);
  EXPECT_EQ(parser.ReadInteger(), -3);
  EXPECT_THROW(parser.ReadInteger(), EConvertError);
  // Text still remains here, so the default also covers a field that is not a number, not just the
  // end of the text.
  EXPECT_EQ(parser.ReadIntegerDef(7), 7);
}

// "#L" stands for the carriage return and "#C" for the line feed, whatever the letters suggest.
// Doubling "#" keeps literal text apart from escapes: "#T\t" becomes "##T#T".
TEST(ControlEscapes, BothWays) {
  struct Case {
    AnsiString plain;
    AnsiString encoded;
  } cases[] = {
      {"a\tb", "a#Tb"}, {"l1\r\nl2", "l1#L#Cl2"}, {"#", "##"}, {"x#y", "x##y"}, {"", ""},
      {"#Lines", "##Lines"}, {"C##", "C####"}, {"#T\t", "##T#T"}, {"end#", "end##"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeControls(c.plain), c.encoded);
    EXPECT_EQ(DecodeControls(c.encoded), c.plain);
    // Widening character by character is correct because the cases are pure ASCII.
    const WideString wplain(c.plain.begin(), c.plain.end()), wencoded(c.encoded.begin(), c.encoded.end());
    EXPECT_EQ(EncodeControls(wplain), wencoded);
    EXPECT_EQ(DecodeControls(wencoded), wplain);
  }
}

// Decoding goes from left to right and keeps what it does not know: in "###" the first two give
// "#" and the last stays. Escape letters are case-sensitive, so "#c" is left alone.
TEST(ControlEscapes, DecodeEdges) {
  struct Case {
    AnsiString encoded;
    AnsiString plain;
  } cases[] = {
      {"##", "#"}, {"a##T", "a#T"}, {"#x", "#x"}, {"#c", "#c"}, {"end#", "end#"}, {"###", "##"}, {"#C#L#T", "\n\r\t"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeControls(c.encoded), c.plain) << c.encoded;
  // A user's own "#T" is written with its "#" doubled, so it comes back as written.
  EXPECT_EQ(DecodeControls(EncodeControls("#T")), "#T");
}

TEST(WideParser, FieldsAndEightBitForms) {
  TVxWideParser parser(u"Gr\u00FC\u00DFe\t\u00E9t\u00E9\t1", u'\t');
  parser.SetCodePage(1252);
  EXPECT_EQ(parser.ReadAnsiString(), "Gr\xFC\xDF" "e");
  // Takes the first character but consumes the whole field, so the next read starts at "1".
  EXPECT_EQ(parser.ReadAnsiFirstChar(), '\xE9');
  EXPECT_TRUE(parser.ReadBoolean());
  EXPECT_TRUE(parser.Eof());
  TVxWideParser acp(u"\u00E9", u'\t');
  EXPECT_EQ(acp.CodePage(), 0);
  // Code page 0 is resolved when reading, so this change affects a parser that already exists.
  // Page 1251 has no é, hence the "?".
  platform::CodePage::SetSystemAnsiCodePage(1251);
  EXPECT_EQ(acp.ReadAnsiString(), "?");
  // The setting is global to the process and would otherwise leak into later tests.
  platform::CodePage::SetSystemAnsiCodePage(1252);
}

}  // namespace
}  // namespace pd
