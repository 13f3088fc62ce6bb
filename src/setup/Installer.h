#pragma once
// The translator's installer: the package's support record, its dictionary archive and
// (when it carries it) the tool archive, from resources of the installer's own file or
// from the ".pd1" to ".pd3" files beside it, installed below the window (or without one).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/UserInterface.h"

namespace pd::setup {

struct TSupportRecord {
  std::string PackageName;  // one plain name: it becomes a folder
  std::string Description;
  std::string Author;
  double Created = 0;       // days since 30 December 1899
};

// The record of the installer file (resource, else base + ".pd1"). EVxError "<path> file
// is missing!" or "Invalid support data!".
TSupportRecord ReadSupportRecord(const std::string& installerFile);
TSupportRecord ParseSupportRecord(const std::string& line);
// "2000-01-01 12:00" for 36526.5, whatever the locale.
std::string CreatedText(double created);

// Quotes an Exec argument by the Desktop Entry rules, as the value of a key.
std::string DesktopExecArgument(const std::string& arg);

struct TInstallOptions {
  std::string InstallerFile;        // whose resources or side files hold the package
  std::string ProgramRoot;          // GFDirectory: the tool goes into ProgramRoot/PD
  std::string DictionaryDirectory;  // empty: ProgramRoot/package name
  bool OpenDictionary = true;
  std::string ConfigHome;           // empty: $XDG_CONFIG_HOME (~/.config)
  std::string DataHome;             // empty: $XDG_DATA_HOME (~/.local/share)
  TUserInterface* Ui = nullptr;     // asks before replacing a newer file
  std::function<void(int)> Progress;
};

struct TInstallResult {
  bool Complete = false;            // every file written, the dictionary archive there
  std::vector<std::string> Written;
  std::vector<std::string> Kept;    // the user's own files, kept on purpose
  std::vector<std::string> NotWritten;  // with the reason
  std::string ProjectFile;          // the project met, marked deployed
  std::string ToolDirectory;
  std::vector<std::string> Shortcuts;
  int StartedPid = 0;               // the tool started on the project
  std::string Message;              // "Glottaform Dictionary setup complete." or failed
};

TInstallResult Install(const TInstallOptions& options);

}  // namespace pd::setup
