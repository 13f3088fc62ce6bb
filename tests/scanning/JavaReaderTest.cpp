// Serialized forms the JDK wrote (tests/data/java/serialized, with the program that wrote
// them): the strings each holds, by class and field; cut and damaged copies fail cleanly.
#include "scanning/JavaReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

const std::string kDir = std::string(PD_TEST_DATA) + "/java/serialized/";

std::vector<std::string> Strings(const std::string& bytes, const std::string& name = "form.ser") {
  std::vector<std::string> found;
  TJavaReader reader(bytes, name);
  reader.SetOnString([&](const std::string& value, const std::string& field, const std::string& cls) {
    const std::size_t units = platform::CodePage::Utf8ToWide(value).size();
    found.push_back(cls + "\t" + field + "\t" + (units > 1000 ? "<" + std::to_string(units) + " characters>" : value));
  });
  reader.ReadAll();
  return found;
}

std::vector<std::string> Expected(const std::string& form) {
  std::ifstream in(kDir + form + ".strings");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(JavaReader, FormsTheJdkWrote) {
  // Two objects of one class (the second's description a reference, its type names too),
  // primitives of every size, arrays of strings and of arrays, an enum, a string past
  // 65,535 bytes, externalizable data, writeObject data, a superclass and a proxy.
  for (const char* form : {"twostrings", "numbers", "arrays", "enum", "longstring", "external", "writeobject", "proxy"}) {
    SCOPED_TRACE(form);
    // The second of two objects refers to the first one's strings: each is reported once.
    const std::vector<std::string> found = Strings(platform::ReadFileBytes(kDir + form + ".ser"));
    EXPECT_EQ(Sorted(found), Sorted(Expected(form)));
  }
}

TEST(JavaReader, SwingPanel) {
  const std::vector<std::string> found = Strings(platform::ReadFileBytes(kDir + "panel.ser"));
  for (const std::string& line : Expected("panel"))
    EXPECT_NE(std::find(found.begin(), found.end(), line), found.end()) << line;
  // Type names are no texts.
  for (const std::string& line : found) EXPECT_EQ(line.find("Ljava/lang/String;"), std::string::npos) << line;
}

TEST(JavaReader, CutAndDamagedCopiesFailCleanly) {
  for (const char* form : {"twostrings", "arrays", "enum", "external", "writeobject", "panel"}) {
    const std::string bytes = platform::ReadFileBytes(kDir + form + ".ser");
    const std::vector<std::string> all = Strings(bytes);
    for (std::size_t cut = 0; cut < bytes.size(); cut += std::max<std::size_t>(1, bytes.size() / 200)) {
      // A cut between two top-level objects is a shorter stream; any other fails.
      try {
        const std::vector<std::string> found = Strings(bytes.substr(0, cut));
        EXPECT_TRUE(cut == 4 || (found.size() <= all.size() && std::equal(found.begin(), found.end(), all.begin())))
            << form << " cut at " << cut;
      } catch (const EJavaStreamError&) {
      }
      std::string damaged = bytes;
      damaged[cut] = static_cast<char>(damaged[cut] ^ 0x5A);
      try {
        Strings(damaged);
      } catch (const EVxError&) {
      }
    }
  }
}

TEST(JavaReader, Errors) {
  const std::string header("\xAC\xED\x00\x05", 4);
  struct Case {
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"PK\x03\x04", "Invalid magic"},
      {header + "\x66", "Invalid content code"},
      {header + "\x7B", "Stream contained an exception"},
      {header + "\x78", "end of block data outside"},
      {header + std::string("\x74\x00\x02\xC3", 4) + "A", "Invalid UTF string"},
      {header + std::string("\x74\x00\x09", 3) + "abc", "ends inside"},
      {header + std::string("\x71\x00\x7E\x00\x00", 5), "Invalid object reference"},
      // An object whose class is a string.
      {header + std::string("\x74\x00\x01", 3) + "s" + std::string("\x73\x71\x00\x7E\x00\x00", 6),
       "Invalid class description"},
      // A class description that is its own superclass.
      {header + std::string("\x73\x72\x00\x01", 4) + "C" + std::string(8, '\0') +
           std::string("\x02\x00\x00\x78\x71\x00\x7E\x00\x00", 9),
       "own superclass"},
      // A reset between an object's class and its fields.
      {header + std::string("\x73\x72\x00\x01", 4) + "C" + std::string(8, '\0') +
           std::string("\x02\x00\x01\x4C\x00\x01", 6) + "f" + std::string("\x74\x00\x01", 3) + "T" +
           std::string("\x78\x70\x79", 3),
       "reset inside"},
      // Externalizable data without block data.
      {header + std::string("\x73\x72\x00\x01", 4) + "C" + std::string(8, '\0') + std::string("\x04\x00\x00\x78\x70", 5),
       "protocol 1"},
  };
  for (const Case& c : cases) {
    try {
      Strings(c.bytes, "bad.ser");
      ADD_FAILURE() << c.message;
    } catch (const EJavaStreamError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.ser, byte "), std::string::npos) << e.what();
    }
  }
}

TEST(JavaReader, HandlesPastSixteenBitsAndDeepNesting) {
  // 70,000 strings, then a reference to the last: its index is past 65,535.
  std::string bytes("\xAC\xED\x00\x05", 4);
  for (int i = 0; i < 70000; ++i) bytes += std::string("\x74\x00\x01", 3) + "x";
  const std::uint32_t last = 0x7E0000 + 69999;
  bytes += '\x71';
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(last >> shift);
  EXPECT_EQ(Strings(bytes).size(), 70000u);
  // Objects nested deeper than any form: an error, not the end of the stack.
  std::string deep("\xAC\xED\x00\x05", 4);
  deep += std::string("\x73\x72\x00\x01", 4) + "N" + std::string(8, '\0') + std::string("\x02\x00\x01\x4C\x00\x01", 6) +
          "n" + std::string("\x74\x00\x01", 3) + "N" + std::string("\x78\x70", 2);
  for (int i = 0; i < 100000; ++i) deep += std::string("\x73\x71\x00\x7E\x00\x00", 6);
  EXPECT_THROW(Strings(deep), EJavaStreamError);
}

}  // namespace
}  // namespace pd
