// setup: installs a translator's package. Without a window: setup PACKAGE --target DIR
// [--no-open] answers every question with its default, prints what it did and ends with
// status 1 when any file was not written (2 for a refused command line).
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Error.h"
#include "platform/Resources.h"
#include "platform/ui/QtUserInterface.h"
#include "setup/Installer.h"
#include "setup/ui/SetupWindow.h"

// Installs a package either through a window or unattended, and the presence of a target directory
// decides which. Both ways fill the same TInstallOptions, whose Ui points to a local user
// interface object that must outlive the installation. The window runs the installation its own
// way and is asked for its result afterwards, while the unattended path calls Install directly and
// prints the outcome. Status 0 means complete, 1 incomplete or failed, 2 a refused command line.
int main(int argc, char** argv) {
  using namespace pd;
  std::vector<std::string> args(argv + 1, argv + argc);
  setup::TInstallOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A "--target" without a value fails this test and, starting with a dash, is refused below. So
    // is a second package name, since InstallerFile is filled by then.
    if (args[i] == "--target" && i + 1 < args.size()) o.ProgramRoot = args[++i];
    else if (args[i] == "--no-open") o.OpenDictionary = false;
    else if (o.InstallerFile.empty() && !args[i].empty() && args[i][0] != '-') o.InstallerFile = args[i];
    else {
      std::fprintf(stderr, "setup: %s\n", FormatText("Invalid command line parameter %s", {args[i]}).c_str());
      return 2;
    }
  }
  // An installer run as itself carries its package.
  if (o.InstallerFile.empty()) o.InstallerFile = platform::ProgramFile();
  if (o.ProgramRoot.empty()) {
    // The window, where there is a display to show it on.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      std::fprintf(stderr, "%s\n", TranslateText("Usage: setup PACKAGE --target DIRECTORY [--no-open]").c_str());
      return 2;
    }
    // Created only on this path, so an unattended run needs no display. Qt requires it to exist
    // before any widget.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glottaform Dictionary Setup"));
    TQtUserInterface ui;
    o.Ui = &ui;
    const char* home = std::getenv("HOME");
    // Only a starting value for the window; without HOME it lies under the current directory.
    o.ProgramRoot = std::string(home ? home : ".") + "/Glottaform";
    try {
      TSetupWindow window(o);
      window.exec();
      return window.Result().Complete ? 0 : 1;
    } catch (const EVxError& e) {
      ui.MessageDlg(e.what(), mtError, mbOK, 0);
      return 1;
    }
  }
  TConsoleUserInterface console;
  o.Ui = &console;
  try {
    // Read before Install so that the package is announced first; if reading throws, nothing has
    // been installed yet.
    const setup::TSupportRecord record = setup::ReadSupportRecord(o.InstallerFile);
    std::printf("setup: %s\n", FormatText("Package %s (%s, %s), created %s",
                                          {record.PackageName, record.Description, record.Author,
                                           setup::CreatedText(record.Created)}).c_str());
    const setup::TInstallResult r = setup::Install(o);
    for (const std::string& w : r.Written) std::printf("setup: %s\n", FormatText("Installed %s", {w}).c_str());
    for (const std::string& k : r.Kept) std::printf("setup: %s\n", FormatText("Kept %s", {k}).c_str());
    // Files that were not written go to standard error, apart from the successes on standard
    // output.
    for (const std::string& n : r.NotWritten) std::fprintf(stderr, "setup: %s\n", FormatText("Not written: %s", {n}).c_str());
    for (const std::string& s : r.Shortcuts) std::printf("setup: %s\n", FormatText("Menu entry %s", {s}).c_str());
    // A zero process id means that no program was started.
    if (r.StartedPid) std::printf("setup: %s\n", FormatText("Started Phrasedesk on %s", {r.ProjectFile}).c_str());
    std::printf("setup: %s\n", r.Message.c_str());
    return r.Complete ? 0 : 1;
  } catch (const EVxError& e) {
    std::fprintf(stderr, "setup: %s\n", e.what());
    return 1;
  }
}
