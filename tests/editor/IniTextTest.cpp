#include "editor/IniText.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"

namespace pd {
namespace {

TEST(IniText, ListStringCoding) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"a <b>\tc", "a<sp><<b><tb>c"},
      {"\"it's\"", "<dq>it<sq>s<dq>"},
      {"one\r\ntwo", "one<cr><lf>two"},
      {"<<", "<<<<"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeListString(c.text), c.encoded) << c.text;
    EXPECT_EQ(DecodeListString(c.encoded), c.text) << c.encoded;
  }
  // "<" with two characters that are no code is dropped with them.
  EXPECT_EQ(DecodeListString("x<zz"), "x");
  EXPECT_EQ(DecodeListString("x<zzy"), "xy");
  // A character is dropped whole, never half of it.
  EXPECT_EQ(DecodeListString("x<s\xC2\xA0y"), "xy");
  EXPECT_EQ(DecodeListString("x<\xE2\x82\xAC\xC3\xA9y"), "xy");
  EXPECT_EQ(DecodeListString("x<"), "x");
}

TEST(IniText, FreeTextsComeBackExactlyThroughAnIniFile) {
  const char* const texts[] = {
      "First line\r\nsecond line\nthird",
      "  indented, and trailing  ",
      "a\tb",
      "<\t",         // "<" right before a coded character
      "<<",          // doubled "<"
      "<lf> <sp>",   // the codes themselves as text
      "x<lf>",       // a code after text
      "a < b <= c",  // comparisons stay readable
      "<",
      "",
  };
  for (const char* text : texts) {
    platform::IniFile ini;
    ini.WriteString("S", "K", EncodeText(text));
    const auto back = platform::IniFile::FromText(ini.ToText());
    EXPECT_EQ(DecodeText(back.ReadString("S", "K")), text) << EncodeText(text);
  }
}

TEST(IniText, ValuesWrittenBeforeTheCodingReadUnchanged) {
  for (const char* old : {"Main window", "a < b", "<b>bold</b>", "x <= y", "50% <-> 60%"})
    EXPECT_EQ(DecodeText(old), old);
  EXPECT_EQ(EncodeText("a < b"), "a < b");
  EXPECT_EQ(EncodeText("Two\r\nlines"), "Two<cr><lf>lines");
}

}  // namespace
}  // namespace pd
