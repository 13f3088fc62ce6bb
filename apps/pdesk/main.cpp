// pdesk: the localisation workbench. Starts the window, or without a display and with
// -e runs the command line unattended and prints what it did.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/CommandLine.h"
#include "editor/HelpFiles.h"
#include "editor/MenuRules.h"
#include "editor/Settings.h"
#include "editor/ui/AboutBox.h"
#include "editor/ui/MainForm.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "storage/BinaryDictionary.h"
#include "platform/ProgramPaths.h"
#include "platform/ui/BatchUserInterface.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ExitAfterFirstPaint.h"
#include "platform/ui/Help.h"
#include "platform/ui/KeyNameTranslator.h"
#include "platform/ui/QtUserInterface.h"
#include "storage/ui/PasswordDialog.h"
#include "server/ServerLogon.h"
#include "scanning/BundleStorage.h"
#include "server/ServerProjectStorage.h"
#include "server/ui/ServerCommands.h"

namespace {

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

std::string ExecutablePath(const std::string& programDirectory) { return programDirectory + "/pdesk"; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args)
    if (a == "--version") {
      std::printf("%s %s\n", pd::TranslateText("Phrasedesk").c_str(), PD_VERSION);
      return 0;
    }

  const std::string startDirectory = pd::platform::CurrentDirectory();
  const bool exitOption = pd::HasExitOption(args);
  const bool display = HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
  const bool batch = exitOption && !display;
  if (!display && !batch && !HasEnv("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "pdesk: %s\n",
                 pd::TranslateText("There is no display. Run \"pdesk -e [file]\" to process a file unattended.")
                     .c_str());
    return 1;
  }
  // The window runs on the offscreen platform: nobody sees it, the commands still run.
  if (batch) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime directory; a batch run from a bare shell has none.
    if (!HasEnv("XDG_RUNTIME_DIR")) {
      const std::string runtime =
          (std::filesystem::temp_directory_path() / ("pdesk-runtime-" + std::to_string(::getuid()))).string();
      if (::mkdir(runtime.c_str(), 0700) == 0 || pd::platform::DirectoryExists(runtime)) {
        struct stat st {};
        if (::stat(runtime.c_str(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
          qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
      }
    }
  }

  pd::RegisterServerStorage();
  pd::RegisterBundleStorage();
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Phrasedesk"));
  pd::TKeyNameTranslator keyNames;
  QCoreApplication::installTranslator(&keyNames);
  app.setApplicationVersion(QStringLiteral(PD_VERSION));

  pd::TBatchUserInterface batchUi;
  pd::TQtUserInterface qtUi;
  pd::SetUserInterface(batch ? static_cast<pd::TUserInterface*>(&batchUi) : &qtUi);
  // A batch run asks for no login: it tries the data source's own credentials once.
  pd::TDialogLoginPrompt loginPrompt;
  if (!batch) pd::SetLoginPrompt(&loginPrompt);
  // The server's login asks in the window; a batch run takes it from the environment.
  if (!batch)
    pd::SetServerCredentialsPrompt([](const std::string& address, int, std::string& user, std::string& password) {
      return pd::AskServerLogin(nullptr, address, user, password);
    });
  pd::SetMessageTitle(pd::ApplicationTitle());
  auto report = [batch](const std::string& line) {
    if (batch) std::printf("pdesk: %s\n", line.c_str());
  };
  if (batch) report(pd::ApplicationTitle() + " " + PD_VERSION + ", " + pd::TranslateText("batch run"));

  std::unique_ptr<pd::TSplashForm> splash;
  if (!batch) {
    splash = std::make_unique<pd::TSplashForm>();
    splash->show();
    app.processEvents();
  }

  const std::string programDirectory = pd::platform::ProgramDirectory();
  // PDESK_INI points a scripted run at settings of its own.
  const char* iniOverride = std::getenv("PDESK_INI");
  pd::TSettings settings(iniOverride && *iniOverride ? std::string(iniOverride)
                                                     : pd::TSettings::DefaultFileName(programDirectory),
                         programDirectory);
  settings.Load();
  report(pd::FormatText("Settings file %s", {settings.FileName()}));
  pd::SetHelpDirectory(pd::FindHelpDirectory(programDirectory, settings.HelpEnabled));
  report(pd::HelpDirectory().empty() ? pd::TranslateText("No help")
                                     : pd::FormatText("Help in %s", {pd::HelpDirectory()}));
  // The dictionary that translates the program; a stored language it cannot open in gives
  // way to the user's default.
  pd::TVxBinaryDictionary uiDictionary("UiDictionary");
  uiDictionary.SetCheckLevel(pd::vxclNone);  // the texts are UTF-8: every language shows
  const std::string uiFile = programDirectory + "/pdesk.gfd";
  if (pd::platform::FileExists(uiFile)) {
    uiDictionary.SetFileName(uiFile);
    uiDictionary.SetLanguage(settings.Language);
    try {
      uiDictionary.Open();
    } catch (const pd::EVxError&) {
      uiDictionary.SetLanguage(-1);
      try {
        uiDictionary.Open();
      } catch (const pd::EVxError& e) {
        report(e.what());
      }
    }
  }
  if (uiDictionary.Active())
    report(pd::FormatText("User interface in %s", {pd::TranslateText(uiDictionary.SelectedLanguage().Name)}));
  else
    report(pd::TranslateText("No pdesk.gfd; the user interface stays in its native language"));

  pd::TMainFormOptions options;
  options.Executable = ExecutablePath(programDirectory);
  options.StartDirectory = startDirectory;
  options.UiDictionary = &uiDictionary;
  options.IsoTableFile = programDirectory + "/isotonls.txt";
  options.ProgramDirectory = programDirectory;
  options.Report = report;
  // One line per long step, apart from what the run did.
  options.RememberPlacement = !batch;
  if (batch) options.ReportProgress = [](const std::string& line) { std::fprintf(stderr, "pdesk: %s\n", line.c_str()); };
  if (batch) {
    // Nobody is there to choose a file: the command acts as if cancelled.
    auto noDialog = [report](const pd::TFileDialogOptions& o) -> std::optional<std::string> {
      report(pd::FormatText(pd::UiText("No file dialog in a batch run: %s"), {pd::TranslateText(o.Title)}));
      return std::nullopt;
    };
    options.OpenDialog = noDialog;
    options.SaveAsDialog = noDialog;
  }
  pd::TMainForm form(settings, args, options);
  int rc = 0;
  if (batch) {
    form.ProcessCommandLine();
    form.close();
    if (form.CommandLineRefused()) rc = 2;
    if (batchUi.ErrorShown() || form.CommandLineUpdateFailed()) rc = 1;
    report(pd::FormatText("Done (exit status %d)", {rc}));
  } else {
    // The splash covers the start's work and goes when the window is ready; holding it
    // for a minimum time would only delay every start.
    if (splash) splash->close();
    pd::TExitAfterFirstPaint::WatchIfAsked(&form);
    form.show();
    rc = app.exec();
  }
  pd::SetLoginPrompt(nullptr);
  pd::SetServerCredentialsPrompt(nullptr);
  pd::SetUserInterface(nullptr);
  return rc;
}
