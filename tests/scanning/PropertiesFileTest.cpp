// The .properties reader and writer against what Java's resource bundles read from the same
// files (tests/data/java: the program that printed it and how to run it again).
#include "storage/PropertiesFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
const std::string kDir = std::string(PD_TEST_DATA) + "/java/properties";

std::string Show(std::u16string_view s) {
  std::string out;
  char buf[8];
  for (char16_t c : s) {
    if (c < 0x20 || c > 0x7E || c == u'\\') {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The sections of the Java program's output, by file name.
std::map<std::string, std::string> JavaOutput() {
  std::map<std::string, std::string> sections;
  std::ifstream in(kDir + "/expected.txt");
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      current = line.substr(3);
      sections[current];
    } else {
      sections[current] += line + "\n";
    }
  }
  return sections;
}

// Our reading of a file in the Java program's form: the last value of each key, by key.
std::string OurOutput(const std::string& file) {
  try {
    std::map<WideString, WideString> map;
    for (const auto& e : ReadPropertyFile(file)) map[e.Key] = e.Value;
    std::string out;
    for (const auto& [k, v] : map) out += Show(k) + "\t" + Show(v) + "\n";
    return out;
  } catch (const EConvertError&) {
    return "ERROR java.lang.IllegalArgumentException\n";
  }
}

TEST(PropertiesFile, ReadsEveryFileAsJavaDoes) {
  const auto java = JavaOutput();
  ASSERT_GE(java.size(), 7u);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kDir)) {
    if (entry.path().extension() != ".properties") continue;
    const std::string name = entry.path().filename().string();
    ASSERT_TRUE(java.count(name)) << name << " is not in expected.txt: run the Java program again";
    EXPECT_EQ(OurOutput(entry.path().string()), java.at(name)) << name;
    ++files;
  }
  EXPECT_EQ(files, static_cast<int>(java.size()));
}

// What our writer makes, Java reads back unchanged: every escape of keys and values.
std::vector<TPropertyEntry> Written() {
  return {{u" lead and inner blank", u" leading blank kept", 0},
          {u"sep=:#!", u"value=with:all#the!signs", 0},
          {u"controls", u"tab\tnl\ncr\rff\f", 0},
          {u"backslash\\", u"C:\\dir\\file", 0},
          {u"non-ascii \u00e4\u20ac", u"\u00e4\u00f6\u00fc \u20ac \u4e2d", 0},
          {u"url", u"http://x?a=1", 0},
          {u"trailing", u"blank at end ", 0}};
}

TEST(PropertiesFile, OurFilesReadBackInJavaUnchanged) {
  const std::string bytes = WriteProperties(Written());
  EXPECT_TRUE(platform::CodePage::IsAscii(bytes));
  EXPECT_EQ(bytes, platform::ReadFileBytes(kDir + "/written.properties"))
      << "the writer changed; write the file again and rerun the Java program:\n" << bytes;
  std::map<WideString, WideString> map;
  for (const auto& e : Written()) map[e.Key] = e.Value;
  std::string expected;
  for (const auto& [k, v] : map) expected += Show(k) + "\t" + Show(v) + "\n";
  EXPECT_EQ(JavaOutput()["written.properties"], expected);
}

TEST(PropertiesFile, Lines) {
  struct Case {
    std::u16string line;
    bool entry;
    std::u16string key, value;
  };
  const Case cases[] = {
      {u"  greeting=Hello", true, u"greeting", u"Hello"},
      {u"a = b", true, u"a", u"b"},
      {u"x=1=2", true, u"x", u"1=2"},
      {u"# note", false, {}, {}},
      {u"  ! note", false, {}, {}},
      {u"", false, {}, {}},
      {u"key", true, u"key", u""},
      {u"v=\\u00e4", true, u"v", u"\u00e4"},
      {u"a\\ b:c", true, u"a b", u"c"},
  };
  for (const Case& c : cases) {
    WideString key, value;
    EXPECT_EQ(ParsePropertyLine(c.line, key, value), c.entry) << Show(c.line);
    if (!c.entry) continue;
    EXPECT_EQ(key, c.key) << Show(c.line);
    EXPECT_EQ(value, c.value) << Show(c.line);
  }
  WideString key, value;
  EXPECT_THROW(ParsePropertyLine(u"v=\\unope", key, value), EConvertError);
}

TEST(PropertiesFile, MalformedEscapeNamesFileAndLine) {
  try {
    ReadProperties(u"a=1\n\nb=\\u12G4\n", "Res_de.properties");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_NE(std::string(e.what()).find("Res_de.properties, line 3"), std::string::npos) << e.what();
  }
}

TEST(PropertiesFile, BytesAreUtf8OnlyWhenAllOfThemAre) {
  EXPECT_EQ(DecodePropertyBytes("caf\xc3\xa9"), u"caf\u00e9");
  EXPECT_EQ(DecodePropertyBytes("caf\xc3\xa9 \xe9"), u"caf\u00c3\u00a9 \u00e9");
}

// The reader on the bytes finds lines, separators and escapes in the bytes: it must give
// what the reader on the decoded text gives, entries, lines and errors, for files made of
// the characters that matter (every line end, escapes cut short, sequences of 2 to 4 bytes,
// stray high bytes that make a file Latin-1) and for the JDK fixtures.
std::string ReadBoth(std::string_view bytes) {
  auto show = [](const std::vector<TPropertyEntry>& entries) {
    std::string out;
    for (const auto& e : entries) out += std::to_string(e.Line) + " " + Show(e.Key) + "=" + Show(e.Value) + "\n";
    return out;
  };
  std::string text, fromBytes;
  try {
    text = show(ReadProperties(DecodePropertyBytes(bytes), "f"));
  } catch (const EPropertyError& e) {
    text = "error at " + std::to_string(e.Line());
  }
  try {
    fromBytes = show(ReadPropertyBytes(bytes, "f"));
  } catch (const EPropertyError& e) {
    fromBytes = "error at " + std::to_string(e.Line());
  }
  EXPECT_EQ(fromBytes, text) << Show(std::u16string(bytes.begin(), bytes.end()));
  return fromBytes;
}

TEST(PropertiesFile, BytesReadAsTheDecodedText) {
  for (const auto& entry : fs::directory_iterator(kDir))
    if (entry.path().extension() == ".properties") ReadBoth(platform::ReadFileBytes(entry.path().string()));
  const char* pieces[] = {"a", "key", "=", ":", " ", "\t", "\f", "\\", "\\\\", "\n", "\r", "\r\n", "#", "!",
                          "\\u00e4", "\\u12", "\\uZZZZ", "\\t", "\\n", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                          "\xE4", "\xC3", "0123456789abcdef", "\\\xC3\xA4"};
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int count = 1 + static_cast<int>(rng() % 24);
    for (int k = 0; k < count; ++k) bytes += pieces[rng() % std::size(pieces)];
    // Mostly valid UTF-8, so that both decodings are tried.
    if (round % 3 != 0 && !platform::CodePage::IsValidUtf8(bytes)) continue;
    ReadBoth(bytes);
    if (HasFailure()) return;
  }
  EXPECT_EQ(ReadBoth("k=\\\n   v\xC3\xA4\\u20ac\r\n# c\\\nx y z\\"), "1 k=v\\u00E4\\u20AC\n4 x=y z\n");
}

}  // namespace
}  // namespace pd
