// The developer's side makes an installer of the example project (with a stand-in tool),
// and the installer, run as a program without a window, installs it into a temporary home
// and starts the tool on the project.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "editor/ProjectFile.h"
#include "exchange/ExchangePackage.h"
#include "exchange/ExchangeTestSupport.h"
#include "platform/IniFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using exchange::test::TempDir;

std::string Read(const std::string& path) {
  auto b = exchange::test::ReadAll(path);
  return std::string(b.begin(), b.end());
}

// The developer's folder, a program folder with setup.bin and a stand-in pdesk that notes
// its arguments, and the installer made from them.
std::string MakeInstaller(const TempDir& d) {
  fs::create_directories(d.path() / "dev");
  for (const char* ext : {".pdp", ".pdm", ".gfd"})
    fs::copy_file(std::string(PD_EXAMPLES) + "/invoice/InvoiceDesk" + ext, d / (std::string("dev/InvoiceDesk") + ext));
  fs::create_directories(d.path() / "program");
  fs::copy_file(PD_SETUP_BIN, d / "program/setup.bin");
  {
    const std::string stub = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started.txt\"\n";
    exchange::test::WriteAll(d / "program/pdesk", exchange::test::Bytes(stub.begin(), stub.end()));
  }
  TProjectFile project;
  ReadProjectFile(d / "dev/InvoiceDesk.pdp", project);
  exchange::TPackageRequest request;
  request.PackageFile = d / "out/German.exe";
  request.PackageName = "German";
  request.Description = "Invoices, 100% done";
  request.Author = "Anna";
  // The help pages keep their folder.
  fs::create_directories(d.path() / "program/help/de");
  exchange::test::WriteAll(d / "program/help/de/index.html", {'<', 'p', '>'});
  exchange::TPackageResult made = exchange::WriteInstaller(
      project.State, request,
      {d / "program/pdesk", d / "program/setup.bin", d / "program/pdesk.gfl", d / "program/help/de/index.html"},
      d / "program");
  EXPECT_NE(made.Message.find("Exchange file created!"), std::string::npos);
  return request.PackageFile;
}

std::string WaitFor(const std::string& file) {
  // The tool runs on its own; wait a little for what it writes.
  for (int i = 0; i < 250 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(file) ? Read(file) : std::string();
}

TEST(InstallerEndToEnd, MadeByTheWizardInstalledAndStarted) {
  TempDir d;
  exchange::TPackageRequest request;
  request.PackageFile = MakeInstaller(d);
  const std::string home = d / "home";
  const std::string cmd = "env XDG_CONFIG_HOME='" + home + "/.config' XDG_DATA_HOME='" + home + "/.local/share' '" +
                          request.PackageFile + "' --target '" + home + "/Glottaform' > '" + (d / "log.txt") + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << Read(d / "log.txt");
  const std::string log = Read(d / "log.txt");
  EXPECT_NE(log.find("Package German (Invoices, 100% done, Anna)"), std::string::npos) << log;
  EXPECT_NE(log.find("Glottaform Dictionary setup complete."), std::string::npos) << log;
  const std::string pdp = home + "/Glottaform/German/German.pdp";
  EXPECT_EQ(platform::IniFile(pdp).ReadString("Project", "Deployed"), "1");
  EXPECT_TRUE(fs::exists(home + "/Glottaform/German/InvoiceDesk.gfd"));
  EXPECT_TRUE(fs::exists(home + "/Glottaform/PD/setup.bin"));
  EXPECT_TRUE(fs::exists(home + "/Glottaform/PD/help/de/index.html"));
  EXPECT_TRUE(fs::exists(home + "/.local/share/applications/Glottaform/phrasedesk.desktop"));
  EXPECT_EQ(WaitFor(home + "/Glottaform/PD/started.txt"), pdp + "\n");
}

// A program of this test, its output to a file; its pid.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log,
            int keepFd = -1) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> all = env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    bool replaced = false;
    for (const std::string& mine : env) replaced = replaced || kv.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
    if (!replaced) all.push_back(kv);
  }
  for (std::string& e : all) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) ::close(fd);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// An X server of its own, on the first free display it finds.
class TXvfb {
 public:
  TXvfb(const std::string& log) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {},
                 log, fds[1]);
    ::close(fds[1]);
    char buf[16] = {};
    std::size_t n = 0;
    while (n < sizeof buf - 1 && ::read(fds[0], buf + n, 1) == 1 && buf[n] != '\n') ++n;
    ::close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, n);
  }
  ~TXvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Waits for a window whose name matches, gives it the keyboard and types keys there (the
// keys through the server, as a window that closes on the first is gone for the rest).
bool Type(const std::string& display, const std::string& window, const std::string& keys) {
  const std::string x = "DISPLAY=" + display + " timeout 20 xdotool ";
  const std::string cmd = x + "search --sync --onlyvisible --name '" + window + "' windowfocus >/dev/null 2>&1 && sleep 0.3 && " +
                          x + "key --delay 100 " + keys + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// The names of the windows shown, for a failure's message.
std::string Windows(const std::string& display, const std::string& scratch) {
  const std::string cmd = "DISPLAY=" + display + " xdotool search --onlyvisible --name . getwindowname %@ > '" + scratch +
                          "' 2>&1";
  std::system(cmd.c_str());
  return Read(scratch);
}

TEST(InstallerEndToEnd, TheWindowDrivenByKeysInstallsIntoAFreshHome) {
  TempDir d;
  const std::string installer = MakeInstaller(d);
  TXvfb x(d / "xvfb.log");
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start (scripts/deps.sh installs it): " << Read(d / "xvfb.log");
  const std::string home = d / "home";
  fs::create_directories(home);
  const pid_t setup = Spawn({installer},
                            {"DISPLAY=" + x.Display(), "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                             "XDG_DATA_HOME=" + home + "/.local/share", "QT_QPA_PLATFORM=xcb"},
                            d / "setup.log");
  // Welcome, Phrasedesk and Dictionary take the default directories; Install; the message.
  EXPECT_TRUE(Type(x.Display(), "Setup - Welcome$", "Return")) << "no Welcome page: " << Windows(x.Display(), d / "w.txt");
  EXPECT_TRUE(Type(x.Display(), "Setup - Phrasedesk$", "Return")) << "no Phrasedesk page: " << Windows(x.Display(), d / "w.txt");
  EXPECT_TRUE(Type(x.Display(), "Setup - Dictionary$", "Return")) << "no Dictionary page: " << Windows(x.Display(), d / "w.txt");
  EXPECT_TRUE(Type(x.Display(), "^Information$", "Return")) << "no message: " << Windows(x.Display(), d / "w.txt") << Read(d / "setup.log");
  int status = -1;
  for (int i = 0; i < 500 && ::waitpid(setup, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!WIFEXITED(status)) {
    ::kill(setup, SIGKILL);
    ::waitpid(setup, &status, 0);
    FAIL() << "setup did not end: " << Read(d / "setup.log");
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << Read(d / "setup.log");
  const std::string pdp = home + "/Glottaform/German/German.pdp";
  EXPECT_EQ(platform::IniFile(pdp).ReadString("Project", "Deployed"), "1");
  EXPECT_TRUE(fs::exists(home + "/Glottaform/German/InvoiceDesk.gfd"));
  EXPECT_TRUE(fs::exists(home + "/.local/share/applications/Glottaform/phrasedesk.desktop"));
  EXPECT_EQ(WaitFor(home + "/Glottaform/PD/started.txt"), pdp + "\n");
}

}  // namespace
}  // namespace pd
