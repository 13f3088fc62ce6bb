/*
 * Runs the whole installer against a package built in a temporary folder, then checks the files,
 * registry, shortcuts and messages it leaves. The fixture writes a support record and two packed
 * archives beside a dummy installer file and points the options at folders inside the temporary
 * one. Each test alters that package or the options, calls Install and inspects the result it
 * returns. Questions raised during an install go to a scripted interface, which answers and
 * records them. The last two tests call the record parser and the shortcut quoting directly,
 * without the fixture.
 */
#include "setup/Installer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "exchange/Compress.h"
#include "exchange/ExchangeTestSupport.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

namespace pd::setup {
namespace {

namespace fs = std::filesystem;
using exchange::test::Bytes;
using exchange::test::TempDir;

// Stands in for the person at the dialog. An empty RefuseAbout needs its own check, because
// searching for an empty string succeeds at position 0 and would turn every answer into No.
class Answers : public TUserInterface {
 public:
  std::string RefuseAbout;  // No for a question naming this, Yes for the others
  std::vector<std::string> Asked;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Asked.push_back(text);
    return !RefuseAbout.empty() && text.find(RefuseAbout) != std::string::npos ? mrNo : mrYes;
  }
  void ShowMessage(const std::string&) override {}
};

void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  exchange::test::WriteAll(path, Bytes(text.begin(), text.end()));
}
std::string Read(const std::string& path) {
  Bytes b = exchange::test::ReadAll(path);
  return std::string(b.begin(), b.end());
}

// Takes names relative to dir and passes full paths to AddFiles, after setting that same dir as
// the target path.
void Pack(const std::string& archive, const std::string& dir, const std::vector<std::string>& names) {
  exchange::TCompress c;
  c.SetTargetPath(dir);
  std::vector<std::string> files;
  for (const std::string& n : names) files.push_back(dir + "/" + n);
  c.AddFiles(archive, files, exchange::cmLh5);
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string src = dir_ / "src";
    Write(src + "/dict/German.pdp", "[Project]\nDictionaryName=German.gfd\nDeployed=0\n");
    Write(src + "/dict/German.pdm", "map");
    Write(src + "/dict/German.gfd", "dictionary");
    // A stand-in for the tool: it writes down how it was started.
    Write(src + "/tool/pdesk", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started.txt\"\n");
    Write(src + "/tool/pdesk.gfm", "the packaged glossary");
    Write(src + "/tool/pdesk.pdf", "manual");
    installer_ = dir_ / "pkg/German Package.exe";
    Write(installer_, "installer");
    // The side files share the installer's path without its extension: "German Package.exe" goes
    // with "German Package.pd1", ".pd2" and ".pd3". The first is the support record, the second
    // the dictionary files and the third the tool.
    const std::string base = dir_ / "pkg/German Package";
    Write(base + ".pd1", "\tGerman\tInvoices\tAnna\t36526.5\r\n");
    Pack(base + ".pd2", src + "/dict", {"German.pdp", "German.pdm", "German.gfd"});
    Pack(base + ".pd3", src + "/tool", {"pdesk", "pdesk.gfm", "pdesk.pdf"});
    o_.InstallerFile = installer_;
    // The space in this directory is deliberate: the shortcut's quoting and the single argument
    // passed to the tool are both checked against it.
    o_.ProgramRoot = dir_ / "home/Glottaform dir";
    o_.ConfigHome = dir_ / "config";
    o_.DataHome = dir_ / "data";
    o_.Ui = &ui_;
  }
  // Blocks until the started tool has ended, so that its started.txt is complete before a test
  // reads it. The check for a positive pid matters because waitpid treats 0 and negative values as
  // groups of children or any child.
  void WaitFor(const TInstallResult& r) {
    if (r.StartedPid > 0) ::waitpid(r.StartedPid, nullptr, 0);
  }
  TempDir dir_;
  std::string installer_;
  TInstallOptions o_;
  Answers ui_;
};

