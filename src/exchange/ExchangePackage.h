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

}  // namespace pd::exchange
