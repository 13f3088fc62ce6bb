/*
 * Checks the texts that bind the program's file types to a desktop, and the step that stores them.
 * The quoting of the program path, the MIME package and the desktop entry are pure text functions
 * and are compared directly. Registration then runs in a scratch directory, and the files it
 * writes must equal the output of those same functions.
 */
#include "platform/FileTypes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Error.h"

namespace pd::platform {
namespace {

// Each test gets a directory named after itself, emptied before use so that leftovers of an
// aborted run cannot influence the result.
class FileTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("pd_filetypes_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST(FileTypes, ExecArgumentsAreQuotedForTheDesktopEntry) {
  // Two layers of escaping add up here. Quoting an argument puts a backslash before a quote,
  // dollar, backtick or backslash, and the string rule of desktop entries then doubles each
  // backslash. So one backslash in the path becomes two and then four. A percent sign is doubled
  // because a single one starts a field code.
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/opt/pdesk/pdesk", R"("/opt/pdesk/pdesk")"},
      {"/opt/my tools/pdesk", R"("/opt/my tools/pdesk")"},
      {"/opt/$HOME/pdesk", R"("/opt/\\$HOME/pdesk")"},
      {"/opt/a\"b/pdesk", R"("/opt/a\\"b/pdesk")"},
      {"/opt/a\\b/pdesk", R"("/opt/a\\\\b/pdesk")"},
      {"/opt/100%/pdesk", R"("/opt/100%%/pdesk")"},
      {"/opt/`x`/pdesk", R"("/opt/\\`x\\`/pdesk")"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.path), c.expected) << c.path;
}

TEST(FileTypes, MimePackageNamesEveryExtension) {
  const std::string xml = MimePackageText();
  for (const auto& t : ProgramFileTypes) {
    EXPECT_NE(xml.find(std::string("<glob pattern=\"*") + t.Extension + "\"/>"), std::string::npos) << t.Extension;
    EXPECT_NE(xml.find(std::string("type=\"") + t.MimeType + "\""), std::string::npos) << t.MimeType;
  }
  const std::string entry = DesktopEntryText("/opt/pdesk/pdesk");
  // The file placeholder %f stands outside the quotes with a single percent sign, unlike percent
  // signs in the path.
  EXPECT_NE(entry.find("Exec=\"/opt/pdesk/pdesk\" %f\n"), std::string::npos);
  for (const auto& t : ProgramFileTypes) EXPECT_NE(entry.find(t.MimeType), std::string::npos) << t.MimeType;
}

TEST_F(FileTypesTest, RegistrationWritesBothFilesUnderTheDataDirectory) {
  const std::string data = (dir_ / "share").string();
  RegisterFileTypes("/opt/pdesk/pdesk", data);
  EXPECT_EQ(ReadFileBytes(data + "/mime/packages/phrasedesk.xml"), MimePackageText());
  EXPECT_EQ(ReadFileBytes(data + "/applications/phrasedesk.desktop"), DesktopEntryText("/opt/pdesk/pdesk"));

  // A moved program registers its new place at the next start.
  RegisterFileTypes("/usr/local/bin/pdesk", data);
  EXPECT_EQ(ReadFileBytes(data + "/applications/phrasedesk.desktop"), DesktopEntryText("/usr/local/bin/pdesk"));
}

TEST_F(FileTypesTest, AnUnwritableDataDirectoryFails) {
  // A file where the directory should be.
  const std::string data = (dir_ / "share").string();
  // A regular file blocks the creation of subdirectories even for a user whom permission bits
  // would not stop.
  WriteFileAtomic(data, "not a directory");
  EXPECT_THROW(RegisterFileTypes("/opt/pdesk/pdesk", data), EVxError);
}

}  // namespace
}  // namespace pd::platform