TEST_F(InstallerTest, SideFilesInstallRegisterAndStartTheTool) {
  TInstallResult r = Install(o_);
  WaitFor(r);
  EXPECT_TRUE(r.Complete) << (r.NotWritten.empty() ? "" : r.NotWritten[0]);
  EXPECT_EQ(r.Message, "Glottaform Dictionary setup complete.");
  const std::string root = o_.ProgramRoot;
  EXPECT_EQ(Read(root + "/German/German.gfd"), "dictionary");
  EXPECT_EQ(r.ProjectFile, root + "/German/German.pdp");
  // The packed project file says Deployed=0, so a 1 here can only come from the install itself.
  EXPECT_EQ(platform::IniFile(r.ProjectFile).ReadString("Project", "Deployed"), "1");
  struct stat st {};
  ::stat((root + "/PD/pdesk").c_str(), &st);
  EXPECT_NE(st.st_mode & 0100, 0u) << "the tool is executable";
  ::stat((root + "/PD/pdesk.pdf").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "nothing else is";
  ::stat((root + "/German/German.gfd").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0111, 0u);
  platform::IniFile registry(o_.ConfigHome + "/Glottaform/registry.ini");
  EXPECT_EQ(registry.ReadString("HKEY_LOCAL_MACHINE\\Software\\Glottaform\\Phrasedesk\\4.0", "RootDir"), root + "/PD");
  ASSERT_EQ(r.Shortcuts.size(), 2u);
  for (const std::string& s : r.Shortcuts) {
    // The validator's errors are merged into its output and shown if the check fails. Its exit
    // status, returned by pclose, decides the result.
    std::string cmd = "desktop-file-validate '" + s + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    char buf[512];
    std::string out;
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(::pclose(p), 0) << s << ": " << out;
  }
  EXPECT_NE(Read(r.Shortcuts[0]).find("Exec=\"" + root + "/PD/pdesk\""), std::string::npos) << Read(r.Shortcuts[0]);
  EXPECT_NE(Read(r.Shortcuts[1]).find("Exec=xdg-open "), std::string::npos);
  ASSERT_GT(r.StartedPid, 0);
  EXPECT_EQ(Read(root + "/PD/started.txt"), r.ProjectFile + "\n") << "the project as one argument, no shell";
}

TEST_F(InstallerTest, ResourcesOfARenamedInstaller) {
  // The support record and dictionary archive go into the renamed file itself. Its folder holds no
  // side files, so a successful install must have read them from the resources.
  platform::Resources res;
  const std::string base = dir_ / "pkg/German Package";
  res.Set("GLOTTAFORM", "SUPPORT", Read(base + ".pd1"));
  res.Set("TCOMPRESS", "DICTIONARY", Read(base + ".pd2"));
  const std::string renamed = dir_ / "elsewhere/renamed.bin";
  Write(renamed, "installer");
  res.SaveInto(renamed);
  o_.InstallerFile = renamed;
  // No tool archive is supplied here, so there would be nothing to start.
  o_.OpenDictionary = false;
  TInstallResult r = Install(o_);
  EXPECT_TRUE(r.Complete);
  EXPECT_TRUE(fs::exists(o_.ProgramRoot + "/German/German.pdm"));
  EXPECT_FALSE(fs::exists(o_.ProgramRoot + "/PD/pdesk")) << "no tool archive: nothing in the tool folder";
  EXPECT_TRUE(r.Shortcuts.empty());
  // Without resources the renamed file looks for its own side files.
  const std::string bare = dir_ / "elsewhere/other.bin";
  Write(bare, "installer");
  o_.InstallerFile = bare;
  try {
    Install(o_);
    ADD_FAILURE();
  } catch (const EVxError& e) {
    EXPECT_EQ(std::string(e.what()), (dir_ / "elsewhere/other.pd1") + " file is missing!");
  }
}

TEST_F(InstallerTest, ReinstallKeepsTheUsersFilesAndAsksBeforeANewerOne) {
  o_.OpenDictionary = false;
  Install(o_);
  const std::string root = o_.ProgramRoot;
  // Both files are changed after the first install, so their text shows whether the second one
  // replaced them.
  Write(root + "/PD/pdesk.gfm", "my glossary");
  Write(root + "/German/German.pdm", "my newer map");
  struct timespec t[2] = {{4102444800, 0}, {4102444800, 0}};  // 2100
  ::utimensat(AT_FDCWD, (root + "/German/German.pdm").c_str(), t, 0);
  // Only the map is refused. If the project file is asked about as well, the answer is Yes and it
  // is replaced, so it does not add to the two kept files counted below.
  ui_.RefuseAbout = "German.pdm";
  TInstallResult r = Install(o_);
  EXPECT_TRUE(r.Complete) << "files kept on purpose are no failure";
  EXPECT_EQ(Read(root + "/PD/pdesk.gfm"), "my glossary");
  EXPECT_EQ(Read(root + "/German/German.pdm"), "my newer map");
  // The project file the first run marked may be newer than its entry too.
  bool asked = false;
  for (const std::string& q : ui_.Asked) {
    EXPECT_NE(q.find("is newer than the file to be installed!"), std::string::npos);
    asked = asked || q.find("German.pdm") != std::string::npos;
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(r.Kept.size(), 2u);
}

TEST_F(InstallerTest, FailuresAreToldAsFailures) {
  o_.OpenDictionary = false;
  // A missing dictionary archive is reported through the result, whereas a missing support record
  // makes Install throw.
  fs::remove(dir_ / "pkg/German Package.pd2");
  TInstallResult r = Install(o_);
  EXPECT_FALSE(r.Complete);
  EXPECT_EQ(r.Message, "Glottaform Dictionary setup failed!");

  // Hostile names: refused, named, nothing outside the target.
  Bytes archive = exchange::test::ReadAll(dir_ / "pkg/German Package.pd3");
  const std::string name = "..\\..\\evil.txt";
  // A valid archive gets one more entry at its end: a 25-byte header, zero except for the name
  // length (14 here), followed by the name.
  Bytes h(25, 0);
  h[0] = static_cast<std::uint8_t>(name.size());
  archive.insert(archive.end(), h.begin(), h.end());
  archive.insert(archive.end(), name.begin(), name.end());
  exchange::test::WriteAll(dir_ / "pkg/German Package.pd2", archive);
  r = Install(o_);
  EXPECT_FALSE(r.Complete);
  bool named = false;
  for (const std::string& n : r.NotWritten) named = named || n.find("evil.txt") != std::string::npos;
  EXPECT_TRUE(named);
  // The dictionary folder is home/Glottaform dir/German, so two steps up from it lead to home. The
  // next check covers the folder above that.
  EXPECT_FALSE(fs::exists(dir_ / "home/evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
}

TEST(SupportRecord, Fields) {
  TSupportRecord r = ParseSupportRecord("\tGerman\tInvoices\tAnna\t36526.5");
  EXPECT_EQ(r.PackageName, "German");
  EXPECT_EQ(CreatedText(r.Created), "2000-01-01 12:00");
  // Each record breaks one rule: a name of "..", a slash in the name, an empty name, a decimal
  // comma, missing fields, a colon in the name, and a number too large for a double. All must give
  // the same message.
  for (const char* bad : {"\t..\td\ta\t1.0", "\ta/b\td\ta\t1.0", "\t\td\ta\t1.0", "\tGerman\td\ta\t1,5", "\tGerman\td",
                          "\tC:x\td\ta\t1.0", "\tGerman\td\ta\t1e400"}) {
    try {
      ParseSupportRecord(bad);
      ADD_FAILURE() << bad;
    } catch (const EVxError& e) {
      EXPECT_STREQ(e.what(), "Invalid support data!") << bad;
    }
  }
}

TEST(DesktopEntry, ExecArgumentsAreQuoted) {
  EXPECT_EQ(DesktopExecArgument("/opt/pd/pdesk"), "/opt/pd/pdesk");
  EXPECT_EQ(DesktopExecArgument("/home/a b/pdesk"), "\"/home/a b/pdesk\"");
  // Each special character gets two backslashes, one for the quoted argument and one because the
  // entry's string value is itself escaped. The percent sign is doubled because a single one
  // starts a field code.
  EXPECT_EQ(DesktopExecArgument("/x/$HOME\"q`/100%"), "\"/x/\\\\$HOME\\\\\"q\\\\`/100%%\"");
}

}  // namespace
}  // namespace pd::setup
