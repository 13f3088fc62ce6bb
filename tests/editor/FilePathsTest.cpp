#include "editor/FilePaths.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(FilePaths, RelativeAndAbsoluteForms) {
  const struct {
    const char* path;
    const char* relative;
  } toRelative[] = {
      {"/home/dev/app/forms/main.dfm", "forms/main.dfm"},
      {"/home/dev/app\\forms\\main.dfm", "/home/dev/app\\forms\\main.dfm"},  // one name here, not inside
      {"/home/dev/application/main.dfm", "/home/dev/application/main.dfm"},  // a longer name, not inside
      {"/home/dev/App/main.dfm", "/home/dev/App/main.dfm"},                  // names are case-sensitive here
      {"forms/main.dfm", "forms/main.dfm"},
  };
  for (const auto& c : toRelative) EXPECT_EQ(RelativePath(c.path, "/home/dev/app/"), c.relative) << c.path;
  // What would be left reads back as absolute, another file: such a path is kept whole.
  for (const char* inside : {"/srv/app//etc/main.dfm", "/srv/app/C:/main.dfm"})
    EXPECT_EQ(RelativePath(inside, "/srv/app"), inside);

  const struct {
    const char* stored;
    const char* absolute;
  } toAbsolute[] = {
      {"forms\\main.dfm", "/home/dev/app/forms/main.dfm"},
      {"forms/main.dfm", "/home/dev/app/forms/main.dfm"},
      {"/srv/main.dfm", "/srv/main.dfm"},
      {"\\srv\\main.dfm", "/srv/main.dfm"},
      {"C:\\Apps\\main.dfm", "C:/Apps/main.dfm"},
      {"", ""},
  };
  for (const auto& c : toAbsolute) EXPECT_EQ(ExpandPath(c.stored, "/home/dev/app"), c.absolute) << c.stored;
}

// A name of this system keeps its "\": only stored paths read it as a separator.
TEST(FilePaths, NamesOfThisSystemKeepTheirBackslashes) {
  const std::string dir = "/home/dev/my\\app";
  const struct {
    const char* path;
    const char* stored;  // what the project file keeps of it
    const char* folder;
    const char* name;
    const char* base;
  } cases[] = {
      {"/home/dev/my\\app/we\\ird.gfd", "/home/dev/my\\app/we\\ird.gfd", "/home/dev/my\\app", "we\\ird.gfd",
       "/home/dev/my\\app/we\\ird"},
      {"/home/dev/my\\app/forms/main.dfm", "forms/main.dfm", "/home/dev/my\\app/forms", "main.dfm",
       "/home/dev/my\\app/forms/main"},
      {"/srv/a.b\\c", "/srv/a.b\\c", "/srv", "a.b\\c", "/srv/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RelativePath(c.path, dir), c.stored) << c.path;
    EXPECT_EQ(ExpandPath(RelativePath(c.path, dir), dir), c.path) << c.path;
    EXPECT_EQ(ExpandPath(c.path, "/elsewhere"), c.path) << c.path;
    EXPECT_EQ(ExtractFileDir(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(RemoveFileExt(c.path), c.base) << c.path;
  }
  // A stored relative path still reads "\" as a separator, in a folder that holds one.
  EXPECT_EQ(ExpandPath("forms\\main.dfm", dir + "/"), "/home/dev/my\\app/forms/main.dfm");
}

TEST(FilePaths, ExtensionsAndCaseInsensitiveNames) {
  EXPECT_EQ(RemoveFileExt("/p/main.dfm"), "/p/main");
  EXPECT_EQ(RemoveFileExt("/p.v2/main"), "/p.v2/main");
  EXPECT_EQ(RemoveFileExt("C:\\p.v2\\main"), "C:\\p.v2\\main");
  EXPECT_EQ(ExtractFileDir("/p/main.dfm"), "/p");
  EXPECT_EQ(ExtractFileName("C:\\p\\main.dfm"), "main.dfm");
  EXPECT_TRUE(SameFileName("/P/Main", "/p/main"));
  EXPECT_TRUE(SameFileName("/p/ÜBERSICHT", "/p/übersicht"));
  EXPECT_FALSE(SameFileName("/p/main", "/p/main2"));
}

}  // namespace
}  // namespace pd
