/*
 * Covers reading of INI text from memory and writing to a file. The read test feeds one text with
 * mixed line ends, odd spacing and repeated names, then queries it by section and key. The write
 * test changes an object, stores it with UpdateFile, compares the exact bytes and loads them into
 * a second object.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AtomicFile.h"

namespace pd::platform {
namespace {

TEST(IniFile, ReadsWithProfileSemantics) {
  // The text mixes the line ends CR LF, LF and a lone CR, and starts with a UTF-8 byte order mark
  // that must not become part of the first line.
  const auto ini = IniFile::FromText(
      "\xEF\xBB\xBF"
      "orphan=ignored\r\n"
      "[Project]\r\n"
      "  Name = My App  \r\n"
      "; a comment\r\n"
      "name=second wins not\n"
      "Path=C:\\Apps\\x=1\n"
      "Quoted=\"kept\"\r"
      "no equals sign\n"
      "[project]\n"
      "Extra=merged\n"
      "[Numbers]\n"
      "Int=42\nHex=$1F\nBad=4x\nOn=1\nOff=0\n");
  EXPECT_EQ(ini.ReadString("PROJECT", "NAME"), "My App");
  // The line is split at its first equals sign, so the later one stays in the value.
  EXPECT_EQ(ini.ReadString("Project", "Path"), "C:\\Apps\\x=1");
  EXPECT_EQ(ini.ReadString("Project", "Quoted"), "\"kept\"");
  EXPECT_EQ(ini.ReadString("Project", "Extra"), "merged");
  EXPECT_EQ(ini.ReadString("Project", "orphan", "def"), "def");
  // The repeated key and the line without an equals sign are not listed, and the second [project]
  // block adds its key to the first one.
  EXPECT_EQ(ini.ReadSection("Project"), (std::vector<std::string>{"Name", "Path", "Quoted", "Extra"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Project", "Numbers"}));
  EXPECT_EQ(ini.ReadInteger("Numbers", "Int", -1), 42);
  EXPECT_EQ(ini.ReadInteger("Numbers", "Hex", -1), 31);
  // A partly numeric value such as 4x gives the default, not 4.
  EXPECT_EQ(ini.ReadInteger("Numbers", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Numbers", "Missing", 7), 7);
  EXPECT_TRUE(ini.ReadBool("Numbers", "On"));
  // The default is the opposite of the stored value, so falling back to it would show.
  EXPECT_FALSE(ini.ReadBool("Numbers", "Off", true));
  EXPECT_TRUE(ini.ReadBool("Numbers", "Missing", true));
}

TEST(IniFile, WritesKeepOrderAndRoundTrip) {
  const auto dir = std::filesystem::temp_directory_path() / "pd_ini_test";
  // The directory has a fixed name, and the count of its entries below would be wrong with
  // leftovers in it.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "pdesk.ini").string();

  IniFile ini(path);
  ini.WriteString("Main", "Last", "a.pdp");
  ini.WriteInteger("Main", "Count", 3);
  ini.WriteBool("View", "Grid", true);
  ini.WriteString("main", "LAST", "b.pdp");  // same key, other case: replaced in place
  ini.UpdateFile();

  EXPECT_EQ(ReadFileBytes(path), "[Main]\r\nLast=b.pdp\r\nCount=3\r\n\r\n[View]\r\nGrid=1\r\n");
  IniFile back(path);
  EXPECT_EQ(back.ReadString("Main", "Last"), "b.pdp");
  // Deletions show in the object at once, before UpdateFile stores them.
  back.DeleteKey("Main", "Count");
  back.EraseSection("View");
  EXPECT_FALSE(back.ValueExists("Main", "Count"));
  EXPECT_FALSE(back.SectionExists("View"));
  // Only the temporary-file-and-rename path writes: no stray files are left behind.
  back.UpdateFile();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pd::platform
