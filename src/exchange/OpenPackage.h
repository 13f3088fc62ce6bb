#pragma once
// Opening a package file (".gfp"): its files are expanded beside it and the project in it
// is opened. The project, map and dictionary file take the package's base name, or the
// one the user picks when files of that name are there; every file it would replace is
// asked about first, and a name that would leave the folder refuses the whole package.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/UserInterface.h"

namespace pd::exchange {

struct TOpenPackageHooks {
  TUserInterface* Ui = nullptr;
  // The save dialog for another project name (initial name given); nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& initialName)> ChooseProjectName;
};

struct TExpandedPackage {
  std::string ProjectFile;          // the ".pdp" to open
  std::vector<std::string> Written; // every file written
  std::vector<std::string> Kept;    // existing files the user chose to keep
};

// EVxCancelled when the user abandons the open; ECompressError / EInvalidEntryName for a
// package that cannot be expanded (nothing written then when its names are at fault).
TExpandedPackage ExpandPackage(const std::string& packageFile, const TOpenPackageHooks& hooks);

}  // namespace pd::exchange
