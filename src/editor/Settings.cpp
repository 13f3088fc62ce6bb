/*
 * Moves the program's settings between an ini file and the fields of TSettings. Load fills the
 * fields and comes before any save, because the save methods write the fields as they stand.
 * SaveOnClose stores what changes during use, such as recent files, servers, window place and
 * column widths, while SaveOptions stores the directories and help setting; both store the
 * language and hint setting. Flush then updates the file itself.
 */
#include "editor/Settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ProgramPaths.h"
#include "platform/Strings.h"

namespace pd {
namespace {

bool SameFileName(const std::string& a, const std::string& b) { return SameTextAscii(a, b); }

}  // namespace

std::string TSettings::DefaultFileName(const std::string& programDirectory) {
  // The ini file sits beside the program when that directory can be written, otherwise in the
  // user's configuration directory.
  if (platform::IsDirectoryWritable(programDirectory)) return programDirectory + "/pdesk.ini";
  return platform::UserConfigDirectory() + "/pdesk.ini";
}

TSettings::TSettings(std::string fileName, std::string programDirectory)
    : ini_(std::move(fileName)), programDirectory_(std::move(programDirectory)) {}

std::vector<std::string> TSettings::ReadNumbered(const platform::IniFile& ini, const char* section,
                                                 const char* prefix) {
  std::vector<std::string> out;
  for (int n = 1;; ++n) {
    std::string v = ini.ReadString(section, prefix + std::to_string(n));
    // The first missing or empty entry ends the list: with Server1, Server2 and Server4 present,
    // two are read.
    if (v.empty()) break;
    out.push_back(std::move(v));
  }
  return out;
}

void TSettings::WriteNumbered(const char* section, const char* prefix, const std::vector<std::string>& items) {
  int n = 0;
  for (const auto& item : items) ini_.WriteString(section, prefix + std::to_string(++n), item);
}

void TSettings::Flush() const {
  const std::filesystem::path folder = std::filesystem::path(ini_.FileName()).parent_path();
  std::error_code error;
  // An empty folder means a bare file name, which needs no directory made.
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error)
      throw EInOutError(FormatText(UiText("Cannot create the folder %s: %s"), {folder.string(), error.message()}));
  }
  ini_.UpdateFile();
}

void TSettings::Load() {
  ShowHint = ini_.ReadBool("Options", "ShowHint", true);
  Language = static_cast<int>(ini_.ReadInteger("Options", "Language", -1));
  HelpEnabled = ini_.ReadBool("Options", "HelpEnabled", true);
  DefaultDirectory = ini_.ReadString("Options", "DefaultDirectory", programDirectory_);
  RecentFiles.clear();
  for (int n = 1; n <= kRecentListMax; ++n) {
    const std::string key = "File" + std::to_string(n);
    // A missing key ends the list, but an empty name or a file no longer on disk is just skipped,
    // so later entries are still read.
    if (!ini_.ValueExists("RecentList", key)) break;
    std::string name = ini_.ReadString("RecentList", key);
    if (!name.empty() && platform::FileExists(name)) RecentFiles.push_back(std::move(name));
  }
  Servers = ReadNumbered(ini_, "Servers", "Server");
  Directories = ReadNumbered(ini_, "Directories", "Dir");
  VclNoDetect.Load(ini_, "VCL No Detect");
  VbNoDetect.Load(ini_, "VB No Detect");
  auto number = [&](const char* key) { return static_cast<int>(ini_.ReadInteger("Window", key, 0)); };
  // Left and Top may be negative, but a negative size becomes 0, which SaveOnClose does not write
  // back.
  Window = {number("Left"), number("Top"), std::max(0, number("Width")), std::max(0, number("Height")),
            ini_.ReadBool("Window", "Maximized", false)};
  ColumnWidths.clear();
  for (const auto& [language, value] : ini_.ReadSectionValues("Column Widths")) {
    const int weight = static_cast<int>(ini_.ReadInteger("Column Widths", language, 0));
    (void)value;
    // Stored weights of 0 or less are dropped; ColumnWidth answers 0 for a language without an
    // entry.
    if (weight > 0) ColumnWidths.emplace_back(language, weight);
  }
}

int TSettings::ColumnWidth(const std::string& language) const {
  for (const auto& [name, weight] : ColumnWidths)
    if (SameTextAscii(name, language)) return weight;
  return 0;
}

void TSettings::SetColumnWidth(const std::string& language, int weight) {
  for (auto& [name, w] : ColumnWidths)
    if (SameTextAscii(name, language)) {
      w = weight;
      return;
    }
  ColumnWidths.emplace_back(language, weight);
}

void TSettings::SaveOnClose() {
  ini_.WriteInteger("Options", "Language", Language);
  ini_.WriteBool("Options", "ShowHint", ShowHint);
  const int n = static_cast<int>(RecentFiles.size());
  WriteNumbered("RecentList", "File", RecentFiles);
  // Removes what a longer earlier list left behind: after three names, File4 to File17 are
  // deleted.
  for (int k = n + 1; k <= 17; ++k) ini_.DeleteKey("RecentList", "File" + std::to_string(k));
  WriteNumbered("Servers", "Server", Servers);
  VclNoDetect.Save(ini_, "VCL No Detect");
  VbNoDetect.Save(ini_, "VB No Detect");
  // Without a real size the window values already stored stay as they are.
  if (Window.Width > 0 && Window.Height > 0) {
    ini_.WriteInteger("Window", "Left", Window.Left);
    ini_.WriteInteger("Window", "Top", Window.Top);
    ini_.WriteInteger("Window", "Width", Window.Width);
    ini_.WriteInteger("Window", "Height", Window.Height);
    ini_.WriteBool("Window", "Maximized", Window.Maximized);
  }
  if (!ColumnWidths.empty()) {
    // Erased first so that languages no longer listed lose their keys; an empty list leaves the
    // section alone.
    ini_.EraseSection("Column Widths");
    for (const auto& [language, weight] : ColumnWidths) ini_.WriteInteger("Column Widths", language, weight);
  }
}

void TSettings::SaveOptions() {
  ini_.WriteInteger("Options", "Language", Language);
  ini_.WriteString("Options", "DefaultDirectory", DefaultDirectory);
  WriteNumbered("Directories", "Dir", Directories);
  ini_.WriteBool("Options", "ShowHint", ShowHint);
  ini_.WriteBool("Options", "HelpEnabled", HelpEnabled);
}

void TSettings::AddRecent(const std::string& fileName) {
  // Dropping the earlier entry first moves a reopened file to the front: adding b to a, b gives b,
  // a. Blanks left by RemoveRecent go as well.
  std::erase_if(RecentFiles, [&](const std::string& f) { return f.empty() || SameFileName(f, fileName); });
  RecentFiles.insert(RecentFiles.begin(), fileName);
}

void TSettings::RemoveRecent(const std::string& fileName) {
  // The last remaining entry is blanked, not erased, so the list keeps one empty name; Load skips
  // such a name.
  if (RecentFiles.size() == 1 && SameFileName(RecentFiles.front(), fileName)) {
    RecentFiles.front().clear();
    return;
  }
  std::erase_if(RecentFiles, [&](const std::string& f) { return SameFileName(f, fileName); });
}

void TSettings::AddDirectory(const std::string& directory) {
  // Unlike a recent file, a directory already listed keeps its place.
  for (const auto& d : Directories)
    if (SameFileName(d, directory)) return;
  Directories.insert(Directories.begin(), directory);
}

}  // namespace pd
