// The developer's side makes an installer of the example project (with a stand-in tool),
// and the installer, run as a program without a window, installs it into a temporary home
// and starts the tool on the project.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

TEST(InstallerEndToEnd, MadeByTheWizardInstalledAndStarted) {
  TempDir d;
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
  exchange::TPackageResult made = exchange::WriteInstaller(
      project.State, request, {d / "program/pdesk", d / "program/setup.bin", d / "program/pdesk.gfl"}, d / "program");
  EXPECT_NE(made.Message.find("Exchange file created!"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(request.PackageFile.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0100, 0u) << "the installer is a program";
  EXPECT_FALSE(fs::exists(d.path() / "out/German.pd1")) << "everything is inside it";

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
  EXPECT_TRUE(fs::exists(home + "/.local/share/applications/Glottaform/phrasedesk.desktop"));
  // The tool runs on its own; wait a little for what it writes.
  const std::string started = home + "/Glottaform/PD/started.txt";
  for (int i = 0; i < 100 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Read(started), pdp + "\n");
}

}  // namespace
}  // namespace pd
