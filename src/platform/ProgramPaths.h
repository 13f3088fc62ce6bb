#pragma once
// Where the program lives and where its settings go.
#include <string>

namespace pd::platform {

// The directory of the running executable, without a trailing separator.
std::string ProgramDirectory();
// Tests and the installer point the program elsewhere; empty returns to the executable's.
void SetProgramDirectory(const std::string& directory);
std::string ParentDirectory(const std::string& directory);
// $XDG_CONFIG_HOME/Phrasedesk (default ~/.config/Phrasedesk).
std::string UserConfigDirectory();
// $XDG_DATA_HOME (default ~/.local/share).
std::string UserDataDirectory();
bool IsDirectoryWritable(const std::string& directory);
bool DirectoryExists(const std::string& directory);
std::string CurrentDirectory();
bool SetCurrentDirectory(const std::string& directory);

}  // namespace pd::platform
