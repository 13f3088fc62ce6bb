#pragma once
// The developer's package for a translator: the dictionary, a project file that names it
// (deployed) and the map file, with any further files, in one ".gfp" archive. The
// project's three files are stored under the package's name.
#include <functional>
#include <string>
#include <vector>

#include "editor/ProjectFile.h"

namespace pd::exchange {

struct TPackageRequest {
  std::string PackageFile;  // the ".gfp" written
  std::string PackageName;  // the stored names' base
  std::string Description;
  std::string Author;
  std::vector<std::string> CustomFiles;
  bool IncludeExe = false;
};

struct TPackageResult {
  std::vector<std::string> Stored;  // the stored names, in order
  std::string Message;              // what the user is told
};

// The default package name of a package file: its base name ("German" of "German.gfp").
std::string PackageNameOf(const std::string& packageFile);

// Writes the package whole through a temporary file beside it: an old package of that
// name is replaced only once the new one is complete. Fails (and writes nothing) when the
// dictionary, the project or the map file cannot be packed.
TPackageResult WriteDictionaryPackage(const ProjectState& state, const TPackageRequest& request,
                                      const std::function<void(int)>& progress = nullptr);

// The installer: a copy of the program directory's setup.bin carrying the support record,
// the dictionary archive and (when toolFiles name any that exist) the tool archive as
// resources. "Could not find the %s file!..." when setup.bin is missing.
TPackageResult WriteInstaller(const ProjectState& state, const TPackageRequest& request,
                              const std::vector<std::string>& toolFiles, const std::string& programDirectory,
                              const std::function<void(int)>& progress = nullptr);
// One line of tab-separated fields: empty, name, description, author, the creation time
// with six decimals and "." whatever the locale.
std::string SupportRecordLine(const std::string& name, const std::string& description, const std::string& author,
                              double created);

}  // namespace pd::exchange
