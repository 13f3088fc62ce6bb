#pragma once
// The program's settings file pdesk.ini: options, the recent list, the server and
// directory histories and the two detect-property lists.
#include <string>
#include <vector>

#include "model/DetectProperties.h"
#include "platform/IniFile.h"

namespace pd {

inline constexpr int kRecentListMax = 16;

// Where the main window was when it closed ("Window" section; a width of 0: never saved).
struct TWindowPlacement {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Maximized = false;
  bool operator==(const TWindowPlacement&) const = default;
};

class TSettings {
 public:
  // pdesk.ini in the program directory when that directory is writable (a portable
  // install), otherwise in the user's configuration directory.
  static std::string DefaultFileName(const std::string& programDirectory);

  explicit TSettings(std::string fileName, std::string programDirectory);

  bool ShowHint = true;
  int Language = -1;
  bool HelpEnabled = true;
  std::string DefaultDirectory;
  std::vector<std::string> RecentFiles;  // newest first
  std::vector<std::string> Servers;
  std::vector<std::string> Directories;
  TVxDetectProperties VclNoDetect{TVxDetectProperties::Kind::Vcl};
  TVxDetectProperties VbNoDetect{TVxDetectProperties::Kind::Vb};
  TWindowPlacement Window;
  // The grid's column weights by language name ("Column Widths" section).
  std::vector<std::pair<std::string, int>> ColumnWidths;
  int ColumnWidth(const std::string& language) const;  // 0 when not remembered
  void SetColumnWidth(const std::string& language, int weight);

  // Reads with defaults; recent files that no longer exist are skipped.
  void Load();
  // What closing the window writes: language, hints, recent list, servers, detect lists,
  // the window's placement.
  void SaveOnClose();
  // What the Options dialog writes: language, default directory, history, hints, help.
  void SaveOptions();
  // Writes the file; its folder (and the folders above) is made first when missing, as
  // for a new user whose configuration folder does not exist yet.
  void Flush() const;

  const platform::IniFile& Ini() const { return ini_; }
  platform::IniFile& Ini() { return ini_; }
  const std::string& FileName() const { return ini_.FileName(); }

  // The recent list's rules.
  void AddRecent(const std::string& fileName);
  // A failed open removes the name; the only item becomes the empty placeholder instead.
  void RemoveRecent(const std::string& fileName);
  // Puts a directory at the top of the history unless it is there (any case).
  void AddDirectory(const std::string& directory);

 private:
  static std::vector<std::string> ReadNumbered(const platform::IniFile& ini, const char* section,
                                               const char* prefix);
  void WriteNumbered(const char* section, const char* prefix, const std::vector<std::string>& items);

  platform::IniFile ini_;
  std::string programDirectory_;
};

}  // namespace pd
