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
  // English names of the languages sent; none: every language.
  std::vector<std::string> Languages;
  // Only rows where a language sent (the native one counts) has no text yet.
  bool UntranslatedOnly = false;
};

struct TPackageResult {
  std::vector<std::string> Stored;  // the stored names, in order
  std::string Message;              // what the user is told
};

// The default package name of a package file: its base name ("German" of "German.gfp").
std::string PackageNameOf(const std::string& packageFile);

// The package's copy of the project in folder: one GFD file of the rows and languages
// sent, the deployed project file naming it and the map file, all three under the
// package's name (a binary dictionary keeps its own file name). A binary dictionary keeps
// every language, those not sent marked as such; any other keeps only those sent. The
// three paths, dictionary first.
std::vector<std::string> WritePackageProject(const ProjectState& state, const TPackageRequest& request,
                                             const std::string& name, const std::string& folder);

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
// Send to Developer on the translator's side: when every language of the project was in
// the package, the project's own dictionary goes back and nothing is written. Otherwise
// the native language and those of the package are written to the project directory as
// the first of those languages' English name + ".gfd"; an existing file of that name is
// replaced only when overwrite says so (the result's File is then empty). Tells the file
// to send.
struct TDeveloperResult {
  std::string File;
  bool Written = false;
  std::string Message;
};
TDeveloperResult WriteDeveloperDictionary(const ProjectState& state,
                                          const std::function<bool(const std::string& file)>& overwrite);

// One line of tab-separated fields: empty, name, description, author, the creation time
// with six decimals and "." whatever the locale.
std::string SupportRecordLine(const std::string& name, const std::string& description, const std::string& author,
                              double created);

}  // namespace pd::exchange
